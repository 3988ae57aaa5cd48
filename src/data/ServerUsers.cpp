/*
 * Manages Firebird server users alongside the application's account table. Logins and passwords
 * are checked here, then pasted into user-management statements with their quotes doubled. Each
 * statement joins the caller's transaction when one is open, which lets addServerAccount write the
 * usuario row and the server user and commit them together.
 */
#include "data/ServerUsers.h"

#include "data/Accounts.h"
#include "data/Password.h"
#include "data/SiteAccount.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <stdexcept>

namespace data {

namespace {
QString quotedName(const QString& name) {
  // Wraps the name in double quotes and doubles any inside it: AB"C becomes "AB""C".
  return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}
// Same for text literals: O'K becomes 'O''K'.
QString quotedText(const QString& text) { return '\'' + QString(text).replace('\'', "''") + '\''; }

// A server user's name is the account's login: 1 to 8 letters, digits or "_", upper-cased.
QString userName(const QString& login) {
  const QString name = login.trimmed().toUpper();
  // SYSDBA is refused even though it passes the character rule.
  bool ok = !name.isEmpty() && name.size() <= 8 && name != "SYSDBA";
  // After upper-casing, only A to Z, digits and "_" pass; " ana_1 " becomes ANA_1.
  for (QChar c : name) ok = ok && (c.isDigit() || c == '_' || (c >= 'A' && c <= 'Z'));
  if (!ok) throw std::runtime_error("O nome do usuário deve ter de 1 a 8 letras, números ou \"_\".");
  return name;
}
void checkPassword(const QString& password) {
  if (!isValidPasswordText(password)) throw std::runtime_error("A senha deve ter de 1 a 8 letras ou dígitos!");
}
// Runs the statement in the caller's transaction, or in one of its own.
void run(db::Database& db, const QString& sql) {
  // Joining an open transaction leaves the commit to the caller.
  if (db.inTransaction()) {
    db::executeRaw(db, sql);
    return;
  }
  db::Transaction tx(db);
  db::executeRaw(db, sql);
  tx.commit();
}
}  // namespace

bool serverUserExists(db::Database& db, const QString& login) {
  // Trims and upper-cases the same way userName does, but does not apply the name rule.
  return db::Query(db, "select count(*) from sec$users where sec$user_name = :u")
             .bind("u", login.trimmed().toUpper())
             .scalar()
             .toInt() > 0;
}

void createServerUser(db::Database& db, const QString& login, const QString& password, int level) {
  const QString user = userName(login);
  checkPassword(password);
  // Levels 0 and 1 are administrators.
  const bool admin = level <= 1;
  // Uses alter when the user exists, so calling again for an existing login resets its password,
  // makes it active and sets its admin role.
  const QString verb = serverUserExists(db, user) ? "alter" : "create";
  run(db, QStringLiteral("%1 user %2 password %3 active %4 using plugin Srp")
              .arg(verb, quotedName(user), quotedText(password), admin ? "grant admin role" : "revoke admin role"));
  run(db, QStringLiteral("grant %1 to user %2").arg(quotedName(kClientRole), quotedName(user)));
  // Only administrators also get the RDB$ADMIN role.
  if (admin) run(db, QStringLiteral("grant rdb$admin to user %1").arg(quotedName(user)));
}

void setServerPassword(db::Database& db, const QString& login, const QString& password) {
  const QString user = userName(login);
  checkPassword(password);
  if (!serverUserExists(db, user)) throw std::runtime_error("Usuário não Cadastrado !");
  run(db, QStringLiteral("alter user %1 password %2 using plugin Srp").arg(quotedName(user), quotedText(password)));
}

void disableServerUser(db::Database& db, const QString& login) {
  const QString user = userName(login);
  // A missing user is not an error; an existing one is made inactive, not dropped.
  if (!serverUserExists(db, user)) return;
  run(db, QStringLiteral("alter user %1 inactive using plugin Srp").arg(quotedName(user)));
}

void changeOwnServerPassword(db::Database& db, const QString& password) {
  checkPassword(password);
  // Changes the password of the user the connection is logged in as.
  run(db, QStringLiteral("alter current user set password %1 using plugin Srp").arg(quotedText(password)));
}

// True when any code in the list is the login-refusal code.
bool isLoginRefusal(const std::vector<long>& codes) {
  constexpr long kLoginRefused = 335544472;  // isc_login: user name and password are not defined
  for (long c : codes)
    if (c == kLoginRefused) return true;
  return false;
}

db::ConnectionParams adminParams(const db::ConnectionParams& clerk) {
  // A copy of the clerk's connection details with the RDB$ADMIN role.
  db::ConnectionParams p = clerk;
  p.role = QStringLiteral("RDB$ADMIN");
  return p;
}

void addServerAccount(db::Database& db, const NewAccount& a, const QString& password) {
  const QString login = userName(a.login);
  // The login, level and password are all checked before the transaction, so bad input writes
  // nothing.
  if (a.level < 0 || a.level > 4) throw std::runtime_error("O nível deve ser de 0 a 4.");
  checkPassword(password);
  db::Transaction tx(db);
  // user_senha receives kServerPassword, not the typed password, which goes only to the server
  // user.
  db::Query(db,
            "insert into usuario (user_login, user_senha, user_nivel, user_nome, user_acess, "
            "user_ativo, user_nivcurso) values (:login, :senha, :nivel, :nome, 0, 'S', '0')")
      .bind("login", login)
      .bind("senha", kServerPassword)
      .bind("nivel", a.level)
      .bind("nome", a.name.toUpper())
      .exec();
  // Runs inside tx through run, so the usuario row and the server user are committed together by
  // the commit that follows.
  createServerUser(db, login, password, a.level);
  tx.commit();
}

}  // namespace data
