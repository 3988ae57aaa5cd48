/*
 * Builds the three tuition reports of one intake class. tuitionReportRows checks the filter, then
 * runs one of two queries: the MENSAL_NAO_PAGA procedure for the overdue kind, or a join of
 * academic, mensalidade and curso for the others. For each non-empty filter it appends a condition
 * and binds its value, and it turns every result row into display strings. addStudentTotals then
 * writes per-student sums onto each row. tuitionReport builds a layout grouped by RGA whose
 * columns depend on the kind, and tuitionReportDocument combines both, refusing an empty result.
 */
#include "finance/tuition/TuitionReports.h"

#include "db/Query.h"
#include "finance/Closing.h"
#include "report/Layout.h"
#include "ui/Fields.h"

#include <QMap>

namespace finance {

namespace {
using report::Text;
using report::Value;

// from and to say whether each reference bound was given; fy/fm and ty/tm hold its year and month
// and are meaningful only when the flag is set.
struct Period {
  bool from = false, to = false;
  int fy = 0, fm = 0, ty = 0, tm = 0;
};

// A blank bound leaves its flag false, so no condition is added for it. A non-blank bound that
// parseReference rejects is refused with the same message for either end.
Period periodOf(const TuitionReportFilter& f) {
  Period p;
  if (!f.refFrom.trimmed().isEmpty()) {
    if (!parseReference(f.refFrom, p.fy, p.fm)) throw Refusal(QStringLiteral("Corriga o mês/ano de referência"));
    p.from = true;
  }
  if (!f.refTo.trimmed().isEmpty()) {
    if (!parseReference(f.refTo, p.ty, p.tm)) throw Refusal(QStringLiteral("Corriga o mês/ano de referência"));
    p.to = true;
  }
  return p;
}

// Per student: the exact sums of the lines, carried on every line of the student.
void addStudentTotals(std::vector<report::Row>& rows, const char* valueCol, const char* totalCol) {
  // Keyed by RGA text. operator[] starts each student at a zero pair. Two passes are needed
  // because every row must carry the student's full sums, not a running total.
  QMap<QString, std::pair<db::Decimal, db::Decimal>> sums;
  for (const report::Row& r : rows) {
    auto& s = sums[r["RGA"].toString()];
    // The columns hold two-decimal text made by money(), so parsing it back gives an exact decimal
    // sum. For example, "150.00", "150.00" and "7.50" add up to 307.50.
    s.first = s.first + db::Decimal::parse(r[valueCol].toString());
    s.second = s.second + db::Decimal::parse(r[totalCol].toString());
  }
  for (report::Row& r : rows) {
    const auto& s = sums[r["RGA"].toString()];
    // SOMA_PARCELAS sums the value column and TOTAL_ATRASO the total column. The non-overdue
    // layouts print TOTAL_ATRASO under "Total:".
    r["SOMA_PARCELAS"] = ui::moneyText(s.first);
    r["TOTAL_ATRASO"] = ui::moneyText(s.second);
  }
}

// Rescaled to two places so the text always parses back in addStudentTotals and moneyCol.
QString money(const db::Value& v) { return v.decimal().rescaled(2).toString(); }
}  // namespace

std::vector<report::Row> tuitionReportRows(db::Database& db, TuitionReportKind kind, const TuitionReportFilter& f) {
  // This check runs before the period is parsed, so when both the class and a month are wrong, the
  // missing class is what gets refused.
  if (f.turma.curso.trimmed().isEmpty() || f.turma.ano <= 0 || f.turma.sem <= 0)
    throw Refusal(QStringLiteral("O curso e a turma devem ser informados!"));
  const Period p = periodOf(f);
  std::vector<report::Row> rows;
  if (kind == TuitionReportKind::Overdue) {
    QString sql = "select m.*, curso.cur_nome, nivc_nome from nivel_curso, curso, "
                  "mensal_nao_paga(:curso, :ano, :sem, :dia) m where cur_cod = m.curso and cur_nivel = nivc_cod";
    if (!f.rga.isEmpty()) sql += " and m.rga = :rga";
    if (!f.nivel.isEmpty()) sql += " and cur_nivel = :nivel";
    if (!f.tipocor.isEmpty()) sql += " and m.tipocor = :tipocor";
    if (!f.ocor.isEmpty()) sql += " and m.ocor = :ocor";
    // mesref is text, so it is cast to integer before comparing. With "02/2024" as the lower
    // bound, a row of 2024 month "03" passes through the second branch, while any 2023 row fails
    // both.
    if (p.from) sql += " and ((m.anoref > :fy) or (m.anoref = :fy and cast(m.mesref as integer) >= :fm))";
    if (p.to) sql += " and ((m.anoref < :ty) or (m.anoref = :ty and cast(m.mesref as integer) <= :tm))";
    sql += " order by m.curso, m.anotur, m.semtur, m.rga, m.anoref, m.mesref";
    db::Query q(db, sql);
    // The procedure's day falls back to today when the filter's day is invalid, matching what the
    // header promises for referenceDay.
    q.bind("curso", f.turma.curso).bind("ano", f.turma.ano).bind("sem", f.turma.sem)
        .bind("dia", f.referenceDay.isValid() ? f.referenceDay : QDate::currentDate());
    // Each bind is guarded by the same test as its condition above; the two lists must stay in
    // step so every placeholder has a value.
    if (!f.rga.isEmpty()) q.bind("rga", f.rga);
    if (!f.nivel.isEmpty()) q.bind("nivel", f.nivel);
    if (!f.tipocor.isEmpty()) q.bind("tipocor", f.tipocor);
    if (!f.ocor.isEmpty()) q.bind("ocor", f.ocor);
    if (p.from) q.bind("fy", p.fy).bind("fm", p.fm);
    if (p.to) q.bind("ty", p.ty).bind("tm", p.tm);
    // The class's interest rate is read once, formatted, and repeated on every row for the group
    // header.
    db::Query rate(db, "select tur_juro from turma_curso where tur_curso = :c and tur_ano = :a and tur_sem = :s");
    rate.bind("c", f.turma.curso).bind("a", f.turma.ano).bind("s", f.turma.sem);
    const QString juro = ui::moneyText(rate.scalar().decimal());
    // TURMA is printed as year/semester, e.g. 2023/2. MESANO joins the month text and the year,
    // e.g. 03/2024.
    for (const db::Row& r : q)
      rows.push_back({{"CURSO", r["CURSO"].trimmed()}, {"CUR_NOME", r["CUR_NOME"].trimmed()},
                      {"TURMA", QStringLiteral("%1/%2").arg(r["ANOTUR"].toInt()).arg(r["SEMTUR"].toInt())},
                      {"RGA", r["RGA"].trimmed()}, {"NOME", r["NOME"].trimmed()},
                      {"DIAVENC", QString::number(r["DIAVENC"].toInt())}, {"JURO", juro},
                      {"MESANO", r["MESREF"].trimmed() + "/" + r["ANOREF"].text()}, {"VALOR", money(r["VALOR"])},
                      {"TOTAL", money(r["TOTAL"])}});
    // Totals are added only once every row has been collected, so each row gets the student's
    // complete sums.
    addStudentTotals(rows, "VALOR", "TOTAL");
    return rows;
  }
  // total is worked out in SQL as value plus interest for each paid instalment.
  QString sql = "select mensalidade.*, cur_nome, acd_nome, acd_curso, acd_turma, acd_anoturma, acd_semturma, "
                "men_valor + men_vrjuro as total from academic, mensalidade, curso where acd_rga = men_rga "
                "and cur_cod = men_curso and men_curso = :curso and men_anotur = :ano and men_semtur = :sem";
  if (!f.rga.isEmpty()) sql += " and men_rga = :rga";
  if (!f.nivel.isEmpty()) sql += " and cur_nivel = :nivel";
  if (!f.tipocor.isEmpty()) sql += " and acd_tipocor = :tipocor";
  if (!f.ocor.isEmpty()) sql += " and acd_ocor = :ocor";
  if (p.from) sql += " and ((men_anoref > :fy) or (men_anoref = :fy and cast(men_mesref as integer) >= :fm))";
  if (p.to) sql += " and ((men_anoref < :ty) or (men_anoref = :ty and cast(men_mesref as integer) <= :tm))";
  // Ordering by name and then RGA keeps each student's rows together for the RGA group, even when
  // two students share a name.
  sql += " order by acd_nome, men_rga, men_anoref, men_mesref";
  db::Query q(db, sql);
  q.bind("curso", f.turma.curso).bind("ano", f.turma.ano).bind("sem", f.turma.sem);
  if (!f.rga.isEmpty()) q.bind("rga", f.rga);
  if (!f.nivel.isEmpty()) q.bind("nivel", f.nivel);
  if (!f.tipocor.isEmpty()) q.bind("tipocor", f.tipocor);
  if (!f.ocor.isEmpty()) q.bind("ocor", f.ocor);
  if (p.from) q.bind("fy", p.fy).bind("fm", p.fm);
  if (p.to) q.bind("ty", p.ty).bind("tm", p.tm);
  for (const db::Row& r : q)
    rows.push_back({{"CURSO", r["MEN_CURSO"].trimmed()}, {"CUR_NOME", r["CUR_NOME"].trimmed()},
                    {"TURMA", QStringLiteral("%1/%2").arg(r["MEN_ANOTUR"].toInt()).arg(r["MEN_SEMTUR"].toInt())},
                    {"RGA", r["MEN_RGA"].trimmed()}, {"NOME", r["ACD_NOME"].trimmed()},
                    {"MESANO", r["MEN_MESREF"].trimmed() + "/" + r["MEN_ANOREF"].text()},
                    {"DTPAG", r["MEN_DTPAG"].date().toString("dd/MM/yyyy")}, {"VALOR", money(r["MEN_VALOR"])},
                    {"JUROS", money(r["MEN_VRJURO"])}, {"TOTAL", money(r["TOTAL"])}});
  addStudentTotals(rows, "VALOR", "TOTAL");
  return rows;
}

// An empty type returns an empty list without querying.
QStringList situationsOfType(db::Database& db, const QString& tipo) {
  QStringList situations;
  if (tipo.isEmpty()) return situations;
  // The database builds the "code - description" text itself, in code order.
  db::Query q(db, "select ts_sigla || ' - ' || ts_nome from tiposit where ts_tipo = :tipo order by ts_sigla");
  q.bind("tipo", tipo);
  for (const db::Row& r : q) situations << r[0].trimmed();
  return situations;
}

report::ReportDef tuitionReport(TuitionReportKind kind, const QDate& printedOn) {
  const report::Font bold{.bold = true};
  const report::Font title{.size = 12, .bold = true};
  const auto right = Qt::AlignRight | Qt::AlignVCenter;
  // Reformats two-decimal text from the row with moneyText for display.
  const auto moneyCol = [](const char* c) {
    return Value::computed([c](const report::Row& r, const report::Totals&) {
      return ui::moneyText(db::Decimal::parse(r[c].toString()));
    });
  };
  report::ReportDef def;
  // The title follows the kind and is also printed at the top left of the page header.
  def.title = kind == TuitionReportKind::Overdue      ? "Mensalidades em Atraso"
              : kind == TuitionReportKind::PerStudent ? "Mensalidades por Academico"
                                                      : "Relatório de Mensalidades";
  def.page = report::PageSetup::a4();
  def.pageHeader.height = 14;
  def.pageHeader.items = {Text{.at = {0, 0, 140, 6}, .value = Value::literal(def.title), .font = title},
                          Text{.at = {140, 0, 40, 6}, .value = Value::literal(printedOn.toString("dd/MM/yyyy")),
                               .align = right},
                          report::Line{{0, 12}, {180, 12}}};
  // The group breaks on RGA. Its header repeats the course, class and student lines for every
  // student.
  report::Group student;
  student.column = "RGA";
  student.header.height = 16;
  student.header.items = {
      Text{.at = {0, 0, 180, 5}, .value = Value::computed([](const report::Row& r, const report::Totals&) {
             return "Curso: " + r["CURSO"].toString() + " - " + r["CUR_NOME"].toString() + "   Turma: " +
                    r["TURMA"].toString();
           }), .font = bold},
      Text{.at = {0, 5, 180, 5}, .value = Value::computed([kind](const report::Row& r, const report::Totals&) {
             QString t = "RGA: " + r["RGA"].toString() + "   " + r["NOME"].toString();
             if (kind == TuitionReportKind::Overdue)
               t += "   Dia Venc.: " + r["DIAVENC"].toString() + "   Juros: " + r["JURO"].toString() + " % ao mês";
             return t;
           })},
      Text{.at = {0, 10, 30, 5}, .value = Value::literal("Mês/Ano"), .font = bold}};
  def.detail.height = 5;
  def.detail.items = {Text{.at = {0, 0, 30, 5}, .value = Value::column("MESANO")}};
  // Overdue: two money columns, instalment value and amount to pay, plus a two-line footer with
  // both student sums.
  if (kind == TuitionReportKind::Overdue) {
    student.header.items.push_back(Text{.at = {40, 10, 40, 5}, .value = Value::literal("Valor da Parcela"), .font = bold, .align = right});
    student.header.items.push_back(Text{.at = {90, 10, 40, 5}, .value = Value::literal("Valor à Pagar"), .font = bold, .align = right});
    def.detail.items.push_back(Text{.at = {40, 0, 40, 5}, .value = moneyCol("VALOR"), .align = right});
    def.detail.items.push_back(Text{.at = {90, 0, 40, 5}, .value = moneyCol("TOTAL"), .align = right});
    student.footer.height = 12;
    student.footer.items = {
        Text{.at = {0, 1, 60, 5}, .value = Value::literal("Total em Atraso:"), .font = bold},
        Text{.at = {90, 1, 40, 5}, .value = Value::column("TOTAL_ATRASO"), .font = bold, .align = right},
        Text{.at = {0, 6, 60, 5}, .value = Value::literal("Soma das Parcelas:"), .font = bold},
        Text{.at = {40, 6, 40, 5}, .value = Value::column("SOMA_PARCELAS"), .font = bold, .align = right}};
  } else {
    // The other kinds: four 35-wide columns starting at x 35. DTPAG is plain left-aligned text;
    // the others are right-aligned money.
    const struct { const char* caption; const char* col; double x; } cols[] = {
        {"Pagamento", "DTPAG", 35}, {"Valor", "VALOR", 70}, {"Juros", "JUROS", 105}, {"Total", "TOTAL", 140}};
    for (const auto& c : cols) {
      const bool isMoney = QLatin1String(c.col) != QLatin1String("DTPAG");
      student.header.items.push_back(Text{.at = {c.x, 10, 35, 5}, .value = Value::literal(c.caption), .font = bold,
                                          .align = isMoney ? right : Qt::AlignLeft | Qt::AlignVCenter});
      def.detail.items.push_back(Text{.at = {c.x, 0, 35, 5}, .value = isMoney ? moneyCol(c.col) : Value::column(c.col),
                                      .align = isMoney ? right : Qt::AlignLeft | Qt::AlignVCenter});
    }
    student.footer.height = 7;
    // Here TOTAL_ATRASO holds the student's sum of TOTAL, i.e. value plus interest of the listed
    // payments.
    student.footer.items = {Text{.at = {0, 1, 60, 5}, .value = Value::literal("Total:"), .font = bold},
                            Text{.at = {140, 1, 35, 5}, .value = Value::column("TOTAL_ATRASO"), .font = bold, .align = right}};
  }
  // Only the per-student statement starts each student on a new page.
  student.newPage = kind == TuitionReportKind::PerStudent;
  def.groups.push_back(student);
  def.pageFooter.height = 6;
  def.pageFooter.items = {Text{.at = {130, 0, 50, 5}, .value = Value::literal("Página {page}"), .align = right}};
  return def;
}

report::Document tuitionReportDocument(db::Database& db, TuitionReportKind kind, const TuitionReportFilter& f,
                                       const QDate& printedOn) {
  auto rows = tuitionReportRows(db, kind, f);
  // The empty check comes before layout, so an empty report is never built.
  if (rows.empty()) throw Refusal(QStringLiteral("Nenhum Aluno foi foi Encontrado !"));
  report::VectorSource src(std::move(rows));
  return report::layout(tuitionReport(kind, printedOn), src);
}

}  // namespace finance
