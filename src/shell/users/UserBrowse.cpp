/*
 * Builds the user browse's three searches as queries with bound values, and the printed operations
 * list. Each search starts from a select limited to the accounts the session's user sees. Builder
 * appends a condition and its named value only for a filled filter. run adds the order, binds the
 * visible-accounts parameters and then the filter values. The operations report joins a layout
 * definition with rows read from OPERACAO, and writeOperationsPdf renders the two to a file.
 */
#include "shell/users/UserBrowse.h"

#include "report/Layout.h"
#include "report/Render.h"
#include "report/RowSource.h"
#include "shell/users/AccountRules.h"

#include <QList>

namespace shell::users {

namespace {
// The visible-account rule as a condition on a joined USUARIO.
QString visibleLogins(const data::Session& s) {
  // The visible-accounts select is reused as a subquery by turning its "select *" into "select
  // user_login", so its conditions and the parameters bindVisibleAccounts binds still apply to the
  // joined USUARIO.
  return " and usuario.user_login in (" + visibleAccountsSql(s).replace("select *", "select user_login") + ")";
}

// Conditions and their values, added only for the filled filters.
struct Builder {
  QString sql;
  QList<std::pair<QString, db::Value>> values;
  void add(const QString& value, const QString& cond, const QString& key) {
    // A blank or all-space filter adds nothing, and a filled one is bound trimmed and upper-cased,
    // so "  silva " binds "SILVA".
    if (value.trimmed().isEmpty()) return;
    sql += cond;
    values.append({key, value.trimmed().toUpper()});
  }
  std::unique_ptr<db::Query> run(db::Database& db, const data::Session& s, const QString& order) {
    auto q = std::make_unique<db::Query>(db, sql + " order by " + order);
    // The rule's parameters are bound before the filter keys, and each key is added at most once
    // per search.
    bindVisibleAccounts(*q, s);
    for (const auto& [k, v] : values) q->bind(k, v);
    return q;
  }
};
}  // namespace

std::unique_ptr<db::Query> accountSearch(db::Database& db, const data::Session& s, const AccountSearch& f) {
  // The base is the rule's own select, so each condition can start with " and".
  Builder b{visibleAccountsSql(s), {}};
  b.add(f.login, " and user_login = :flogin", "flogin");
  b.add(f.nome1, " and user_nome containing :nome1", "nome1");
  b.add(f.nome2, " and user_nome containing :nome2", "nome2");
  b.add(f.centro, " and user_centro = :centro", "centro");
  b.add(f.depto, " and user_depto = :depto", "depto");
  // The level is bound as an int outside add(), which would take text and drop a blank; level 0 is
  // a real choice here.
  if (f.nivel) {
    b.sql += " and user_nivel = :fnivel";
    b.values.append({"fnivel", *f.nivel});
  }
  if (f.logado) b.sql += " and user_dtlog is not null";
  if (f.semCurso) b.sql += " and user_login not in (select usrc_usuario from user_curso)";
  if (f.de.isValid()) {
    b.sql += " and user_dtultlog >= :de";
    b.values.append({"de", QDateTime(f.de, QTime(0, 0))});
  }
  // The end is exclusive midnight of the day after, so day D becomes "< D+1 00:00" and every time
  // on D itself matches.
  if (f.ate.isValid()) {  // the whole last day counts
    b.sql += " and user_dtultlog < :ate";
    b.values.append({"ate", QDateTime(f.ate.addDays(1), QTime(0, 0))});
  }
  return b.run(db, s, "user_nome");
}

std::unique_ptr<db::Query> grantSearch(db::Database& db, const data::Session& s, const GrantSearch& f) {
  // Grants join ROTINA to OPERACAO by code and to USUARIO by login, limited to the visible logins.
  Builder b{"select rotina.*, operacao.*, usuario.user_nome from rotina, operacao, usuario "
            "where rot_cod = oper_cod and rot_usuario = usuario.user_login" + visibleLogins(s), {}};
  b.add(f.modulo, " and oper_tipo = :tipo", "tipo");
  // The code is optional rather than text, so a code of 0 still filters.
  if (f.operacao) {
    b.sql += " and oper_cod = :cod";
    b.values.append({"cod", *f.operacao});
  }
  b.add(f.operNome, " and oper_desc containing :desc", "desc");
  b.add(f.userNome, " and usuario.user_nome containing :unome", "unome");
  b.add(f.login, " and rot_usuario = :mat", "mat");
  return b.run(db, s, "usuario.user_nome, oper_cod");
}

std::unique_ptr<db::Query> courseListSearch(db::Database& db, const data::Session& s, const CourseListSearch& f) {
  // Course lists join USER_CURSO to the course, its level and the account, limited to the visible
  // logins.
  Builder b{"select user_curso.*, curso.cur_nome, nivel_curso.nivc_nome, usuario.user_nome "
            "from user_curso, curso, nivel_curso, usuario where usrc_curso = cur_cod and cur_nivel = nivc_cod "
            "and usrc_usuario = usuario.user_login" + visibleLogins(s), {}};
  b.add(f.curso, " and usrc_curso = :curso", "curso");
  b.add(f.cursoNome, " and cur_nome containing :cnome", "cnome");
  b.add(f.userNome, " and usuario.user_nome containing :unome", "unome");
  b.add(f.login, " and usrc_usuario = :mat", "mat");
  return b.run(db, s, "usuario.user_nome, usrc_curso");
}

report::ReportDef operationsReport(const QDateTime& printedAt) {
  using report::Text;
  using report::Value;
  const report::Font bold{.bold = true};
  report::ReportDef def;
  def.title = "Relatório de Operações";
  def.page = report::PageSetup::a4();
  def.pageHeader.height = 18;
  def.pageHeader.items = {
      Text{.at = {0, 0, 130, 5}, .value = Value::literal("Relatório de Operações"), .font = bold},
      Text{.at = {130, 0, 50, 5}, .value = Value::literal(printedAt.toString("dd/MM/yyyy hh:mm:ss")),
           .align = Qt::AlignRight | Qt::AlignVCenter},
      report::Line{{0, 16}, {180, 16}}};
  def.columnTitles.height = 6;
  // Each entry places a bold caption in the column titles and its value, with wrapping, in the
  // detail at the same x and width. The widths add up to 180, the length of the header's rule
  // line.
  const struct { const char* caption; const char* column; double x, w; } cols[] = {
      {"Módulo", "TIPO", 0, 15}, {"Código", "COD", 15, 15}, {"Descrição", "DESC", 30, 95},
      {"Programa", "PROG", 125, 35}, {"Nível", "NIVEL", 160, 10}, {"Interior", "INTERIOR", 170, 10}};
  def.detail.height = 5;
  for (const auto& c : cols) {
    def.columnTitles.items.push_back(Text{.at = {c.x, 0, c.w, 5}, .value = Value::literal(c.caption), .font = bold});
    def.detail.items.push_back(Text{.at = {c.x, 0, c.w, 5}, .value = Value::column(c.column), .wrap = true});
  }
  def.pageFooter.height = 6;
  def.pageFooter.items = {Text{.at = {130, 0, 50, 5}, .value = Value::literal("Página {page}"),
                               .align = Qt::AlignRight | Qt::AlignVCenter}};
  return def;
}

std::vector<report::Row> operationRows(db::Database& db) {
  std::vector<report::Row> out;
  // Operation 0 is left out, and rows come ordered by module and then code, the order in which
  // they print.
  db::Query q(db, "select * from operacao where oper_cod <> 0 order by oper_tipo, oper_cod");
  for (const db::Row& r : q)
    out.push_back({{"TIPO", r["OPER_TIPO"].trimmed()}, {"COD", QString::number(r["OPER_COD"].toInt())},
                   {"DESC", r["OPER_DESC"].trimmed()}, {"PROG", r["OPER_PROGRAMA"].trimmed()},
                   {"NIVEL", QString::number(r["OPER_NIVELUSER"].toInt())}, {"INTERIOR", r["OPER_INTERIOR"].trimmed()}});
  return out;
}

void writeOperationsPdf(db::Database& db, const QDateTime& printedAt, const QString& path) {
  auto rows = operationRows(db);
  report::VectorSource src(rows);
  // The definition and the rows are laid out first, then the pages are written as a PDF at path.
  report::writePdf(report::layout(operationsReport(printedAt), src), path);
}

}  // namespace shell::users
