/*
 * Creates and re-passwords USUARIO accounts on a local database. Logins are trimmed and
 * upper-cased, and the password is stored only as the result of hashPassword.
 */
#include "data/Accounts.h"

#include "data/Password.h"
#include "db/Query.h"

#include <stdexcept>

namespace data {

void addAccount(db::Database& db, const NewAccount& a, const QString& password) {
  const QString login = a.login.trimmed().toUpper();
  // Checked after normalizing, so " joao " becomes "JOAO" (4 characters). An empty login or one of
  // 9 or more characters throws before anything is written.
  if (login.isEmpty() || login.size() > 8)
    throw std::runtime_error("O nome do usuário deve ter de 1 a 8 caracteres.");
  if (a.level < 0 || a.level > 4) throw std::runtime_error("O nível deve ser de 0 a 4.");
  const QString hash = hashPassword(password);
  db::Query(db,
            "insert into usuario (user_login, user_senha, user_nivel, user_nome, user_acess, "
            "user_ativo, user_nivcurso) values (:login, :senha, :nivel, :nome, 0, 'S', '0')")
      .bind("login", login)
      .bind("senha", hash)
      .bind("nivel", a.level)
      .bind("nome", a.name.toUpper())
      .exec();
}

void setPassword(db::Database& db, const QString& login, const QString& password) {
  const QString hash = hashPassword(password);
  const int n = db::Query(db, "update usuario set user_senha = :senha where user_login = :login")
                    .bind("senha", hash)
                    .bind("login", login.trimmed().toUpper())
                    .exec();
  // n is the number of rows updated, so 0 means no account has that login.
  if (n == 0) throw std::runtime_error("Usuário não Cadastrado !");
}

}  // namespace data
