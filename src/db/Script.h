#pragma once
// SQL scripts in the form isql reads: statements end with ";" (or the terminator chosen by
// "SET TERM x ;"), "--" comments, quoted texts may hold the terminator.
#include <QString>
#include <QStringList>

namespace db {

class Database;

// The statements of a script, without terminators, comments-only pieces and SET TERM lines.
QStringList splitScript(const QString& script);

// Runs every statement of the script with executeRaw (inside the active transaction, if any).
void runScript(Database& db, const QString& script);

}  // namespace db
