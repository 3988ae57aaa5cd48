// Several client processes against one database on a real Firebird server. The server is started
// by scripts/test, which exports ZEPO_TEST_SERVER (host/port) and ZEPO_TEST_SERVER_PASSWORD (the
// operator's, used here only to create the database and its clerks' server users). Each client
// connects as the clerk who logs in, with the password typed at login, as workstations do.
#include "data/Accounts.h"
#include "data/Connections.h"
#include "data/Schema.h"
#include "data/ServerUsers.h"
#include "data/SiteAccount.h"
#include "data/WriteBracket.h"
#include "db/Error.h"
#include "db/Query.h"
#include "shell/Login.h"
#include "support/ClientConfig.h"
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

// Points this process's client configuration at the server database; the workstation holds no
// password.
void configureFor(const QString& folder, const QString& database) {
  testing_support::configureClient(folder, database);
  qunsetenv("ZEPO_DB_PASSWORD");
  qunsetenv("ZEPO_SITE_PASSWORD");
}

std::unique_ptr<db::Database> asOperator(const QString& database) {
  auto d = std::make_unique<db::Database>();
  db::ConnectionParams p;
  p.database = database;
  p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
  d->attach(p);
  return d;
}

// A main database on the server, made by the operator, with a server user per clerk.
struct ServerDatabase {
  testing_support::TempDir dir;
  QString database, suffix;
  ServerDatabase() {
    // The server process writes the database file: give it a folder it may write to.
    QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
    database = serverHost() + ":" + dir.path("multi.fdb");
    suffix = QStringLiteral("%1").arg(QRandomGenerator::global()->generate() % 10000, 4, 10, QChar('0'));
    db::Database db;
    db::ConnectionParams p;
    p.database = database;
    p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
    data::createDatabase(db, p, data::SchemaKind::Main);
    data::setupServer(db);
    data::addServerAccount(db, {ana(), 2, "Ana"}, "senha1");
    data::addServerAccount(db, {beto(), 2, "Beto"}, "senha1");
  }
  // Server users belong to the server: each database's clerks have names of their own.
  QString ana() const { return "ANA" + suffix; }
  QString beto() const { return "BETO" + suffix; }
};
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
  ServerDatabase server;
  const QString database = server.database;
  const auto& dir = server.dir;
  std::vector<std::unique_ptr<QProcess>> children;
  for (const QString& who : {server.ana(), server.beto()}) {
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
  auto op = asOperator(database);
  EXPECT_EQ(db::Query(*op, "select count(*) from usuario where user_acess = 1 and user_dtlog is not null").scalar().toInt(), 2);
}

// A workstation of a clerk: log in as the clerk's own server user, write through the write bracket
// with its change-log (in the clerk's name) and queue rows, end the session.
TEST(MultiUser, TheClientWorksAsTheClerksOwnServerUser) {
  if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  ServerDatabase server;
  configureFor(server.dir.root(), server.database);
  data::Connections conn(data::SiteConfig::load());
  EXPECT_FALSE(conn.openMain());
  EXPECT_FALSE(conn.main().isAttached());  // nothing before the login: no password on the workstation
  data::Session s;
  shell::Login login(conn, s);
  EXPECT_THROW(login.login(server.ana(), "errada"), shell::LoginRefused);
  login.login(server.ana(), "senha1");
  ASSERT_EQ(s.loginUsuario, server.ana());
  db::Database& db = conn.main();
  EXPECT_EQ(db.params().user.toUpper(), server.ana());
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
  EXPECT_EQ(db::Query(db, "select first 1 log_login from log order by log_cod desc").scalar().trimmed(), server.ana());
  EXPECT_EQ(db::Query(db, "select count(*) from atualiza").scalar().toInt(), queued + 1);
  EXPECT_EQ(db::Query(db, "select uf_nome from uf where uf_sigla = 'ZZ'").scalar().text(), "Teste");
  // The clerk cannot change the schema even from the client's own connection.
  EXPECT_THROW(db::executeRaw(db, "create table invasao (a integer)"), db::Error);
  login.endSession();
  EXPECT_EQ(db::Query(db, "select user_acess from usuario where user_login = :l").bind("l", server.ana()).scalar().toInt(), 0);
}
