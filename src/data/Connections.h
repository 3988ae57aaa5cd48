#pragma once
// The named connections: ZEPO (main, for the whole run), ZEPO_Internet (one per web screen),
// GRH (human resources, read only, opened on first use) and ZEPO_Interior (campus exchange).
#include "data/Schema.h"
#include "data/Session.h"
#include "data/SiteConfig.h"
#include "db/Database.h"

#include <memory>

namespace data {

enum class SiteTarget { Main, Interior };

class Connections {
public:
  explicit Connections(SiteConfig config);

  const SiteConfig& config() const { return config_; }
  db::Database& main() { return main_; }

  // Opens the main connection with the start-up account. With the embedded default, a database
  // that does not exist yet is created, and an older one upgraded, before it is used.
  // Returns true when the database was created now. Throws db::Error.
  bool openMain(const StepProgress& progress = {});

  // Reconnects the main (or campus-exchange) connection with the site's account and sets the
  // session's site values. An error here leaves the connection closed; lastConnectError() keeps
  // the engine's message so the next step can report it.
  void connectSite(const QString& code, SiteTarget target, Session& session);
  QString lastConnectError() const { return lastError_; }

  // A web connection of its own for one web screen (closed when the object is destroyed).
  std::unique_ptr<db::Database> openWeb();
  // The human-resources database, attached on first use.
  db::Database& hr();
  db::Database& interior() { return interior_; }

private:
  SiteConfig config_;
  db::Database main_;
  db::Database hr_;
  db::Database interior_;
  QString lastError_;
};

}  // namespace data
