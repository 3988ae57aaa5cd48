#pragma once
// The clients' role of a server database: what every clerk's server user holds (see
// data/ServerUsers.h). It reads every table and writes the rows of all but the accounts, grants,
// course lists, change log and counters, which only procedures that check the caller write; it
// may not change the schema or manage users. The operator sets it up with zepo-admin
// server-setup (as the server's administrator); an upgrade extends the role to new tables.
#include "db/Database.h"

#include <QString>

namespace data {

// The role the client asks for when it connects to a server database.
inline const QString kClientRole = QStringLiteral("ZEPO_CLIENTE");

// A server account with the clients' role and no account row of its own (a program that attaches
// at start-up with a configured password, e.g. two workstations in a test): creates the server
// user NAME (or gives an existing one the new password), sets the role up and grants it. Its
// change-log rows carry its own name; the account procedures refuse it (it has no USUARIO row).
// Only on a server database (host:path). Throws db::Error with a clear text, or
// std::invalid_argument for a name or password the rule refuses; nothing is changed then.
void createSiteAccount(db::Database& db, const QString& name, const QString& password);

// Grants the client role its rights: reading every table; writing every table except the
// accounts, grants, course lists, change log, counters and schema version, which only the
// procedures that check the caller write (the tables are granted to those procedures); running
// every procedure but the counters' own; using every sequence and exception. Rights an older
// set-up gave on those tables are taken back. Does nothing when the database has no client role
// (embedded files). Idempotent: every upgrade runs it again for what a new step adds.
void grantClientRole(db::Database& db);

// The operator's "server-setup": creates the client role when missing and grants as above. Only
// on a server database; throws db::Error otherwise.
void setupServer(db::Database& db);

// True when the name may be a server account name: a letter, then letters, digits or "_",
// at most 31 characters.
bool validSiteAccountName(const QString& name);

}  // namespace data
