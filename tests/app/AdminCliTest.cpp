// zepo-admin as an operator runs it: exit codes, messages, passwords from standard input only.
#include "data/Password.h"
#include "db/Database.h"
#include "db/Query.h"
#include "support/TempDir.h"

#include "data/Schema.h"
#include "data/Version.h"
#include "data/SiteAccount.h"
#include "db/Error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {
struct CliRun {
  int code;
  QString out;
};

// Runs the program at ZEPO_ADMIN with the given arguments, writes the input to its standard input,
// then closes that channel, so a command reading a password line meets end of input rather than
// waiting for more. With a folder, ZEPO_CONFIG and ZEPO_DATA_DIR point into it, so the run never
// reads the caller's own configuration. The output is read once, after the process ends or after
// 120 s.
CliRun admin(const QStringList& args, const QByteArray& input = {}, const QString& folder = {}) {
  QProcess p;
  // The environment is copied at call time, so variables set earlier with qputenv, such as
  // ZEPO_SAMPLE_PASSWORD or ZEPO_ADMIN_PASSWORD, reach the child process.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!folder.isEmpty()) {
    env.insert("ZEPO_CONFIG", folder + "/zepo.ini");
    env.insert("ZEPO_DATA_DIR", folder);
  }
  p.setProcessEnvironment(env);
  // Errors and normal output come back as one text, so a test can look for a message without
  // knowing which stream carries it.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(ZEPO_ADMIN, args);
  p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Empty when ZEPO_TEST_SERVER is unset; the server tests skip on that.
QString serverHost() { return qEnvironmentVariable("ZEPO_TEST_SERVER"); }

// Declared here with its default arguments and defined further down. The default arguments belong
// only to this declaration, so the definition must not repeat them.
std::unique_ptr<db::Database> attached(const QString& path, const QString& user = "SYSDBA",
                                       const QString& password = {}, const QString& role = {});

// Meant for single-value queries such as count(*); the first column of the result is read as an
// int.
int count(db::Database& db, const QString& sql) { return db::Query(db, sql).scalar().toInt(); }

// The sample's own rows and its mark: all of them or none.
QString sampleState(db::Database& db) {
  // All six counts go into one string, so a single equality check covers them and a failure prints
  // every count at once.
  return QStringLiteral("centros=%1 cursos=%2 alunos=%3 historico=%4 usuarios=%5 marca=%6")
      .arg(count(db, "select count(*) from centro"))
      .arg(count(db, "select count(*) from curso"))
      .arg(count(db, "select count(*) from academic"))
      .arg(count(db, "select count(*) from hist"))
      .arg(count(db, "select count(*) from usuario"))
      .arg(count(db, "select count(*) from zepo_amostra"));
}
}  // namespace

TEST(AdminCli, CreateVersionAndAccountsOnAFile) {
  testing_support::TempDir dir;
  const QString db = dir.path("m.fdb");
  CliRun r = admin({"create", db}, {}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  r = admin({"version", db}, {}, dir.root());
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.contains("versão do cliente: 2.9.21")) << r.out.toStdString();
  // The program's own version (the package's), without any database.
  r = admin({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("zepo-admin %1").arg(data::kClientVersion))) << r.out.toStdString();
  EXPECT_TRUE(r.out.trimmed().endsWith(QStringLiteral("(esquema %1)").arg(data::latestVersion(data::SchemaKind::Main))))
      << r.out.toStdString();

  // The password arrives only on standard input, ended by a newline. The output must not echo it
  // back.
  r = admin({"user", "add", "maria", "--level", "2", "--name", "Maria Conceição", "--db", db}, "segr3do\n", dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains("segr3do"));
  // A second add of the same login has to fail.
  r = admin({"user", "add", "maria", "--level", "2", "--db", db}, "outra1\n", dir.root());
  EXPECT_NE(r.code, 0);  // the account exists
  // The account was added as "maria" and is changed here as "MARIA". The query below also finds it
  // under 'MARIA', so logins are matched without regard to case.
  r = admin({"user", "passwd", "MARIA", "--db", db}, "nova12\n", dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();

  // Only the file path is set, so this opens the embedded file with the default user, directly and
  // not through zepo-admin.
  db::Database conn;
  db::ConnectionParams p;
  p.database = db;
  conn.attach(p);
  auto row = db::Query(conn, "select user_senha, user_nome, user_nivel from usuario where user_login = 'MARIA'").first();
  ASSERT_TRUE(row);
  // The stored hash matches the password from passwd, not the one from add, so passwd replaced it.
  EXPECT_TRUE(data::verifyPassword((*row)["USER_SENHA"].text(), "nova12"));
  EXPECT_EQ((*row)["USER_NOME"].text(), "MARIA CONCEIÇÃO");
}

namespace {
// Fills every connection field from the arguments and attaches. The caller owns the returned
// connection through the unique_ptr.
std::unique_ptr<db::Database> attached(const QString& path, const QString& user, const QString& password,
                                       const QString& role) {
  auto d = std::make_unique<db::Database>();
  db::ConnectionParams p;
  p.database = path;
  p.user = user;
  p.password = password;
  p.role = role;
  d->attach(p);
  return d;
}
}  // namespace

// Each case covers one failure: a folder that does not exist, a missing database file, a password
// change on a missing file, and an unknown command.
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
    // A non-zero code is not enough: something must also be printed, so the operator learns why.
    EXPECT_FALSE(r.out.trimmed().isEmpty());
  }
}

TEST(AdminCli, PasswordsAreTakenAsTypedAndJudgedByTheRule) {
  testing_support::TempDir dir;
  const QString db = dir.path("m.fdb");
  ASSERT_EQ(admin({"create", db}, {}, dir.root()).code, 0);
  // ADMIN starts with a valid password, abc12. Each case below is a separate passwd run against
  // this account.
  ASSERT_EQ(admin({"user", "add", "ADMIN", "--level", "0", "--db", db}, "abc12\n", dir.root()).code, 0);
  struct Case {
    QByteArray typed;
    bool accepted;
  } cases[] = {
      {" abc12\n", false},   // a leading space is part of what was typed, and the rule refuses it
      {"abc12 \n", false},
      {"ab c\n", false},
      {"abc12\r\n", true},  // a line ending is not
      {"\n", false},
  };
  // Only the line ending is stripped from what was typed, "\r\n" included. Spaces at the start, at
  // the end or in the middle are kept, and the rule then refuses them. So does an empty line.
  for (const auto& c : cases) {
    const CliRun r = admin({"user", "passwd", "ADMIN", "--db", db}, c.typed, dir.root());
    SCOPED_TRACE(c.typed.toStdString());
    if (c.accepted) {
      EXPECT_EQ(r.code, 0) << r.out.toStdString();
    } else {
      EXPECT_NE(r.code, 0) << r.out.toStdString();
    }
  }
}

TEST(AdminCli, DatabasesOfAnotherKindOrUnknownOrNewerAreRefusedUnchanged) {
  testing_support::TempDir dir;
  const QString web = dir.path("web.fdb"), foreign = dir.path("alheio.fdb"), newer = dir.path("novo.fdb");
  ASSERT_EQ(admin({"create", "--web", web}, {}, dir.root()).code, 0);
  ASSERT_EQ(admin({"create", newer}, {}, dir.root()).code, 0);
  {
    db::Database d;
    db::ConnectionParams p;
    p.database = foreign;
    // A plain Firebird file with one table of its own and no zepo_schema table: a database of an
    // unknown kind.
    d.create(p);
    db::Query(d, "create table clientes (id integer)").exec();
    // A version 99 row makes this database look newer than the program. Both connections close
    // when this block ends, before any zepo-admin run opens the files.
    auto n = attached(newer);
    db::Query(*n, "insert into zepo_schema (sch_versao, sch_nome) values (99, 'futuro')").exec();
  }
  qputenv("ZEPO_SAMPLE_PASSWORD", "t3ste");
  // Gives the count of user tables, a slash, and the number of zepo_schema rows, or -1 when that
  // table is missing. For the foreign file this is "1/-1". Comparing it before and after shows
  // whether anything was added or changed.
  auto state = [](const QString& path) {
    auto d = attached(path);
    const bool versioned = count(*d, "select count(*) from rdb$relations where rdb$relation_name = 'ZEPO_SCHEMA'") > 0;
    return QStringLiteral("%1/%2")
        .arg(count(*d, "select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0"))
        .arg(versioned ? count(*d, "select count(*) from zepo_schema") : -1);
  };
  const QStringList dbs = {web, foreign, newer};
  for (const QString& target : dbs) {
    const QString before = state(target);
    for (const QStringList& args : {QStringList{"upgrade", target}, QStringList{"sample", "--scale", "0.01", target},
                                    QStringList{"user", "add", "INTRUSO", "--level", "0", "--db", target},
                                    QStringList{"user", "passwd", "ADMIN", "--db", target}}) {
      // "abc12\n" gives the two user commands a valid password, so a refusal comes from the kind
      // or version of the database and not from what was typed.
      const CliRun r = admin(args, "abc12\n", dir.root());
      SCOPED_TRACE(args.join(' ').toStdString());
      EXPECT_NE(r.code, 0);
      EXPECT_TRUE(r.out.contains("Nada foi alterado")) << r.out.toStdString();
    }
    // Checked once, after all four commands have run against this target.
    EXPECT_EQ(state(target), before);
  }
  // Reading the version is still allowed on the web database, and the output names its kind.
  const CliRun v = admin({"version", web}, {}, dir.root());
  EXPECT_EQ(v.code, 0);
  EXPECT_TRUE(v.out.contains("tipo: da Internet")) << v.out.toStdString();
}

// kill -9 at a random moment of a sample leaves no sample at all; the next run gives a complete one.
TEST(AdminCli, AKilledSampleLeavesNothingAndRunsAgainWhole) {
  testing_support::TempDir dir;
  const QString db = dir.path("amostra.fdb");
  ASSERT_EQ(admin({"create", db}, {}, dir.root()).code, 0);
  qputenv("ZEPO_SAMPLE_PASSWORD", "t3ste");
  // This test starts and signals the process itself, so it builds the same environment that
  // admin() would.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ZEPO_CONFIG", dir.root() + "/zepo.ini");
  env.insert("ZEPO_DATA_DIR", dir.root());
  // One run killed at once with SIGKILL, one interrupted with SIGTERM (which must roll back and
  // exit non-zero), each at a random moment while rows are being written.
  for (int sig : {SIGKILL, SIGTERM}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // At scale 0.05, "Centros" appears in the output; rows are written from then on.
    p.start(ZEPO_ADMIN, {"sample", "--scale", "0.05", db});
    ASSERT_TRUE(p.waitForStarted());
    QElapsedTimer t;
    t.start();
    while (!p.readAll().contains("Centros") && t.elapsed() < 60000) p.waitForReadyRead(100);  // rows are being written now
    // Waits a random 50 to 1500 ms after that point, so the signal lands at a different step of
    // the writing each time.
    QThread::msleep(QRandomGenerator::global()->bounded(50, 1500));
    // If the run has already ended, the signal would prove nothing, so the test stops here.
    ASSERT_EQ(p.state(), QProcess::Running) << "the sample ended before it could be killed";
    ::kill(pid_t(p.processId()), sig);
    ASSERT_TRUE(p.waitForFinished(60000));
    if (sig == SIGTERM) {
      EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
      // A normal exit with code 128 + 15 = 143 means the program caught SIGTERM, rolled back and
      // ended by itself. SIGKILL gives no such guarantee, so its exit is not checked.
      EXPECT_EQ(p.exitCode(), 128 + SIGTERM) << p.readAll().toStdString();
    }
    auto d = attached(db);
    // After either signal, no sample rows and no sample mark remain.
    EXPECT_EQ(sampleState(*d), "centros=0 cursos=0 alunos=0 historico=0 usuarios=0 marca=0");
  }
  // A third run, left alone, must then finish. The version output reports a complete sample at
  // scale 0.05, there are more than 1000 hist rows, and there is exactly one mark row.
  CliRun r = admin({"sample", "--scale", "0.05", db}, {}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  r = admin({"version", db}, {}, dir.root());
  EXPECT_TRUE(r.out.contains("amostra de exemplo: completa (escala 0.05)")) << r.out.toStdString();
  auto d = attached(db);
  EXPECT_GT(count(*d, "select count(*) from hist"), 1000);
  EXPECT_EQ(count(*d, "select count(*) from zepo_amostra"), 1);
}

TEST(AdminCli, CreatesADatabaseOnTheServer) {
  if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  testing_support::TempDir dir;
  QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
  // The test server's password reaches zepo-admin through ZEPO_DB_PASSWORD, because admin() copies
  // the environment.
  qputenv("ZEPO_DB_PASSWORD", qgetenv("ZEPO_TEST_SERVER_PASSWORD"));
  // The "host:path" form makes zepo-admin go through the server instead of opening the file
  // embedded.
  const QString db = serverHost() + ":" + dir.path("srv.fdb");
  CliRun r = admin({"create", db}, {}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  r = admin({"version", db}, {}, dir.root());
  EXPECT_TRUE(r.out.contains("esquema")) << r.out.toStdString();
  qputenv("ZEPO_DB_PASSWORD", "errada");
  r = admin({"version", db}, {}, dir.root());
  EXPECT_NE(r.code, 0);  // a wrong password is refused
  // Unset, so later tests in the process do not inherit the wrong password.
  qunsetenv("ZEPO_DB_PASSWORD");
}

// A clerk's server user, made by zepo-admin, can do what the client does, and cannot change the
// schema, the accounts or the server's users.
TEST(AdminCli, AClerksServerUserHoldsTheClientsRightsAndNoMore) {
  if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  testing_support::TempDir dir;
  QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
  const QString operatorPassword = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
  qputenv("ZEPO_ADMIN_PASSWORD", operatorPassword.toUtf8());
  const QString db = serverHost() + ":" + dir.path("site.fdb");
  ASSERT_EQ(admin({"create", db}, {}, dir.root()).code, 0);
  CliRun r = admin({"server-setup", db}, {}, dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  // Running server-setup a second time must also succeed.
  ASSERT_EQ(admin({"server-setup", db}, {}, dir.root()).code, 0) << "server-setup runs again unchanged";
  // A path with no host is refused, since a plain file has no server.
  EXPECT_NE(admin({"server-setup", dir.path("local.fdb")}, {}, dir.root()).code, 0);
  // The login is "Z" plus six zero-padded digits; for 42 that gives "Z000042". Each run uses a
  // different random server user, so leftovers from earlier runs on the same server do not clash
  // with it.
  const QString account = QStringLiteral("Z%1").arg(QRandomGenerator::global()->generate() % 1000000, 6, 10, QChar('0'));
  const QString password = "Cl3rk9";
  for (const QByteArray& bad : {QByteArray("com espaco\n"), QByteArray("\n"), QByteArray("nove12345\n")})
    EXPECT_NE(admin({"user", "add", account, "--level", "3", "--db", db}, bad, dir.root()).code, 0);
  // A login containing ";" is refused even with a valid password.
  EXPECT_NE(admin({"user", "add", "x;drop", "--level", "3", "--db", db}, password.toUtf8() + "\n", dir.root()).code, 0);
  r = admin({"user", "add", account, "--level", "3", "--db", db}, password.toUtf8() + "\n", dir.root());
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(password));
  qunsetenv("ZEPO_ADMIN_PASSWORD");

  auto op = attached(db, "SYSDBA", operatorPassword);
  // The table keeps "-" in place of a hash, so no password hash can be read from it.
  EXPECT_EQ(db::Query(*op, "select user_senha from usuario where user_login = :l").bind("l", account).scalar().text(), "-");
  // Joins four things with "|": the number of relations, the source of DATASISTEMA, the number of
  // server users, and the number of zepo_schema rows. A change to tables, procedures, users or
  // versions alters the string.
  auto schemaState = [&] {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(count(*op, "select count(*) from rdb$relations"))
        .arg(db::Query(*op, "select rdb$procedure_source from rdb$procedures where rdb$procedure_name = 'DATASISTEMA'").scalar().text())
        .arg(count(*op, "select count(*) from sec$users"))
        .arg(count(*op, "select count(*) from zepo_schema"));
  };
  const QString before = schemaState();
  // Logs in as the new clerk with the client's role. Each statement in the list below must fail
  // with db::Error.
  auto site = attached(db, account, password, data::kClientRole);
  const QString refused[] = {
      "create table invasao (a integer)",
      "alter procedure datasistema returns (data timestamp) as begin data = null; suspend; end",
      "drop procedure datasistema",
      "create user intruso password 'x1'",
      "alter user sysdba password 'x1'",
      "delete from zepo_schema",
      "grant zepo_cliente to user intruso",
  };
  for (const QString& sql : refused) EXPECT_THROW(db::executeRaw(*site, sql), db::Error) << sql.toStdString();
  // A fresh operator connection reads the state after the refused statements.
  op = attached(db, "SYSDBA", operatorPassword);
  EXPECT_EQ(schemaState(), before);

  // What the client does: read and write rows, take queue numbers, read the server's clock.
  EXPECT_EQ(count(*site, "select count(*) from usuario"), 1);
  EXPECT_EQ(db::Query(*site, "insert into uf (uf_sigla, uf_nome) values ('ZZ', 'Teste')").exec(), 1);
  EXPECT_FALSE(db::Query(*site, "select data from datasistema").scalar().isNull());
  // The procedure's output row is read after exec(); a positive number means a queue number was
  // handed out.
  db::Query next(*site, "execute procedure nextatualiza(2026)");
  next.exec();
  EXPECT_GT(next.row()[0].toInt(), 0);
  EXPECT_GT(count(*site, "select count(*) from zepo_schema"), 0);
  // The clerk's connection is closed before its password is changed and the account is disabled.
  site.reset();

  // A new password, then the account disabled: the server refuses its login from then on.
  qputenv("ZEPO_ADMIN_PASSWORD", operatorPassword.toUtf8());
  ASSERT_EQ(admin({"user", "passwd", account, "--db", db}, "N0va\n", dir.root()).code, 0);
  // After passwd, the old password no longer opens a session and the new one does. After disable,
  // the new one is refused too, and the table marks the account "N".
  EXPECT_THROW(attached(db, account, password, data::kClientRole), db::Error);
  EXPECT_NO_THROW(attached(db, account, "N0va", data::kClientRole));
  ASSERT_EQ(admin({"user", "disable", account, "--db", db}, {}, dir.root()).code, 0);
  EXPECT_THROW(attached(db, account, "N0va", data::kClientRole), db::Error);
  op = attached(db, "SYSDBA", operatorPassword);
  EXPECT_EQ(db::Query(*op, "select user_ativo from usuario where user_login = :l").bind("l", account).scalar().text(), "N");
  qunsetenv("ZEPO_ADMIN_PASSWORD");
}

// An installation of the shared site account moves to one server user per clerk with one
// command: each active account gets a temporary password, shown once; no hash stays readable.
TEST(AdminCli, MigrationGivesEveryActiveAccountAServerUser) {
  if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  testing_support::TempDir dir;
  QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
  const QString operatorPassword = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
  const QString db = serverHost() + ":" + dir.path("antigo.fdb");
  // The tag is five zero-padded digits. "MA" marks the active login and "MI" the inactive one, so
  // reruns against the same server do not clash.
  const QString tag = QStringLiteral("%1").arg(QRandomGenerator::global()->generate() % 100000, 5, 10, QChar('0'));
  const QString active = "MA" + tag, inactive = "MI" + tag;
  {
    db::Database d;
    db::ConnectionParams p;
    p.database = db;
    p.password = operatorPassword;
    // The old installation is built by hand: both accounts carry a readable hash of "velha1", and
    // only the active one has user_ativo "S".
    data::createDatabase(d, p, data::SchemaKind::Main);
    for (const QString& login : {active, inactive})
      db::Query(d, "insert into usuario (user_login, user_senha, user_nivel, user_nome, user_ativo) "
                   "values (:l, :h, 3, 'X', :a)")
          .bind("l", login).bind("h", data::hashPassword("velha1")).bind("a", login == active ? "S" : "N").exec();
  }
  qputenv("ZEPO_ADMIN_PASSWORD", operatorPassword.toUtf8());
  const CliRun r = admin({"migrate-users", db}, {}, dir.root());
  qunsetenv("ZEPO_ADMIN_PASSWORD");
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  QString temporary;
  // migrate-users prints each migrated login at the start of a line, followed by its temporary
  // password. The second word of the active login's line is taken as that password.
  for (const QString& line : r.out.split('\n'))
    if (line.trimmed().startsWith(active + " ")) temporary = line.trimmed().section(' ', 1);
  ASSERT_EQ(temporary.size(), 8) << r.out.toStdString();
  EXPECT_FALSE(r.out.contains(inactive)) << r.out.toStdString();
  EXPECT_NO_THROW(attached(db, active, temporary, data::kClientRole));
  // The inactive account gets no server user, so its old password opens nothing.
  EXPECT_THROW(attached(db, inactive, "velha1", data::kClientRole), db::Error);
  auto op = attached(db, "SYSDBA", operatorPassword);
  // After the migration, no row holds anything other than "-".
  EXPECT_EQ(count(*op, "select count(*) from usuario where user_senha <> '-'"), 0);
}

// The budget elements, which the menu does not offer, open from zepo-admin: the screen stays open
// over the database until the operator closes it.
TEST(AdminCli, BudgetElementsOpenTheirScreen) {
  testing_support::TempDir dir;
  const QString file = dir.path("elementos.fdb");
  // No folder is given, so these runs use the caller's own environment.
  ASSERT_EQ(admin({"create", file}).code, 0);
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(ZEPO_ADMIN, {"elementos", file});
  QString out;
  QElapsedTimer t;
  t.start();
  // Gathers output until the screen reports that it is open, the program ends, or 30 s pass.
  while (!out.contains("Cadastro de Elemento de Despesa aberto.") && t.elapsed() < 30000 &&
         p.state() != QProcess::NotRunning) {
    p.waitForReadyRead(500);
    out += QString::fromUtf8(p.readAll());
  }
  EXPECT_TRUE(out.contains("Cadastro de Elemento de Despesa aberto.")) << out.toStdString();
  // Still running after two more seconds, because the screen waits for the operator; the test then
  // kills it.
  EXPECT_FALSE(p.waitForFinished(2000)) << out.toStdString();  // the screen is open, waiting for the operator
  p.kill();
  p.waitForFinished();

  // a file that is no ZEPO database is refused without opening anything
  QFile other(dir.path("outro.txt"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("nada");
  other.close();
  // A text file is refused with a non-zero code.
  EXPECT_NE(admin({"elementos", dir.path("outro.txt")}).code, 0);
}
