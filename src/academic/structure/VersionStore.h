#pragma once
// Reading and writing curriculum versions. Writes run in one bracket with their change-log and
// campus-queue rows; refusals throw std::runtime_error with the message; the database's own
// errors come out as db::Error.
#include "academic/structure/StoreHelpers.h"
#include "data/Session.h"
#include "db/Database.h"

#include <optional>

namespace academic::structure {

// The version of that department, course, start year and semester.
std::optional<Values> loadVersion(db::Database& db, const QString& depto, const QString& curso, int ano, int sem);
// The course with CENT_NOME, CENT_SIGLA and NIVC_NOME when it is in that department (and, for a
// centre user, in the user's centre).
std::optional<Values> findCourse(db::Database& db, const data::Session& session, const QString& depto,
                                 const QString& curso);
// The course's name (CUR_NOME) and level name (NIVC_NOME), as shown beside the code.
std::optional<Values> courseTitle(db::Database& db, const QString& curso);
// The course concepts for a drop-down: an empty choice, then "code - description" by code.
QStringList conceptItems(db::Database& db);
// The department of a course the session may keep a version of: the course is among the
// session's courses, and a department secretariat (level 4) keeps only its own department's
// (`ownDepto`, when given). Nothing when the course may not be used.
std::optional<QString> versionCourseDepartment(db::Database& db, const data::Session& session, const QString& curso,
                                               const QString& ownDepto);
// Stores a new version (normalised first); returns it as stored.
Values insertVersion(db::Database& db, const data::Session& session, Values v);
// Writes the editable columns; logs and queues only when something changed.
void updateVersion(db::Database& db, const data::Session& session, const Values& before, const Values& after);
// Removes the version; refused while any student follows it.
void removeVersion(db::Database& db, const data::Session& session, const Values& v);

}  // namespace academic::structure
