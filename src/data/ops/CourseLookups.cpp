/*
 * Builds the session-scoped queries over courses, students, curriculum versions, disciplines and
 * intake classes. Each query takes a fixed join, appends the scope's SQL fragment and then any
 * optional filters, binds the scope's parameters and each filter that was added, and reads the
 * rows with rowsOf. periodLookup holds the pattern that versions and classes share. The existence,
 * name and refusal helpers look a course up by its trimmed code without any scope, so
 * courseRefusal can tell an unknown code from one that only lies outside the user's courses.
 */
#include "data/ops/CourseLookups.h"

#include "data/Scope.h"
#include "data/ops/Rows.h"

namespace data::ops {

namespace {

// Curriculum versions and intake classes share the shape of their filters.
std::vector<db::Row> periodLookup(db::Database& db, const Session& session, QString sql,
                                  const QString& courseColumn, const QString& yearColumn,
                                  const QString& semColumn, const QString& order, const QString& curso,
                                  int ano, int sem) {
  const Scope scope = Scope::courses(session);
  sql += scope.sql();
  // Each condition appended here has a matching bind below under the same test, so no named
  // parameter is left unbound or undeclared. For example, ano 0 and sem 2 add only the semester
  // filter.
  if (!curso.isEmpty()) sql += " and " + courseColumn + " = :curso";
  // A year or semester of 0 or less adds no filter, which is how callers ask for all terms.
  if (ano >= 1) sql += " and " + yearColumn + " = :ano";
  if (sem > 0) sql += " and " + semColumn + " = :sem";
  // The order clause has to come after every condition, so it is appended only when the query is
  // built.
  db::Query q(db, sql + order);
  scope.bindTo(q);
  if (!curso.isEmpty()) q.bind("curso", curso);
  if (ano >= 1) q.bind("ano", ano);
  if (sem > 0) q.bind("sem", sem);
  return rowsOf(q);
}

}  // namespace

// The inner join through cur_nivel = nivc_cod leaves out any course whose level has no row in
// nivel_curso.
std::vector<db::Row> BuscaCurso(db::Database& db, const Session& session, const QString& curso) {
  const Scope scope = Scope::courses(session);
  QString sql = "select curso.*, nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod" + scope.sql();
  if (!curso.isEmpty()) sql += " and cur_cod = :curcod";
  db::Query q(db, sql + " order by cur_nivel, cur_nome");
  scope.bindTo(q);
  if (!curso.isEmpty()) q.bind("curcod", curso);
  return rowsOf(q);
}

bool courseExists(db::Database& db, const QString& curso) {
  // A blank code answers false without querying the database.
  if (curso.trimmed().isEmpty()) return false;
  return db::Query(db, "select count(*) from curso where cur_cod = :c").bind("c", curso.trimmed()).scalar().toInt() > 0;
}

QString courseName(db::Database& db, const QString& curso) {
  return db::Query(db, "select cur_nome from curso where cur_cod = :c").bind("c", curso.trimmed()).scalar().trimmed();
}

bool courseInScope(db::Database& db, const Session& session, const QString& curso) {
  const Scope scope = Scope::courses(session);
  db::Query q(db, "select cur_cod from curso where cur_cod = :curso" + scope.sql());
  q.bind("curso", curso);
  scope.bindTo(q);
  // False both for a course outside the scope and for a code that names no course at all;
  // courseRefusal separates the two cases.
  return q.first().has_value();
}

QString firstCourseInScope(db::Database& db, const Session& session) {
  const Scope scope = Scope::courses(session);
  // "1 = 1" gives the scope's fragment a condition to follow, as it follows the join condition in
  // the other queries.
  db::Query q(db, "select first 1 cur_cod from curso where 1 = 1" + scope.sql() + " order by cur_nivel, cur_nome");
  scope.bindTo(q);
  return q.scalar().trimmed();
}

QString outOfScopeText(const QString& curso) {
  return QStringLiteral("O curso %1 existe, mas não está entre os cursos deste usuário!").arg(curso.trimmed());
}

QString courseRefusal(db::Database& db, const QString& curso, const QString& unknown) {
  return courseExists(db, curso) ? outOfScopeText(curso) : unknown;
}

QString completeDisciplineCode(const QString& code) {
  const QString t = code.trimmed();
  // Only codes shorter than 11 characters are padded, for example "123" becomes "00000000123".
  // Longer codes are kept whole, and a blank one stays empty rather than turning into zeros.
  return t.isEmpty() || t.size() >= 11 ? t : t.rightJustified(11, '0');
}

std::optional<db::Row> BuscaAluno(db::Database& db, const Session& session, const QString& rga) {
  // Students are filtered by the students' scope, not the courses' scope used by the other
  // lookups.
  const Scope scope = Scope::students(session);
  // A student whose acd_curso has no matching curso row is not found.
  db::Query q(db, "select cur_nome, academic.* from curso, academic where cur_cod = acd_curso" + scope.sql() +
                      " and acd_rga = :rga");
  scope.bindTo(q);
  q.bind("rga", rga);
  return q.first();
}

std::optional<db::Row> BuscaEstrutura(db::Database& db, const Session& session, const QString& curso,
                                      int anoIni, int semIni) {
  const Scope scope = Scope::courses(session);
  // The join also requires the version's ecr_depto to equal the course's department, so a version
  // recorded under another department is not returned.
  db::Query q(db,
              "select est_curso.*, cur_nome, cur_nivel, cur_cent, nivc_nome "
              "from est_curso, curso, nivel_curso "
              "where ecr_curso = cur_cod and ecr_depto = cur_depto and cur_nivel = nivc_cod" +
                  scope.sql() + " and ecr_curso = :curcod and ecr_anoini = :ano and ecr_semini = :sem");
  scope.bindTo(q);
  q.bind("curcod", curso).bind("ano", anoIni).bind("sem", semIni);
  return q.first();
}

std::vector<db::Row> BuscaDisciplina(db::Database& db, const Session& session, const QString& curso,
                                     const QString& disciplina) {
  const Scope scope = Scope::courses(session);
  QString sql = "select dep_sigla, disciplina.*, cur_nome from depto, disciplina, curso "
                "where disc_depto = dep_cod and cur_cod = disc_curso" + scope.sql();
  if (!curso.isEmpty()) sql += " and disc_curso = :cursodisc";
  if (!disciplina.isEmpty()) sql += " and disc_cod = :coddisc";
  db::Query q(db, sql + " order by disc_nome");
  scope.bindTo(q);
  if (!curso.isEmpty()) q.bind("cursodisc", curso);
  // A typed code such as "123" is bound completed, so it matches the stored 11-character code.
  if (!disciplina.isEmpty()) q.bind("coddisc", completeDisciplineCode(disciplina));
  return rowsOf(q);
}

std::vector<db::Row> BuscaEstruturas(db::Database& db, const Session& session, const QString& curso, int ano,
                                     int sem) {
  return periodLookup(db, session,
                      "select est_curso.*, cur_nome, cur_nivel, cur_cent, nivc_nome "
                      "from est_curso, curso, nivel_curso "
                      "where ecr_curso = cur_cod and ecr_depto = cur_depto and cur_nivel = nivc_cod",
                      "ecr_curso", "ecr_anoini", "ecr_semini", " order by ecr_anoini, ecr_semini", curso, ano,
                      sem);
}

std::vector<db::Row> BuscaTurmas(db::Database& db, const Session& session, const QString& curso, int ano,
                                 int sem) {
  // Unlike versions, intake classes are joined to the course by code only, with no department
  // condition.
  return periodLookup(db, session,
                      "select turma_curso.*, cur_nome, cur_nivel, cur_cent, nivc_nome "
                      "from turma_curso, curso, nivel_curso "
                      "where tur_curso = cur_cod and cur_nivel = nivc_cod",
                      "tur_curso", "tur_ano", "tur_sem", " order by tur_ano, tur_sem", curso, ano, sem);
}

}  // namespace data::ops
