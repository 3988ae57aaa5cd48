/*
 * Runs the admin tool's account commands. runUserCommand dispatches on the command and, for
 * "user", on its subcommand. It attaches the main database through the Tools' params, then sends
 * each change to the server-user functions when the database name is remote, or to hashed USUARIO
 * rows when it is a local file. migrate-users and disable group their writes in one transaction,
 * and all output goes through Tools::say.
 */
#include "app/admin/Users.h"

#include "app/admin/Options.h"
#include "data/Accounts.h"
#include "data/Schema.h"
#include "data/ServerUsers.h"
#include "data/SiteAccount.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QRandomGenerator>
#include <stdexcept>

namespace admin {

namespace {
// Decided by the attached database's server name, so it holds only after attaching.
bool onServer(const db::Database& db) { return db::Database::isRemote(db.serverName()); }

// Every user subcommand attaches through here, so a database that fails the main-schema write
// check stops the command before any prompt or change.
void attachMain(db::Database& db, const Tools& t, const QString& database) {
  db.attach(t.params(database));
  data::checkDatabase(db, data::SchemaKind::Main, data::Access::Write);
}

bool accountExists(db::Database& db, const QString& login) {
  return db::Query(db, "select count(*) from usuario where user_login = :l").bind("l", login).scalar().toInt() > 0;
}

// Databases are set up one by one in the given order. If one has no recorded kind, the exception
// stops the loop, and the databases before it stay set up.
int serverSetup(const QStringList& databases, const Tools& t) {
  for (const QString& database : databases) {
    db::Database db;
    db.attach(t.params(database));
    const auto kind = data::recordedKind(db);
    if (!kind)
      throw std::runtime_error(QStringLiteral("O banco de dados %1 não é um banco de dados do ZEPO. Nada foi alterado.")
                                   .arg(database).toStdString());
    data::checkDatabase(db, *kind, data::Access::Write);
    data::setupServer(db);
    t.say(QStringLiteral("Papel %1, seus direitos e os dos procedimentos em %2.").arg(data::kClientRole, database));
  }
  return 0;
}

// Every active account becomes a server user with a temporary password, shown once; the account
// rows keep no password hash; an inactive account's server user, if any, is disabled.
int migrateUsers(const QString& database, const Tools& t) {
  db::Database db;
  attachMain(db, t, database);
  // Refused before setupServer or any write, since a local file has no server users.
  if (!onServer(db))
    throw std::runtime_error("Os usuários do servidor existem só num servidor: indique o banco de dados como "
                             "servidor:caminho. Nada foi alterado.");
  data::setupServer(db);
  struct Account {
    QString login;
    int level;
    bool active;
  };
  std::vector<Account> accounts;
  db::Query q(db, "select user_login, user_nivel, user_ativo from usuario order by user_login");
  for (const db::Row& r : q)
    accounts.push_back({r[0].trimmed(), r[1].isNull() ? 4 : r[1].toInt(), r[2].trimmed() == "S"});
  std::vector<std::pair<QString, QString>> issued;
  // Passwords are printed only after the commit. If creating or disabling any user throws, none of
  // the issued passwords are shown.
  db::Transaction tx(db);
  for (const Account& a : accounts) {
    if (a.active) {
      const QString password = temporaryPassword();
      data::createServerUser(db, a.login, password, a.level);
      issued.emplace_back(a.login, password);
    } else {
      data::disableServerUser(db, a.login);
    }
  }
  // Every row gets the kServerPassword marker, inactive accounts included, so no password hash is
  // left in USUARIO.
  db::Query(db, "update usuario set user_senha = :s").bind("s", data::kServerPassword).exec();
  tx.commit();
  t.say(QStringLiteral("Usuários do servidor criados em %1, com senhas provisórias (anote-as agora: não serão "
                       "mostradas de novo; cada um troca a sua em \"Trocar Senha\"):").arg(database));
  for (const auto& [login, password] : issued) t.say(QStringLiteral("  %1 %2").arg(login, password));
  return 0;
}
}  // namespace

// The alphabet leaves out I, O, l, o, 0 and 1, which gives 24 + 24 + 8 = 56 symbols. Eight
// independent picks give 56^8 possible passwords.
QString temporaryPassword() {
  static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
  QString p;
  for (int i = 0; i < 8; ++i) p += alphabet[int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))];
  return p;
}

// Returns -1 for a command that is not one of these and 2 for a wrong use. server-setup needs at
// least one database, and migrate-users exactly one.
int runUserCommand(const QString& cmd, QStringList args, const Tools& t) {
  if (cmd == "server-setup") return args.isEmpty() ? 2 : serverSetup(args, t);
  if (cmd == "migrate-users") return args.size() == 1 ? migrateUsers(args[0], t) : 2;
  if (cmd != "user" || args.isEmpty()) return -1;
  const QString sub = args.takeFirst();
  const QString database = option(args, "--db");
  db::Database db;
  if (sub == "add") {
    const QString levelText = option(args, "--level");
    const QString name = option(args, "--name");
    bool ok = false;
    const int level = levelText.toInt(&ok);
    // By now the options have been taken out of args, so exactly the login must remain. A level
    // that does not parse returns 2 before anything is attached.
    if (args.size() != 1 || !ok) return 2;
    attachMain(db, t, database);
    // Prompted only after attaching, so an unusable database fails before the clerk types a
    // password.
    const QString password = t.readPassword("Senha (de 1 a 8 letras ou números): ");
    if (onServer(db))
      data::addServerAccount(db, {args[0], level, name}, password);
    else
      data::addAccount(db, {args[0], level, name}, password);
    t.say(QStringLiteral("Usuário %1 cadastrado.").arg(args[0].toUpper()));
    return 0;
  }
  if (sub == "passwd" && args.size() == 1) {
    attachMain(db, t, database);
    const QString login = args[0].trimmed().toUpper();
    if (onServer(db)) {
      // On a server the account row is checked here. On a file, setPassword throws by itself when
      // its update changes no row.
      if (!accountExists(db, login)) throw std::runtime_error("Usuário não Cadastrado !");
      data::setServerPassword(db, login, t.readPassword("Nova senha: "));
    } else {
      data::setPassword(db, login, t.readPassword("Nova senha: "));
    }
    t.say(QStringLiteral("Senha de %1 alterada.").arg(login));
    return 0;
  }
  if (sub == "disable" && args.size() == 1) {
    attachMain(db, t, database);
    const QString login = args[0].trimmed().toUpper();
    if (!accountExists(db, login)) throw std::runtime_error("Usuário não Cadastrado !");
    db::Transaction tx(db);
    // The procedure and the server-user disabling share one transaction, so both apply or neither
    // does.
    db::Query(db, "execute procedure zepo_desativa_usuario(:l, null)").bind("l", login).exec();
    if (onServer(db)) data::disableServerUser(db, login);
    tx.commit();
    t.say(QStringLiteral("Usuário %1 desativado.").arg(login));
    return 0;
  }
  // Also reached when passwd or disable get other than one argument, or the subcommand is unknown.
  return 2;
}

}  // namespace admin
