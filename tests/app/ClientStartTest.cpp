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

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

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
