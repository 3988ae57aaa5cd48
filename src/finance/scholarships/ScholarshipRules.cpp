/*
 * Implements the scholarship rules of an intake class: the funding-body list, numbering, the
 * student, field and overlap checks, the change text of an edit, and the printed list. The checks
 * return a refusal text or an optional Refusal rather than throwing, and leave throwing to the
 * screen rules. Only scholarshipList throws, and only when it finds no rows. Rows come from
 * scholarshipRows with the session's course scope and are laid out by scholarshipListDef, grouped
 * on the TURMA text.
 */
#include "finance/scholarships/ScholarshipRules.h"

#include "data/Scope.h"
#include "data/ops/CourseLookups.h"
#include "db/Query.h"
#include "finance/Closing.h"
#include "report/Layout.h"
#include "report/ReportDef.h"
#include "students/StudentRules.h"

namespace finance {

QStringList scholarshipBodies(db::Database& db) {
  QStringList bodies;
  db::Query q(db, "select org_cod, org_sigla from orgao order by org_cod");
  // The code goes through toInt, so the entry is the bare number, " - ", and the trimmed
  // abbreviation. For example, code 3 with abbreviation "X " gives "3 - X".
  for (const db::Row& r : q) bodies << QString::number(r[0].toInt()) + " - " + r[1].trimmed();
  return bodies;
}

int nextScholarshipSeq(db::Database& db, const ClassKey& k) {
  db::Query q(db, "select max(bol_seq) from bolsista where bol_curso = :c and bol_ano = :a and bol_sem = :s");
  q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
  // With no row for the class, max is null and toInt gives 0, so the first scholarship gets 1.
  return q.scalar().toInt() + 1;
}

QString scholarshipStudentRefusal(db::Database& db, const data::Session& s, const ClassKey& k, const QString& rga,
                                  QString* nome) {
  // The checks run in order: existence within the session's scope, special student, then course.
  // The first that fails is the only one reported.
  const auto student = data::ops::BuscaAluno(db, s, rga.trimmed());
  if (!student) return QStringLiteral("RGA inexistente!");
  if (students::isSpecial((*student)["ACD_ESPECIAL"].text())) return QStringLiteral("Aluno especial não pode ter bolsa!");
  // The student's course is trimmed before comparing, and the class's course is compared as given.
  if ((*student)["ACD_CURSO"].trimmed() != k.curso) {
    db::Query q(db, "select cur_nome from curso where cur_cod = :c");
    q.bind("c", k.curso);
    return "Aluno não pertence ao curso :" + q.scalar().trimmed();
  }
  // `nome` is filled only when every check passes, not merely when the student is found.
  if (nome) *nome = (*student)["ACD_NOME"].trimmed();
  return {};
}

std::optional<Refusal> scholarshipFieldRefusal(const QString& rga, const QDate& ini, const QDate& fim) {
  if (rga.trimmed().isEmpty()) return Refusal{"Informe o RGA do acadêmico!", "BOL_RGA"};
  if (!ini.isValid()) return Refusal{"Informe a data de início!", "BOL_DTINI"};
  if (!fim.isValid()) return Refusal{"Informe a data do término!", "BOL_DTFIM"};
  // An end on the same day as the start is refused as well, and the cursor goes to the end date.
  if (fim <= ini) return Refusal{"Data inválida!", "BOL_DTFIM"};
  return std::nullopt;
}

QString scholarshipOverlapRefusal(db::Database& db, const ClassKey& k, int seq, const QString& rga, const QDate& ini,
                                  const QDate& fim) {
  // Casting to date drops any time part. The <= and >= conditions make touching periods meet, so a
  // period that starts on the day another ends is refused. Only the row with the same class and
  // seq is left out, so the row being edited never meets itself. The earliest-starting match is
  // the one reported.
  db::Query q(db, "select first 1 bol_dtini, bol_dtfim, org_sigla from bolsista left join orgao on bol_orgao = org_cod "
                  "where bol_rga = :rga and cast(bol_dtini as date) <= :fim and cast(bol_dtfim as date) >= :ini "
                  "and not (bol_curso = :c and bol_ano = :a and bol_sem = :s and bol_seq = :q) order by bol_dtini");
  q.bind("rga", rga.trimmed()).bind("ini", ini).bind("fim", fim).bind("c", k.curso).bind("a", k.ano).bind("s", k.sem)
      .bind("q", seq);
  const auto r = q.first();
  if (!r) return {};
  // The left join keeps a match whose funding body is missing, and its abbreviation is then empty.
  return "Aluno já possui bolsa neste período: " + (*r)["ORG_SIGLA"].trimmed() + " de " +
         (*r)["BOL_DTINI"].date().toString("dd/MM/yyyy") + " a " + (*r)["BOL_DTFIM"].date().toString("dd/MM/yyyy") + "!";
}

// For example, only the end changed gives "Alterações : Data de término de <old> para <new>;". The
// observation reports only its new value, and with no change the text stays "Alterações :".
QString scholarshipChange(const QDate& oldIni, const QDate& newIni, const QDate& oldFim, const QDate& newFim,
                          const QString& oldObs, const QString& newObs) {
  QString t = QStringLiteral("Alterações :");
  const auto d = [](const QDate& x) { return x.toString("dd/MM/yyyy"); };
  if (oldIni != newIni) t += " Data de início de " + d(oldIni) + " para " + d(newIni) + ";";
  if (oldFim != newFim) t += " Data de término de " + d(oldFim) + " para " + d(newFim) + ";";
  if (oldObs.trimmed() != newObs.trimmed()) t += " Observação para: " + newObs.trimmed() + ".";
  return t;
}

report::Document scholarshipList(db::Database& db, const data::Session& s, const ScholarshipFilter& f) {
  std::vector<report::Row> rows = scholarshipRows(db, s, f);
  if (rows.empty()) throw Refusal(QStringLiteral("Nenhum Aluno foi Encontrado!"));
  report::VectorSource src(std::move(rows));
  return report::layout(scholarshipListDef(), src);
}

std::vector<report::Row> scholarshipRows(db::Database& db, const data::Session& s, const ScholarshipFilter& f) {
  const data::Scope scope = data::Scope::courses(s);
  // The course scope's SQL is appended first and bound after the query is built. The inner joins
  // leave out a scholarship without a matching body, student or course row. TURMA joins the
  // student's course with the scholarship's year and semester.
  QString sql = "select bolsista.*, org_sigla, acd_nome, cur_cod, cur_nome from bolsista, orgao, academic, curso "
                "where bol_orgao = org_cod and bol_rga = acd_rga and acd_curso = cur_cod" + scope.sql();
  // Each optional condition is appended and bound under the same test, so every placeholder in the
  // SQL has a value. An empty text or a value of 0 adds no filter.
  if (!f.curso.isEmpty()) sql += " and bol_curso = :curso";
  if (f.ano > 0) sql += " and bol_ano = :ano";
  if (f.sem > 0) sql += " and bol_sem = :semestre";
  if (!f.rga.isEmpty()) sql += " and bol_rga = :rga";
  if (f.orgao > 0) sql += " and bol_orgao = :orgao";
  // Ordering by course, year and semester keeps each TURMA group together, which the grouped
  // layout relies on to count rows per class.
  db::Query q(db, sql + " order by cur_cod, bol_ano, bol_sem, acd_nome");
  scope.bindTo(q);
  if (!f.curso.isEmpty()) q.bind("curso", f.curso);
  if (f.ano > 0) q.bind("ano", f.ano);
  if (f.sem > 0) q.bind("semestre", f.sem);
  if (!f.rga.isEmpty()) q.bind("rga", f.rga);
  if (f.orgao > 0) q.bind("orgao", f.orgao);
  std::vector<report::Row> rows;
  for (const db::Row& r : q)
    rows.push_back({{"TURMA", QStringLiteral("Curso: %1 - %2  Turma: %3/%4")
                                  .arg(r["CUR_COD"].trimmed(), r["CUR_NOME"].trimmed())
                                  .arg(r["BOL_ANO"].toInt()).arg(r["BOL_SEM"].toInt())},
                    {"RGA", r["BOL_RGA"].trimmed()}, {"ACD_NOME", r["ACD_NOME"].trimmed()},
                    {"ORG_SIGLA", r["ORG_SIGLA"].trimmed()},
                    {"PERIODO", r["BOL_DTINI"].date().toString("dd/MM/yyyy") + " a " +
                                    r["BOL_DTFIM"].date().toString("dd/MM/yyyy")}});
  return rows;
}

report::ReportDef scholarshipListDef() {
  using report::Text;
  using report::Value;
  const report::Font bold{.bold = true};
  report::ReportDef def;
  def.title = "Relação de Bolsista por Curso";
  def.page = report::PageSetup::a4();
  def.pageHeader.height = 12;
  def.pageHeader.items = {Text{.at = {0, 0, 180, 6}, .value = Value::literal(def.title), .font = {.size = 12, .bold = true}},
                          report::Line{{0, 10}, {180, 10}}};
  report::Group g;
  g.column = "TURMA";
  g.header.height = 12;
  g.header.items = {Text{.at = {0, 0, 180, 5}, .value = Value::column("TURMA"), .font = bold}};
  // One table drives both the header captions and the detail cells, so each caption sits at its
  // column's x and width. The columns run edge to edge from 0 to 180.
  const struct { const char* caption; const char* col; double x, w; } cols[] = {
      {"R.G.A", "RGA", 0, 30}, {"Aluno", "ACD_NOME", 30, 75}, {"Bolsa", "ORG_SIGLA", 105, 25}, {"Período", "PERIODO", 130, 50}};
  def.detail.height = 5;
  for (const auto& c : cols) {
    g.header.items.push_back(Text{.at = {c.x, 6, c.w, 5}, .value = Value::literal(c.caption), .font = bold});
    def.detail.items.push_back(Text{.at = {c.x, 0, c.w, 5}, .value = Value::column(c.col)});
  }
  g.footer.height = 8;
  g.footer.items = {Text{.at = {0, 1, 40, 5}, .value = Value::literal("Total por turma:"), .font = bold},
                    Text{.at = {40, 1, 20, 5}, .value = Value::count(report::Scope::group(0)), .font = bold}};
  def.groups.push_back(g);
  def.pageFooter.height = 6;
  def.pageFooter.items = {Text{.at = {130, 0, 50, 5}, .value = Value::literal("Página {page}"),
                               .align = Qt::AlignRight | Qt::AlignVCenter}};
  return def;
}

}  // namespace finance
