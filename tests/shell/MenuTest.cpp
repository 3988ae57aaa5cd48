// Menu enabling rules, and the main window driven offscreen.
#include "shell/MenuTree.h"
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
#include <QTimer>

using namespace shell;

namespace {
QApplication* app() {
  static int argc = 1;
  static char name[] = "shell_test";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return a;
}

// Closes the next modal dialog that appears and records its text.
struct DialogCatcher {
  QStringList texts;
  void arm(bool pressYes = true) {
    QTimer::singleShot(0, [this, pressYes] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return arm(pressYes);
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        box->accept();
        return;
      }
      if (auto* frase = w->findChild<QLabel*>("Frase")) texts << frase->text();
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == (pressYes ? "&Sim" : "&Não") || b->text() == "OK") return b->click();
      static_cast<QDialog*>(w)->accept();
    });
  }
};
}  // namespace

TEST(MenuRules, EveryEntryHasAUniqueNameAndElevenTopMenus) {
  QSet<QString> names;
  for (const auto& e : menuEntries()) EXPECT_FALSE(names.contains(e.name)) << e.name, names.insert(e.name);
  EXPECT_EQ(topMenus().size(), 11);
}

TEST(MenuRules, LevelTwoWithoutOperationsGetsOnlyWhatEveryoneHas) {
  const QSet<QString> on = enabledEntries(2, {});
  for (const char* n : {"CONALN01", "Log1", "Granderea1", "FincConMens", "FincRelRecPrev", "AcessarInternet1",
                        "EnviarEmail", "AtualizarSistema", "UserSessao"})
    EXPECT_TRUE(on.contains(n)) << n;
  for (const char* n : {"CADCRSE01", "TABOPER01", "Ajuda2", "Sobre1", "InterNot", "UserUsuario", "FincMens"})
    EXPECT_FALSE(on.contains(n)) << n;
}

TEST(MenuRules, OperationsMatchTheUpperCasedEntryNameExactly) {
  EXPECT_FALSE(enabledEntries(2, {"cadcrse01"}).contains("CADCRSE01"));
  EXPECT_TRUE(enabledEntries(3, {"CADCRSE01"}).contains("CADCRSE01"));
  EXPECT_TRUE(enabledEntries(4, {"CADTURMA"}).contains("CadTurma"));  // mixed-case entry names
  const QSet<QString> all = enabledEntries(1, {});
  EXPECT_TRUE(all.contains("TABOPER01"));
  EXPECT_TRUE(all.contains("Corrigirdesaparecimentodedisciplinanohistorico1"));
}

class MainWindowTest : public ShellFixture {
protected:
  void SetUp() override {
    app();
    ShellFixture::SetUp();
    main = std::make_unique<MainWindow>(*connections, session);
    login = std::make_unique<LoginWindow>(*connections, session, main.get());
    main->setLoginWindow(login.get());
  }
  void TearDown() override {
    login.reset();  // a child of the main window: goes first
    main.reset();
  }
  bool logIn(const QString& account, const QString& password) {
    login->accountField()->setText(account);
    login->passwordField()->setText(password);
    return login->tryLogin();
  }
  bool on(const QString& name) { return main->entryAction(name)->isEnabled(); }
  std::unique_ptr<MainWindow> main;
  std::unique_ptr<LoginWindow> login;
  DialogCatcher dialogs;
};

TEST_F(MainWindowTest, LoginEnablesByLevelAndPermission) {
  EXPECT_FALSE(on("Tabelas"));  // nothing before a login
  EXPECT_FALSE(on("Consulta1"));

  grant("DAVEN", "CADCRSE01");
  grant("DAVEN", "CADCRS01");
  login->accountField()->setText("daven");
  EXPECT_EQ(login->accountField()->text(), "DAVEN");  // the field only produces upper case
  ASSERT_TRUE(logIn("DAVEN", "daven1"));
  EXPECT_TRUE(main->windowTitle().endsWith("06"));
  EXPECT_TRUE(on("Tabelas"));
  EXPECT_TRUE(on("CADCRSE01"));
  EXPECT_FALSE(on("CADCRSMD01"));
  EXPECT_TRUE(on("CONALN01"));
  EXPECT_FALSE(on("Sobre1"));
  EXPECT_TRUE(on("UserSessao"));
}

TEST_F(MainWindowTest, GrantedPermissionEnablesItsEntryAtTheNextLogin) {
  ASSERT_TRUE(logIn("DAVEN", "daven1"));
  EXPECT_FALSE(on("CadTurma"));
  grant("DAVEN", "CADTURMA");
  main->endSessionWithoutLoginWindow();
  ASSERT_TRUE(logIn("DAVEN", "daven1"));
  EXPECT_TRUE(on("CadTurma"));
}

TEST_F(MainWindowTest, BrowseFlagAndRefusalsOfTheMenu) {
  int opened = 0;
  bool flagSeen = false;
  ui::ScreenRegistry::instance().add("TFrmConCur", [&](const ui::OpenContext& c) { ++opened; flagSeen = c.session.modoConsulta; });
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
  try {
    main->choose("FincElemDesp");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Rotina não disponível");
  }
  dialogs.arm();
  main->choose("AltAnoSemMat");
  EXPECT_EQ(dialogs.texts.value(0), "Acesso Negado!");
  dialogs.arm();
  main->choose("CONDSC01");  // a screen not built yet
  EXPECT_EQ(dialogs.texts.value(1), ui::kNotAvailable);
}

TEST_F(MainWindowTest, OperationsEntryOpensOnlyForTheSystemAdministrator) {
  int opened = 0;
  ui::ScreenRegistry::instance().add("TFrmCadOper", [&](const ui::OpenContext&) { ++opened; });
  ASSERT_TRUE(logIn("CHEFE", "chefe1"));
  EXPECT_TRUE(on("TABOPER01"));
  main->choose("TABOPER01");
  EXPECT_EQ(opened, 0);
  main->endSessionWithoutLoginWindow();
  ASSERT_TRUE(logIn("ROOT", "raiz1"));
  main->choose("TABOPER01");
  EXPECT_EQ(opened, 1);
  dialogs.arm();
  main->choose("UserBancodados");
  EXPECT_EQ(dialogs.texts.value(0), scratch.params.database);
}

TEST_F(MainWindowTest, ExitAsksAndClearsTheMark) {
  ASSERT_TRUE(logIn("CHEFE", "chefe1"));
  dialogs.arm(false);
  main->choose("Sair1");
  EXPECT_EQ(dialogs.texts.value(0), "Confirma o encerramento ?");
  EXPECT_EQ(account("CHEFE")["USER_ACESS"].toInt(), 1);  // "N": nothing happens
  dialogs.arm(true);
  main->choose("Sair1");
  EXPECT_FALSE(connections->main().isAttached());
  connections->openMain();
  EXPECT_EQ(account("CHEFE")["USER_ACESS"].toInt(), 0);
  EXPECT_TRUE(account("CHEFE")["USER_DTLOG"].isNull());
}

TEST(Dialogs, WidthsAndAnswers) {
  app();
  ui::MessageDialog shortText("Dois termos");
  EXPECT_EQ(shortText.width(), 250);
  ui::MessageDialog longText(QString("Um texto bem mais longo que cento e oitenta pixels de largura"));
  const int textWidth = longText.findChild<QLabel*>("Frase")->width();
  ASSERT_GT(textWidth, 180);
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
  QTimer::singleShot(0, [&] { q3.reject(); });  // Esc
  q3.exec();
  EXPECT_EQ(q3.answer(), "N");
}
