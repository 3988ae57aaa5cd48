#pragma once
// The names the screens show beside a code or after a title: a course, its level, a student's
// level, a professor; and the plain option lists of their drop-downs. Nothing found is an empty text, never an error; the database's own errors
// come out as db::Error.
#include "db/Database.h"

#include <QStringList>

namespace students {

// The name of the course's level (NIVC_NOME).
QString courseLevelName(db::Database& db, const QString& curso);
// The name of the level of the student's course.
QString studentLevelName(db::Database& db, const QString& rga);
// Whether a discipline has that code.
bool disciplineExists(db::Database& db, const QString& disc);

// A drop-down's options read from a table: an empty entry (nothing chosen), then the first
// column of each row of `sql`, trimmed.
QStringList optionsOf(db::Database& db, const char* sql);

}  // namespace students
