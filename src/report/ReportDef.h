#pragma once
// A report is a declaration: page setup, bands and groups. All positions and sizes are millimetres,
// relative to the top-left corner of their band (absolute page positions when the margins are 0).
//
//   report::ReportDef def;
//   def.detail.height = 5;
//   def.detail.items.push_back(report::Text{.at = {0, 0, 80, 5}, .value = report::Value::column("ACD_NOME")});
//   def.groups.push_back({.column = "CUR_NOME", .header = ..., .footer = ...});
//   report::Document doc = report::layout(def, rows);   // then writePdf / print / preview

#include "report/RowSource.h"

#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace report {

class Totals;

// Which accumulator a computed field reads: the whole report so far, the current group of a level
// (0 = outermost) or the current page.
struct Scope {
    enum Kind { Report, Group, Page } kind = Report;
    int level = 0;
    static Scope report() { return {Report, 0}; }
    static Scope group(int level) { return {Group, level}; }
    static Scope page() { return {Page, 0}; }
};

// What a text field prints.
struct Value {
    enum class Kind { Literal, Column, Sum, Count, Computed };
    Kind kind = Kind::Literal;
    QString text;      // literal text ("{page}" and "{pages}" are replaced), or a column name
    Scope scope;       // Sum and Count
    int decimals = -1; // numbers: fixed decimals with Brazilian separators; -1 prints them as given
    std::function<QString(const Row&, const Totals&)> compute;

    static Value literal(QString t) { return {Kind::Literal, std::move(t), {}, -1, {}}; }
    static Value column(QString c, int decimals = -1) { return {Kind::Column, std::move(c), {}, decimals, {}}; }
    // Sum of a numeric column. In a detail band with Scope::report() it is a running total;
    // in a group footer with Scope::group(n) it is the group total.
    static Value sum(QString c, Scope s, int decimals = -1) { return {Kind::Sum, std::move(c), s, decimals, {}}; }
    static Value count(Scope s) { return {Kind::Count, {}, s, -1, {}}; }
    static Value computed(std::function<QString(const Row&, const Totals&)> f)
    {
        return {Kind::Computed, {}, {}, -1, std::move(f)};
    }
};

struct Font {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Text {
    QRectF at;
    Value value;
    Font font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false; // wrapped text makes its band grow; lines are never cut in half
};

struct Line {
    QPointF from, to;
    double width = 0.2;
};

struct Box {
    QRectF at;
    double width = 0.2;          // 0 = no border
    QColor fill = Qt::transparent;
};

struct Image {
    QRectF at;
    QImage image; // scaled into `at`, keeping its proportions
};

using Item = std::variant<Text, Line, Box, Image>;

struct Band {
    double height = 0; // 0 height and no items: the band is absent
    std::vector<Item> items;
    bool empty() const { return height <= 0 && items.empty(); }
};

// A group breaks when its key changes from one row to the next; the footer of the old group is
// printed, then (on a new page when asked) the header of the new one.
struct Group {
    QString column;                               // key column, or
    std::function<QString(const Row&)> key = {};  // a computed key
    Band header;
    Band footer;
    bool newPage = false;
};

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double left = 15, top = 12, right = 15, bottom = 12; // margins, mm

    static PageSetup a4(QPageLayout::Orientation o = QPageLayout::Portrait)
    {
        PageSetup p;
        p.orientation = o;
        return p;
    }
    // A pre-printed form: own size, no margins, so items sit at absolute page positions.
    static PageSetup custom(double widthMm, double heightMm)
    {
        PageSetup p;
        p.size = QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        p.left = p.top = p.right = p.bottom = 0;
        return p;
    }
    QSizeF pageMm() const; // oriented page size
};

struct ReportDef {
    QString title;
    PageSetup page;
    Band reportTitle;  // once, at the top of the first page (below the page header)
    Band pageHeader;
    Band columnTitles; // on every page, below the page header
    std::vector<Group> groups; // outermost first
    Band detail;
    Band summary;      // once, after the last row
    Band pageFooter;   // at the bottom of every page
};

} // namespace report
