#include "data/Connections.h"

#include "data/Schema.h"
#include "data/ServerUsers.h"
#include "data/SiteAccount.h"
#include "db/Error.h"

#include <QFileInfo>

namespace data {

namespace {
// A server database is opened with the client role, which holds the site account's rights.
db::ConnectionParams clientParams(const QString& database, const QString& user, const QString& password) {
  db::ConnectionParams p;
  p.database = database;
  p.user = user;
  p.password = password;
  if (db::Database::isRemote(database)) p.role = kClientRole;
  return p;
}

// A local file is created when missing and brought to this program's schema; a server database
// is only checked (the operator upgrades it with zepo-admin).
void openOwn(db::Database& db, const db::ConnectionParams& p, SchemaKind kind, Access access,
             const SiteConfig& config) {
  if (!db::Database::isRemote(p.database) && !QFileInfo::exists(p.database)) {
    config.ensureDataFolder();
    createDatabase(db, p, kind);
    return;
  }
  db.attach(p);
  try {
    if (db::Database::isRemote(p.database))
      checkDatabase(db, kind, access);
    else
      upgrade(db, kind);
  } catch (...) {
    db.detach();
    throw;
  }
}
}  // namespace

void serverLogin(Connections& connections, const QString& database, const QString& login, const QString& password) {
  db::Database& main = connections.main();
  main.detach();
  try {
    main.attach(clientParams(database, login, password));
    checkDatabase(main, SchemaKind::Main, Access::Write);
  } catch (...) {
    main.detach();
    throw;
  }
}

Connections::Connections(SiteConfig config) : config_(std::move(config)) {}

bool Connections::openMain(const StepProgress& progress) {
  const db::ConnectionParams p =
      clientParams(config_.startupDatabase(), config_.startupUser(), config_.startupPassword());
  // On a server the first attachment is the login's, with the clerk's own server user: a
  // workstation holds no password for the main database.
  if (!config_.embedded() && p.password.isEmpty()) return false;
  if (config_.embedded() && !QFileInfo::exists(p.database)) {
    config_.ensureDataFolder();
    createDatabase(main_, p, SchemaKind::Main, progress);
    return true;
  }
  main_.attach(p);
  try {
    if (config_.embedded())
      upgrade(main_, SchemaKind::Main, progress);
    else
      checkDatabase(main_, SchemaKind::Main, Access::Write);
  } catch (...) {
    main_.detach();
    throw;
  }
  return false;
}

void Connections::connectSite(const QString& code, SiteTarget target, Session& session) {
  const auto site = config_.site(code);
  db::Database& conn = target == SiteTarget::Main ? main_ : interior_;
  if (target == SiteTarget::Main) {
    session.servidorBanco.clear();
    if (site) {
      session.servidorBanco = site->mainDatabase;
      session.servidorInternet = site->webDatabase;
    }
  }
  conn.detach();
  lastError_.clear();
  if (!site) {
    lastError_ = QStringLiteral("A instalação %1 não está configurada.").arg(code);
    return;
  }
  // On a server the login attaches the main connection itself, as the clerk (serverLogin).
  if (target == SiteTarget::Main && db::Database::isRemote(site->mainDatabase)) return;
  try {
    conn.attach(clientParams(site->mainDatabase, site->user, site->password));
    checkDatabase(conn, SchemaKind::Main, Access::Write);
  } catch (const db::Error& e) {
    conn.detach();
    lastError_ = e.message();  // the connection stays closed; the next step reports it
  }
}

// On a server the clerk's own credentials open the site's other databases too.
static std::optional<SiteEntry> siteAs(const SiteConfig& config, const db::Database& main) {
  auto site = config.site("06");
  if (site && site->password.isEmpty() && main.isAttached() && db::Database::isRemote(main.serverName())) {
    site->user = main.params().user;
    site->password = main.params().password;
  }
  return site;
}

std::unique_ptr<db::Database> Connections::openWeb() {
  const auto site = siteAs(config_, main_);
  auto web = std::make_unique<db::Database>();
  openOwn(*web, clientParams(site->webDatabase, site->user, site->password), SchemaKind::Web,
          Access::Write, config_);
  return web;
}

db::Database& Connections::hr() {
  if (!hr_.isAttached()) {
    const auto site = siteAs(config_, main_);
    openOwn(hr_, clientParams(site->hrDatabase, site->user, site->password), SchemaKind::Hr,
            Access::Read, config_);
  }
  return hr_;
}

}  // namespace data
