/*
 * Runs three read-only queries for the teaching-plan and partial-report screens, each binding the
 * trimmed course code.
 */
#include "academic/offers/ContentRules.h"

#include "db/Query.h"

namespace academic::offers {

// The left join still returns the course when it has no level. Only the first row is used, and no
// row gives nullopt.
std::optional<CourseAndLevel> courseAndLevel(db::Database& db, const QString& curso) {
  db::Query q(db, "select cur_nome, nivc_nome from curso left join nivel_curso on cur_nivel = nivc_cod "
                  "where cur_cod = :c");
  q.bind("c", curso.trimmed());
  const auto r = q.first();
  if (!r) return std::nullopt;
  return CourseAndLevel{(*r)["CUR_NOME"].trimmed(), (*r)["NIVC_NOME"].trimmed()};
}

// The highest number is taken over the class's entries, e.g. stored 1, 2 and 5 give 6.
int nextPartialReportSequence(db::Database& db, const QString& curso, int ano, int sem) {
  db::Query q(db, "select max(ate_seq) as maximo from ativexecutadas where ate_curso = :curso and ate_ano = :ano "
                  "and ate_sem = :sem");
  q.bind("curso", curso.trimmed()).bind("ano", ano).bind("sem", sem);
  return q.scalar().toInt() + 1;
}

// Each key holds the four columns as text, ordered by entry number; the partial-report screen uses
// these keys for its navigator.
std::vector<QStringList> partialReportKeys(db::Database& db, const QString& curso, int ano, int sem) {
  db::Query q(db, "select ate_curso, ate_ano, ate_sem, ate_seq from ativexecutadas where ate_curso = :curso "
                  "and ate_ano = :ano and ate_sem = :sem order by ate_seq");
  q.bind("curso", curso.trimmed()).bind("ano", ano).bind("sem", sem);
  std::vector<QStringList> keys;
  for (const db::Row& r : q) keys.push_back({r[0].text(), r[1].text(), r[2].text(), r[3].text()});
  return keys;
}

}  // namespace academic::offers
