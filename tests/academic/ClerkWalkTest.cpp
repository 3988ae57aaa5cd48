// A centre's secretariat (level 3) walks the client as a new clerk does: logs in, opens screens
// from the menu, types, presses the buttons, clicks "...", picks in the browses and answers the
// dialogs. What it may not do is refused with the system's words and leaves the data as it was.
#include "ReferenceDriving.h"
#include "academic/classes/ClassStore.h"
#include "academic/classes/IntakeClassScreen.h"
#include "app/Screens.h"
#include "data/Accounts.h"
#include "db/Query.h"
#include "shell/screens/LoginWindow.h"
#include "shell/screens/MainWindow.h"
#include "shell/screens/PasswordDialog.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace reference_driving;
using State = ui::MaintenanceScreen::State;

namespace {

// Answers the next message, question or error dialogs in turn, each with its button ("&Sim",
// "&Não", "OK"), and records their texts. The screens, modal as well, are never touched.
struct Answers {
  QStringList texts;
  QStringList pending;
  void give(QObject* scope, const QStringList& buttons) {
    pending = buttons;
    poll(scope);
  }
  void poll(QObject* scope) {
    if (pending.isEmpty()) return;
    QTimer::singleShot(5, scope, [this, scope] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        pending.removeFirst();
        box->accept();
        return poll(scope);
      }
      if (auto* frase = w ? w->findChild<QLabel*>("Frase") : nullptr) {
        texts << frase->text();
        const QString wanted = pending.takeFirst();
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == wanted || b->text() == "OK") {
            b->click();
            break;
          }
      }
      poll(scope);
    });
  }
};

// Two centres with a master's course each; the secretariat belongs to the first. A student of
// the first course is Brazilian; the first course has an intake class that started 10/03/2021,
// the second one a class of its own.
struct ClerkWalk : ::testing::Test {
  ClientOnScratch c;
  std::unique_ptr<shell::MainWindow> main;
  std::unique_ptr<shell::LoginWindow> login;

  void SetUp() override {
    app::registerAllScreens();
    db::Database& db = c.db();
    for (const char* cent : {"01", "02"}) {
      const QString cc = cent, dep = cc + "01", course = cc + "200001";
      exec(db, "insert into centro (cent_cod, cent_sigla, cent_nome) values ('" + cc + "', 'C" + cc +
                   "', 'CENTRO " + cc + "')");
      exec(db, "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('" + cc + "', '" + dep +
                   "', 'D" + dep + "', 'DEPTO " + dep + "')");
      exec(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
               "values ('" + course + "', 'CURSO " + course + "', '" + cc + "', '" + dep + "', '2', '1', '000000000')");
      exec(db, "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_sit, cra_ano, cra_semestre) "
               "values ('" + course + "', '01', 'AREA 01', 'S', 2020, 1)");
      exec(db, "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini) values ('" + course +
                   "', '" + dep + "', 2020, 1)");
      academic::classes::insertClass(db, c.session,
                                     {{"TUR_CURSO", course}, {"TUR_ANO", 2021}, {"TUR_SEM", 1},
                                      {"TUR_ESTANOCUR", 2020}, {"TUR_ESTSEMCUR", 1}, {"TUR_SIT", "01"},
                                      {"TUR_DTINI", QDate(2021, 3, 10)}});
    }
    exec(db, "insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_curso, acd_nac, acd_rgpais, "
             "acd_uf, acd_rgesp, acd_rgexp) values ('2021101200001001', 'ANA', '01', '2', '01200001', 'BRA', "
             "'000', '00', '000', '0000')");
    data::addAccount(db, {"SECRET", 3, "SECRETARIA DO CENTRO 01"}, "secr1");
    exec(db, "update usuario set user_centro = '01', user_depto = '0101', user_nivcurso = '2' "
             "where user_login = 'SECRET'");
    for (const char* program : {"TABPAISES01", "CADTURMA"}) grant(program);
    exec(db, "delete from log");
    exec(db, "delete from atualiza");

    main = std::make_unique<shell::MainWindow>(*c.connections, c.session);
    login = std::make_unique<shell::LoginWindow>(*c.connections, c.session, main.get());
    main->setLoginWindow(login.get());
  }
  void TearDown() override {
    login.reset();  // a child of the main window: goes first
    main.reset();
  }

  void grant(const QString& program) {
    db::Database& db = c.db();
    int cod = db::Query(db, "select min(oper_cod) from operacao where upper(oper_programa) = :p")
                  .bind("p", program).scalar().toInt();
    if (!cod) {
      cod = db::Query(db, "select coalesce(max(oper_cod), 0) + 1 from operacao").scalar().toInt();
      db::Query(db, "insert into operacao (oper_cod, oper_desc, oper_programa, oper_niveluser, oper_interior) "
                    "values (:c, 'teste', :p, 3, 'N')").bind("c", cod).bind("p", program).exec();
    }
    db::Query(db, "insert into rotina (rot_cod, rot_usuario) values (:c, 'SECRET')").bind("c", cod).exec();
  }

  // The login box as the clerk uses it: account, Enter, password, Enter.
  void logIn(const QString& account, const QString& password) {
    login->show();
    QApplication::setActiveWindow(login.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(login.get()));
    login->accountField()->clear();
    login->passwordField()->clear();
    QTest::keyClicks(login->accountField(), account);
    QTest::keyClick(login->accountField(), Qt::Key_Return);
    QTest::keyClicks(login->passwordField(), password);
    QTest::keyClick(login->passwordField(), Qt::Key_Return);
  }

  void activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }

  // Opens the menu entry and runs `drive` on the screen it opens; the screen is left with "&Sair".
  template <class T>
  void onScreen(const QString& entry, std::function<void(T*)> drive) {
    ASSERT_TRUE(main->entryAction(entry)->isEnabled()) << entry.toStdString();
    bool opened = false;
    whenOpen<T>([&](T* s) {
      opened = true;
      activate(s);
      drive(s);
      if (s->button("&Sair")->isEnabled()) s->button("&Sair")->click();
      if (s->isVisible()) {  // a step failed half-way: the walk goes on without this screen
        ADD_FAILURE() << "the screen was left in the middle of an edit";
        s->done(QDialog::Rejected);
      }
    });
    main->choose(entry);
    ASSERT_TRUE(opened) << entry.toStdString();
  }

  // "C&onsultar" (or a "...") opens a browse: the clerk searches from `filter` when given,
  // checks what is listed and picks the row with Enter.
  void pickInBrowse(QWidget* over, QPushButton* opener, const QString& filter, const QString& typed,
                    const QString& column, const QStringList& listed) {
    bool picked = false;
    whenOpen<ui::BrowseScreen>([&](ui::BrowseScreen* b) {
      if (!filter.isEmpty()) {
        type(b->filterEdit(filter), typed);
        press(b->filterEdit(filter), Qt::Key_Return);
      }
      QStringList rows;
      for (int i = 0; i < b->model()->loadedRows(); ++i) rows << b->model()->rowAt(i)[column].trimmed();
      EXPECT_EQ(rows, listed);
      picked = true;
      press(b->grid(), Qt::Key_Return);
      if (b->isVisible()) b->reject();
    }, over);
    opener->click();
    EXPECT_TRUE(picked);
  }

  QDate storedStart(const QString& course) {
    return db::Query(c.db(), "select tur_dtini from turma_curso where tur_curso = :c and tur_ano = 2021")
        .bind("c", course).scalar().date();
  }
};
}  // namespace

TEST_F(ClerkWalk, SecretariatIsRefusedWhatBreaksDataAndChangesItsOwnPassword) {
  db::Database& db = c.db();
  logIn("SECRET", "secr1");
  ASSERT_EQ(c.session.loginUsuario, "SECRET");
  ASSERT_EQ(c.session.nivelUsuario, 3);
  Answers answers;

  // 1. The country every student uses cannot be removed.
  onScreen<ui::MaintenanceScreen>("TABPAISES01", [&](ui::MaintenanceScreen* s) {
    pickInBrowse(s, s->button("C&onsultar"), "nome", "brasil", "PAIS_SIGLA", {"BRA"});
    ASSERT_EQ(s->fieldText("PAIS_SIGLA"), "BRA");
    answers.give(s, {"&Sim", "OK"});
    s->button("E&xcluir")->click();
    ASSERT_EQ(answers.texts.size(), 2);
    EXPECT_EQ(answers.texts[1], "Não é possível excluir: o registro está sendo usado em outro cadastro!");
    EXPECT_EQ(s->fieldText("PAIS_SIGLA"), "BRA");
  });
  EXPECT_EQ(count(db, "select count(*) from pais where pais_sigla = 'BRA'"), 1);
  EXPECT_EQ(count(db, "select count(*) from academic where acd_nac = 'BRA'"), 1);

  onScreen<academic::classes::IntakeClassScreen>("CadTurma", [&](academic::classes::IntakeClassScreen* s) {
    // 2. An impossible start date is refused on save; what was typed stays, the stored date too.
    pickInBrowse(s, s->button("C&onsultar"), {}, {}, "TUR_CURSO", {"01200001"});  // the own centre's only
    ASSERT_EQ(s->fieldText("TUR_CURSO"), "01200001");
    s->button("&Editar")->click();
    ASSERT_EQ(s->state(), State::Edit);
    auto* start = s->fieldWidget("TUR_DTINI")->findChild<QLineEdit*>();
    start->setFocus();
    start->clear();
    start->setCursorPosition(0);
    QTest::keyClicks(start, "31022024");
    answers.texts.clear();
    answers.give(s, {"OK"});
    s->button("&Gravar")->click();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], "Data inválida!");
    EXPECT_EQ(s->state(), State::Edit);
    EXPECT_EQ(start->text(), "31/02/2024");
    EXPECT_EQ(storedStart("01200001"), QDate(2021, 3, 10));

    // 4. Escape in the middle of the edit asks; "Não" keeps editing with what was typed.
    answers.texts.clear();
    answers.give(s, {"&Não"});
    QTest::keyClick(start, Qt::Key_Escape);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], "Deseja cancelar as alterações?");
    EXPECT_EQ(s->state(), State::Edit);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(start->text(), "31/02/2024");
    s->button("&Cancelar")->click();  // then cancels cleanly
    EXPECT_EQ(s->state(), State::Browse);
    EXPECT_EQ(start->text(), "10/03/2021");
    EXPECT_EQ(storedStart("01200001"), QDate(2021, 3, 10));

    // 3. On a new class the course "..." lists the own centre's course only; another centre's
    // course typed in is refused at once, and nothing is written.
    s->button("&Novo")->click();
    ASSERT_EQ(s->state(), State::Insert);
    pickInBrowse(s, s->dotsButton("TUR_CURSO"), "nome1", "curso", "CUR_COD", {"01200001"});
    EXPECT_EQ(s->fieldText("TUR_CURSO"), "01200001");
    activate(s);
    auto* course = s->fieldWidget("TUR_CURSO")->findChild<QLineEdit*>();
    course->setFocus();
    course->clear();
    QTest::keyClicks(course, "02200001");
    EXPECT_TRUE(s->nameLabel("TUR_CURSO")->text().startsWith("CURSO 02200001"));  // the name follows at once
    answers.texts.clear();
    answers.give(s, {"OK"});
    QTest::keyClick(course, Qt::Key_Return);
    ASSERT_EQ(answers.texts.size(), 1);
    const QString outside = "O curso 02200001 existe, mas não está entre os cursos deste usuário!";
    EXPECT_EQ(answers.texts[0], outside);
    EXPECT_EQ(s->fieldText("TUR_CURSO"), "02200001");  // kept to be corrected
    answers.texts.clear();
    answers.give(s, {"OK"});
    s->button("&Gravar")->click();  // nor can it be saved
    ASSERT_GE(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], outside);
    EXPECT_EQ(s->state(), State::Insert);
    s->button("&Cancelar")->click();
    EXPECT_EQ(s->state(), State::Browse);
  });
  EXPECT_EQ(count(db, "select count(*) from turma_curso"), 2);
  EXPECT_EQ(count(db, "select count(*) from turma_curso where tur_curso = '02200001' and tur_ano = 2021"), 1);
  EXPECT_EQ(count(db, "select count(*) from log"), 0);       // nothing removed, changed or added
  EXPECT_EQ(count(db, "select count(*) from atualiza"), 0);  // nor queued for the campuses

  // 5. "Trocar Senha", then a new login with the new password (the old one is refused).
  ASSERT_TRUE(main->entryAction("rocarSenha1")->isEnabled());
  bool changed = false;
  answers.texts.clear();
  whenOpen<QDialog>([&](QDialog* w) {
    auto* d = dynamic_cast<shell::PasswordDialog*>(w);
    if (!d) {
      ADD_FAILURE() << "not the password dialog";
      return w->reject();
    }
    activate(d);
    QTest::keyClicks(d->currentField(), "secr1");
    QTest::keyClicks(d->newField(), "nova22");
    QTest::keyClicks(d->confirmationField(), "nova22");
    answers.give(d, {"OK"});
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    changed = true;
  });
  main->choose("rocarSenha1");
  ASSERT_TRUE(changed);
  ASSERT_EQ(answers.texts.size(), 1);
  EXPECT_EQ(answers.texts[0], "Senha alterada com sucesso!");
  EXPECT_EQ(count(db, "select count(*) from log where log_tabela = 'Usuario' and log_chave = 'SECRET' "
                      "and coalesce(log_obs, '') not containing 'nova22' and coalesce(log_obs, '') not containing 'secr1'"), 1);

  main->endSessionWithoutLoginWindow();
  c.session.loginUsuario.clear();
  answers.texts.clear();
  answers.give(login.get(), {"OK"});
  logIn("SECRET", "secr1");
  ASSERT_EQ(answers.texts.size(), 1);
  EXPECT_EQ(answers.texts[0], "senha não corresponde!");
  EXPECT_TRUE(c.session.loginUsuario.isEmpty());
  logIn("SECRET", "nova22");
  EXPECT_EQ(c.session.loginUsuario, "SECRET");
  EXPECT_TRUE(main->entryAction("CadTurma")->isEnabled());
}
