#pragma once
// The sample institution (small scale) for tests that need a whole office: built once per test
// program, then copied for each test as a fresh database, with a logged-in client on it.
#include "app/admin/Sample.h"
#include "data/Connections.h"
#include "data/Session.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"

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

struct SampleClient {
  TempDir dir;
  std::unique_ptr<data::Connections> connections;
  data::Session session;
  SampleClient() {
    guiApp();
    const QString file = dir.path("zepo.fdb");
    QFile::copy(sampleTemplate(), file);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString cfg = dir.path("zepo.ini");
    {
      QSettings ini(cfg, QSettings::IniFormat);
      ini.setValue("Conexao/Principal", file);
    }
    qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
    qputenv("ZEPO_DATA_DIR", dir.path("dados").toLocal8Bit());
    connections = std::make_unique<data::Connections>(data::SiteConfig::load());
    connections->openMain();
    session.loginUsuario = "TESTE";
    session.nivelUsuario = 0;
    session.nivCursoUsuario = "0";
    session.dataSessao = QDate::currentDate();
  }
  db::Database& db() { return connections->main(); }
  int count(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    return q.scalar().toInt();
  }
};

}  // namespace testing_support
