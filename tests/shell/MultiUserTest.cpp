// Several client processes against one database on a real Firebird server. The server is started
// by scripts/test, which exports ZEPO_TEST_SERVER (host) and ZEPO_TEST_SERVER_PASSWORD.
#include "data/Accounts.h"
#include "data/Connections.h"
#include "data/Schema.h"
#include "db/Query.h"
#include "shell/Login.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
QString serverHost() { return qEnvironmentVariable("ZEPO_TEST_SERVER"); }

// Points this process's client configuration at the server database.
void configureFor(const QString& folder, const QString& database) {
  const QString cfg = folder + "/zepo.ini";
  QSettings ini(cfg, QSettings::IniFormat);
  ini.setValue("Conexao/Principal", database);
  ini.setValue("Conexao/Usuario", "SYSDBA");
  ini.sync();
  qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
  qputenv("ZEPO_DATA_DIR", (folder + "/dados").toLocal8Bit());
  qputenv("ZEPO_DB_PASSWORD", qgetenv("ZEPO_TEST_SERVER_PASSWORD"));
}
}  // namespace

// Run by the child processes only: logs in and out repeatedly as ZEPO_CHILD_ACCOUNT.
TEST(MultiUser, ChildLogin) {
  const QString account = qEnvironmentVariable("ZEPO_CHILD_ACCOUNT");
  if (account.isEmpty()) GTEST_SKIP() << "only run as a child process";
  configureFor(qEnvironmentVariable("ZEPO_CHILD_FOLDER"), qEnvironmentVariable("ZEPO_CHILD_DATABASE"));
  data::Connections conn(data::SiteConfig::load());
  conn.openMain();
  data::Session s;
  shell::Login login(conn, s);
  for (int i = 0; i < 20; ++i) {
    login.login(account, "senha1");
    ASSERT_EQ(s.loginUsuario, account);
    if (i < 19) login.endSession();
  }
}

TEST(MultiUser, TwoClientProcessesLogInAtOnce) {
  if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  testing_support::TempDir dir;
  // The server process writes the database file: give it a folder it may write to.
  QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
  const QString database = serverHost() + ":" + dir.path("multi.fdb");
  configureFor(dir.root(), database);
  {
    db::Database db;
    db::ConnectionParams p;
    p.database = database;
    p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
    data::createDatabase(db, p, data::SchemaKind::Main);
    data::addAccount(db, {"ANA", 2, "Ana"}, "senha1");
    data::addAccount(db, {"BETO", 2, "Beto"}, "senha1");
  }
  std::vector<std::unique_ptr<QProcess>> children;
  for (const char* who : {"ANA", "BETO"}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEPO_CHILD_ACCOUNT", who);
    env.insert("ZEPO_CHILD_FOLDER", dir.root());
    env.insert("ZEPO_CHILD_DATABASE", database);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=MultiUser.ChildLogin"});
    children.push_back(std::move(p));
  }
  for (auto& p : children) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
  db::Database db;
  db::ConnectionParams p;
  p.database = database;
  p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
  db.attach(p);
  EXPECT_EQ(db::Query(db, "select count(*) from usuario where user_acess = 1 and user_dtlog is not null").scalar().toInt(), 2);
}
