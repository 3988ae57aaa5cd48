// Menu enabling rules, and the main window driven offscreen.
#include "shell/MenuTree.h"
#include "shell/PasswordChange.h"
#include "shell/screens/AboutDialog.h"
#include "shell/screens/PasswordDialog.h"
#include "shell/ShellScreens.h"
#include "data/ErrorTexts.h"
#include "data/Password.h"
#include "ui/Application.h"
#include "ui/ScreenRegistry.h"
#include "shell/screens/LoginWindow.h"
#include "shell/screens/MainWindow.h"
#include "ui/Dialogs.h"
#include "ShellFixture.h"

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QCalendarWidget>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace shell;

namespace {
// One QApplication, created on the first call and never deleted, serves every test. argc and argv
// are static because QApplication keeps references to them for its whole lifetime.
QApplication* app() {
  static int argc = 1;
  static char name[] = "shell_test";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return a;
}

// Closes the next modal dialog that appears and records its text.
struct DialogCatcher {
  // The texts are stored in the order the dialogs appeared, and tests read them by index. They are
  // never cleared between arms.
  QStringList texts;
  void arm(bool pressYes = true) {
    // A zero-delay timer runs only once the event loop turns, which here is inside the modal
    // dialog's own exec.
    QTimer::singleShot(0, [this, pressYes] {
      QWidget* w = QApplication::activeModalWidget();
      // No modal window yet: the catcher re-arms and looks again on the next pass of the loop.
      if (!w) return arm(pressYes);
      // A QMessageBox is always accepted, whatever pressYes says; only its text is recorded.
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        box->accept();
        return;
      }
      // The application's own dialogs keep their text in a label named Frase.
      if (auto* frase = w->findChild<QLabel*>("Frase")) texts << frase->text();
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == (pressYes ? "&Sim" : "&Não") || b->text() == "OK") return b->click();
      // Used only when no matching button is found.
      static_cast<QDialog*>(w)->accept();
    });
  }
};

// Runs `step` on each modal window as it appears, up to `count` windows, then stops looking.
struct ModalSteps {
  std::vector<std::function<void(QWidget*)>> steps;
  size_t next = 0;
  QPointer<QWidget> last;
  // Shared with every pending timer, so a timer that fires after the ModalSteps is gone sees false
  // and does not touch this.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  ~ModalSteps() { *alive = false; }
  void start() {
    // The lambda holds its own copy of alive; this is only used after checking it.
    QTimer::singleShot(5, [this, alive = alive] {
      // Looking stops once every step has run.
      if (!*alive || next >= steps.size()) return;
      QWidget* w = QApplication::activeModalWidget();
      // The next look is scheduled before the step runs, because a step's click can start a nested
      // exec that blocks until the next window is handled.
      start();  // keeps looking while this step's own clicks open the next window
      // last keeps the same window from being handed to two steps while it stays modal.
      if (w && w != last) {
        last = w;
        steps[next++](w);
      }
    });
  }
};
// Clicks the first button with exactly this caption; if there is none, the test fails without
// stopping.
void pressButton(QWidget* w, const QString& caption) {
  for (auto* b : w->findChildren<QPushButton*>())
    if (b->text() == caption) return b->click();
  ADD_FAILURE() << "no button " << caption.toStdString();
}
}  // namespace

TEST(MenuRules, EveryEntryHasAUniqueNameAndElevenTopMenus) {
  QSet<QString> names;
  // The comma operator checks for a duplicate first and then inserts the name.
  for (const auto& e : menuEntries()) EXPECT_FALSE(names.contains(e.name)) << e.name, names.insert(e.name);
  EXPECT_EQ(topMenus().size(), 11);
}

TEST(MenuRules, LevelTwoWithoutOperationsGetsOnlyWhatEveryoneHas) {
  // Level 2 with an empty list of operations.
  const QSet<QString> on = enabledEntries(2, {});
  for (const char* n : {"CONALN01", "Log1", "Granderea1", "FincConMens", "FincRelRecPrev", "AcessarInternet1",
                        "EnviarEmail", "AtualizarSistema", "UserSessao", "rocarSenha1"})
    EXPECT_TRUE(on.contains(n)) << n;
  for (const char* n : {"CADCRSE01", "TABOPER01", "Ajuda2", "Sobre1", "InterNot", "UserUsuario", "FincMens"})
    EXPECT_FALSE(on.contains(n)) << n;
}

TEST(MenuRules, OperationsMatchTheUpperCasedEntryNameExactly) {
  // A lower-case operation does not enable the entry: matching is exact against the upper-cased
  // entry name.
  EXPECT_FALSE(enabledEntries(2, {"cadcrse01"}).contains("CADCRSE01"));
  EXPECT_TRUE(enabledEntries(3, {"CADCRSE01"}).contains("CADCRSE01"));
  // CADTURMA enables CadTurma because the entry name is upper-cased before it is compared.
  EXPECT_TRUE(enabledEntries(4, {"CADTURMA"}).contains("CadTurma"));  // mixed-case entry names
  // Level 1 gets these entries without any operation granted.
  const QSet<QString> all = enabledEntries(1, {});
  EXPECT_TRUE(all.contains("TABOPER01"));
  EXPECT_TRUE(all.contains("Corrigirdesaparecimentodedisciplinanohistorico1"));
}

class MainWindowTest : public ShellFixture {
protected:
  // The QApplication must exist before the fixture and the windows create anything.
  void SetUp() override {
    app();
    ShellFixture::SetUp();
    main = std::make_unique<MainWindow>(*connections, session);
    login = std::make_unique<LoginWindow>(*connections, session, main.get());
    main->setLoginWindow(login.get());
  }
  void TearDown() override {
    // If the main window were reset first, it would delete its child and the login pointer would
    // then delete it a second time.
    login.reset();  // a child of the main window: goes first
    main.reset();
  }
  bool logIn(const QString& account, const QString& password) {
    login->accountField()->setText(account);
    login->passwordField()->setText(password);
    // Returns whether the login window accepted the login.
    return login->tryLogin();
  }
  bool on(const QString& name) { return main->entryAction(name)->isEnabled(); }
  std::unique_ptr<MainWindow> main;
  std::unique_ptr<LoginWindow> login;
  DialogCatcher dialogs;
};

TEST_F(MainWindowTest, EnterInTheAccountMovesToThePasswordAndLogsInFromThere) {
  login->show();
  login->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
  bool boxShown = false;
  // Any modal box that opens in the first 300 ms is noted and closed, so a stray refusal cannot
  // block the test.
  QTimer::singleShot(300, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) boxShown = true, w->close();
  });
  QTest::keyClicks(login->accountField(), "secret");
  // Return in the account field only moves the focus; it does not try a login.
  QTest::keyClick(login->accountField(), Qt::Key_Return);
  EXPECT_FALSE(boxShown);  // no login was tried with an empty password
  EXPECT_EQ(login->focusWidget(), login->passwordField());
  EXPECT_TRUE(session.loginUsuario.isEmpty());
  QTest::keyClicks(login->passwordField(), "secr1");
  QTest::keyClick(login->passwordField(), Qt::Key_Return);
  EXPECT_EQ(session.loginUsuario, "SECRET");
  QTest::qWait(350);  // the watch above has run
  EXPECT_FALSE(boxShown);
}

TEST_F(MainWindowTest, StatusBarSessionEndAndTheWindowsCloseButton) {
  ASSERT_TRUE(logIn("SECRET", "secr1"));
  const QString status = main->statusText();
  // The expected text is built from the account's trimmed name, level 3 and the session date.
  EXPECT_EQ(status, sessionStatusText("SECRET", account("SECRET")["USER_NOME"].trimmed(), 3, session.dataSessao));
  EXPECT_TRUE(status.contains("3 - Secretarias")) << status.toStdString();
  EXPECT_TRUE(status.contains(session.dataSessao.toString("dd/MM/yyyy")));

  // after "Encerrar Sessão" nothing behind the login box can be opened
  main->endSessionWithoutLoginWindow();
  // With the session ended, every top menu is disabled.
  for (const QString& top : topMenus()) EXPECT_FALSE(on(top)) << top.toStdString();
  EXPECT_TRUE(main->statusText().isEmpty());
  ASSERT_TRUE(logIn("SECRET", "secr1"));

  // the close button asks like "&Sair"; "Não" keeps the program open
  dialogs.arm(false);
  EXPECT_FALSE(main->close());
  EXPECT_EQ(dialogs.texts.value(0), "Confirma o encerramento ?");
  EXPECT_TRUE(connections->main().isAttached());

  // with a screen open the main window is not closed under it, and nothing is asked
  QDialog screen(main.get());
  // Starts true, so the check fails if the timer never runs.
  bool closedUnder = true;
  // Runs inside the screen's exec: the close is attempted while the screen is still open, then the
  // screen is dismissed.
  QTimer::singleShot(0, [&] {
    closedUnder = main->close();
    screen.reject();
  });
  screen.exec();
  EXPECT_FALSE(closedUnder);
  // Still one text: closing with a screen open asked nothing.
  EXPECT_EQ(dialogs.texts.size(), 1);

  dialogs.arm(true);
  // With Sim the program closes and the main database is detached; it is reopened only to read the
  // cleared mark.
  EXPECT_TRUE(main->close());
  EXPECT_FALSE(connections->main().isAttached());
  connections->openMain();
  EXPECT_EQ(account("SECRET")["USER_ACESS"].toInt(), 0);
}

// A secretariat changes its own password through "Trocar Senha" and logs in again with it; the
// change log records the change without the password.
TEST_F(MainWindowTest, ChangeOwnPasswordAndLogInWithIt) {
  ASSERT_TRUE(logIn("SECRET", "secr1"));
  ASSERT_TRUE(on("rocarSenha1"));
  ModalSteps steps;
  QString notice;
  // The password dialog comes first, then the notice that the change was made.
  steps.steps = {
      [](QWidget* w) {
        auto* d = dynamic_cast<PasswordDialog*>(w);
        ASSERT_TRUE(d);
        QTest::keyClicks(d->currentField(), "secr1");
        // The new field drops characters it does not accept, so nova-22 arrives as nova22 and
        // matches the confirmation.
        QTest::keyClicks(d->newField(), "nova-22");  // the dash cannot be typed
        QTest::keyClicks(d->confirmationField(), "nova22");
        EXPECT_EQ(d->newField()->text(), "nova22");
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
      },
      [&](QWidget* w) {
        if (auto* f = w->findChild<QLabel*>("Frase")) notice = f->text();
        pressButton(w, "OK");
      }};
  steps.start();
  // choose blocks in the dialog's exec; the steps run from their timers meanwhile.
  main->choose("rocarSenha1");
  EXPECT_EQ(notice, kPasswordChanged);
  auto log = db::Query(connections->main(), "select * from log where log_tabela = 'Usuario'").first();
  ASSERT_TRUE(log);
  EXPECT_EQ((*log)["LOG_CHAVE"].trimmed(), "SECRET");
  EXPECT_FALSE((*log)["LOG_OBS"].text().contains("nova22"));
  EXPECT_FALSE((*log)["LOG_OBS"].text().contains("secr1"));

  main->endSessionWithoutLoginWindow();
  dialogs.arm();
  // The old password is refused with the mismatch message.
  EXPECT_FALSE(logIn("SECRET", "secr1"));
  EXPECT_EQ(dialogs.texts.value(0), "senha não corresponde!");
  EXPECT_TRUE(logIn("SECRET", "nova22"));

  // refusals, in their order; the password stays as it was
  struct Case {
    const char *current, *fresh, *again, *message;
  } cases[] = {
      {"errada", "abc1", "abc1", "Senha atual não corresponde!"},
      {"", "abc1", "abc1", "Senha atual não corresponde!"},
      {"nova22", "", "", "Senha deve ser preenchida!"},
      {"nova22", "ab-1", "ab-1", "A senha deve ter de 1 a 8 letras ou dígitos!"},
      {"nova22", "abc1", "abc2", "Senha Incompatível !"},
  };
  // The order of the checks: the current password first (even when the new pair is valid), then an
  // empty new one, then its format, then the confirmation.
  for (const Case& c : cases) {
    try {
      changeOwnPassword(connections->main(), session, c.current, c.fresh, c.again);
      ADD_FAILURE() << c.message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // None of the refused changes touched the stored password.
  EXPECT_TRUE(data::verifyPassword(account("SECRET")["USER_SENHA"].trimmed(), "nova22"));
}

TEST_F(MainWindowTest, AboutBoxOpensFromTheHelpMenu) {
  // Registers the screen that Sobre1 opens.
  registerAboutScreen();
  ASSERT_TRUE(logIn("CHEFE", "chefe1"));
  QString title;
  ModalSteps steps;
  steps.steps = {[&](QWidget* w) {
    title = w->windowTitle();
    EXPECT_TRUE(dynamic_cast<AboutDialog*>(w));
    pressButton(w, "&OK");
  }};
  steps.start();
  // CHEFE has Sobre1 enabled, unlike DAVEN in the test below.
  main->choose("Sobre1");
  EXPECT_EQ(title, "Sistema");
}

TEST_F(MainWindowTest, LoginEnablesByLevelAndPermission) {
  EXPECT_FALSE(on("Tabelas"));  // nothing before a login
  EXPECT_FALSE(on("Consulta1"));

  grant("DAVEN", "CADCRSE01");
  grant("DAVEN", "CADCRS01");
  login->accountField()->setText("daven");
  EXPECT_EQ(login->accountField()->text(), "DAVEN");  // the field only produces upper case
  ASSERT_TRUE(logIn("DAVEN", "daven1"));
  // The window title ends with the site code.
  EXPECT_TRUE(main->windowTitle().endsWith("06"));
  EXPECT_TRUE(on("Tabelas"));
  EXPECT_TRUE(on("CADCRSE01"));
  // CADCRSMD01 was not granted, so it stays disabled.
  EXPECT_FALSE(on("CADCRSMD01"));
  EXPECT_TRUE(on("CONALN01"));
  EXPECT_FALSE(on("Sobre1"));
  EXPECT_TRUE(on("UserSessao"));
}

TEST_F(MainWindowTest, GrantedPermissionEnablesItsEntryAtTheNextLogin) {
  ASSERT_TRUE(logIn("DAVEN", "daven1"));
  EXPECT_FALSE(on("CadTurma"));
  grant("DAVEN", "CADTURMA");
  // Permissions are read at login only, so the new grant needs a fresh login.
  main->endSessionWithoutLoginWindow();
  ASSERT_TRUE(logIn("DAVEN", "daven1"));
  EXPECT_TRUE(on("CadTurma"));
}

TEST_F(MainWindowTest, BrowseFlagAndRefusalsOfTheMenu) {
  int opened = 0;
  bool flagSeen = false;
  // Each registered screen counts its openings; TFrmConCur also records the view-only flag it
  // receives.
  ui::ScreenRegistry::instance().add("TFrmConCur", [&](const ui::OpenContext& c) { ++opened; flagSeen = c.viewOnly; });
  ui::ScreenRegistry::instance().add("TFrmConAcd", [&](const ui::OpenContext&) { ++opened; });
  ASSERT_TRUE(logIn("SECRET", "secr1"));

  main->choose("CONCRS01");  // [view]: on while open, off afterwards
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(flagSeen);
  EXPECT_FALSE(session.modoConsulta);
  main->choose("CONALN01");  // [view, left on]
  EXPECT_TRUE(session.modoConsulta);

  // level 3: users' browse refused
  EXPECT_THROW(main->choose("CONUSER01"), std::runtime_error);
  // The check runs only if choose throws; a silent return passes this part.
  try {
    main->choose("FincElemDesp");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Rotina não disponível");
  }
  dialogs.arm();
  main->choose("AltAnoSemMat");
  EXPECT_EQ(dialogs.texts.value(0), "Acesso Negado!");
  dialogs.arm();
  // Index 1, because the catcher keeps the earlier Acesso Negado! text.
  main->choose("CONDSC01");  // a screen not built yet
  EXPECT_EQ(dialogs.texts.value(1), ui::kNotAvailable);
}

TEST_F(MainWindowTest, OperationsEntryOpensOnlyForTheSystemAdministrator) {
  int opened = 0;
  ui::ScreenRegistry::instance().add("TFrmCadOper", [&](const ui::OpenContext&) { ++opened; });
  ASSERT_TRUE(logIn("CHEFE", "chefe1"));
  EXPECT_TRUE(on("TABOPER01"));
  // The entry is enabled for CHEFE, yet choosing it opens nothing; only ROOT opens the screen.
  main->choose("TABOPER01");
  EXPECT_EQ(opened, 0);
  main->endSessionWithoutLoginWindow();
  ASSERT_TRUE(logIn("ROOT", "raiz1"));
  main->choose("TABOPER01");
  EXPECT_EQ(opened, 1);
  dialogs.arm();
  // The box shows the path of the main database.
  main->choose("UserBancodados");
  EXPECT_EQ(dialogs.texts.value(0), scratch.params.database);
}

TEST_F(MainWindowTest, ExitAsksAndClearsTheMark) {
  ASSERT_TRUE(logIn("CHEFE", "chefe1"));
  dialogs.arm(false);
  main->choose("Sair1");
  EXPECT_EQ(dialogs.texts.value(0), "Confirma o encerramento ?");
  // The mark stays set after Não.
  EXPECT_EQ(account("CHEFE")["USER_ACESS"].toInt(), 1);  // "N": nothing happens
  dialogs.arm(true);
  main->choose("Sair1");
  EXPECT_FALSE(connections->main().isAttached());
  connections->openMain();
  // After Sim and the close, the mark and USER_DTLOG are cleared.
  EXPECT_EQ(account("CHEFE")["USER_ACESS"].toInt(), 0);
  EXPECT_TRUE(account("CHEFE")["USER_DTLOG"].isNull());
}

TEST(Dialogs, LineBreaksShowAsLinesAndTitlesAreTheSystems) {
  app();
  // \r\n, a lone \r and \n all become \n.
  EXPECT_EQ(ui::messageText("a\r\nb\rc\nd"), "a\nb\nc\nd");
  ui::MessageDialog one("Uma linha");
  ui::MessageDialog two("Não é possível fazer matrícula pelo ZEPO!\r\nEssa turma está com matrícula liberada na Internet!");
  const QLabel* l1 = one.findChild<QLabel*>("Frase");
  const QLabel* l2 = two.findChild<QLabel*>("Frase");
  // Two lines should be twice one line's height; the 2 pixels allow for rounding.
  EXPECT_GE(l2->height(), 2 * l1->height() - 2);  // two lines, not one
  EXPECT_GT(two.okButton()->y(), l2->geometry().bottom());  // the button is under the text
  ui::MessageDialog four("um\ndois\ntrês\nquatro");  // a long text makes the dialog taller
  EXPECT_GT(four.height(), one.height());
  EXPECT_GT(four.okButton()->y(), four.findChild<QLabel*>("Frase")->geometry().bottom());
  ui::QuestionDialog q("Primeira?\nSegunda?");
  EXPECT_GT(q.yesButton()->y(), q.findChild<QLabel*>("Frase")->geometry().bottom());

  struct Box {
    std::function<void()> show;
    QString title;
  } boxes[] = {{[] { ui::showError("x"); }, "Erro"},
               {[] { ui::plainMessage("x"); }, "Mensagem"},
               {[] { ui::showWarning("x"); }, "Aviso"},
               {[] { ui::showAlert("x"); }, "Alerta"}};
  for (const Box& b : boxes) {
    QString seen, text;
    // The timer is armed before show because show blocks until the box is closed.
    QTimer::singleShot(0, [&] {
      if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        seen = m->windowTitle();
        m->accept();
      }
    });
    b.show();
    EXPECT_EQ(seen, b.title);
  }
}

TEST(Dialogs, PortugueseCalendarAndQtsOwnTexts) {
  app();
  // Returns whether Qt's Portuguese translations were loaded.
  const bool translated = ui::usePortuguese(*app());
  EXPECT_TRUE(translated) << "Qt's pt_BR translations (qt6-translations-l10n) are missing";
  EXPECT_EQ(QLocale().monthName(1), "janeiro");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
  ui::CalendarDialog cal;
  EXPECT_EQ(cal.calendar()->firstDayOfWeek(), Qt::Sunday);
  EXPECT_EQ(cal.calendar()->locale().monthName(3), "março");
  // Puts the default locale back so later tests do not inherit Portuguese.
  QLocale::setDefault(QLocale::c());
}

// Windows may be resized, their grids stretch, and each comes back with its last size.
TEST(Dialogs, WindowsRememberTheirSize) {
  app();
  QTemporaryDir dir;
  QSettings settings(dir.filePath("janelas.ini"), QSettings::IniFormat);
  ui::WindowMemory memory(&settings);
  // Installed on the whole application, so it sees every window's events.
  app()->installEventFilter(&memory);
  {
    QDialog d;
    d.setWindowTitle("Cadastro de Teste");
    d.setFixedSize(300, 200);
    d.show();
    // Showing the dialog lifts the fixed size, so the window can be resized.
    EXPECT_GT(d.maximumWidth(), 300);  // resizable
    d.resize(520, 410);
    d.close();
  }
  {
    QDialog again;
    again.setWindowTitle("Cadastro de Teste");
    again.resize(300, 200);
    again.show();
    // A dialog with the same title comes back with the size of the last one.
    EXPECT_EQ(again.size(), QSize(520, 410));
    again.close();
  }
  ui::MessageDialog box("Texto");  // the message boxes keep their size
  const QSize fixed = box.size();
  box.show();
  // Message boxes keep their fixed size even while the memory is installed.
  EXPECT_EQ(box.maximumSize(), fixed);
  box.close();
  // Removed before memory goes out of scope.
  app()->removeEventFilter(&memory);
}

TEST(Dialogs, WidthsAndAnswers) {
  app();
  ui::MessageDialog shortText("Dois termos");
  // A short text gives the dialog a width of 250.
  EXPECT_EQ(shortText.width(), 250);
  ui::MessageDialog longText(QString("Um texto bem mais longo que cento e oitenta pixels de largura"));
  const int textWidth = longText.findChild<QLabel*>("Frase")->width();
  ASSERT_GT(textWidth, 180);
  // A wider text sets the width to the label's width plus 70.
  EXPECT_EQ(longText.width(), textWidth + 70);

  ui::QuestionDialog q("Confirma?");
  QTimer::singleShot(0, [&] { q.noButton()->click(); });
  q.exec();
  EXPECT_EQ(q.answer(), "N");
  ui::QuestionDialog q2("Confirma?");
  QTimer::singleShot(0, [&] { q2.yesButton()->click(); });
  q2.exec();
  EXPECT_EQ(q2.answer(), "S");
  ui::QuestionDialog q3("Confirma?");
  // A rejected question answers N, the same as the Não button.
  QTimer::singleShot(0, [&] { q3.reject(); });  // Esc
  q3.exec();
  EXPECT_EQ(q3.answer(), "N");
}
