/*
 * Builds the change-log search as SQL text plus a query with matching binds, and turns chosen
 * result rows into a printed list written as a PDF. logSql and logQuery test each filter the same
 * way (trimmed and non-empty, or a valid date), so each placeholder in the text gets exactly one
 * bind; a change to one condition must be made in both. writeLogPdf maps every row through
 * reportRow into the column names that logReport's items read, then lays the list out and writes
 * it.
 */
#include "shell/changelog/LogSearch.h"

#include "report/Layout.h"
#include "report/Render.h"

namespace shell::changelog {

// The base already has a where clause, so every optional condition is appended starting with "
// and"; the course restriction uses exists rather than a join.
QString logSql(const data::Session& session, const LogFilter& f) {
  QString sql = "select user_nome, log.* from usuario, log where user_login = log_login";
  // One row per log row even when the writer shares several courses with the session.
  if (!session.cursosUsuario.isEmpty())
    sql += " and exists (select 1 from user_curso where usrc_usuario = user_login and usrc_curso in (:cursos))";
  if (!f.nome.trimmed().isEmpty()) sql += " and user_nome containing :nome";
  if (!f.tipo.trimmed().isEmpty()) sql += " and log_tipo = :tipo";
  if (!f.login.trimmed().isEmpty()) sql += " and log_login = :login";
  if (f.de.isValid()) sql += " and log_data >= :de";
  // logQuery binds the day after ate here. For example, ate 10/03/2020 binds 11/03/2020, so a row
  // written at any time on 10/03 still passes "< :ate".
  if (f.ate.isValid()) sql += " and log_data < :ate";  // before the day after: any time of that day
  // The placeholder is named operacao although it filters on tabela; logQuery binds the same name.
  if (!f.tabela.trimmed().isEmpty()) sql += " and log_tabela containing :operacao";
  if (!f.chave.trimmed().isEmpty()) sql += " and log_chave containing :chave";
  return sql + " order by log_ano desc, log_cod desc";
}

std::unique_ptr<db::Query> logQuery(db::Database& db, const data::Session& session, const LogFilter& f) {
  auto q = std::make_unique<db::Query>(db, logSql(session, f));
  // The course list goes in as one list bind, filling the "in (:cursos)" of the exists clause.
  if (!session.cursosUsuario.isEmpty()) q->bindList("cursos", session.cursosUsuario);
  if (!f.nome.trimmed().isEmpty()) q->bind("nome", f.nome.trimmed());
  if (!f.tipo.trimmed().isEmpty()) q->bind("tipo", f.tipo.trimmed());
  if (!f.login.trimmed().isEmpty()) q->bind("login", f.login.trimmed());
  if (f.de.isValid()) q->bind("de", f.de);
  if (f.ate.isValid()) q->bind("ate", f.ate.addDays(1));
  if (!f.tabela.trimmed().isEmpty()) q->bind("operacao", f.tabela.trimmed());
  if (!f.chave.trimmed().isEmpty()) q->bind("chave", f.chave.trimmed());
  return q;
}

// The keys are the ones logReport reads: the column names of its detail items, and "OBS" for the
// computed change line. Text values are trimmed and the date is formatted as day/month/year.
report::Row reportRow(const db::Row& r) {
  return {{"NOME", r["USER_NOME"].trimmed()},
          {"DATA", r["LOG_DATA"].date().toString("dd/MM/yyyy")},
          {"HORA", r["LOG_HORA"].trimmed()},
          {"TABELA", r["LOG_TABELA"].trimmed()},
          {"TIPO", r["LOG_TIPO"].trimmed()},
          {"OBS", r["LOG_OBS"].trimmed()}};
}

report::ReportDef logReport(const QDate& sessionDate) {
  using report::Text;
  using report::Value;
  const report::Font bold{.bold = true};
  report::ReportDef def;
  def.title = "Consulta Login";
  def.page = report::PageSetup::a4();
  def.pageHeader.height = 22;
  // The header's three fixed lines and the right-aligned session date share the top 15 units, with
  // the rule drawn at 20 inside the 22-unit band.
  def.pageHeader.items = {
      Text{.at = {0, 0, 140, 5}, .value = Value::literal("Universidade Federal de Lomira"), .font = bold},
      Text{.at = {0, 5, 140, 5}, .value = Value::literal("CEVA - Coordenadoria de Pós-Graduação")},
      Text{.at = {0, 10, 140, 5}, .value = Value::literal("ZEPO- Sistema Zepo de Pós-Graduação")},
      Text{.at = {140, 0, 40, 5}, .value = Value::literal(sessionDate.toString("dd/MM/yyyy")),
           .align = Qt::AlignRight | Qt::AlignVCenter},
      report::Line{{0, 20}, {180, 20}}};
  def.columnTitles.height = 6;
  // The columns tile the 180-unit width with no gaps: 0+60=60, 60+22=82, 82+18=100, 100+40=140,
  // 140+40=180, which matches the header rule and the change line.
  const struct { const char* caption; const char* column; double x, w; } cols[] = {
      {"Nome", "NOME", 0, 60}, {"Data", "DATA", 60, 22}, {"Hora", "HORA", 82, 18},
      {"Tabela", "TABELA", 100, 40}, {"Tipo da operação", "TIPO", 140, 40}};
  def.detail.height = 10;
  // Each column gets a bold caption in the title band and a value cell in the detail band, at the
  // same x and width, so titles stay above their values.
  for (const auto& c : cols) {
    def.columnTitles.items.push_back(Text{.at = {c.x, 0, c.w, 5}, .value = Value::literal(c.caption), .font = bold});
    def.detail.items.push_back(Text{.at = {c.x, 0, c.w, 5}, .value = Value::column(c.column)});
  }
  // The change text, under its row, when there is one.
  def.detail.items.push_back(Text{.at = {0, 5, 180, 5}, .value = Value::computed([](const report::Row& r, const report::Totals&) {
    const QString obs = r.value("OBS").toString();
    // An empty OBS gives an empty string, so rows without a change text print nothing on the
    // second line.
    return obs.isEmpty() ? QString() : "Alteração: " + obs;
  }), .wrap = true});
  def.pageFooter.height = 6;
  def.pageFooter.items = {Text{.at = {140, 0, 40, 5}, .value = Value::literal("Página {page}"),
                               .align = Qt::AlignRight | Qt::AlignVCenter}};
  return def;
}

void writeLogPdf(const std::vector<db::Row>& rows, const QDate& sessionDate, const QString& path) {
  std::vector<report::Row> out;
  // Rows are converted in order, so the printed list keeps the order of the rows passed in.
  for (const db::Row& r : rows) out.push_back(reportRow(r));
  report::VectorSource src(out);
  report::writePdf(report::layout(logReport(sessionDate), src), path);
}

}  // namespace shell::changelog
