// The maintenance shape driven from the keyboard and the buttons, as a clerk does, on a small
// declared screen over the control table (a code, a required text, a date and a lookup).
#include "db/Error.h"
#include "db/Query.h"
#include "ui/Dialogs.h"
#include "ui/Maintenance.h"
#include "support/GuiHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using State = ui::MaintenanceScreen::State;

namespace {
ui::MaintenanceSpec controlSpec() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmTesteControle";
  m.caption = "Controle";
  m.table = "CONTROLE";
  m.keyColumns = {"CNT_CODIGO"};
  using F = ui::MaintenanceField;
  m.fields = {F{.column = "CNT_CODIGO", .label = "Código", .maxLength = 2, .upper = true},
              F{.column = "CNT_VERSAO", .label = "Versão", .maxLength = 10, .requiredMessage = "Informe a versão!"},
              F{.column = "CNT_BLOQSISTEMA", .label = "Bloqueio", .maxLength = 3, .lookupScreen = "TFrmConNada",
                .lookupColumn = "X"},
              F{.column = "CNT_DTDOCENTE", .label = "Data", .kind = ui::MaintenanceField::Kind::Date}};
  m.navigator = true;
  return m;
}

struct ControlScreen : ClientOnScratch {
  ModalHandler modal;
  ui::OpenContext ctx{*connections, session, nullptr, {}, {}, nullptr};
  std::unique_ptr<ui::MaintenanceScreen> screen;
  ControlScreen() {
    db::Query(db(), "delete from controle").exec();
    for (const char* c : {"01", "02", "03"})
      db::Query(db(), "insert into controle (cnt_codigo, cnt_versao, cnt_dtdocente) values (:c, :v, :d)")
          .bind("c", c)
          .bind("v", QString("V") + c)
          .bind("d", QDate(2021, 3, 10))
          .exec();
    screen = std::make_unique<ui::MaintenanceScreen>(controlSpec(), ctx);
    screen->show();
    activate();
  }
  // The screen is the active window again (a message box took it for a while).
  void activate() {
    QApplication::setActiveWindow(screen.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }
  QLineEdit* edit(const char* column) const {
    QWidget* w = screen->fieldWidget(column);
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e : w->findChild<QLineEdit*>();
  }
  QString stored(const char* column, const char* code) {
    db::Query q(db(), QString("select %1 from controle where cnt_codigo = :c").arg(column));
    q.bind("c", code);
    auto r = q.first();
    return r ? (*r)[0].trimmed() : QStringLiteral("<none>");
  }
  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : screen.get(), Qt::Key(k), m);
  }
};
}  // namespace

// The screen opens on the first row; the navigator walks the rows; a removal shows the next row
// (the one before when the last was removed).
TEST(MaintenanceShape, NavigatorOpensOnFirstRowAndShowsTheNextAfterRemoval) {
  ControlScreen c;
  EXPECT_EQ(c.screen->fieldText("CNT_CODIGO"), "01");
  c.screen->button(">")->click();
  EXPECT_EQ(c.screen->fieldText("CNT_CODIGO"), "02");
  c.modal.answer(true);
  c.screen->button("E&xcluir")->click();
  EXPECT_EQ(c.stored("cnt_versao", "02"), "<none>");
  EXPECT_EQ(c.screen->fieldText("CNT_CODIGO"), "03");
  c.modal.answer(true);
  c.screen->button("E&xcluir")->click();
  EXPECT_EQ(c.screen->fieldText("CNT_CODIGO"), "01");
}

// Enter walks the input fields only: never onto "..." or a command button, and after the last
// field it saves nothing. An Alt-letter of a disabled button is neither pressed nor typed.
TEST(MaintenanceShape, EnterAndAltLettersNeverReachButtons) {
  ControlScreen c;
  c.screen->button("&Novo")->click();
  ASSERT_EQ(QApplication::focusWidget(), c.edit("CNT_CODIGO"));
  QTest::keyClicks(c.edit("CNT_CODIGO"), "09");
  c.key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), c.edit("CNT_VERSAO"));
  QTest::keyClicks(c.edit("CNT_VERSAO"), "V9");
  c.key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), c.edit("CNT_BLOQSISTEMA"));
  c.key(Qt::Key_Return);  // past the lookup's "..."
  EXPECT_EQ(QApplication::focusWidget(), c.edit("CNT_DTDOCENTE"));
  c.key(Qt::Key_Return);  // the last field: nothing is pressed
  EXPECT_FALSE(qobject_cast<QPushButton*>(QApplication::focusWidget()));
  EXPECT_EQ(c.screen->state(), State::Insert);
  EXPECT_EQ(c.stored("cnt_versao", "09"), "<none>");

  c.edit("CNT_VERSAO")->setFocus();
  c.key(Qt::Key_N, Qt::AltModifier);  // "&Novo" is disabled while inserting
  EXPECT_EQ(c.edit("CNT_VERSAO")->text(), "V9");
  EXPECT_EQ(c.screen->state(), State::Insert);
  c.key(Qt::Key_G, Qt::AltModifier);  // "&Gravar" is enabled: it saves
  QTest::qWait(300);                   // a mnemonic clicks once the button is released
  EXPECT_EQ(c.screen->state(), State::Browse);
  EXPECT_EQ(c.stored("cnt_versao", "09"), "V9");
}

// "..." buttons follow the state; the key is typed on insert only.
TEST(MaintenanceShape, LookupsAndKeysFollowTheState) {
  ControlScreen c;
  EXPECT_FALSE(c.screen->dotsButton("CNT_BLOQSISTEMA")->isEnabled());
  EXPECT_FALSE(c.screen->dotsButton("CNT_DTDOCENTE")->isEnabled());
  c.screen->button("&Editar")->click();
  EXPECT_TRUE(c.screen->dotsButton("CNT_BLOQSISTEMA")->isEnabled());
  EXPECT_FALSE(c.screen->fieldWidget("CNT_CODIGO")->isEnabled());
  c.screen->button("&Cancelar")->click();
  c.screen->button("&Novo")->click();
  EXPECT_TRUE(c.screen->fieldWidget("CNT_CODIGO")->isEnabled());
}

// Escape (or the close button) while editing asks first: "Não" keeps the edit and what was typed,
// "Sim" drops it like "&Cancelar" and the screen stays open.
TEST(MaintenanceShape, EscapeAndCloseAskBeforeDroppingAnEdit) {
  ControlScreen c;
  for (bool byClose : {false, true}) {
    c.screen->button("&Editar")->click();
    c.edit("CNT_VERSAO")->setText("MUDADA");
    c.modal.answer(false);
    if (byClose) c.screen->close();
    else c.key(Qt::Key_Escape);
    ASSERT_FALSE(c.modal.texts.isEmpty());
    EXPECT_EQ(c.modal.texts.last(), "Deseja cancelar as alterações?");
    EXPECT_EQ(c.screen->state(), State::Edit);
    EXPECT_EQ(c.edit("CNT_VERSAO")->text(), "MUDADA");
    EXPECT_TRUE(c.screen->isVisible());
    c.modal.answer(true);
    if (byClose) c.screen->close();
    else c.key(Qt::Key_Escape);
    EXPECT_EQ(c.screen->state(), State::Browse);
    EXPECT_EQ(c.edit("CNT_VERSAO")->text(), "V01");
    EXPECT_TRUE(c.screen->isVisible()) << byClose;
    EXPECT_EQ(c.stored("cnt_versao", "01"), "V01");
  }
  c.key(Qt::Key_Escape);  // in browse state Escape closes
  EXPECT_FALSE(c.screen->isVisible());
}

// An impossible or partial date refuses to be left or saved and keeps what was typed; the stored
// date is never replaced by an empty one.
TEST(MaintenanceShape, ImpossibleDateIsRefusedAndTheStoredOneKept) {
  ControlScreen c;
  c.screen->button("&Editar")->click();
  QLineEdit* date = c.edit("CNT_DTDOCENTE");
  for (const char* typed : {"31022024", "120320"}) {
    c.activate();
    date->setFocus();
    date->clear();
    date->setCursorPosition(0);
    QTest::keyClicks(date, typed);
    c.modal.answer();
    c.key(Qt::Key_Return);  // on to the next field
    QTest::qWait(50);
    ASSERT_FALSE(c.modal.texts.isEmpty()) << typed;
    EXPECT_EQ(c.modal.texts.last(), "Data inválida!");
    EXPECT_EQ(c.screen->focusWidget(), date) << typed;  // the cursor stays in the date
    c.modal.texts.clear();
    c.modal.answer();
    c.screen->button("&Gravar")->click();
    ASSERT_FALSE(c.modal.texts.isEmpty());
    EXPECT_EQ(c.modal.texts.last(), "Data inválida!");
    EXPECT_EQ(c.screen->state(), State::Edit);
    EXPECT_TRUE(date->text().startsWith(QString(typed).left(2) + "/")) << date->text().toStdString();
    c.modal.texts.clear();
  }
  EXPECT_EQ(c.stored("cnt_dtdocente", "01").left(10), "10/03/2021");
  c.screen->button("&Cancelar")->click();  // cancelling never waits for a valid date
  EXPECT_EQ(c.screen->state(), State::Browse);
  EXPECT_EQ(date->text(), "10/03/2021");
}

// A change is written only where the row still holds what was loaded: the second clerk is told,
// nothing of theirs is written, and the screen shows the row as the first clerk left it.
TEST(MaintenanceShape, ChangeOverAnotherWorkstationsChangeIsRefused) {
  ControlScreen c;
  data::Connections other(data::SiteConfig::load());
  other.openMain();
  ui::OpenContext otherCtx{other, c.session, nullptr, {}, {}, nullptr};
  ui::MaintenanceScreen first(controlSpec(), otherCtx);
  ASSERT_TRUE(first.load({"01"}));
  c.screen->button("&Editar")->click();  // the second clerk starts editing the same row
  first.editar();
  first.setFieldText("CNT_VERSAO", "PRIMEIRO");
  ASSERT_TRUE(first.gravar());
  c.edit("CNT_VERSAO")->setText("SEGUNDO");
  c.modal.answer();
  c.screen->button("&Gravar")->click();
  ASSERT_FALSE(c.modal.texts.isEmpty());
  EXPECT_EQ(c.stored("cnt_versao", "01"), "PRIMEIRO");
  EXPECT_EQ(c.screen->state(), State::Browse);
  EXPECT_EQ(c.screen->fieldText("CNT_VERSAO"), "PRIMEIRO");
  // Once it shows the current row, the change goes through.
  c.screen->button("&Editar")->click();
  c.edit("CNT_VERSAO")->setText("SEGUNDO");
  c.screen->button("&Gravar")->click();
  EXPECT_EQ(c.stored("cnt_versao", "01"), "SEGUNDO");
}

// Money as the clerk types and reads it, back to the same amount.
TEST(MaintenanceShape, MoneyTextsInBothDirections) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"1234,5", "1.234,50"}, {"1.234.567,89", "1.234.567,89"}, {"0,05", "0,05"},
               {"-12,3", "-12,30"},   {"1234.56", "1.234,56"},         {"999", "999,00"}};
  for (const auto& k : cases) {
    const db::Decimal d = ui::parseMoney(k.typed);
    EXPECT_EQ(ui::moneyText(d), k.shown) << k.typed;
    EXPECT_EQ(ui::parseMoney(ui::moneyText(d)), d) << k.typed;
  }
  EXPECT_THROW(ui::parseMoney("12a"), db::Error);
}

// A masked code (a CPF) shows its name by its digits, whatever separators the mask adds.
TEST(MaintenanceShape, MaskedCodeShowsItsName) {
  ClientOnScratch c;
  db::Query(c.db(), "insert into docente (doc_cpf, doc_nome) values ('12345678901', 'PROFESSORA MASCARADA')").exec();
  ui::MaintenanceSpec m = controlSpec();
  m.fields[2] = ui::MaintenanceField{.column = "CNT_BLOQSISTEMA", .label = "Docente", .maxLength = 11,
                                     .mask = ui::Mask::Cpf,
                                     .lookupName = "select doc_nome from docente where doc_cpf = :v"};
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ui::MaintenanceScreen s(m, ctx);
  s.setFieldText("CNT_BLOQSISTEMA", "12345678901");
  EXPECT_EQ(s.nameLabel("CNT_BLOQSISTEMA")->text(), "PROFESSORA MASCARADA");
  s.setFieldText("CNT_BLOQSISTEMA", "");
  EXPECT_EQ(s.nameLabel("CNT_BLOQSISTEMA")->text(), "");
}
