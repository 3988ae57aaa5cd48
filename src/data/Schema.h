#pragma once
// The schemas of the three databases as ordered SQL steps (compiled into the program), and the
// upgrade of a database in place. Each step runs in one transaction and records its number in
// ZEPO_SCHEMA together with the database's kind (main, web, HR); a database of another kind, or
// newer than this program, is refused and left untouched.
#include "db/Database.h"

#include <QString>
#include <functional>
#include <optional>

namespace data {

enum class SchemaKind { Main, Web, Hr };

struct SchemaStep {
  int number;
  QString name;
  QString sql;
};

// The kind's name in messages: "principal", "da Internet", "de recursos humanos".
QString kindName(SchemaKind kind);

// What the caller is about to do with the database: only writers refuse a newer schema.
enum class Access { Read, Write };

// Refuses, with a clear text and nothing changed (db::Error), a database of another kind, a
// database with tables but no version table (not one of ours), and for writes a database newer
// than this program. An empty database passes. Run before anything else touches the database.
void checkDatabase(db::Database& db, SchemaKind expected, Access access);

// The kind recorded in the version table; empty when the database has no version table.
std::optional<SchemaKind> recordedKind(db::Database& db);

// The steps of a schema, in order.
std::vector<SchemaStep> schemaSteps(SchemaKind kind);
int latestVersion(SchemaKind kind);
// The highest step applied to the database; 0 for an empty database.
int installedVersion(db::Database& db);

using StepProgress = std::function<void(const SchemaStep&)>;

// Checks the database (checkDatabase, for writing), then applies every missing step, recording
// the database's kind with each. Throws db::Error when the database is newer than this program
// ("O banco de dados ... é de uma versão mais nova do ZEPO") or a step fails (that step is rolled
// back; the steps before it stay).
// upTo limits the upgrade to that step (for tests of older installations); -1 = latest.
void upgrade(db::Database& db, SchemaKind kind, const StepProgress& progress = {}, int upTo = -1);

// Creates the database and brings it to the latest version; for the main database also writes
// the control row with this client's version.
void createDatabase(db::Database& db, const db::ConnectionParams& params, SchemaKind kind,
                    const StepProgress& progress = {});

// Writes the control row (CNT_VERSAO = this client's version) when the database has none.
void ensureControlRow(db::Database& db);

}  // namespace data
