// Several client processes against one database on a real Firebird server. The server is started
// by scripts/test, which exports ZEPO_TEST_SERVER (host/port) and ZEPO_TEST_SERVER_PASSWORD (the
// operator's, used here only to create the database and its site account). The clients connect
// with the site account, as workstations do.
#include "data/Accounts.h"
#include "data/Connections.h"
#include "data/Schema.h"
#include "data/SiteAccount.h"
#include "data/WriteBracket.h"
#include "db/Error.h"
#include "db/Query.h"
#include "shell/Login.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
QString serverHost() { return qEnvironmentVariable("ZEPO_TEST_SERVER"); }

const QString kSitePassword = QStringLiteral("s1te,pw;");

// Points this process's client configuration at the server database, with the site account.
void configureFor(const QString& folder, const QString& database, const QString& account) {
  const QString cfg = folder + "/zepo.ini";
  QSettings ini(cfg, QSettings::IniFormat);
  ini.setValue("Conexao/Principal", database);
  ini.setValue("Conexao/Usuario", account);
  ini.sync();
  qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
  qputenv("ZEPO_DATA_DIR", (folder + "/dados").toLocal8Bit());
  qputenv("ZEPO_DB_PASSWORD", kSitePassword.toUtf8());
  qunsetenv("ZEPO_SITE_PASSWORD");
}

// A main database on the server, made by the operator, with a site account of its own.
struct ServerDatabase {
  testing_support::TempDir dir;
  QString database, account;
  ServerDatabase() {
    // The server process writes the database file: give it a folder it may write to.
    QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
    database = serverHost() + ":" + dir.path("multi.fdb");
    account = QStringLiteral("ZS%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0')).toUpper();
    db::Database db;
    db::ConnectionParams p;
    p.database = database;
    p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
    data::createDatabase(db, p, data::SchemaKind::Main);
    data::addAccount(db, {"ANA", 2, "Ana"}, "senha1");
    data::addAccount(db, {"BETO", 2, "Beto"}, "senha1");
    data::createSiteAccount(db, account, kSitePassword);
  }
};
}  // namespace

// Run by the child processes only: logs in and out repeatedly as ZEPO_CHILD_ACCOUNT.
TEST(MultiUser, ChildLogin) {
  const QString account = qEnvironmentVariable("ZEPO_CHILD_ACCOUNT");
  if (account.isEmpty()) GTEST_SKIP() << "only run as a child process";
  configureFor(qEnvironmentVariable("ZEPO_CHILD_FOLDER"), qEnvironmentVariable("ZEPO_CHILD_DATABASE"),
               qEnvironmentVariable("ZEPO_CHILD_SITE"));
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
  ServerDatabase server;
  const QString database = server.database;
  const auto& dir = server.dir;
  std::vector<std::unique_ptr<QProcess>> children;
  for (const char* who : {"ANA", "BETO"}) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEPO_CHILD_ACCOUNT", who);
    env.insert("ZEPO_CHILD_FOLDER", dir.root());
    env.insert("ZEPO_CHILD_DATABASE", database);
    env.insert("ZEPO_CHILD_SITE", server.account);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=MultiUser.ChildLogin"});
    children.push_back(std::move(p));
  }
  for (auto& p : children) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
  }
  configureFor(dir.root(), database, server.account);
  data::Connections conn(data::SiteConfig::load());
  conn.openMain();
  EXPECT_EQ(conn.main().params().user, server.account);
  EXPECT_EQ(db::Query(conn.main(), "select count(*) from usuario where user_acess = 1 and user_dtlog is not null").scalar().toInt(), 2);
}

// A workstation with the site account: log in, write through the write bracket with its change-log
// and queue rows, end the session.
TEST(MultiUser, TheClientWorksWithTheSiteAccount) {
  if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  ServerDatabase server;
  configureFor(server.dir.root(), server.database, server.account);
  data::Connections conn(data::SiteConfig::load());
  conn.openMain();
  data::Session s;
  shell::Login login(conn, s);
  login.login("ANA", "senha1");
  ASSERT_EQ(s.loginUsuario, "ANA");
  db::Database& db = conn.main();
  EXPECT_EQ(db.params().user.toUpper(), server.account);
  EXPECT_EQ(db::Query(db, "select current_role from rdb$database").scalar().trimmed(), data::kClientRole);
  const int logs = db::Query(db, "select count(*) from log").scalar().toInt();
  const int queued = db::Query(db, "select count(*) from atualiza").scalar().toInt();
  {
    data::WriteBracket w(db, s);
    w.exec("insert into uf (uf_sigla, uf_nome) values (:s, :n)", {{"s", "ZZ"}, {"n", "Teste"}});
    w.log('I', "Uf", "Teste", "ZZ");
    w.enqueue({"1", 1, "", "Uf", {"uf_sigla"}, "S", {"ZZ"}});
    w.commit();
  }
  EXPECT_EQ(db::Query(db, "select count(*) from log").scalar().toInt(), logs + 1);
  EXPECT_EQ(db::Query(db, "select count(*) from atualiza").scalar().toInt(), queued + 1);
  EXPECT_EQ(db::Query(db, "select uf_nome from uf where uf_sigla = 'ZZ'").scalar().text(), "Teste");
  // The site account cannot change the schema even from the client's own connection.
  EXPECT_THROW(db::executeRaw(db, "create table invasao (a integer)"), db::Error);
  login.endSession();
  EXPECT_EQ(db::Query(db, "select user_acess from usuario where user_login = 'ANA'").scalar().toInt(), 0);
}
