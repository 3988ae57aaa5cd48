/*
 * Builds a ReportDef for a simple listing on A4. It has a page header with the title on the left
 * and printedOn in the rightmost 40 mm, bold column titles underlined at 5.5 mm, one 5 mm detail
 * text per column, an optional summary counting every row of the report, and a footer with "Página
 * {page} de {pages}".
 */
#include "report/Listing.h"

#include <algorithm>

namespace report {

ReportDef listing(const Listing& l) {
  const Font bold{.bold = true};
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  ReportDef def;
  def.title = l.title;
  def.page = PageSetup::a4(l.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Printable width between the side margins; e.g. portrait A4 gives 210 − 15 − 15 = 180 mm.
  const double width = def.page.pageMm().width() - def.page.left - def.page.right;
  def.pageHeader.height = 10;
  def.pageHeader.items = {Text{.at = {0, 0, width - 40, 6}, .value = Value::literal(l.title), .font = {.size = 12, .bold = true}},
                          Text{.at = {width - 40, 0, 40, 6}, .value = Value::literal(l.printedOn), .align = right}};
  def.columnTitles.height = 6;
  def.detail.height = 5;
  double x = 0;
  for (const ListingColumn& c : l.columns) {
    // Columns are laid out left to right by their declared widths. One that passes the printable
    // width is narrowed to what is left, and any later ones get width 0; e.g. a 180 mm width with
    // columns of 120 and 80 gives 120 and 60.
    const double w = std::min(c.width, std::max(0.0, width - x));
    def.columnTitles.items.push_back(Text{.at = {x, 0, w, 5}, .value = Value::literal(c.title), .font = bold, .align = c.align});
    def.detail.items.push_back(Text{.at = {x, 0, w, 5}, .value = Value::column(c.key, c.decimals), .align = c.align});
    x += c.width;
  }
  def.columnTitles.items.push_back(Line{{0, 5.5}, {width, 5.5}});
  // An empty totalLabel leaves the summary band absent, since it keeps height 0 and no items.
  if (!l.totalLabel.isEmpty()) {
    def.summary.height = 8;
    def.summary.items = {Line{{0, 1}, {width, 1}},
                         Text{.at = {0, 2, 60, 5}, .value = Value::literal(l.totalLabel), .font = bold},
                         Text{.at = {60, 2, 30, 5}, .value = Value::count(Scope::report()), .font = bold}};
  }
  def.pageFooter.height = 6;
  def.pageFooter.items = {Text{.at = {width - 50, 0, 50, 5}, .value = Value::literal("Página {page} de {pages}"), .align = right}};
  return def;
}

}  // namespace report
