#include "data/Connections.h"

#include "data/Schema.h"
#include "db/Error.h"

#include <QFileInfo>

namespace data {

Connections::Connections(SiteConfig config) : config_(std::move(config)) {}

bool Connections::openMain(const StepProgress& progress) {
  db::ConnectionParams p;
  p.database = config_.startupDatabase();
  p.user = config_.startupUser();
  p.password = config_.startupPassword();
  bool created = false;
  if (config_.embedded() && !QFileInfo::exists(p.database)) {
    config_.ensureDataFolder();
    createDatabase(main_, p, SchemaKind::Main, progress);
    created = true;
  } else {
    main_.attach(p);
  }
  if (config_.embedded() && !created) upgrade(main_, SchemaKind::Main, progress);
  return created;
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
  db::ConnectionParams p;
  p.database = site->mainDatabase;
  p.user = site->user;
  p.password = site->password;
  try {
    conn.attach(p);
  } catch (const db::Error& e) {
    lastError_ = e.message();  // the connection stays closed; the next step reports it
  }
}

std::unique_ptr<db::Database> Connections::openWeb() {
  const auto site = config_.site("06");
  auto web = std::make_unique<db::Database>();
  db::ConnectionParams p;
  p.database = site->webDatabase;
  p.user = site->user;
  p.password = site->password;
  if (!db::Database::isRemote(p.database) && !QFileInfo::exists(p.database)) {
    config_.ensureDataFolder();
    createDatabase(*web, p, SchemaKind::Web);
  } else {
    web->attach(p);
  }
  return web;
}

db::Database& Connections::hr() {
  if (!hr_.isAttached()) {
    const auto site = config_.site("06");
    db::ConnectionParams p;
    p.database = site->hrDatabase;
    p.user = site->user;
    p.password = site->password;
    if (!db::Database::isRemote(p.database) && !QFileInfo::exists(p.database)) {
      config_.ensureDataFolder();
      createDatabase(hr_, p, SchemaKind::Hr);
    } else {
      hr_.attach(p);
    }
  }
  return hr_;
}

}  // namespace data
