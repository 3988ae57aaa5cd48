#pragma once
// zepo-admin's backup and restore commands, on the engine's services (db/Services.h):
//   zepo-admin backup DB FILE                   FILE in the engine's backup format
//   zepo-admin restore [--replace] FILE DB      refuses an existing DB unless --replace
//   zepo-admin restore --check FILE DB [--scratch PATH]
//                                               restores FILE into a scratch database and
//                                               compares every table's row count with DB
// Any of the system's databases (main, web, HR) is backed up and restored the same way.
#include "db/Database.h"

#include <QStringList>
#include <functional>
#include <map>

namespace admin {

// Rows of every table of the database (system tables and views left out), by table name.
using TableCounts = std::map<QString, qint64>;
TableCounts tableCounts(db::Database& db);

// The tables whose counts differ, one line each ("ACADEMIC: 1200 no banco, 1199 na cópia"),
// a table missing on one side counted as 0 there; empty when they all agree.
QStringList countDifferences(const TableCounts& source, const TableCounts& restored);

// A scratch database beside `database` (on its server when it is host:path) that does not exist.
QString scratchDatabaseFor(const QString& database);

// Restores `file` into `scratch`, counts its rows and removes it again; the counts of the copy.
TableCounts restoredCounts(const QString& file, const db::ConnectionParams& scratch);

using ParamsFor = std::function<db::ConnectionParams(const QString& database)>;
using Say = std::function<void(const QString&)>;

// Runs "backup" or "restore" with the command's arguments; returns the exit code (2 for a wrong
// use, 1 when a check finds a difference). Errors of the engine come out as db::Error.
int runBackupCommand(const QString& command, QStringList args, const ParamsFor& paramsFor, const Say& say);

}  // namespace admin
