// The maintenance shape driven from the keyboard and the buttons, as a clerk does, on a small
// declared screen over the control table (a code, a required text, a date and a lookup).
#include "db/Error.h"
#include "db/Query.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"
#include "ui/MaintenanceScreen.h"
#include "support/GuiHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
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

// Money as the clerk types and reads it, back to the same amount: the points group thousands and
// the comma marks the cents; a misplaced separator or a third decimal is refused with the reason,
// never rounded.
TEST(MaintenanceShape, MoneyTextsInBothDirections) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"1234,5", "1.234,50"}, {"1.234.567,89", "1.234.567,89"}, {"0,05", "0,05"},
               {"-12,3", "-12,30"},   {"1.234", "1.234,00"},           {"10.005", "10.005,00"},
               {"1.234.567", "1.234.567,00"}, {"999", "999,00"},       {" 12, ", "12,00"},
               {",5", "0,50"}};
  for (const auto& k : cases) {
    EXPECT_EQ(ui::moneyRefusal(k.typed), "") << k.typed;
    const db::Decimal d = ui::parseMoney(k.typed);
    EXPECT_EQ(ui::moneyText(d), k.shown) << k.typed;
    EXPECT_EQ(ui::parseMoney(ui::moneyText(d)), d) << k.typed;
  }
  const struct {
    const char* typed;
    const char* why;
  } refused[] = {{"1.23", "fora do lugar"},     {"12.34.5", "fora do lugar"}, {"1234.56", "fora do lugar"},
                 {".123", "fora do lugar"},     {"1.2345", "fora do lugar"},  {"12,345", "mais de duas casas"},
                 {"1,234.5", "depois da vírgula"}, {"1,2,3", "mais de uma vírgula"}, {"12a", "1.234,56"},
                 {"-", "1.234,56"},             {",", "1.234,56"},            {"1 234", "1.234,56"}};
  for (const auto& k : refused) {
    const QString why = ui::moneyRefusal(k.typed);
    EXPECT_TRUE(why.contains(QString::fromUtf8(k.why))) << k.typed << ": " << why.toStdString();
    EXPECT_TRUE(why.contains(QString::fromUtf8(k.typed).trimmed())) << why.toStdString();
    EXPECT_THROW(ui::parseMoney(k.typed), db::Error) << k.typed;
  }
  // Any number of decimals shows in the same form (grades, rates).
  EXPECT_EQ(ui::decimalText(db::Decimal(75, 1)), "7,5");
  EXPECT_EQ(ui::decimalText(db::Decimal(-1234567, 3)), "-1.234,567");
  EXPECT_EQ(ui::decimalText(db::Decimal(1234, 0)), "1.234");
}

// Times are "hh:mm" from 00:00 to 23:59, written with two digits per part.
TEST(MaintenanceShape, TimeTexts) {
  const struct {
    const char* typed;
    const char* written;  // null: refused
  } cases[] = {{"14:00", "14:00"}, {"7:05", "07:05"}, {"00:00", "00:00"}, {"23:59", "23:59"}, {"", ""},
               {"25:99", nullptr}, {"24:00", nullptr}, {"12:60", nullptr}, {"1400", nullptr}, {"14:0", nullptr},
               {"14h00", nullptr}, {"-1:30", nullptr}, {"123:00", nullptr}};
  for (const auto& k : cases) {
    const QString why = ui::timeRefusal(k.typed);
    if (!k.written) {
      EXPECT_TRUE(why.startsWith("Hora inválida") && why.contains(k.typed)) << k.typed << ": " << why.toStdString();
      continue;
    }
    EXPECT_EQ(why, "") << k.typed;
    EXPECT_EQ(ui::timeText(k.typed), k.written) << k.typed;
  }
}

// A declared screen over a small table of its own: a money field and two times, the end later
// than the start, typed as a clerk does. What is no amount or no time is refused with its reason
// and the cursor in the field; nothing is saved until it is mended.
TEST(MaintenanceShape, MoneyAndTimesTypedAreRefusedWithTheirReason) {
  ClientOnScratch c;
  ModalHandler modal;
  db::Query(c.db(), "create table aula_teste (cod char(2) not null primary key, ini varchar(5), fim varchar(5), "
                    "valor numeric(15, 2))").exec();
  using F = ui::MaintenanceField;
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmTesteAula";
  m.caption = "Aula";
  m.table = "AULA_TESTE";
  m.keyColumns = {"COD"};
  m.fields = {F{.column = "COD", .label = "Código", .maxLength = 2},
              F{.column = "INI", .label = "Hora Inicial", .maxLength = 5, .kind = F::Kind::Time},
              F{.column = "FIM", .label = "Hora Final", .maxLength = 5, .kind = F::Kind::Time, .laterThan = "INI"},
              F{.column = "VALOR", .label = "Valor", .maxLength = 15, .kind = F::Kind::Money}};
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ui::MaintenanceScreen s(m, ctx);
  s.show();
  QApplication::setActiveWindow(&s);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
  auto line = [&](const char* col) {
    QWidget* w = s.fieldWidget(col);
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e : w->findChild<QLineEdit*>();
  };
  auto typeIn = [&](const char* col, const char* text) {
    QLineEdit* e = line(col);
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, text);
  };
  const struct {
    const char* ini;
    const char* fim;
    const char* valor;
    const char* field;    // the refused field (null: saved)
    const char* message;  // the start of its message
  } cases[] = {
      {"25:99", "", "", "INI", "Hora Inicial: Hora inválida: \"25:99\""},
      {"1400", "", "", "INI", "Hora Inicial: Hora inválida: \"1400\""},
      {"14:00", "13:30", "", "FIM", "Hora Final (13:30) deve ser posterior a Hora Inicial (14:00)!"},
      {"14:00", "14:00", "", "FIM", "Hora Final (14:00) deve ser posterior"},
      {"14:00", "16:00", "1.23", "VALOR", "Valor: Valor inválido: \"1.23\""},
      {"14:00", "16:00", "12,345", "VALOR", "Valor: Valor inválido: \"12,345\". O valor tem mais de duas casas"},
      {"8:00", "9:30", "10.005", nullptr, nullptr},
  };
  s.novo();
  s.setFieldText("COD", "01");
  for (const auto& k : cases) {
    typeIn("INI", k.ini);
    typeIn("FIM", k.fim);
    typeIn("VALOR", k.valor);
    modal.texts.clear();
    if (k.field) modal.answer();
    s.button("&Gravar")->click();
    if (!k.field) break;
    ASSERT_FALSE(modal.texts.isEmpty()) << k.ini << " " << k.fim << " " << k.valor;
    EXPECT_TRUE(modal.texts.last().startsWith(QString::fromUtf8(k.message))) << modal.texts.last().toStdString();
    EXPECT_EQ(s.state(), State::Insert);
    EXPECT_EQ(s.focusWidget(), line(k.field)) << k.field;
    EXPECT_EQ(db::Query(c.db(), "select count(*) from aula_teste").scalar().toInt(), 0);
  }
  ASSERT_EQ(s.state(), State::Browse) << modal.texts.join(" | ").toStdString();
  auto row = db::Query(c.db(), "select ini, fim, valor from aula_teste where cod = '01'").first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].trimmed(), "08:00");
  EXPECT_EQ((*row)[1].trimmed(), "09:30");
  EXPECT_EQ((*row)[2].decimal().toString(), "10005.00");
  EXPECT_EQ(s.fieldText("VALOR"), "10.005,00");
}

// Tab from a code goes to the next field, past the code's "...": what is typed next lands there.
TEST(MaintenanceShape, TabFromACodeSkipsItsDotsButton) {
  ControlScreen c;
  c.screen->button("&Novo")->click();
  c.edit("CNT_BLOQSISTEMA")->setFocus();
  QTest::keyClicks(c.edit("CNT_BLOQSISTEMA"), "S");
  c.key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), c.edit("CNT_DTDOCENTE"));
  c.key(Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), c.edit("CNT_BLOQSISTEMA"));
  EXPECT_EQ(c.edit("CNT_BLOQSISTEMA")->text(), "S");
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

// A declared heading stands between the buttons and the fields with the text its context gives;
// a screen's own heading row takes its place, and only one heading is ever shown.
TEST(MaintenanceShape, HeadingSitsBetweenTheButtonsAndTheFields) {
  ClientOnScratch c;
  ui::MaintenanceSpec m = controlSpec();
  m.heading = [](const ui::OpenContext& ctx) { return "Turma: " + ctx.args.value("ano").toString(); };
  m.headingName = "turma";
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"ano", 2024}};
  struct Screen : ui::MaintenanceScreen {
    using MaintenanceScreen::MaintenanceScreen;
    using MaintenanceScreen::setHeadingRow;
  } s(m, ctx);
  s.show();
  s.layout()->activate();
  auto* line = s.findChild<QLabel*>("turma");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text(), "Turma: 2024");
  const auto top = [&s](QWidget* w) { return w->mapTo(&s, QPoint(0, 0)).y(); };
  EXPECT_GT(top(line), top(s.button("&Novo")));
  EXPECT_LT(top(line), top(s.fieldWidget("CNT_CODIGO")));

  auto* own = new QLineEdit(&s);
  own->setObjectName("proprio");
  s.setHeadingRow(own);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  s.layout()->activate();
  EXPECT_FALSE(s.findChild<QLabel*>("turma"));
  EXPECT_GT(top(own), top(s.button("&Novo")));
  EXPECT_LT(top(own), top(s.fieldWidget("CNT_CODIGO")));
}

// A picker returns the row the clerk chose to its caller, also when the caller was opened for
// viewing; a picker left without choosing returns none, and a screen nobody registered is told.
TEST(Picker, ReturnsTheChosenRowToItsCaller) {
  ControlScreen c;
  ui::BrowseSpec b;
  b.screenClass = "TFrmTesteEscolha";
  b.caption = "Escolha";
  b.select = "select cnt_codigo, cnt_versao from controle where 1 = 1";
  b.orderBy = "cnt_codigo";
  b.columns = {{"CNT_CODIGO", "Código", 2}, {"CNT_VERSAO", "Versão", 10}};
  b.keyColumn = "CNT_CODIGO";
  b.runOnOpen = true;
  ui::registerBrowse(b);
  ui::OpenContext viewing = c.ctx;
  viewing.viewOnly = true;

  c.modal.answer(true, [](QDialog* d) {
    auto* browse = qobject_cast<ui::BrowseScreen*>(d);
    ASSERT_TRUE(browse);
    browse->grid()->selectRow(1);
    browse->chooseCurrent();
  });
  const auto chosen = ui::pick(viewing, "TFrmTesteEscolha", {});
  ASSERT_TRUE(chosen);
  EXPECT_EQ((*chosen)["CNT_VERSAO"].trimmed(), "V02");

  c.modal.answer(true, [](QDialog* d) { d->reject(); });
  EXPECT_FALSE(ui::pick(viewing, "TFrmTesteEscolha", {}));

  c.modal.texts.clear();
  c.modal.answer();
  EXPECT_FALSE(ui::pick(viewing, "TFrmTesteNenhuma", {}));
  EXPECT_EQ(c.modal.texts, QStringList{ui::kNotAvailable});
}
