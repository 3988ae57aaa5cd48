#pragma once
// The sample institution (small scale) for tests that need a whole office: built once per test
// program, then copied for each test as a fresh database, with a logged-in client on it.
#include "app/admin/Sample.h"
#include "data/Connections.h"
#include "data/Session.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "ui/ScreenRegistry.h"

#include <QFile>
#include <QSettings>

namespace testing_support {

inline QString sampleTemplate() {
  static TempDir dir;
  const QString path = dir.path("sample.fdb");
  if (!QFile::exists(path)) {
    QFile::copy(templateDatabase(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Database db;
    db::ConnectionParams p;
    p.database = path;
    db.attach(p);
    qputenv("ZEPO_SAMPLE_PASSWORD", "amostra1");
    admin::buildSample(db, 0.01, {});
  }
  return path;
}

// A logged-in client on a fresh copy of the sample institution.
struct SampleClient : ClientOnScratch {
  SampleClient() {
    const QString built = sampleTemplate();
    connections.reset();
    scratch.db.detach();
    QFile::remove(scratch.params.database);
    QFile::copy(built, scratch.params.database);
    QFile(scratch.params.database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    connections = std::make_unique<data::Connections>(data::SiteConfig::load());
    connections->openMain();
  }
  int count(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    return q.scalar().toInt();
  }
  // What a menu entry or a chooser hands to a screen.
  ui::OpenContext ctx(const QString& mode = {}, const QVariantMap& args = {}) {
    return {*connections, session, nullptr, mode, {}, nullptr, nullptr, args};
  }
};

}  // namespace testing_support
