// The login and the end of a session against a real database.
#include "data/Version.h"
#include "db/Error.h"
#include "shell/Login.h"
#include "ShellFixture.h"

#include <QFile>

using shell::Login;
using shell::LoginRefused;
using Focus = LoginRefused::Focus;

// Adds nothing to ShellFixture; the tests below use its connections, session and scratch members
// and its account and grant helpers.
class LoginTest : public ShellFixture {};

TEST_F(LoginTest, RefusalsInTheirOrder) {
  // DAVEN is made inactive first, so its correct password daven1 still ends in the
  // inactive-account refusal instead of a match or a mismatch.
  db::Query(connections->main(), "update usuario set user_ativo = 'N' where user_login = 'DAVEN'").exec();
  struct Case {
    QString account, password, message;
    Focus focus;
  } cases[] = {
      {"ROOT", "", "senha inválida !", Focus::Password},
      {"NINGUEM", "x", "Usuário não Cadastrado !", Focus::Account},
      {"DAVEN", "daven1", "Usuário não está ativo no sistema! Não tem permissão para acessá-lo!", Focus::Account},
      {"ROOT", "errada", "senha não corresponde!", Focus::Password},
      {"NINGUEM", "", "senha inválida !", Focus::Password},  // the password is checked first
  };
  // The cases show the order of the checks. An empty password is refused before the account is
  // looked up, which is why NINGUEM with an empty password gets the password message. After that
  // come an unknown account, an inactive account and finally a wrong password.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account.toStdString());
    // A new Login for each case, so nothing from an earlier refusal carries over.
    Login login(*connections, session);
    try {
      login.login(c.account, c.password);
      // Reaching this line means the login was accepted, which fails the case.
      FAIL();
    } catch (const LoginRefused& r) {
      EXPECT_EQ(r.message(), c.message);
      EXPECT_EQ(r.focus(), c.focus);
    }
    // A refusal leaves the session without a logged-in user.
    EXPECT_TRUE(session.loginUsuario.isEmpty());
  }
  // Even after ROOT's wrong-password case, ROOT's USER_ACESS is still 0: a refused login does not
  // set the logged-in mark.
  EXPECT_EQ(account("ROOT")["USER_ACESS"].toInt(), 0);
}

TEST_F(LoginTest, SuccessSetsSessionMarksAndSiteFile) {
  Login login(*connections, session);
  login.login("root", "raiz1");  // typed in lower case, found as upper case
  EXPECT_EQ(session.loginUsuario, "ROOT");
  EXPECT_EQ(session.nivelUsuario, 0);
  // The site code 06 put in the session is the same value that is checked in the site file below.
  EXPECT_EQ(session.codFaculdade, "06");
  EXPECT_TRUE(session.dataSessao.isValid());
  const db::Row r = account("ROOT");
  EXPECT_EQ(r["USER_ACESS"].toInt(), 1);
  EXPECT_TRUE(r["USER_DTLOG"].dateTime().isValid());
  // A successful login writes the same time into USER_DTLOG and USER_DTULTLOG.
  EXPECT_EQ(r["USER_DTLOG"].dateTime(), r["USER_DTULTLOG"].dateTime());
  QSettings site(connections->config().siteFile(), QSettings::IniFormat);
  EXPECT_EQ(site.value("Configuracao/Faculdade").toString(), "06");

  // Ending the session clears USER_ACESS and USER_DTLOG but keeps USER_DTULTLOG, so the last login
  // time survives, as the next three checks show.
  login.endSession();
  const db::Row after = account("ROOT");
  EXPECT_EQ(after["USER_ACESS"].toInt(), 0);
  EXPECT_TRUE(after["USER_DTLOG"].isNull());
  EXPECT_EQ(after["USER_DTULTLOG"].dateTime(), r["USER_DTULTLOG"].dateTime());
}

TEST_F(LoginTest, CourseListOnlyAboveLevelTwo) {
  db::Database& db = connections->main();
  // Both SECRET (level 3) and DAVEN (level 2) get the same three courses. Only SECRET's login
  // loads them; DAVEN's later login leaves the list empty.
  for (const char* u : {"SECRET", "DAVEN"})
    for (const char* c : {"06200001", "06300003", "06200004"})
      db::Query(db, "insert into user_curso (usrc_usuario, usrc_curso) values (:u, :c)").bind("u", u).bind("c", c).exec();
  Login login(*connections, session);
  login.login("SECRET", "secr1");
  EXPECT_EQ(session.cursosUsuario.size(), 3);
  // Three courses joined give 2 commas and no trailing one.
  EXPECT_EQ(session.cursosUsuarioText().count(','), 2);
  EXPECT_FALSE(session.cursosUsuarioText().endsWith(','));
  EXPECT_EQ(session.centroUsuario, "06");
  EXPECT_EQ(session.nivCursoUsuario, "2");

  // end of session and login as another user: every session value is the new user's
  grant("DAVEN", "CADCRSE01");
  login.endSession();
  login.login("DAVEN", "daven1");
  EXPECT_EQ(session.loginUsuario, "DAVEN");
  EXPECT_EQ(session.nivelUsuario, 2);
  EXPECT_TRUE(session.cursosUsuario.isEmpty());
  EXPECT_EQ(session.permissions, QStringList{"CADCRSE01"});
  // The second login does not leave SECRET marked as logged in.
  EXPECT_EQ(account("SECRET")["USER_ACESS"].toInt(), 0);
}

TEST_F(LoginTest, LockedSystemAndOutdatedClientAfterTheMark) {
  db::Database& db = connections->main();
  struct Case {
    const char* update;
    QString message;
    bool plain;
  } cases[] = {
      {"update controle set cnt_bloqsistema = 'S'", "O sistema está temporariamente bloqueado!", false},
      {"update controle set cnt_bloqsistema = 'N', cnt_versao = '2.9.20'",
       "Essa versão do sistema está desatualizada. É necessário instalar novamente!", true},
  };
  for (const auto& c : cases) {
    // The updates add up: the second case also unlocks the system and sets the version the client
    // is compared with.
    db::Query(db, c.update).exec();
    // Set before each case; the outdated-client refusal is the one that clears it, as the check
    // after the loop shows.
    session.modoConsulta = true;
    Login login(*connections, session);
    try {
      login.login("CHEFE", "chefe1");
      FAIL();
    } catch (const LoginRefused& r) {
      EXPECT_EQ(r.message(), c.message);
      EXPECT_EQ(r.plainBox(), c.plain);
    }
    // the logged-in mark and the session values were already set
    EXPECT_EQ(account("CHEFE")["USER_ACESS"].toInt(), 1);
    EXPECT_EQ(session.loginUsuario, "CHEFE");
    EXPECT_TRUE(account("CHEFE")["USER_DTLOG"].isNull());
    // Leaving from the login window is what clears the mark left by the refused login.
    login.leaveFromLoginWindow();
    EXPECT_EQ(account("CHEFE")["USER_ACESS"].toInt(), 0);
  }
  EXPECT_FALSE(session.modoConsulta);  // cleared by the outdated-client notice
}

TEST_F(LoginTest, SiteDatabaseIsTheExpectedServerAndAnUnreachableOneIsReported) {
  // The site's expected database differs from the one the client reaches.
  QSettings ini(connections->config().configFile(), QSettings::IniFormat);
  // Site 06's expected database is set to the exact path the client reaches.
  ini.setValue("Site06/Principal", scratch.params.database);
  ini.sync();
  // The configuration is loaded again so the changed ini file takes effect for this Connections.
  connections = std::make_unique<data::Connections>(data::SiteConfig::load());
  connections->openMain();
  Login login(*connections, session);
  login.login("ROOT", "raiz1");
  EXPECT_EQ(session.servidorBanco, scratch.params.database);

  ini.setValue("Site06/Principal", "127.0.0.1:" + scratch.params.database);
  ini.sync();
  // A second Connections reads the changed entry; the failure comes out as db::Error, not as
  // LoginRefused.
  data::Connections other(data::SiteConfig::load());
  other.openMain();
  data::Session s2;
  Login l2(other, s2);
  // the site database cannot be reached here, so the site connection stays closed and says why
  EXPECT_THROW(l2.login("CHEFE", "chefe1"), db::Error);
}
