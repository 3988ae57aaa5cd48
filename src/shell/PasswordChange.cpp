#include "shell/PasswordChange.h"

#include <stdexcept>

#include "data/Password.h"
#include "data/WriteBracket.h"
#include "db/Query.h"

namespace shell {

namespace {
[[noreturn]] void refuse(const char* message) { throw std::runtime_error(message); }
}  // namespace

void changeOwnPassword(db::Database& db, const data::Session& session, const QString& current,
                       const QString& newPassword, const QString& confirmation) {
  const QString stored = db::Query(db, "select user_senha from usuario where user_login = :login")
                             .bind("login", session.loginUsuario)
                             .scalar()
                             .trimmed();
  if (current.isEmpty() || stored.isEmpty() || !data::verifyPassword(stored, current))
    refuse("Senha atual não corresponde!");
  if (newPassword.trimmed().isEmpty()) refuse("Senha deve ser preenchida!");
  if (!data::isValidPasswordText(newPassword))
    refuse("A senha deve ter de 1 a 8 letras ou dígitos!");
  if (newPassword != confirmation) refuse("Senha Incompatível !");

  const QString hash = data::hashPassword(newPassword);
  data::WriteBracket w(db, session);
  w.exec("update usuario set user_senha = :senha where user_login = :login",
         {{"senha", hash}, {"login", session.loginUsuario}});
  w.log('A', "Usuario", "Troca de senha", session.loginUsuario);
  w.commit();
}

}  // namespace shell
