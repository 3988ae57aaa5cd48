#pragma once
// The schemas of the three databases as ordered SQL steps (compiled into the program), and the
// upgrade of a database in place. Each step runs in one transaction and records its number in
// ZEPO_SCHEMA; a database newer than this program is refused and left untouched.
#include "db/Database.h"

#include <QString>
#include <functional>

namespace data {

enum class SchemaKind { Main, Web, Hr };

struct SchemaStep {
  int number;
  QString name;
  QString sql;
};

// The steps of a schema, in order.
std::vector<SchemaStep> schemaSteps(SchemaKind kind);
int latestVersion(SchemaKind kind);
// The highest step applied to the database; 0 for an empty database.
int installedVersion(db::Database& db);

using StepProgress = std::function<void(const SchemaStep&)>;

// Applies every missing step. Throws db::Error when the database is newer than this program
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
