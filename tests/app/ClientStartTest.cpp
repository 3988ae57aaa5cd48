// The client's start and end as a clerk meets them: the first-start dialog, and SIGTERM ending a
// logged-in session.
#include "app/FirstStart.h"
#include "app/Signals.h"
#include "data/Accounts.h"
#include "data/Password.h"
#include "db/Query.h"
#include "shell/screens/LoginWindow.h"
#include "shell/screens/MainWindow.h"
#include "support/GuiHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <signal.h>

using namespace testing_support;

TEST(ClientStart, TheAdministratorDialogAppearsOnlyOnTheEmbeddedDefault) {
  ClientOnScratch c;
  // A server database without accounts: the operator's job, said in words; nothing is created.
  ModalHandler handler;
  handler.answer();
  EXPECT_FALSE(app::ensureAdministrator(c.db(), false, nullptr));
  ASSERT_EQ(handler.texts.size(), 1);
  EXPECT_TRUE(handler.texts[0].contains("zepo-admin user add ADMIN")) << handler.texts[0].toStdString();
  EXPECT_EQ(db::Query(c.db(), "select count(*) from usuario").scalar().toInt(), 0);

  // The embedded default: the person at the machine sets ADMIN's password.
  ModalHandler first;
  first.answer(true, [](QDialog* d) {
    const auto fields = d->findChildren<QLineEdit*>();
    for (QLineEdit* f : fields) QTest::keyClicks(f, "adm1n");
    for (auto* b : d->findChildren<QPushButton*>())
      if (b->text().contains("OK", Qt::CaseInsensitive)) return b->click();
  });
  EXPECT_TRUE(app::ensureAdministrator(c.db(), true, nullptr));
  EXPECT_TRUE(data::verifyPassword(
      db::Query(c.db(), "select user_senha from usuario where user_login = 'ADMIN'").scalar().trimmed(), "adm1n"));
}

namespace {
// Whether the process holds the file open (its attachment).
bool holdsOpen(qint64 pid, const QString& file) {
  const QString target = QFileInfo(file).canonicalFilePath();
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    if (fd.symLinkTarget() == target) return true;
  return false;
}
}  // namespace

// The real client on an embedded database, at its login window, ends within two seconds of
// SIGTERM or SIGINT, leaving the database closed for the next program.
TEST(ClientStart, TheClientProgramEndsOnSigtermAndSigintAtItsLoginWindow) {
  for (const int sig : {SIGTERM, SIGINT}) {
    TempDir dir;
    const QString database = dir.path("zepo.fdb");
    ASSERT_TRUE(QFile::copy(templateDatabase(), database));
    QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
      db::Database db;
      db::ConnectionParams p;
      p.database = database;
      db.attach(p);
      data::addAccount(db, {"ADMIN", 0, "Administrador"}, "adm1n");
    }
    {
      QSettings ini(dir.path("zepo.ini"), QSettings::IniFormat);
      ini.setValue("Conexao/Principal", database);
    }
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZEPO_CONFIG", dir.path("zepo.ini"));
    env.insert("ZEPO_DATA_DIR", dir.path("dados"));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    struct Reaper {  // a client left running by a failed step is ended
      QProcess& p;
      ~Reaper() {
        if (p.state() == QProcess::NotRunning) return;
        p.kill();
        p.waitForFinished(5000);
      }
    } reaper{client};
    client.start(ZEPO_CLIENT, {});
    ASSERT_TRUE(client.waitForStarted(10000));
    // Attached, then at its login window.
    QElapsedTimer up;
    up.start();
    while (!holdsOpen(client.processId(), database) && up.elapsed() < 30000) QTest::qWait(50);
    ASSERT_TRUE(holdsOpen(client.processId(), database)) << "the client never opened its database";
    QTest::qWait(1500);
    ASSERT_EQ(client.state(), QProcess::Running);

    QElapsedTimer t;
    t.start();
    ::kill(pid_t(client.processId()), sig);
    const bool ended = client.waitForFinished(5000);
    const qint64 took = t.elapsed();
    if (!ended) {
      client.kill();
      client.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "signal " << sig << ": the client did not end";
    EXPECT_LT(took, 2000) << "signal " << sig;
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit) << "signal " << sig;
    EXPECT_EQ(client.exitCode(), 0) << "signal " << sig;
    // Closed: another program opens it at once.
    db::Database after;
    db::ConnectionParams p;
    p.database = database;
    EXPECT_NO_THROW(after.attach(p));
  }
}

// Last of the program: once the signal has ended the event loops, no dialog runs again.
TEST(ClientStart, SigtermEndsTheSessionAndClosesTheClient) {
  ClientOnScratch c;
  data::addAccount(c.db(), {"ANA", 2, "Ana"}, "senha1");
  shell::MainWindow main(*c.connections, c.session);
  app::closeOnSignals(&main);
  shell::LoginWindow login(*c.connections, c.session, &main);
  main.setLoginWindow(&login);
  main.show();
  login.show();
  QTest::keyClicks(login.accountField(), "ana");
  QTest::keyClicks(login.passwordField(), "senha1");
  QTest::mouseClick(login.okButton(), Qt::LeftButton);
  ASSERT_EQ(c.session.loginUsuario, "ANA");
  ASSERT_EQ(db::Query(c.db(), "select user_acess from usuario where user_login = 'ANA'").scalar().toInt(), 1);

  ::raise(SIGTERM);
  QElapsedTimer t;
  t.start();
  while (main.isVisible() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(main.isVisible());
  EXPECT_FALSE(c.db().isAttached());
  db::Database check;
  check.attach(c.scratch.params);
  auto row = db::Query(check, "select user_acess, user_dtlog from usuario where user_login = 'ANA'").first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].toInt(), 0);
  EXPECT_TRUE((*row)[1].isNull());
}

