#pragma once
// The clerks' server users: on a server each account of USUARIO is a server user of the same
// name, authenticated by the engine (SRP) with the password the clerk types at login; the
// account row holds no password then. These run on an attachment that may manage users: the
// operator's, or an administrator's opened with the role RDB$ADMIN (adminParams).
#include "db/Database.h"

#include <QString>
#include <vector>

namespace data {

// What USER_SENHA holds for an account whose password only the server keeps.
inline const QString kServerPassword = QStringLiteral("-");

// Creates the server user LOGIN with the password and grants it the clients' role in this
// database. An administrator (level 0 or 1) also gets the right to manage server users (the
// admin role of the security database and RDB$ADMIN in this one), which the accounts screen
// uses. An existing user gets the new password and is made active. Throws std::runtime_error for
// a login or password the rules refuse, db::Error from the server.
void createServerUser(db::Database& db, const QString& login, const QString& password, int level);
// A new password for an existing server user.
void setServerPassword(db::Database& db, const QString& login, const QString& password);
// The server refuses the user's logins from now on (ALTER USER ... INACTIVE).
void disableServerUser(db::Database& db, const QString& login);
// True when the server has a user of that name.
bool serverUserExists(db::Database& db, const QString& login);
// The connected clerk's own new password (ALTER CURRENT USER).
void changeOwnServerPassword(db::Database& db, const QString& password);

// The parameters of an attachment that may manage server users for an administrator connected
// with `clerk`: the same database and credentials, with the role RDB$ADMIN.
db::ConnectionParams adminParams(const db::ConnectionParams& clerk);

// The login's attachment on a server: the main connection is opened again as the clerk, with the
// typed password (the engine authenticates it) and the clients' role, and the database checked.
// Throws db::Error (the engine's refusal of the login among them); the connection stays closed then.
class Connections;
void serverLogin(Connections& connections, const QString& database, const QString& login, const QString& password);

// True when a db::Error is the engine's refusal of a user name and password.
bool isLoginRefusal(const std::vector<long>& engineCodes);

// Adds an account on a server: its USUARIO row (active, no password stored) and its server user,
// in one transaction. Throws as addAccount does, or db::Error.
struct NewAccount;
void addServerAccount(db::Database& db, const NewAccount& account, const QString& password);

}  // namespace data
