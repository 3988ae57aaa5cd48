/*
 * Changes the logged-in clerk's own password by one of two paths, chosen by whether the main
 * connection's server is remote. On a server, the current password is proved by opening a separate
 * connection with it, and the new one is set through the server user. Otherwise the current
 * password is checked against the hash stored in usuario, which is then replaced. Both paths run
 * the same field checks in the same order and write inside a WriteBracket with a change-log row,
 * committing after both.
 */
#include "shell/PasswordChange.h"

#include <stdexcept>

#include "data/Password.h"
#include "data/ServerUsers.h"
#include "db/Error.h"
#include "data/WriteBracket.h"
#include "db/Query.h"

namespace shell {

namespace {
[[noreturn]] void refuse(const char* message) { throw std::runtime_error(message); }
}  // namespace

namespace {
// On a server the clerk's password is the server user's: the current one is proved by a login of
// its own, and the new one set with ALTER CURRENT USER (a clerk can change no other password).
void changeOnServer(db::Database& db, const data::Session& session, const QString& current,
                    const QString& newPassword, const QString& confirmation) {
  bool proved = false;
  if (!current.isEmpty()) {
    // The main connection's parameters with only the password swapped.
    db::ConnectionParams p = db.params();
    p.password = current;
    try {
      db::Database probe;
      probe.attach(p);
      // A successful attach alone is the proof; the probe connection is not used further.
      proved = true;
    } catch (const db::Error& e) {
      // Only an engine login refusal counts as a wrong current password; other failures propagate.
      if (!data::isLoginRefusal(e.engineCodes())) throw;
    }
  }
  // An empty current password is refused without any connection attempt.
  if (!proved) refuse("Senha atual não corresponde!");
  if (newPassword.trimmed().isEmpty()) refuse("Senha deve ser preenchida!");
  if (!data::isValidPasswordText(newPassword)) refuse("A senha deve ter de 1 a 8 letras ou dígitos!");
  if (newPassword != confirmation) refuse("Senha Incompatível !");
  data::WriteBracket w(db, session);
  data::changeOwnServerPassword(db, newPassword);
  w.log('A', "Usuario", "Troca de senha", session.loginUsuario);
  w.commit();
}
}  // namespace

void changeOwnPassword(db::Database& db, const data::Session& session, const QString& current,
                       const QString& newPassword, const QString& confirmation) {
  if (db::Database::isRemote(db.serverName()))
    return changeOnServer(db, session, current, newPassword, confirmation);
  const QString stored = db::Query(db, "select user_senha from usuario where user_login = :login")
                             .bind("login", session.loginUsuario)
                             .scalar()
                             .trimmed();
  // An empty stored password refuses every current password.
  if (current.isEmpty() || stored.isEmpty() || !data::verifyPassword(stored, current))
    refuse("Senha atual não corresponde!");
  if (newPassword.trimmed().isEmpty()) refuse("Senha deve ser preenchida!");
  if (!data::isValidPasswordText(newPassword))
    refuse("A senha deve ter de 1 a 8 letras ou dígitos!");
  if (newPassword != confirmation) refuse("Senha Incompatível !");

  // The hash is computed before the bracket opens.
  const QString hash = data::hashPassword(newPassword);
  data::WriteBracket w(db, session);
  w.exec("update usuario set user_senha = :senha where user_login = :login",
         {{"senha", hash}, {"login", session.loginUsuario}});
  w.log('A', "Usuario", "Troca de senha", session.loginUsuario);
  w.commit();
}

}  // namespace shell
