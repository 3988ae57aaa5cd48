// zepo-admin as an operator runs it: exit codes, messages, passwords from standard input only.
#include "data/Password.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
struct CliRun {
  int code;
  QString out;
};

CliRun admin(const QStringList& args, const QByteArray& input = {}, const QString& folder = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!folder.isEmpty()) {
    env.insert("ZEPO_CONFIG", folder + "/zepo.ini");
    env.insert("ZEPO_DATA_DIR", folder);
  }
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(ZEPO_ADMIN, args);
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

QString serverHost() { return qEnvironmentVariable("ZEPO_TEST_SERVER"); }
}  // namespace

TEST(AdminCli, CreateVersionAndAccountsOnAFile) {
  testing_support::TempDir dir;
  const QString db = dir.path("m.fdb");
  CliRun r = admin({"create", db}, {}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  r = admin({"version", db}, {}, dir.root());
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.contains("versão do cliente: 2.9.21")) << r.out.toStdString();

  r = admin({"user", "add", "maria", "--level", "2", "--name", "Maria Conceição", "--db", db}, "segr3do\n", dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains("segr3do"));
  r = admin({"user", "add", "maria", "--level", "2", "--db", db}, "outra1\n", dir.root());
  EXPECT_NE(r.code, 0);  // the account exists
  r = admin({"user", "passwd", "MARIA", "--db", db}, "nova12\n", dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();

  db::Database conn;
  db::ConnectionParams p;
  p.database = db;
  conn.attach(p);
  auto row = db::Query(conn, "select user_senha, user_nome, user_nivel from usuario where user_login = 'MARIA'").first();
  ASSERT_TRUE(row);
  EXPECT_TRUE(data::verifyPassword((*row)["USER_SENHA"].text(), "nova12"));
  EXPECT_EQ((*row)["USER_NOME"].text(), "MARIA CONCEIÇÃO");
}

TEST(AdminCli, FailuresSayWhyAndExitNonZero) {
  testing_support::TempDir dir;
  struct Case {
    QStringList args;
    QByteArray input;
  } cases[] = {
      {{"create", dir.path("nao/existe/m.fdb")}, {}},
      {{"version", dir.path("ausente.fdb")}, {}},
      {{"user", "passwd", "NINGUEM", "--db", dir.path("ausente.fdb")}, "abc\n"},
      {{"frobnicate"}, {}},
  };
  for (const auto& c : cases) {
    const CliRun r = admin(c.args, c.input, dir.root());
    EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
    EXPECT_FALSE(r.out.trimmed().isEmpty());
  }
}

TEST(AdminCli, CreatesADatabaseOnTheServer) {
  if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  testing_support::TempDir dir;
  QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
  qputenv("ZEPO_DB_PASSWORD", qgetenv("ZEPO_TEST_SERVER_PASSWORD"));
  const QString db = serverHost() + ":" + dir.path("srv.fdb");
  CliRun r = admin({"create", db}, {}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  r = admin({"version", db}, {}, dir.root());
  EXPECT_TRUE(r.out.contains("esquema")) << r.out.toStdString();
  qputenv("ZEPO_DB_PASSWORD", "errada");
  r = admin({"version", db}, {}, dir.root());
  EXPECT_NE(r.code, 0);  // a wrong password is refused
  qunsetenv("ZEPO_DB_PASSWORD");
}
