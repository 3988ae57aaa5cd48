// The shared field kinds met on real screens, driven as a clerk does: amounts typed the Brazilian
// way on a finance screen and read back from the database and the grid, a stored value its mask
// cannot show kept when another field is changed, Enter running the screen's action where the
// screen asks for it, and a picker refused before it opens.
#include "academic/classes/IntakeClassScreen.h"
#include "app/Screens.h"
#include "data/Password.h"
#include "db/Query.h"
#include "finance/FinanceFixture.h"
#include "finance/lines/LineScreens.h"
#include "shell/PasswordChange.h"
#include "shell/screens/PasswordDialog.h"
#include "students/grades/GradeChoice.h"
#include "students/grades/GradeChooser.h"
#include "support/GuiHelpers.h"
#include "ui/Batch.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using State = ui::MaintenanceScreen::State;

namespace {
void activate(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

QLineEdit* lineOf(const ui::MaintenanceScreen& s, const char* column) {
  QWidget* w = s.fieldWidget(column);
  auto* e = qobject_cast<QLineEdit*>(w);
  return e ? e : w->findChild<QLineEdit*>();
}

// Clears the field and types into it, key by key.
void typeInto(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->clear();
  QTest::keyClicks(e, text);
}
}  // namespace

// An expense forecast's value typed "1.234" is one thousand two hundred and thirty-four, saved
// and shown so in the field and the grid (right-aligned); a misplaced separator or a third
// decimal is refused with its reason, the cursor in the value, and nothing is saved.
TEST(FieldWalk, MoneyTypedTheBrazilianWayOnAFinanceScreen) {
  app::registerAllScreens();
  ClientOnScratch c;
  AnswerEveryMessage answers;
  finance_test::makePaidClass(c.db());
  c.session.dataSessao = QDate(2024, 3, 15);
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"curso", "54100001"}, {"ano", 2024}, {"semestre", 1}, {"tipo", "D"}};
  finance::LineScreen s(finance::LineScreen::Kind::Forecast, ctx);
  activate(&s);
  const struct {
    const char* typed;
    const char* stored;  // null: refused
    const char* shown;   // the field's and the grid's text; for a refusal, part of the message
  } cases[] = {
      {"1.234", "1234.00", "1.234,00"},
      {"10.005", "10005.00", "10.005,00"},
      {"1.234.567", "1234567.00", "1.234.567,00"},
      {"1.234,5", "1234.50", "1.234,50"},
      {"1.23", nullptr, "fora do lugar"},
      {"12.34.5", nullptr, "fora do lugar"},
      {"12,345", nullptr, "mais de duas casas decimais"},
  };
  int n = 0;
  for (const auto& k : cases) {
    const QString especificacao = QStringLiteral("ITEM %1").arg(++n);
    s.button("&Novo")->click();
    ASSERT_EQ(s.state(), State::Insert);
    typeInto(lineOf(s, "DP_TIPOELEM"), "000001");
    typeInto(lineOf(s, "DP_ESPECIFICACAO"), especificacao);
    typeInto(lineOf(s, "DP_QTDE"), "1");
    typeInto(lineOf(s, "DP_VALOR"), k.typed);
    answers.texts.clear();
    s.button("&Gravar")->click();
    const int saved = db::Query(c.db(), "select count(*) from despprev where dp_especificacao = :e").bind("e", especificacao).scalar().toInt();
    if (!k.stored) {
      ASSERT_EQ(answers.texts.size(), 1) << k.typed << ": " << answers.all();
      EXPECT_TRUE(answers.last().startsWith("Valor: Valor inválido: \"" + QString(k.typed) + "\"")) << answers.all();
      EXPECT_TRUE(answers.last().contains(QString::fromUtf8(k.shown))) << answers.all();
      EXPECT_EQ(s.state(), State::Insert);
      EXPECT_EQ(s.focusWidget(), lineOf(s, "DP_VALOR"));
      EXPECT_EQ(saved, 0) << k.typed;
      s.button("&Cancelar")->click();
      continue;
    }
    EXPECT_TRUE(answers.texts.isEmpty()) << k.typed << ": " << answers.all();
    ASSERT_EQ(s.state(), State::Browse) << k.typed;
    auto row = db::Query(c.db(), "select dp_valor from despprev where dp_especificacao = :e").bind("e", especificacao).first();
    ASSERT_TRUE(row) << k.typed;
    EXPECT_EQ((*row)[0].decimal().toString(), k.stored) << k.typed;
    EXPECT_EQ(s.fieldText("DP_VALOR"), k.shown);
    // The grid's current row is the one saved: value and total (quantity 1) in the office's form.
    QAbstractItemModel* m = s.grid()->model();
    const int r = s.grid()->currentIndex().row();
    ASSERT_GE(r, 0);
    EXPECT_EQ(m->index(r, 0).data().toString(), QString::number(n));
    EXPECT_EQ(m->index(r, 5).data().toString(), k.shown);
    EXPECT_EQ(m->index(r, 6).data().toString(), k.shown);
    EXPECT_EQ(m->index(r, 4).data().toString(), "1,00");
    EXPECT_EQ(m->index(r, 5).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  }
}

// Saving an intake class after changing only "Vagas" keeps its stored process number exactly,
// although "23108.048/24" does not fit the field's mask: it is shown as stored. A number that
// fits is still shown through the mask.
TEST(FieldWalk, IntakeClassKeepsWhatTheClerkDidNotTouch) {
  app::registerAllScreens();
  ClientOnScratch c;
  AnswerEveryMessage answers;
  db::Database& db = c.db();
  for (const char* sql :
       {"insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO 54')",
        "insert into depto (dep_cent, dep_cod, dep_nome) values ('54', '5401', 'DEPTO 5401')",
        "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
        "values ('54200001', 'MESTRADO EM TESTES', '54', '5401', '2', '1', '000000000')",
        "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini) values ('54200001', '5401', 2020, 1)",
        "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_estanocur, tur_estsemcur, tur_sit, tur_dtini, "
        "tur_processo, tur_vagas, tur_vrparcela) values ('54200001', 2021, 1, 2020, 1, '01', '2021-03-01 08:30:00', "
        "'23108.048/24', 10, 360.00)",
        "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_estanocur, tur_estsemcur, tur_sit, tur_dtini, "
        "tur_processo, tur_vagas) values ('54200001', 2022, 1, 2020, 1, '01', '2022-03-01', '000123202001', 12)"})
    db::Query(db, sql).exec();
  const struct {
    int ano;
    const char* shown;
    const char* stored;
  } cases[] = {{2021, "23108.048/24", "23108.048/24"}, {2022, "000123/2020-01", "000123202001"}};
  for (const auto& k : cases) {
    ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    ctx.args = {{"curso", "54200001"}, {"ano", k.ano}, {"semestre", 1}};
    academic::classes::IntakeClassScreen s(ctx);
    activate(&s);
    ASSERT_TRUE(s.hasRecord()) << k.ano;
    EXPECT_EQ(s.fieldText("TUR_PROCESSO"), k.shown);
    s.button("&Editar")->click();
    ASSERT_EQ(s.state(), State::Edit);
    typeInto(lineOf(s, "TUR_VAGAS"), "30");
    QTest::keyClick(lineOf(s, "TUR_VAGAS"), Qt::Key_Tab);
    s.button("&Gravar")->click();
    ASSERT_EQ(s.state(), State::Browse) << answers.all();
    auto row = db::Query(db, "select tur_processo, tur_vagas, tur_dtini, tur_vrparcela from turma_curso "
                             "where tur_curso = '54200001' and tur_ano = :a").bind("a", k.ano).first();
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].text(), k.stored);
    EXPECT_EQ((*row)[1].toInt(), 30);
    EXPECT_EQ(s.fieldText("TUR_PROCESSO"), k.shown);
    if (k.ano == 2021) {
      // the untouched start date keeps its time of day, the instalment its amount
      EXPECT_EQ((*row)[2].dateTime(), QDateTime(QDate(2021, 3, 1), QTime(8, 30)));
      EXPECT_EQ((*row)[3].decimal().toString(), "360.00");
      EXPECT_EQ(s.fieldText("TUR_VRPARCELA"), "360,00");
    }
  }
}

// Enter in the student chooser of grade entry runs "&OK" with the typed RGA, and Enter after the
// confirmation of "Trocar Senha" changes the password; Enter in the fields before it moves on.
TEST(FieldWalk, EnterRunsTheScreensActionWhereItAsks) {
  app::registerAllScreens();
  ClientOnScratch c;
  AnswerEveryMessage answers;
  {
    ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    ctx.mode = students::grades::kStudentMode;
    ui::BatchScreen s(students::grades::chooserDeclaration(students::grades::kStudentMode), ctx);
    activate(&s);
    QLineEdit* rga = s.fieldEdit("rga");
    typeInto(rga, "2099100000000001");
    QTest::keyClick(rga, Qt::Key_Return);
    EXPECT_EQ(answers.texts, QStringList{students::grades::kUnknownStudent});
    EXPECT_EQ(s.focusWidget(), rga);
  }
  answers.texts.clear();
  {
    db::Query(c.db(), "update or insert into usuario (user_login, user_senha, user_nivel, user_ativo) "
                      "values ('TESTE', :s, 0, 'S') matching (user_login)")
        .bind("s", data::hashPassword("velha1"))
        .exec();
    shell::PasswordDialog d(*c.connections, c.session);
    activate(&d);
    typeInto(d.currentField(), "velha1");
    QTest::keyClick(d.currentField(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.newField());
    QTest::keyClicks(d.newField(), "nova22");
    QTest::keyClick(d.newField(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.confirmationField());
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.all();
    QTest::keyClicks(d.confirmationField(), "nova22");
    QTest::keyClick(d.confirmationField(), Qt::Key_Return);
    EXPECT_EQ(answers.texts, QStringList{shell::kPasswordChanged});
    const QString stored = db::Query(c.db(), "select user_senha from usuario where user_login = 'TESTE'").scalar().text();
    EXPECT_TRUE(data::verifyPassword(stored, "nova22"));
  }
}

// The offered-discipline picker of grade entry needs the course, class and term: asked with one
// of them empty it is refused by the chooser itself, with the cursor in the empty field.
TEST(FieldWalk, PickerRefusedBeforeItOpens) {
  app::registerAllScreens();
  ClientOnScratch c;
  AnswerEveryMessage answers;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.mode = students::grades::kDiscMode;
  ui::BatchScreen s(students::grades::chooserDeclaration(students::grades::kDiscMode), ctx);
  activate(&s);
  s.setValue("curso", "54200001");
  s.setValue("ano", "2021");
  s.setValue("semestre", "1");
  s.setValue("anoOferta", "");
  s.fieldEdit("disc")->setFocus();
  EXPECT_NO_THROW(s.dotsButton("disc")->click());
  EXPECT_EQ(answers.texts, QStringList{students::grades::kBrowseNeedsClass});
  EXPECT_EQ(s.focusWidget(), s.fieldEdit("anoOferta"));
  EXPECT_TRUE(s.isVisible());
}
