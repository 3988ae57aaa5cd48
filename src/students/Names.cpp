/*
 * Looks up display names and drop-down options with short queries. Each helper binds its single
 * input as the parameter :v and trims what comes back. A lookup that finds nothing gives an empty
 * text or false, not an exception.
 */
#include "students/Names.h"

#include "db/Query.h"

namespace students {

namespace {
// Returns the trimmed first value of the query's result, so leading and trailing spaces of the
// stored text never reach a screen.
QString scalarOf(db::Database& db, const char* sql, const QString& value) {
  return db::Query(db, sql).bind("v", value).scalar().trimmed();
}
// True as soon as the query yields a first row; the row's contents are not read.
bool found(db::Database& db, const char* sql, const QString& value) {
  return db::Query(db, sql).bind("v", value).first().has_value();
}
}  // namespace

QString courseLevelName(db::Database& db, const QString& curso) {
  return scalarOf(db, "select nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :v", curso);
}

QString studentLevelName(db::Database& db, const QString& rga) {
  return scalarOf(db,
                  "select nivc_nome from academic, curso, nivel_curso where acd_curso = cur_cod "
                  "and cur_nivel = nivc_cod and acd_rga = :v",
                  rga);
}

bool disciplineExists(db::Database& db, const QString& disc) {
  return found(db, "select disc_cod from disciplina where disc_cod = :v", disc);
}

// Rows are added in the order the query returns them. An empty result still gives the one-entry
// list with only the blank option.
QStringList optionsOf(db::Database& db, const char* sql) {
  QStringList out{QString()};
  for (const db::Row& r : db::Query(db, sql)) out << r[0].trimmed();
  return out;
}

}  // namespace students
