// The rules the database server enforces, on the tests' Firebird server: each clerk logs in as a
// server user of their own; the clients' role reads everything but writes accounts, grants,
// course lists and the change log only through procedures that check the caller. A clerk's own
// SQL tool (the real isql) gets no further than the client.
#include "data/Accounts.h"
#include "data/Connections.h"
#include "data/Schema.h"
#include "data/ServerUsers.h"
#include "data/SiteAccount.h"
#include "db/Error.h"
#include "db/Query.h"
#include "shell/Login.h"
#include "shell/PasswordChange.h"
#include "shell/users/AccountRules.h"
#include "shell/users/AccountScreen.h"
#include "support/ClientConfig.h"
#include "support/GuiHelpers.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QString serverHost() { return qEnvironmentVariable("ZEPO_TEST_SERVER"); }

// The accounts of the office: the administrator, two centre secretariats of two centres and a
// department; each one a server user with its own password.
struct Clerk {
  const char* login;
  int level;
  const char* centro;
  const char* depto;
};
const Clerk kClerks[] = {{"ADM", 1, "06", "0601"},   {"SEC3", 3, "06", "0601"}, {"OUT3", 3, "07", "0701"},
                         {"DEP4", 4, "06", "0601"},  {"ANA", 3, "06", "0601"},  {"BETO", 3, "06", "0601"},
                         {"ALVO", 3, "06", "0601"}};
QString passwordOf(const QString& login) { return login.left(3).toLower() + "9pw"; }

// One server database for the program, set up by the operator as the README says.
struct Office {
  testing_support::TempDir dir;
  QString database;
  Office() {
    QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
    database = serverHost() + ":" + dir.path("regras.fdb");
    db::Database db;
    db::ConnectionParams p;
    p.database = database;
    p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
    data::createDatabase(db, p, data::SchemaKind::Main);
    data::setupServer(db);
    // Two centres with a department and a course each.
    for (const char* centre : {"06", "07"}) {
      const QString c = centre;
      db::Query(db, "update or insert into centro (cent_cod, cent_nome) values (:c, 'Centro ' || :c)").bind("c", c).exec();
      db::Query(db, "update or insert into depto (dep_cent, dep_cod, dep_nome) values (:c, :c || '01', 'Departamento')")
          .bind("c", c).exec();
      db::Query(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                    "values (:c || '200001', 'Curso', :c, :c || '01', '2', '01', '000000000')")
          .bind("c", c).exec();
    }
    // Server users are the server's, not the database's: names of an earlier run go first.
    for (const Clerk& c : kClerks) {
      if (data::serverUserExists(db, c.login)) db::executeRaw(db, QStringLiteral("drop user %1").arg(c.login));
      data::addServerAccount(db, {c.login, c.level, c.login}, passwordOf(c.login));
      db::Query(db, "update usuario set user_centro = :c, user_depto = :d where user_login = :l")
          .bind("c", QString(c.centro)).bind("d", QString(c.depto)).bind("l", QString(c.login)).exec();
    }
    for (const char* user : {"NOVO1", "NOVO2"})
      if (data::serverUserExists(db, user)) db::executeRaw(db, QStringLiteral("drop user %1").arg(user));
  }
};

Office& office() {
  static Office o;
  return o;
}

// The operator's attachment, to look at what the clerks' attempts left.
std::unique_ptr<db::Database> asOperator() {
  auto d = std::make_unique<db::Database>();
  db::ConnectionParams p;
  p.database = office().database;
  p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
  d->attach(p);
  return d;
}

QString text(db::Database& db, const QString& sql) { return db::Query(db, sql).scalar().text().trimmed(); }

// Everything a clerk's attempt could have changed, as one text.
QString officeState() {
  auto db = asOperator();
  QStringList parts;
  for (const char* sql :
       {"select list(user_login || ':' || user_nivel || ':' || user_ativo, ',') from usuario",
        "select count(*) from rotina", "select count(*) from user_curso", "select count(*) from log",
        "select coalesce(max(log_cod), 0) || '/' || coalesce(min(log_login), '') from log",
        "select coalesce(list(ano || ':' || seq), '') from log_seq",
        "select coalesce(list(ano || ':' || seq), '') from atualiza_seq", "select count(*) from zepo_schema",
        "select count(*) from rdb$user_privileges where rdb$user = 'ZEPO_CLIENTE'",
        "select list(sec$user_name || ':' || iif(sec$active, 1, 0) || ':' || iif(sec$admin, 1, 0)) from sec$users"})
    parts << text(*db, sql);
  return parts.join(" | ");
}

struct IsqlRun {
  int code;
  QString out;
};

// The real isql, as the clerk, with the clients' role: one script, its output.
IsqlRun isqlAs(const QString& login, const QString& password, const QString& script) {
  static testing_support::TempDir dir;
  const QString file = dir.path(QStringLiteral("tentativa-%1.sql").arg(QRandomGenerator::global()->generate()));
  QFile f(file);
  f.open(QIODevice::WriteOnly);
  f.write((script + "\ncommit;\n").toUtf8());
  f.close();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("isql-fb", {"-q", "-ch", "UTF8", "-user", login, "-password", password, "-role", data::kClientRole,
                      office().database, "-i", file});
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// The client configured for the server with no password at all: the clerk types theirs.
void configureWorkstation(const QString& folder) {
  testing_support::configureClient(folder, office().database);
  qunsetenv("ZEPO_DB_PASSWORD");
  qunsetenv("ZEPO_SITE_PASSWORD");
}

// A workstation with a clerk logged in.
struct Workstation {
  data::Connections conn{data::SiteConfig::load()};
  data::Session session;
  shell::Login login{conn, session};
  explicit Workstation(const QString& who, QString password = {}) {
    EXPECT_FALSE(conn.openMain());
    login.login(who, password.isEmpty() ? passwordOf(who) : password);
  }
  db::Database& db() { return conn.main(); }
};
}  // namespace

class ServerRules : public ::testing::Test {
protected:
  void SetUp() override {
    if (serverHost().isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
    (void)office();
    configureWorkstation(folder.root());
  }
  testing_support::TempDir folder;
};

// A centre secretariat with isql and their own credentials: every attempt is refused by the
// server and leaves the office as it was.
TEST_F(ServerRules, AClerksSqlToolIsRefusedEveryWriteTheClientWouldRefuse) {
  // Something in the log, its counter and another centre's grants first, so that there is
  // something to destroy.
  int given = 0;
  {
    Workstation adm("ADM");
    given = db::Query(adm.db(), "select min(oper_cod) from operacao").scalar().toInt();
    shell::users::grant(adm.db(), adm.session, "OUT3", {given});
  }
  const QString takeGrant =
      QStringLiteral("execute procedure zepo_muda_rotina(%1, 'OUT3', 0, 'x', 'ADM');").arg(given);
  const struct {
    const char* attempt;
    QString sql;
  } attempts[] = {
      {"read the server's password verifiers", "select plg$verifier from plg$srp;"},
      {"raise their own level", "update usuario set user_nivel = 0 where user_login = 'SEC3';"},
      {"raise their own level through the procedure, in the administrator's name",
       "execute procedure zepo_grava_usuario('SEC3', 0, 'X', '06', '0601', '0', null, 0, 'ADM');"},
      {"create an account of level 1", "execute procedure zepo_grava_usuario('INTRUSO', 1, 'X', '06', '0601', '0', 'x', 1, 'ADM');"},
      {"reactivate or change another account", "update usuario set user_ativo = 'S', user_nivel = 1 where user_login = 'OUT3';"},
      {"insert a grant", "insert into rotina (rot_cod, rot_usuario) select min(oper_cod), 'SEC3' from operacao;"},
      {"grant themselves an operation through the procedure",
       "execute procedure zepo_muda_rotina(1, 'SEC3', 1, 'x', 'ADM');"},
      {"take a grant from another centre's clerk", takeGrant},
      {"write another centre's course list", "execute procedure zepo_muda_curso('OUT3', '07200001', 1, 'x', 'ADM');"},
      {"put another centre's course in an account of their own centre",
       "execute procedure zepo_muda_curso('ANA', '07200001', 1, 'x', 'ADM');"},
      {"write a course list directly", "insert into user_curso (usrc_usuario, usrc_curso) values ('SEC3', '07200001');"},
      {"delete the log", "delete from log;"},
      {"rewrite a log row", "update log set log_login = 'OUT3', log_obs = 'nada';"},
      {"forge a log row in another's name", "insert into log (log_ano, log_cod, log_tipo, log_login) values (2026, 999999, 'I', 'OUT3');"},
      {"set the log counter to its maximum", "update log_seq set seq = 2147483647;"},
      {"set the log counter through its procedure", "select seq from nextlog(extract(year from current_date), 2147483000);"},
      {"set the queue counter to its maximum", "update atualiza_seq set seq = 2147483647;"},
      {"rewrite the schema version", "delete from zepo_schema;"},
      {"give their role the accounts", "grant insert, update on usuario to role zepo_cliente;"},
      {"take the administrators' role", "grant rdb$admin to user SEC3;"},
      {"change their role", "alter role zepo_cliente set auto admin mapping;"},
      {"change another clerk's password", "alter user OUT3 password 'x1';"},
      {"create a server user", "create user INTRUSO password 'x1';"},
  };
  const QString before = officeState();
  for (const auto& a : attempts) {
    const IsqlRun r = isqlAs("SEC3", passwordOf("SEC3"), a.sql);
    EXPECT_TRUE(r.out.contains("Statement failed")) << a.attempt << ":\n" << r.out.toStdString();
    EXPECT_EQ(officeState(), before) << a.attempt;
  }
  // The other clerk's password still works, and nobody's hash is there to read.
  EXPECT_EQ(isqlAs("OUT3", passwordOf("OUT3"), "select current_user from rdb$database;").out.count("OUT3"), 1);
  const IsqlRun hashes = isqlAs("SEC3", passwordOf("SEC3"), "select count(*) from usuario where user_senha <> '-';");
  EXPECT_TRUE(hashes.out.simplified().endsWith("0")) << hashes.out.toStdString();

  // A log row a clerk appends through the procedure is theirs, whatever name they give.
  const IsqlRun appended =
      isqlAs("SEC3", passwordOf("SEC3"), "execute procedure registralog('A', 'Uf', 'teste', 'ZZ', 'ADM');");
  EXPECT_FALSE(appended.out.contains("Statement failed")) << appended.out.toStdString();
  auto op = asOperator();
  EXPECT_EQ(text(*op, "select first 1 log_login || ' ' || log_hora from log order by log_ano desc, log_cod desc")
                .section(' ', 0, 0),
            "SEC3");
}

// The same changes through the client's rules by an administrator (level 1) are made, each with
// its change-log row in the administrator's name; a new account logs in with its own password.
TEST_F(ServerRules, AnAdministratorsChangesThroughTheRulesWorkWithTheirLogRows) {
  Workstation adm("ADM");
  db::Database& db = adm.db();
  EXPECT_EQ(db.params().user, "ADM");
  EXPECT_EQ(text(db, "select current_role from rdb$database"), data::kClientRole);
  auto logsOf = [&](const QString& table) {
    return db::Query(db, "select count(*) from log where log_login = 'ADM' and log_tabela = :t").bind("t", table)
        .scalar().toInt();
  };
  const int op = db::Query(db, "select max(oper_cod) from operacao where oper_niveluser >= 1").scalar().toInt();
  const int grantLogs = logsOf("Rotina"), courseLogs = logsOf("User_curso");
  EXPECT_EQ(shell::users::grant(db, adm.session, "ANA", {op}), 1);
  EXPECT_EQ(db::Query(db, "select count(*) from rotina where rot_usuario = 'ANA' and rot_cod = :c").bind("c", op)
                .scalar().toInt(), 1);
  EXPECT_EQ(shell::users::addCourses(db, adm.session, "ANA", {"06200001"}), 1);
  EXPECT_EQ(logsOf("Rotina"), grantLogs + 1);
  EXPECT_EQ(logsOf("User_curso"), courseLogs + 1);
  EXPECT_EQ(shell::users::revoke(db, adm.session, "ANA", {op}), 1);
  EXPECT_EQ(logsOf("Rotina"), grantLogs + 2);

  shell::users::AccountForm form{.login = "ANA", .nome = "ANA", .nivel = 2, .centro = "06", .depto = "0601",
                                 .nivCurso = "0", .senha = shell::users::kStoredPassword,
                                 .confirmacao = shell::users::kStoredPassword};
  shell::users::saveAccount(db, adm.session, form, false);
  EXPECT_EQ(text(db, "select user_nivel from usuario where user_login = 'ANA'"), "2");

  // A new account is a new server user: it logs in with the password typed on the screen.
  shell::users::AccountForm novo{.login = "novo1", .nome = "Novo", .nivel = 3, .centro = "06", .depto = "0601",
                                 .nivCurso = "0", .senha = "nv1pw", .confirmacao = "nv1pw"};
  shell::users::saveAccount(db, adm.session, novo, true);
  EXPECT_EQ(text(db, "select user_senha from usuario where user_login = 'NOVO1'"), "-");
  Workstation fresh("NOVO1", "nv1pw");
  EXPECT_EQ(fresh.session.nivelUsuario, 3);

  // The clerk changes their own password; the old one no longer opens the database.
  shell::changeOwnPassword(fresh.db(), fresh.session, "nv1pw", "nv2pw", "nv2pw");
  EXPECT_THROW(shell::changeOwnPassword(fresh.db(), fresh.session, "errada", "x", "x"), std::runtime_error);
  EXPECT_THROW(Workstation("NOVO1", "nv1pw"), shell::LoginRefused);
  Workstation again("NOVO1", "nv2pw");
  EXPECT_EQ(again.session.loginUsuario, "NOVO1");
}

// Two clerks logged in at once; the administrator deactivates one, who cannot log in again while
// the other goes on working.
TEST_F(ServerRules, ADeactivatedClerkCannotLogInAgain) {
  Workstation ana("BETO"), sec("SEC3");
  auto marked = [&] {
    return db::Query(sec.db(), "select count(*) from usuario where user_login in ('BETO', 'SEC3') and user_acess = 1 "
                               "and user_dtlog is not null").scalar().toInt();
  };
  EXPECT_EQ(marked(), 2);
  {
    Workstation adm("ADM");
    shell::users::deactivate(adm.db(), "BETO", adm.session.loginUsuario);
  }
  try {
    Workstation again("BETO");
    FAIL() << "a deactivated clerk logged in";
  } catch (const shell::LoginRefused& e) {
    EXPECT_EQ(e.message(), "senha não corresponde!");
  }
  EXPECT_EQ(text(sec.db(), "select user_ativo from usuario where user_login = 'BETO'"), "N");
  sec.login.endSession();
  EXPECT_EQ(text(sec.db(), "select user_acess from usuario where user_login = 'SEC3'"), "0");
  // A centre secretariat's own client refuses what the server would refuse as well.
  EXPECT_THROW(shell::users::grant(sec.db(), sec.session, "SEC3", {1}), std::runtime_error);
  EXPECT_THROW(db::Query(sec.db(), "execute procedure zepo_desativa_usuario('OUT3', null)").exec(), db::Error);
}

// The accounts screen on a server, as an administrator keeps accounts there: a new account (a
// server user that logs in with the password typed), another's level changed and an account
// deactivated (its server user refused from then on), each written by the server's procedures.
TEST_F(ServerRules, AnAdministratorKeepsAccountsOnTheAccountScreen) {
  testing_support::guiApp();
  Workstation adm("ADM");
  const ui::OpenContext ctx{adm.conn, adm.session, nullptr, {}, {}, nullptr};
  shell::users::AccountScreen s(ctx);
  s.show();
  testing_support::AnswerEveryMessage answers;
  auto press = [&](const char* caption) {
    QPushButton* b = s.button(caption);
    ASSERT_TRUE(b && b->isEnabled()) << caption;
    QTest::mouseClick(b, Qt::LeftButton);
  };
  auto type = [](QLineEdit* e, const QString& text) {
    e->clear();
    QTest::keyClicks(e, text);
  };
  press("&Novo");
  type(s.login, "novo2");
  type(s.nome, "CONTA NOVA");
  s.nivel->setCurrentIndex(s.nivel->findText("2 - Daven"));
  type(s.senha, "nv2pw");
  type(s.confirmacao, "nv2pw");
  press("&Gravar");
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(text(adm.db(), "select user_senha || user_ativo || user_nivel from usuario where user_login = 'NOVO2'"), "-S2");
  Workstation fresh("NOVO2", "nv2pw");
  EXPECT_EQ(fresh.session.nivelUsuario, 2);

  ASSERT_TRUE(s.load("ANA"));
  press("&Editar");
  s.nivel->setCurrentIndex(s.nivel->findText("4 - Deptos"));
  press("&Gravar");
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(text(adm.db(), "select user_nivel from usuario where user_login = 'ANA'"), "4");

  ASSERT_TRUE(s.load("ALVO"));
  press("&Excluir");
  EXPECT_EQ(text(adm.db(), "select user_ativo from usuario where user_login = 'ALVO'"), "N") << answers.all();
  EXPECT_THROW(Workstation("ALVO"), shell::LoginRefused);
}
