/*
 * Builds the printed layouts (report::ReportDef) of the student listings, chosen by an integer
 * kind, and the column lists and titles used to export kinds 1, 5, 6 and 7 as tables. Small
 * helpers turn result columns into report Values, and `grouped` assembles the common page: title
 * and print date, column titles, one heading and optional total per group level, a grand total and
 * page numbers. Most kinds call `grouped` directly. The others start from it and then replace its
 * groups, detail band or column titles, or build the page from scratch. listingPage selects the
 * layout and takes the print date from the session.
 */
#include "listings/StudentListingLayouts.h"

#include "data/Rga.h"
#include "data/ops/Texts.h"
#include "listings/StudentListingRules.h"
#include "report/Totals.h"

#include <QDateTime>
#include <QLocale>

namespace listings {

namespace {

using report::Band;
using report::Font;
using report::Line;
using report::Row;
using report::Scope;
using report::Text;
using report::Totals;
using report::Value;

// Shared fonts and alignments: kTitle is the 12-point bold page title, kBold is used for column
// titles, group headings and totals.
const Font kBold{.bold = true};
const Font kTitle{.size = 12, .bold = true};
const auto kRight = Qt::AlignRight | Qt::AlignVCenter;
const auto kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// The named column as text, trimmed of surrounding blanks.
QString col(const Row& r, const char* name) { return r.value(QString::fromLatin1(name)).toString().trimmed(); }

// Returns an empty text for a null value or an invalid date; otherwise the date as dd/MM/yyyy,
// taking the date part when the value is a date-time.
QString dateOf(const Row& r, const char* name) {
  const QVariant v = r.value(QString::fromLatin1(name));
  if (v.isNull()) return {};
  const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Wraps a function of the current row as a computed Value; the Totals argument is ignored, so
// these texts never depend on running sums.
Value computed(std::function<QString(const Row&)> f) {
  return Value::computed([f = std::move(f)](const Row& r, const Totals&) { return f(r); });
}
Value column(const char* name) { return Value::column(QString::fromLatin1(name)); }
// The RGA column formatted through data::dottedRga; the column name is converted to QString once,
// when the Value is built.
Value rgaOf(const char* name) {
  return computed([n = QString::fromLatin1(name)](const Row& r) { return data::dottedRga(r.value(n).toString()); });
}
// The year and semester columns joined with a slash, each trimmed first.
Value term(const char* year, const char* sem) {
  return computed([year, sem](const Row& r) { return col(r, year) + QLatin1Char('/') + col(r, sem); });
}
// The group key is the listed columns' untrimmed texts joined with '|', so a group breaks when any
// of them changes and ignores changes in every other column.
std::function<QString(const Row&)> keyOf(QStringList columns) {
  return [columns = std::move(columns)](const Row& r) {
    QStringList parts;
    for (const QString& c : columns) parts << r.value(c).toString();
    return parts.join(QLatin1Char('|'));
  };
}

// One table column: its title in the column-title band and its value in the detail band share the
// same x and width, in millimetres from the left margin.
struct Column {
  QString title;
  Value value;
  double width;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// One grouping level, outermost first; its index in the vector is the index Scope::group(n) refers
// to in footers. footerValue defaults to a count over the whole report.
struct Level {
  QStringList key;  // the columns whose change breaks the group
  Value heading;
  QString footerLabel;  // empty: no footer
  Value footerValue = Value::count(Scope::report());
  bool newPage = false;
};

// Printable width in millimetres: the page width less the left and right margins; every x below is
// measured inside this width.
double bodyWidth(const report::ReportDef& def) { return def.page.pageMm().width() - def.page.left - def.page.right; }

// A listing with groups: the title and the print date on every page, the column titles, one
// heading line per group, a total line under each group and the grand total.
report::ReportDef grouped(const QString& title, bool landscape, const QDate& printedOn, const std::vector<Level>& levels,
                          const std::vector<Column>& columns, const QString& totalLabel,
                          const Value& totalValue = Value::count(Scope::report())) {
  report::ReportDef def;
  def.title = title;
  def.page = report::PageSetup::a4(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  const double width = bodyWidth(def);
  def.pageHeader.height = 10;
  // The title takes the width less 40 mm, and the print date is right-aligned in the last 40 mm of
  // the same line.
  def.pageHeader.items = {
      Text{.at = {0, 0, width - 40, 6}, .value = Value::literal(title), .font = kTitle},
      Text{.at = {width - 40, 0, 40, 6}, .value = Value::literal(printedOn.toString("dd/MM/yyyy")), .align = kRight}};
  def.columnTitles.height = 6;
  def.detail.height = 5;
  // Columns are laid left to right with a 2 mm gap after each; for example, widths 40, 95, 12 and
  // 75 start at x = 0, 42, 139 and 153.
  double x = 0;
  for (const Column& c : columns) {
    def.columnTitles.items.push_back(
        Text{.at = {x, 0, c.width, 5}, .value = Value::literal(c.title), .font = kBold, .align = c.align});
    def.detail.items.push_back(Text{.at = {x, 0, c.width, 5}, .value = c.value, .align = c.align});
    x += c.width + 2;
  }
  // A rule at 5.5 mm separates the column titles from the detail lines, inside the 6 mm title
  // band.
  def.columnTitles.items.push_back(Line{{0, 5.5}, {width, 5.5}});
  // Level i becomes group i, and its heading and footer are indented by i*3 mm: for example, the
  // third level starts 6 mm from the margin.
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level& l = levels[i];
    report::Group g{.key = keyOf(l.key), .newPage = l.newPage};
    g.header.height = 7;
    g.header.items = {Text{.at = {double(i) * 3, 1, width - double(i) * 3, 5}, .value = l.heading, .font = kBold}};
    // A level with an empty footerLabel gets no footer height or items, so nothing is printed
    // after its group.
    if (!l.footerLabel.isEmpty()) {
      g.footer.height = 7;
      g.footer.items = {Text{.at = {double(i) * 3, 1, 80, 5}, .value = Value::literal(l.footerLabel), .font = kBold},
                        Text{.at = {double(i) * 3 + 80, 1, 30, 5}, .value = l.footerValue, .font = kBold}};
    }
    def.groups.push_back(std::move(g));
  }
  // An empty totalLabel leaves the summary band empty; gradeSheet and the form-style kinds pass {}
  // for this reason.
  if (!totalLabel.isEmpty()) {
    def.summary.height = 9;
    def.summary.items = {Line{{0, 1}, {width, 1}},
                         Text{.at = {0, 2, 80, 5}, .value = Value::literal(totalLabel), .font = kBold},
                         Text{.at = {80, 2, 30, 5}, .value = totalValue, .font = kBold}};
  }
  def.pageFooter.height = 6;
  def.pageFooter.items = {
      Text{.at = {width - 50, 0, 50, 5}, .value = Value::literal("Página {page} de {pages}"), .align = kRight}};
  return def;
}

// Sums a column over the given scope. It is used where each row already carries a count, such as
// TOTACD or TOTAL, so the totals add up counts instead of counting rows.
Value sumOf(const char* column, Scope s) { return Value::sum(QString::fromLatin1(column), s, 0); }

// Landscape listing grouped first by centre and department, then by course and class of entry.
// When "eleicao" is "Sim", the title changes and a signature column of blanks is added.
report::ReportDef studentsByCourse(const ui::ReportValues& v, const QDate& on) {
  const bool election = v.value("eleicao") == QLatin1String("Sim");
  std::vector<Column> cols = {
      {"RGA", rgaOf("ACD_RGA"), 40},
      {"Nome", column("ACD_NOME"), 95},
      {"R/E", column("ACD_ESPECIAL"), 12, kCentre},
      {"Situação", computed([](const Row& r) { return col(r, "ACD_TIPOCOR") + "  -  " + col(r, "TS_NOME"); }), 75}};
  if (election) cols.push_back({"Assinatura", Value::literal("______________________________"), 35});
  return grouped(election ? "Relação de Alunos - Eleição" : "Relação de Alunos por Curso", true, on,
                 {{.key = {"CUR_CENT", "CUR_DEPTO"},
                   .heading = computed([](const Row& r) { return col(r, "DEP_NOME") + "  -  " + col(r, "CENT_NOME"); }),
                   .footerLabel = "Total por Depto:",
                   .footerValue = Value::count(Scope::group(0))},
                  {.key = {"CUR_DEPTO", "ACD_CURSO", "ACD_ANOTURMA", "ACD_SEMTURMA"},
                   .heading = computed([](const Row& r) {
                     QString h = col(r, "CUR_COD") + " - " + col(r, "CUR_NOME") + " - " + col(r, "NIVC_NOME") +
                                 "    Turma de Ingresso: " + col(r, "ACD_ANOTURMA") + "/" + col(r, "ACD_SEMTURMA");
                     // The area is appended only when the row has one, so courses without an area
                     // end at the class of entry.
                     if (!col(r, "CRA_NOME").isEmpty()) h += "    Área: " + col(r, "CRA_NOME");
                     return h;
                   }),
                   .footerLabel = "Total por Turma de Ingresso:",
                   .footerValue = Value::count(Scope::group(1))}},
                 cols, "Total geral:");
}

// A "code - name" heading built from any pair of columns: courses, disciplines or situations.
Value courseHeading(const char* code, const char* name) {
  return computed([code, name](const Row& r) { return col(r, code) + " - " + col(r, name); });
}

// The signature area of a class's grade confirmation: the coordinator and the professors.
std::vector<report::Item> gradeSignatures(double y, double width) {
  // Three equal columns separated by two 10 mm gaps: the coordinator, then two professor slots.
  const double w = (width - 20) / 3;
  std::vector<report::Item> items;
  // The names under the two fixed slots. They are blank when NPROF exceeds 2, and slot i shows
  // PROF(i+1) only when i < NPROF; with NPROF = 1 the second slot stays empty.
  const auto name = [](int i) {
    return computed([i](const Row& r) {
      const int n = r.value("NPROF").toInt();
      if (n > 2) return QString();
      return i < n ? col(r, QStringLiteral("PROF%1").arg(i + 1).toLatin1().constData()) : QString();
    });
  };
  // The "Professor(a)" label is hidden when there are more than two professors, because the
  // six-slot block below takes over.
  const auto label = [](const char* text) {
    return computed([text](const Row& r) { return r.value("NPROF").toInt() > 2 ? QString() : QString::fromUtf8(text); });
  };
  items.push_back(Line{{0, y + 10}, {w, y + 10}});
  items.push_back(Text{.at = {0, y + 11, w, 5}, .value = Value::literal("Coordenador"), .align = kCentre});
  for (int i = 0; i < 2; ++i) {
    // The professor slots follow the coordinator at x = w+10 and 2*(w+10).
    const double x = (w + 10) * (i + 1);
    items.push_back(Line{{x, y + 10}, {x + w, y + 10}});
    items.push_back(Text{.at = {x, y + 11, w, 5}, .value = label("Professor(a)"), .align = kCentre});
    items.push_back(Text{.at = {x, y + 16, w, 5}, .value = name(i), .align = kCentre});
  }
  // More than two professors: the first three in one column, the fourth to sixth in another.
  for (int i = 0; i < 6; ++i) {
    // Slots 0 to 2 go in the left half and 3 to 5 in the right. Their rows are 12 mm apart from
    // y+24, each with its signature line and the name 5 mm below.
    const double x = i < 3 ? 0 : width / 2;
    const double yy = y + 24 + (i % 3) * 12;
    items.push_back(Text{.at = {x, yy, width / 2 - 5, 5},
                         .value = computed([i](const Row& r) {
                           // The signature line is drawn only for slots below NPROF, so NPROF = 4
                           // draws four lines.
                           return r.value("NPROF").toInt() > 2 && i < r.value("NPROF").toInt()
                                      ? QStringLiteral("____________________________")
                                      : QString();
                         })});
    items.push_back(Text{.at = {x, yy + 5, width / 2 - 5, 5},
                         .value = computed([i](const Row& r) {
                           // Names are filled for all six slots once NPROF exceeds 2, from the
                           // PROF1 to PROF6 columns.
                           return r.value("NPROF").toInt() > 2
                                      ? col(r, QStringLiteral("PROF%1").arg(i + 1).toLatin1().constData())
                                      : QString();
                         })});
  }
  return items;
}

report::ReportDef gradeSheet(bool finalMinutes, const QDate& on) {
  // Kind 5 prints the grade check and kind 6 the final minutes, with the same layout and different
  // titles.
  const QString title = finalMinutes ? "Ata Final" : "Conferência de Notas";
  // There are no levels and no grand total here; a single class group is added below in their
  // place.
  report::ReportDef def = grouped(
      title, false, on, {},
      {{"RGA", rgaOf("ACD_RGA"), 38},
       {"Nome", column("ACD_NOME"), 58},
       {"R/E", column("ACD_ESPECIAL"), 10, kCentre},
       {"Faltas", column("FALTAS_TXT"), 14, kRight},
       {"Conceito", column("CONCEITO_TXT"), 16, kCentre},
       {"Nota", column("NOTA_TXT"), 14, kRight},
       {"Situação", column("SIT_TXT"), 16, kCentre}},
      {});
  const double width = bodyWidth(def);
  // One group per class offering: term, discipline, class, SDSC_TIPO, course and course term. Each
  // group starts a new page.
  report::Group g{.key = keyOf({"HST_ANO", "HST_SEM", "DISC_COD", "HST_TURMA", "SDSC_TIPO", "HST_CURSO", "HST_ANOCUR",
                                "HST_SEMCUR"}),
                  .newPage = true};
  g.header.height = 24;
  g.header.items = {
      Text{.at = {0, 1, width, 5}, .value = computed([](const Row& r) {
             return "Curso: " + col(r, "HST_CURSO") + " - " + col(r, "CUR_NOME") + " - " + col(r, "NIVC_NOME");
           }), .font = kBold},
      Text{.at = {0, 7, width, 5}, .value = computed([](const Row& r) {
             return "Disciplina: " + col(r, "DISC_COD") + " - " + col(r, "DISC_NOME");
           }), .font = kBold},
      Text{.at = {0, 13, width / 2, 5}, .value = computed([](const Row& r) { return "Turma: " + col(r, "HST_TURMA"); })},
      Text{.at = {width / 2, 13, width / 2, 5}, .value = computed([](const Row& r) {
             return "Período Letivo: " + col(r, "HST_ANO") + "/" + col(r, "HST_SEM");
           })}};
  // The 90 mm footer holds the class total, the observation, the concept legend and the signature
  // area.
  g.footer.height = 90;
  g.footer.items = {Line{{0, 1}, {width, 1}},
                    Text{.at = {0, 2, 40, 5}, .value = Value::literal("Total de Alunos:"), .font = kBold},
                    Text{.at = {40, 2, 20, 5}, .value = Value::count(Scope::group(0)), .font = kBold},
                    Text{.at = {0, 8, width, 5}, .value = computed([](const Row& r) { return "Obs: " + col(r, "OBS"); })},
                    Text{.at = {0, 14, width, 5}, .value = Value::literal(kConceptLegend), .font = {.size = 7}}};
  // Signatures start at y = 22: lines at 32, and the lowest name row of the six-slot block at
  // 22+24+2*12+5 = 75, which ends at 80 inside the footer.
  for (auto& item : gradeSignatures(22, width)) g.footer.items.push_back(std::move(item));
  def.groups = {std::move(g)};
  return def;
}

// The class diary (a cover page, then the list of the class) or the attendance list.
report::ReportDef classDiary(bool attendance, const ui::ReportValues& v, const QDate& on) {
  // "aluno" equal to "Especial" only changes the title.
  const bool special = v.value("aluno") == QLatin1String("Especial");
  const QString title = attendance ? (special ? "Lista de Presença - Aluno Especial" : "Lista de Presença")
                                   : (special ? "Diário de Classe - Aluno Especial" : "Diário de Classe");
  report::ReportDef def;
  def.title = title;
  def.page = report::PageSetup::a4(QPageLayout::Landscape);
  // The attendance list uses Letter instead of A4, still in landscape.
  if (attendance) def.page.size = QPageSize(QPageSize::Letter);
  const double width = bodyWidth(def);
  // Printable height, used to make the cover header fill almost a whole page.
  const double height = def.page.pageMm().height() - def.page.top - def.page.bottom;
  // The print stamp combines the session's date with the current clock time.
  const QString printed = diaryPrintedOn(QDateTime(on, QTime::currentTime()));
  def.pageFooter.height = 6;
  def.pageFooter.items = {Text{.at = {0, 0, 80, 5}, .value = Value::literal(printed)},
                          Text{.at = {width - 50, 0, 50, 5}, .value = Value::literal("Página {page} de {pages}"), .align = kRight}};
  // The cover and the list break on the same class key (term, discipline and class), so every
  // class gets its cover followed by its list.
  const auto key = keyOf({"HST_ANO", "HST_SEM", "DISC_COD", "HST_TURMA"});
  const auto hours = [](const Row& r) { return col(r, "DISC_CH"); };
  if (!attendance) {
    // The cover page of each class.
    report::Group cover{.key = key, .newPage = true};
    // A header 8 mm short of the printable height, started on a new page, leaves the cover alone
    // on its page.
    cover.header.height = height - 8;
    double y = 10;
    // Writes one full-width line at y and moves y down by its height plus 2 mm. The title lines
    // start at 10 and 20 (y ends at 30), a 10 mm gap leads to the 12 mm heading at 40, and another
    // gap leads to the data lines from 64, every 10 mm.
    const auto line = [&](Value value, const Font& f = {.size = 11}, Qt::Alignment a = kCentre, double h = 8) {
      cover.header.items.push_back(Text{.at = {0, y, width, h}, .value = std::move(value), .font = f, .align = a});
      y += h + 2;
    };
    line(Value::literal("MINISTÉRIO DA EDUCAÇÃO"), {.size = 12, .bold = true});
    line(Value::literal("UNIVERSIDADE DE LOMIRA"), {.size = 12, .bold = true});
    y += 10;
    line(Value::literal("DIÁRIO  DE  CLASSE"), {.size = 20, .bold = true}, kCentre, 12);
    y += 10;
    line(computed([](const Row& r) { return "Período Letivo: " + col(r, "HST_ANO") + "/" + col(r, "HST_SEM"); }));
    line(computed([](const Row& r) { return "Faculdade: " + col(r, "DEP_NOME"); }));
    line(computed([](const Row& r) { return "Curso: " + col(r, "HST_CURSO") + " - " + col(r, "CUR_NOME"); }));
    line(computed([](const Row& r) { return "Área: " + col(r, "CRA_NOME"); }));
    line(computed([](const Row& r) { return "Turma: " + col(r, "HST_TURMA"); }));
    line(computed([hours](const Row& r) { return "Carga Horária: " + hours(r); }));
    line(computed([](const Row& r) { return "Professor: " + col(r, "PROFESSORES"); }));
    line(computed([](const Row& r) { return "Disciplina: " + col(r, "DISC_COD") + " - " + col(r, "DISC_NOME"); }));
    def.groups.push_back(std::move(cover));
  }
  // In diary mode the cover has already started the page, so the list continues on it; the
  // attendance list has no cover and starts its own page.
  report::Group list{.key = key, .newPage = attendance};
  list.header.height = attendance ? 40 : 34;
  list.header.items = {
      Text{.at = {0, 0, width, 7}, .value = Value::literal(title), .font = kTitle, .align = kCentre},
      Text{.at = {0, 8, width, 5}, .value = computed([](const Row& r) { return "Faculdade  " + col(r, "DEP_NOME"); })},
      Text{.at = {0, 13, width * 0.6, 5}, .value = computed([](const Row& r) {
             return "Disciplina: " + col(r, "DISC_COD") + " - " + col(r, "DISC_NOME");
           })},
      Text{.at = {width * 0.6, 13, 40, 5}, .value = computed([hours](const Row& r) { return "C.H.: " + hours(r); })},
      Text{.at = {width * 0.6 + 40, 13, 60, 5}, .value = computed([](const Row& r) {
             // the least attendance that passes: three quarters of the hours
             return "C.H. Mín.: " + QString::number((r.value("DISC_CH").toInt() * 3 + 3) / 4);
           })},
      Text{.at = {0, 18, width, 5}, .value = computed([](const Row& r) { return "Professor: " + col(r, "PROFESSORES"); })},
      Text{.at = {0, 23, width * 0.4, 5}, .value = computed([](const Row& r) { return "Turma: " + col(r, "HST_TURMA"); })},
      Text{.at = {width * 0.4, 23, width * 0.4, 5}, .value = computed([](const Row& r) {
             return "Curso: " + col(r, "HST_CURSO") + " - " + col(r, "CUR_NOME");
           })},
      Text{.at = {width * 0.8, 23, width * 0.2, 5}, .value = computed([](const Row& r) {
             return "Período Letivo: " + col(r, "HST_ANO") + "/" + col(r, "HST_SEM");
           })}};
  // The attendance column titles sit at y 34, above the detail lines drawn at x 130 to 158, 160 to
  // 188 and 190 to the right edge.
  if (attendance) {
    list.header.items.push_back(Text{.at = {0, 28, 60, 5}, .value = Value::literal("Dias Letivos:")});
    list.header.items.push_back(Text{.at = {0, 34, 40, 5}, .value = Value::literal("RGA"), .font = kBold});
    list.header.items.push_back(Text{.at = {40, 34, 90, 5}, .value = Value::literal("Nome"), .font = kBold});
    list.header.items.push_back(Text{.at = {130, 34, 30, 5}, .value = Value::literal("Matutino"), .font = kBold});
    list.header.items.push_back(Text{.at = {160, 34, 30, 5}, .value = Value::literal("Vespertino"), .font = kBold});
    list.header.items.push_back(Text{.at = {190, 34, 60, 5}, .value = Value::literal("Assinatura"), .font = kBold});
  } else {
    list.header.items.push_back(Text{.at = {0, 29, 40, 5}, .value = Value::literal("RGA"), .font = kBold});
    list.header.items.push_back(Text{.at = {40, 29, 100, 5}, .value = Value::literal("Nome"), .font = kBold});
  }
  // The syllabus is printed for any "contprog" value other than empty or "Não".
  const bool syllabus = !v.value("contprog").isEmpty() && v.value("contprog") != QLatin1String("Não");
  list.footer.height = 8;
  list.footer.items = {Line{{0, 1}, {width, 1}},
                       Text{.at = {0, 2, 40, 5}, .value = Value::literal("Total de Alunos:"), .font = kBold},
                       Text{.at = {40, 2, 20, 5}, .value = Value::count(Scope::group(int(def.groups.size()))), .font = kBold}};
  if (attendance) {
    // The attendance footer grows to hold two 80 mm professor signature lines, at x = 20 and x =
    // 20 plus half the width.
    list.footer.height = 28;
    for (int i = 0; i < 2; ++i) {
      const double x = 20 + i * (width / 2);
      list.footer.items.push_back(Line{{x, 20}, {x + 80, 20}});
      list.footer.items.push_back(Text{.at = {x, 21, 80, 5}, .value = Value::literal("Professor(a)"), .align = kCentre});
    }
  }
  def.groups.push_back(std::move(list));
  def.detail.height = attendance ? 7 : 5;
  def.detail.items = {Text{.at = {0, 0, 40, 5}, .value = rgaOf("ACD_RGA")},
                      Text{.at = {40, 0, 90, 5}, .value = column("ACD_NOME")}};
  if (attendance) {
    def.detail.items.push_back(Line{{130, 6}, {158, 6}});
    def.detail.items.push_back(Line{{160, 6}, {188, 6}});
    def.detail.items.push_back(Line{{190, 6}, {width, 6}});
  }
  if (syllabus) {
    // The class's syllabus under its list, growing with its text.
    auto& footer = def.groups.back().footer;
    footer.items.push_back(Line{{0, 9}, {width, 9}});
    footer.items.push_back(Text{.at = {0, 10, 60, 5}, .value = Value::literal("Conteúdo Programático:"), .font = kBold});
    footer.items.push_back(Text{.at = {0, 16, width, 5}, .value = column("CONTPROG"), .wrap = true});
    footer.height = 22;
  }
  return def;
}

// Groups students by course name with no per-course total. The summary adds the total count, then
// a right-aligned place-and-date line (the city column and the print date written out), and a
// centred 80 mm signature line. The summary is enlarged to 50 mm to fit them.
report::ReportDef averages(const ui::ReportValues&, const QDate& on) {
  report::ReportDef def = grouped("Média Geral dos Alunos", false, on,
                                  {{.key = {"CUR_NOME"}, .heading = computed([](const Row& r) {
                                      return col(r, "NIVC_NOME") + " em " + col(r, "CUR_NOME");
                                    })}},
                                  {{"Nome", column("ACD_NOME"), 100},
                                   {"Média", column("MEDIA_TXT"), 20, kRight},
                                   {"Conceito", column("CONCEITO_MEDIA"), 20, kCentre},
                                   {"Frequência", column("FREQ_TXT"), 25, kRight}},
                                  "Total de Alunos:");
  const double width = bodyWidth(def);
  def.summary.height = 50;
  def.summary.items.push_back(Text{.at = {0, 14, width, 5}, .value = computed([on](const Row& r) {
                                     return col(r, "CID_DESC") + ", " + data::ops::DataPorExtenso(on) + ".";
                                   }), .align = kRight});
  def.summary.items.push_back(Line{{width / 2 - 40, 38}, {width / 2 + 40, 38}});
  return def;
}

}  // namespace

// Returns a default ReportDef for any kind without a case. The print date is the session's date
// when it is valid, otherwise today's.
report::ReportDef listingPage(int kind, const ui::ReportValues& v, const data::Session& session) {
  const QDate on = session.dataSessao.isValid() ? session.dataSessao : QDate::currentDate();
  switch (kind) {
    case 1:
      return studentsByCourse(v, on);
    case 2:
      // Three levels: course, term and discipline. The term and discipline footers sum TOTACD over
      // their own group, and the grand total sums it over the report.
      return grouped("Totalização de Alunos por Disciplinas", false, on,
                     {{.key = {"HST_CURSO"}, .heading = courseHeading("HST_CURSO", "CUR_NOME")},
                      {.key = {"HST_CURSO", "HST_ANO", "HST_SEM"}, .heading = term("HST_ANO", "HST_SEM"),
                       .footerLabel = "Total por Semestre:", .footerValue = sumOf("TOTACD", Scope::group(1))},
                      {.key = {"HST_CURSO", "HST_ANO", "HST_SEM", "HST_DISC"},
                       .heading = courseHeading("HST_DISC", "DISC_NOME"),
                       .footerLabel = "Total por Disciplina:", .footerValue = sumOf("TOTACD", Scope::group(2))}},
                     {{"Alunos", column("TOTACD"), 20, kRight}, {"Situação", column("SDSC_DESCRICAO"), 100}},
                     "Total geral:", sumOf("TOTACD", Scope::report()));
    case 3:
      // Same levels as kind 2, but the totals count rows. The last column reads "Especial" only
      // when ACD_ESPECIAL is exactly "E".
      return grouped("Relação de Alunos por Disciplinas", false, on,
                     {{.key = {"HST_CURSO"}, .heading = courseHeading("HST_CURSO", "CUR_NOME")},
                      {.key = {"HST_CURSO", "HST_ANO", "HST_SEM"}, .heading = term("HST_ANO", "HST_SEM"),
                       .footerLabel = "Total por Semestre:", .footerValue = Value::count(Scope::group(1))},
                      {.key = {"HST_CURSO", "HST_ANO", "HST_SEM", "HST_DISC"},
                       .heading = courseHeading("HST_DISC", "DISC_NOME"),
                       .footerLabel = "Total por Disciplina:", .footerValue = Value::count(Scope::group(2))}},
                     {{"RGA", rgaOf("ACD_RGA"), 40},
                      {"Nome", column("ACD_NOME"), 110},
                      {"", computed([](const Row& r) { return col(r, "ACD_ESPECIAL") == "E" ? "Especial" : ""; }), 25}},
                     "Total geral:");
    case 4:
      // Inside each course and term, one group per student, listing the disciplines that student
      // was enrolled in.
      return grouped("Relação de Disciplinas nas quais o Aluno foi matriculado", false, on,
                     {{.key = {"HST_CURSO"}, .heading = courseHeading("HST_CURSO", "CUR_NOME")},
                      {.key = {"HST_CURSO", "HST_ANO", "HST_SEM"}, .heading = term("HST_ANO", "HST_SEM"),
                       .footerLabel = "Total por Semestre:", .footerValue = Value::count(Scope::group(1))},
                      {.key = {"HST_CURSO", "HST_ANO", "HST_SEM", "ACD_RGA"},
                       .heading = computed([](const Row& r) {
                         return data::dottedRga(col(r, "ACD_RGA")) + " - " + col(r, "ACD_NOME");
                       }),
                       .footerLabel = "Total por Aluno:", .footerValue = Value::count(Scope::group(2))}},
                     {{"Disciplina", column("HST_DISC"), 30}, {"Nome", column("DISC_NOME"), 140}}, "Total geral:");
    case 5:
    case 6:
      return gradeSheet(kind == 6, on);
    case 7:
    case 21:
      return classDiary(kind == 21, v, on);
    case 8:
      // Two levels: course and term of entry. The term footer and the grand total add up TOTACD.
      return grouped("Totalização de Alunos por Situação", false, on,
                     {{.key = {"CUR_COD"}, .heading = courseHeading("CUR_COD", "CUR_NOME")},
                      {.key = {"CUR_COD", "ACD_ANO", "ACD_SEM"}, .heading = term("ACD_ANO", "ACD_SEM"),
                       .footerLabel = "Total por Semestre:", .footerValue = sumOf("TOTACD", Scope::group(1))}},
                     {{"Alunos", column("TOTACD"), 20, kRight}, {"Situação", column("TS_NOME"), 120}}, "Total geral:",
                     sumOf("TOTACD", Scope::report()));
    case 9: {
      // Starts from the common page, but with no levels, no columns and no grand total; the detail
      // band becomes a per-student form.
      report::ReportDef def = grouped("Dados Pessoais do Aluno", false, on, {}, {}, {});
      def.columnTitles = {};
      const double w = bodyWidth(def);
      double y = 0;
      // Writes a bold section title across the width and moves y down 5 mm.
      const auto heading = [&](const char* t) {
        def.detail.items.push_back(Text{.at = {0, y, w, 5}, .value = Value::literal(QString::fromUtf8(t)), .font = kBold});
        y += 5;
      };
      // Places a label and its value in the half starting at x. With next = false, y does not
      // move, so the following field lands on the same line in the right half (x = w/2); the value
      // takes w/2 - lw millimetres.
      const auto field = [&](const char* label, Value value, double x = 0, double lw = 35, bool next = true) {
        def.detail.items.push_back(Text{.at = {x, y, lw, 5}, .value = Value::literal(QString::fromUtf8(label))});
        def.detail.items.push_back(Text{.at = {x + lw, y, w / 2 - lw, 5}, .value = std::move(value)});
        if (next) y += 5;
      };
      heading("Dados Pessoais");
      field("Nome:", column("ACD_NOME"), 0, 35, false);
      field("RGA:", rgaOf("ACD_RGA"), w / 2);
      field("Pai:", column("ACD_PAI"), 0, 35, false);
      field("Mãe:", column("ACD_MAE"), w / 2);
      field("Nascimento:", computed([](const Row& r) { return dateOf(r, "ACD_DTNASC"); }), 0, 35, false);
      field("Naturalidade:", computed([](const Row& r) { return col(r, "ACD_NATCID") + "/" + col(r, "ACD_NATUF"); }), w / 2);
      heading("Dados de Ingresso");
      field("Curso:", computed([](const Row& r) { return col(r, "ACD_CURSO") + " - " + col(r, "CUR_NOME"); }), 0, 35, false);
      field("Nível:", column("NIVC_NOME"), w / 2);
      field("Ingresso:", computed([](const Row& r) { return dateOf(r, "ACD_DTINGRESSO"); }), 0, 35, false);
      field("Turma:", term("ACD_ANOTURMA", "ACD_SEMTURMA"), w / 2);
      heading("Documento de Identificação");
      field("Número:", column("ACD_RGNUM"), 0, 35, false);
      field("Órgão:", column("ACD_RGEXP"), w / 2);
      heading("Documento Militar");
      field("Número:", column("ACD_MILNUM"));
      heading("Título Eleitoral");
      field("Número:", column("ACD_TITNUM"), 0, 35, false);
      field("Zona/Seção:", computed([](const Row& r) { return col(r, "ACD_TITZE") + "/" + col(r, "ACD_TITSEC"); }), w / 2);
      field("C.P.F", column("ACD_CPF"), 0, 35, false);
      field("Passaporte", column("ACD_PNUMERO"), w / 2);
      heading("Ensino Superior");
      field("Instituição:", column("ACD_IES"), 0, 35, false);
      field("Curso:", column("ACD_IESCRS"), w / 2);
      heading("Diploma");
      field("Nº Registro:", column("ACD_NRIES"), 0, 35, false);
      field("Nº Livro:", column("ACD_LVIES"), w / 2);
      field("Nº Folha:", column("ACD_FOIES"), 0, 35, false);
      field("Data do Diploma:", computed([](const Row& r) { return dateOf(r, "ACD_DTDIPLIES"); }), w / 2);
      heading("Exame de Proficiência");
      field("Língua:", column("ACD_LINGUA1"), 0, 35, false);
      field("Data:", computed([](const Row& r) { return dateOf(r, "ACD_LDATA1"); }), w / 2);
      heading("Exame de Qualificação");
      field("Data:", computed([](const Row& r) { return dateOf(r, "ACD_QDATA"); }));
      def.detail.items.push_back(Line{{0, y + 2}, {w, y + 2}});
      // The band's height is the y reached by the last field plus 5 mm, so adding or removing
      // fields resizes it.
      def.detail.height = y + 5;
      return def;
    }
    case 11:
    case 13:
    case 24: {
      // Kind 11 lists students by situation, kind 13 those who defended a thesis, kind 24 the
      // graduates. Only 13 and 24 get the second date column, from DATA_REF.
      const char* title = kind == 11   ? "Relação de Alunos Por Situação"
                          : kind == 13 ? "Relação de Alunos que defenderam Trabalho"
                                       : "Relação de Alunos Diplomados";
      std::vector<Column> cols = {{"Nome", column("ACD_NOME"), 100},
                                  {"RGA", rgaOf("ACD_RGA"), 40},
                                  {"Data", computed([](const Row& r) { return dateOf(r, "DATA_OCOR"); }), 25}};
      if (kind != 11)
        cols.push_back({kind == 13 ? "Defesa" : "Diploma", computed([](const Row& r) { return dateOf(r, "DATA_REF"); }), 25});
      return grouped(QString::fromUtf8(title), false, on,
                     {{.key = {"CUR_COD", "ACD_ANOTURMA", "ACD_SEMTURMA"},
                       .heading = computed([](const Row& r) {
                         return col(r, "CUR_COD") + " - " + col(r, "CUR_NOME") + "    Turma: " + col(r, "ACD_ANOTURMA") +
                                "/" + col(r, "ACD_SEMTURMA");
                       }),
                       .footerLabel = "Total de Alunos por Turma",
                       .footerValue = Value::count(Scope::group(0))},
                      {.key = {"CUR_COD", "ACD_ANOTURMA", "ACD_SEMTURMA", "ACD_OCOR"},
                       .heading = courseHeading("ACD_OCOR", "TS_NOME"),
                       .footerLabel = "Total de Alunos por Situação",
                       .footerValue = Value::count(Scope::group(1))}},
                     cols, "Total geral:");
    }
    case 12:
      // The same class-of-entry grouping as kinds 11, 13 and 24, but each row is a situation with
      // its TOTAL. The class footer and the grand total add up TOTAL.
      return grouped("Totalização de Alunos Por Situação", false, on,
                     {{.key = {"CUR_COD", "ACD_ANOTURMA", "ACD_SEMTURMA"},
                       .heading = computed([](const Row& r) {
                         return col(r, "CUR_COD") + " - " + col(r, "CUR_NOME") + "    Turma: " + col(r, "ACD_ANOTURMA") +
                                "/" + col(r, "ACD_SEMTURMA");
                       }),
                       .footerLabel = "Total de Alunos por Turma",
                       .footerValue = sumOf("TOTAL", Scope::group(0))}},
                     {{"Alunos", column("TOTAL"), 20, kRight}, {"Situação", courseHeading("ACD_OCOR", "TS_NOME"), 120}},
                     "Total geral:", sumOf("TOTAL", Scope::report()));
    case 14:
      // The title is whatever the user typed in "titulo", trimmed.
      return grouped(v.value("titulo").trimmed(), false, on,
                     {{.key = {"CUR_COD"}, .heading = courseHeading("CUR_COD", "CUR_NOME"), .footerLabel = "Total de Alunos:",
                       .footerValue = Value::count(Scope::group(0))}},
                     {{"RGA", rgaOf("ACD_RGA"), 40}, {"Nome", column("ACD_NOME"), 120}}, "Total geral:");
    case 15:
    case 20: {
      // Kind 15 lists the students enrolled by term; kind 20 adds the date of the occurrence.
      std::vector<Column> cols = {{"RGA", rgaOf("ACD_RGA"), 40}, {"Nome", column("ACD_NOME"), 110}};
      if (kind == 20) cols.push_back({"Data", computed([](const Row& r) { return dateOf(r, "OCOR_DATA"); }), 25});
      return grouped(kind == 15 ? "Relação de Alunos Matriculados por Semestre" : "Situação dos Alunos", false, on,
                     {{.key = {"OCOR_ANO", "OCOR_SEM"},
                       .heading = computed([](const Row& r) {
                         return "Período Letivo: " + col(r, "OCOR_ANO") + "/" + col(r, "OCOR_SEM");
                       }),
                       .footerLabel = "Total de Alunos:",
                       .footerValue = Value::count(Scope::group(0))}},
                     cols, "Total geral:");
    }
    case 16:
    case 17: {
      // One level per student (kind 16) or per discipline (kind 17). The detail band has no column
      // titles and holds a bold term line and the wrapped syllabus text.
      report::ReportDef def = grouped(
          kind == 16 ? "Conteúdo Programático - Aluno" : "Conteúdo Programático por Disciplina", false, on,
          {kind == 16 ? Level{.key = {"ACD_RGA"}, .heading = computed([](const Row& r) {
                                return data::dottedRga(col(r, "ACD_RGA")) + " - " + col(r, "ACD_NOME");
                              })}
                      : Level{.key = {"LSTO_DISC"}, .heading = courseHeading("LSTO_DISC", "DISC_NOME")}},
          {}, {});
      def.columnTitles = {};
      const double w = bodyWidth(def);
      def.detail.height = 12;
      def.detail.items = {
          Text{.at = {0, 1, w, 5}, .value = computed([kind](const Row& r) {
                 const QString when = col(r, "LSTO_ANO") + " / " + col(r, "LSTO_SEMESTRE");
                 // For the per-student kind the discipline name precedes the term, since the group
                 // heading already names the student.
                 return kind == 16 ? col(r, "DISC_NOME") + " - " + when : when;
               }), .font = kBold},
          Text{.at = {0, 6, w, 5}, .value = column("LSTO_CONTPROG"), .wrap = true}};
      return def;
    }
    case 18: {
      // Teaching plan: one group per discipline class and term, each on a new page. The detail
      // band prints each SECAO title with its TEXTO wrapped below.
      report::ReportDef def = grouped("Plano de Ensino", false, on, {}, {}, {});
      def.columnTitles = {};
      const double w = bodyWidth(def);
      report::Group g{.key = keyOf({"DISC_COD", "HST_TURMA", "HST_ANO", "HST_SEM"}), .newPage = true};
      g.header.height = 30;
      g.header.items = {
          Text{.at = {0, 1, w, 5}, .value = computed([](const Row& r) {
                 return "Disciplina: " + col(r, "DISC_COD") + " - " + col(r, "DISC_NOME") + "    Turma: " + col(r, "HST_TURMA");
               }), .font = kBold},
          Text{.at = {0, 7, w, 5}, .value = computed([](const Row& r) { return "Professor(es): " + col(r, "PROFESSORES"); })},
          Text{.at = {0, 13, w, 5}, .value = computed([](const Row& r) { return "Carga Horária: " + col(r, "DISC_CH"); })},
          Text{.at = {0, 19, w, 5}, .value = computed([](const Row& r) { return "Centro: " + col(r, "CENT_NOME"); })},
          Text{.at = {0, 25, w, 5}, .value = computed([](const Row& r) { return "Curso: " + col(r, "CUR_NOME"); })}};
      def.groups = {std::move(g)};
      def.detail.height = 12;
      def.detail.items = {Text{.at = {0, 1, w, 5}, .value = column("SECAO"), .font = kBold},
                          Text{.at = {0, 6, w, 5}, .value = column("TEXTO"), .wrap = true}};
      return def;
    }
    case 19: {
      // Enrolment request: one page per student and term, listing the disciplines enrolled in,
      // followed by a place-and-date line left for hand-filling and three signature lines.
      report::ReportDef def = grouped("Requerimento de Matrícula", false, on, {}, {}, {});
      def.columnTitles = {};
      const double w = bodyWidth(def);
      report::Group g{.key = keyOf({"ACD_RGA", "HST_ANO", "HST_SEM"}), .newPage = true};
      g.header.height = 26;
      g.header.items = {
          Text{.at = {0, 1, w, 5}, .value = computed([](const Row& r) { return col(r, "NIVC_NOME") + " em " + col(r, "CUR_NOME"); }), .font = kBold},
          Text{.at = {0, 7, w, 5}, .value = computed([](const Row& r) {
                 return data::dottedRga(col(r, "ACD_RGA")) + " - " + col(r, "ACD_NOME");
               })},
          Text{.at = {0, 13, w, 5}, .value = term("HST_ANO", "HST_SEM")},
          Text{.at = {0, 20, w, 5}, .value = Value::literal("Disciplinas Matriculadas"), .font = kBold}};
      g.footer.height = 60;
      g.footer.items = {Text{.at = {0, 8, w, 5}, .value = Value::literal("Ruvena,         de                        de         ."), .align = kRight}};
      const char* const signers[] = {"Estudante", "Coordenador(a)", "Orientador(a)"};
      for (int i = 0; i < 3; ++i) {
        // Three thirds of the width, each signature line inset 5 mm on both sides, so each line is
        // w/3 - 10 long.
        const double x = i * (w / 3) + 5;
        g.footer.items.push_back(Line{{x, 35}, {x + w / 3 - 10, 35}});
        g.footer.items.push_back(Text{.at = {x, 36, w / 3 - 10, 5}, .value = Value::literal(signers[i]), .align = kCentre});
      }
      def.groups = {std::move(g)};
      def.detail.items = {Text{.at = {0, 0, 35, 5}, .value = column("HST_DISC")},
                          Text{.at = {35, 0, w - 35, 5}, .value = column("DISC_NOME")}};
      return def;
    }
    case 22:
      return averages(v, on);
    case 23: {
      // The heading word depends on the level name: a level starting with "Espec", in any letter
      // case, gives "MONOGRAFIAS", any other "TESES/DISSERTAÇÕES".
      const auto title = [](const Row& r) {
        return r.value("NIVC_NOME").toString().startsWith("Espec", Qt::CaseInsensitive) ? "MONOGRAFIAS"
                                                                                         : "TESES/DISSERTAÇÕES";
      };
      report::ReportDef def = grouped(
          "Lista de monografias/dissertações", false, on,
          {{.key = {"TRAB_CURSO"}, .heading = computed([title](const Row& r) {
              return QString(title(r)) + " - " + col(r, "CUR_NOME");
            })}},
          {}, "Total de Trabalhos:");
      def.columnTitles = {};
      const double w = bodyWidth(def);
      def.detail.height = 12;
      def.detail.items = {
          Text{.at = {0, 1, w, 5}, .value = computed([](const Row& r) {
                 return data::dottedRga(col(r, "ACD_RGA")) + " - " + col(r, "ACD_NOME") + "    Orientador: " +
                        col(r, "TIT_TRATAMENTO") + " " + col(r, "DOC_NOME") + "    Defesa: " + dateOf(r, "TRAB_DTDEFESA");
               })},
          Text{.at = {0, 6, w, 5}, .value = column("TRAB_DESC"), .wrap = true}};
      return def;
    }
    default:
      return {};
  }
}

// Columns for the table export of kinds 1, 5, 6 and 7; any other kind returns an empty list.
// Entries without a ColumnKind take the report layer's default.
std::vector<report::Column> listingTable(int kind) {
  using report::ColumnKind;
  switch (kind) {
    case 1:
      return {{"RGA", "ACD_RGA"},
              {"Nome", "ACD_NOME"},
              {"Tipo", "ACD_ESPECIAL", ColumnKind::Text},
              {"Tipo Situação", "ACD_TIPOCOR", ColumnKind::Text},
              {"Situação", "ACD_OCOR", ColumnKind::Text},
              {"Nome da Situação", "TS_NOME"},
              {"Curso", "ACD_CURSO", ColumnKind::Text},
              {"Nome do Curso", "CUR_NOME"},
              {"Ano Turma", "ACD_ANOTURMA", ColumnKind::Number},
              {"Sem Turma", "ACD_SEMTURMA", ColumnKind::Number},
              {"Área", "CRA_NOME"},
              {"Depto", "CUR_DEPTO", ColumnKind::Text},
              {"Centro", "CUR_CENT", ColumnKind::Text}};
    case 5:
    case 6:
      return {{"RGA", "ACD_RGA"},
              {"Seq", "SEQ", ColumnKind::Number},
              {"Nome", "NOME_TIPO"},
              {"Faltas", "HST_FALTAS", ColumnKind::Number},
              {"Conceito", "HST_CONCEITO", ColumnKind::Text},
              {"Nota", "HST_NOTA", ColumnKind::Grade},
              {"Disciplina", "DISC_NOME"},
              {"Turma", "HST_TURMA", ColumnKind::Text}};
    case 7:
      return {{"RGA", "ACD_RGA"}, {"Nome", "ACD_NOME"}, {"Conceito", "HST_CONCEITO", ColumnKind::Text}, {"Nota", "HST_NOTA", ColumnKind::Grade}};
    default:
      return {};
  }
}

// Sheet titles for the same kinds that have export columns; any other kind gets an empty title.
QString listingTableTitle(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("Relação de Alunos");
    case 5: return QStringLiteral("Conferência de Notas");
    case 6: return QStringLiteral("Ata Final");
    case 7: return QStringLiteral("Diário de Classe");
    default: return {};
  }
}

}  // namespace listings
