#pragma once
// Accounts of USUARIO as the operators' tool and the first start create them.
#include "db/Database.h"

#include <QString>

namespace data {

struct NewAccount {
  QString login;  // upper-cased; at most 8 characters
  int level;      // 0 to 4
  QString name;
};

// Adds an active account with its password hashed. Throws std::runtime_error (bad login, level or
// password) or db::Error (e.g. DuplicateKey when the login exists).
void addAccount(db::Database& db, const NewAccount& account, const QString& password);
// Sets a new password. Throws std::runtime_error when the account does not exist.
void setPassword(db::Database& db, const QString& login, const QString& password);

}  // namespace data
