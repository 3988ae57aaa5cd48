#pragma once
// zepo-admin's commands for accounts and the server's rules:
//   server-setup DB...                       the clients' role, its rights and the procedures' grants
//   user add LOGIN --level N [--name TEXT] [--db DB]
//   user passwd LOGIN [--db DB]
//   user disable LOGIN [--db DB]
//   migrate-users DB                         server users for the accounts of an older installation
// On a server (host:path) an account is a server user as well; on a file, its password is hashed
// in the account row.
#include "db/Database.h"

#include <QStringList>
#include <functional>

namespace admin {

struct Tools {
  std::function<db::ConnectionParams(const QString& database)> params;  // the operator's attachment
  std::function<QString(const char* prompt)> readPassword;
  std::function<void(const QString&)> say;
};

// Runs the command when it is one of these; returns its exit code, 2 for a wrong use, or -1 when
// the command is another one.
int runUserCommand(const QString& command, QStringList args, const Tools& tools);

// A temporary password for a migrated account: 8 letters and digits from the system's random source.
QString temporaryPassword();

}  // namespace admin
