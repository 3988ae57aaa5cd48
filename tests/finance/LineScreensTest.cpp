// The line screens of an intake class driven as a clerk does: a revenue, an expense, a forecast
// and a professor fee typed and saved; once the period is closed a line inside it can neither
// change, move out of it nor go; the change texts and queue rows they write.
#include "FinanceFixture.h"
#include "app/Screens.h"
#include "finance/accounts/AccountsRules.h"
#include "finance/lines/LineRules.h"
#include "finance/lines/LineScreens.h"
#include "support/GuiHelpers.h"
#include "ui/Browse.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace finance;
using namespace finance_test;
using namespace testing_support;

namespace {
// Builds the context every line screen here opens with: the scratch client's connections and
// session, plus args naming kClass's course, year and semester and the line type given in tipo
// ("R" for the revenue, "D" for the rest below).
ui::OpenContext classContext(ClientOnScratch& c, const QString& tipo) {
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.sem}, {"tipo", tipo}};
  return ctx;
}

// Sets each listed field in the given order through setFieldText, so a whole record can be typed
// in one call; each pair is a column name and its text.
void type(ui::MaintenanceScreen& s, const std::vector<std::pair<const char*, const char*>>& values) {
  for (const auto& [col, text] : values) s.setFieldText(col, text);
}
}  // namespace

// The blocks share one database and run in order. Sequence numbers, the period's figures and the
// records the closed-period blocks open all depend on the saves made before them.
TEST(LineScreens, LinesAreSavedAndAClosedPeriodKeepsThem) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  // A new forecast's date field is filled with this session date, as the forecast block checks.
  c.session.dataSessao = QDate(2024, 3, 15);

  {  // a revenue: every field is required, the first empty one is named and gets the cursor
    LineScreen s(LineScreen::Kind::Actual, classContext(c, "R"));
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    s.button("&Novo")->click();
    const struct { const char* column; const char* value; const char* named; } fields[] = {
        {"RD_TIPOELEM", "000002", "Elemento"}, {"RD_DATA", "10/03/2024", "Data"},
        {"RD_ESPECIFICACAO", "TAXA DE INSCRICAO", "Especificação"}, {"RD_QTDE", "3", "Quantidade"},
        {"RD_VALOR", "33,33", "Valor"}, {"RD_OBS", "BOLETO 1", "Obs"}};
    // Every field is blanked first, so each "&Gravar" in the loop below finds one more field
    // filled than the last. That checks the fields are tested in the table's order and that the
    // message names the first empty one.
    for (const auto& f : fields) s.setFieldText(f.column, {});
    for (const auto& f : fields) {
      // Readies the modal handler for the message box the click raises; its text is read back from
      // modal.texts.
      modal.answer();
      s.button("&Gravar")->click();
      EXPECT_EQ(modal.texts.last(), QStringLiteral("Todos os campos devem ser preenchidos!\nPreencha o campo \"%1\".").arg(f.named));
      const QWidget* focused = s.focusWidget();
      // The focus may sit on a child of the field's editor rather than the editor itself, so
      // either one counts. On failure the column and the focused widget's class are printed.
      EXPECT_TRUE(focused && (focused == s.fieldWidget(f.column) || s.fieldWidget(f.column)->isAncestorOf(focused)))
          << f.column << " " << (focused ? focused->metaObject()->className() : "none");
      s.setFieldText(f.column, f.value);
    }
    s.button("&Gravar")->click();
    EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
    // rd_seq 1 is the class's first line. The unit value 33,33 is stored as typed, not multiplied
    // by the quantity 3.
    EXPECT_EQ(count(c.db(), "select count(*) from rec_des where rd_tipo = 'R' and rd_seq = 1 and rd_valor = 33.33"), 1);
    // The log row carries the table name 'Despesa' even for this revenue. Its key is course, year,
    // semester and sequence joined by ";".
    EXPECT_EQ(count(c.db(), "select count(*) from log where log_tabela = 'Despesa' and log_tipo = 'I' "
                            "and log_chave = '54100001;2024;1;1'"), 1);
  }
  {  // an expense: the next number of the class
    LineScreen s(LineScreen::Kind::Actual, classContext(c, "D"));
    s.button("&Novo")->click();
    type(s, {{"RD_TIPOELEM", "000001"}, {"RD_DATA", "20/03/2024"}, {"RD_ESPECIFICACAO", "PAPEL"},
             {"RD_QTDE", "1,5"}, {"RD_VALOR", "2,33"}, {"RD_OBS", "NF 10"}});
    s.button("&Gravar")->click();
    // Sequence 2 shows the expense takes the number after the revenue's 1, so "R" and "D" lines of
    // a class share one numbering.
    EXPECT_EQ(count(c.db(), "select count(*) from rec_des where rd_tipo = 'D' and rd_seq = 2"), 1);
  }
  {  // a forecast: checks in order, and a ";" typed in the line's description is queued as ","
    LineScreen s(LineScreen::Kind::Forecast, classContext(c, "D"));
    s.button("&Novo")->click();
    EXPECT_EQ(s.fieldText("DP_DATA"), "15/03/2024");  // the session's date
    // With nothing typed the first refusal is the description's. Once element and description are
    // typed, the next one is the quantity's, so the checks stop at the first failing field.
    modal.answer();
    s.button("&Gravar")->click();
    EXPECT_EQ(modal.texts.last(), "A Especificação deve ser Informada.");
    type(s, {{"DP_TIPOELEM", "000001"}, {"DP_ESPECIFICACAO", "CANETAS"}});
    modal.answer();
    s.button("&Gravar")->click();
    EXPECT_EQ(modal.texts.last(), "A Quantidade deve ser Informada.");
    type(s, {{"DP_QTDE", "10"}, {"DP_VALOR", "1,99"}});
    s.button("&Gravar")->click();
    ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
    // Saving the forecast also queues an atualiza row of tipo '1', keyed the same way as the line
    // log.
    EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tabela = 'DespPrev' and tipo = '1' "
                            "and valorchave = '54100001;2024;1;1'"), 1);
    s.button("&Editar")->click();
    s.setFieldText("DP_ESPECIFICACAO", "CANETAS; LAPIS");
    s.button("&Gravar")->click();
    // The change log quotes the old and new description exactly as typed, ";" included.
    EXPECT_EQ(db::Query(c.db(), "select log_obs from log where log_tabela = 'DespPrev' and log_tipo = 'A'").scalar().trimmed(),
              "Especif de CANETAS para CANETAS; LAPIS.");
    // The queued update (tipo '2') carries the description with its ";" turned into ",", followed
    // by a closing ";".
    EXPECT_EQ(db::Query(c.db(), "select valorcampo from atualiza where tabela = 'DespPrev' and tipo = '2'").scalar().trimmed(),
              "CANETAS, LAPIS;");
  }
  {  // a professor fee: the professor must exist
    LineScreen s(LineScreen::Kind::Fee, classContext(c, "D"));
    s.button("&Novo")->click();
    type(s, {{"PROL_CPF", "99999999999"}, {"PROL_DISC", "54000000001"}, {"PROL_DATA", "25/03/2024"},
             {"PROL_CH", "10"}, {"PROL_VRCH", "50,00"}});
    modal.answer();
    // CPF 99999999999 names no professor, so the save is refused; 11111111111 is the one
    // makePaidClass sets up, as the LineRules test below also relies on.
    s.button("&Gravar")->click();
    EXPECT_EQ(modal.texts.last(), "Docente não cadastrado!");
    s.setFieldText("PROL_CPF", "11111111111");
    s.button("&Gravar")->click();
    // Fee logs join their key with " - " instead of the ";" used by the line logs.
    EXPECT_EQ(count(c.db(), "select count(*) from log where log_tabela = 'Prolabore' and log_chave = '54100001 - 2024 - 1 - 1'"), 1);
  }

  // The period up to 31/03/2024 is closed.
  const Figures f = calculatePeriod(c.db(), kClass, QDate(1990, 1, 1), QDate(2024, 3, 31));
  // Revenue is 3 × 33,33 = 99,99.
  EXPECT_EQ(f.receita.toString(), "99.99");
  // Expense is 1,5 × 2,33 = 3,495, rounded half up to 3,50 as the money rules test shows; the
  // forecast adds nothing.
  EXPECT_EQ(f.despesa.toString(), "3.50");
  // The fee is 10 hours × 50,00 = 500,00.
  EXPECT_EQ(f.labore.toString(), "500.00");
  // Records the closing through 31/03/2024, dated 01/04/2024; the rest of the test expects lines
  // dated inside that period to be locked.
  savePeriod(c.db(), c.session, kClass, QDate(1990, 1, 1), QDate(2024, 3, 31), f, QDate(2024, 4, 1));

  {
    LineScreen s(LineScreen::Kind::Actual, classContext(c, "D"));
    s.show();
    // The screen must open on a record, so that "&Editar" acts on the expense dated 20/03/2024.
    ASSERT_TRUE(s.hasRecord());
    // Moving the expense out of the closed period is refused as well.
    s.button("&Editar")->click();
    // The new date lies after the closed period, yet the save is still refused because the stored
    // date lies inside it. The message names the closing's end date.
    s.setFieldText("RD_DATA", "02/04/2024");
    modal.answer();
    s.button("&Gravar")->click();
    EXPECT_EQ(modal.texts.last(), "Não é possivel realizar o pagamento!\nAs contas até o dia 31/03/2024 estão fechadas!");
    // Cancelling drops the edit, so the removal below acts on the stored row.
    s.button("&Cancelar")->click();
    modal.answer();
    s.button("E&xcluir")->click();
    EXPECT_EQ(modal.texts.last(), "Não é possivel excluir o pagamento!\nAs contas até o dia 31/03/2024 estão fechadas!");
    // After both refusals the expense still carries its 20/03/2024 date.
    EXPECT_EQ(count(c.db(), "select count(*) from rec_des where rd_tipo = 'D' and rd_data = '2024-03-20'"), 1);
  }
  {
    LineScreen s(LineScreen::Kind::Fee, classContext(c, "D"));
    s.show();
    modal.answer();
    s.button("E&xcluir")->click();
    // The fee screen refuses the removal with its own message and leaves the fee row in place.
    EXPECT_EQ(modal.texts.last(),
              "Não é possível realizar a operação, pois já houve prestação de contas para a data informada!");
    EXPECT_EQ(count(c.db(), "select count(*) from prolabore"), 1);
  }
}

// The typed code " 31" is stored as the six-digit "000031", and the type not typed on insert is
// stored as "R". The change log lists each changed field as "label: old para: new;", description
// first, then type.
TEST(LineScreens, BudgetElementsArePaddedAndTheirChangesLogged) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ElementScreen s(ctx);
  s.button("&Novo")->click();
  type(s, {{"ELEM_COD", " 31"}, {"ELEM_DESC", "DIARIAS"}});
  s.button("&Gravar")->click();
  EXPECT_EQ(db::Query(c.db(), "select elem_tipo from elemdesp where elem_cod = '000031'").scalar().trimmed(), "R");
  s.button("&Editar")->click();
  s.setFieldText("ELEM_DESC", "DIARIAS DE VIAGEM");
  s.setFieldText("ELEM_TIPO", "D");
  s.button("&Gravar")->click();
  EXPECT_EQ(db::Query(c.db(), "select log_obs from log where log_tabela = 'ElemDesp' and log_tipo = 'A'").scalar().trimmed(),
            "Descrição: DIARIAS para: DIARIAS DE VIAGEM;Tipo: R para: D;");
}

// The budget elements' maintenance is reached from their browse, the one the "..." of the
// finance screens opens.
TEST(LineScreens, ElementMaintenanceOpensFromTheElementBrowse) {
  app::registerAllScreens();
  ClientOnScratch c;
  makePaidClass(c.db());
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  QString opened;
  ModalHandler modal;
  // The handler's callback gets the browse dialog. The zero-delay timer is queued before
  // "cadastro" is clicked, so it fires inside the maintenance dialog's own loop: it records that
  // dialog's title and rejects it. After that the browse is rejected, so open() can return.
  modal.answer(true, [&](QDialog* browse) {
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      opened = w->windowTitle();
      static_cast<QDialog*>(w)->reject();
    });
    browse->findChild<QPushButton*>("cadastro")->click();
    browse->reject();
  });
  ui::ScreenRegistry::instance().open("TFrmConElemDesp", ctx);
  EXPECT_EQ(opened, "Cadastro de Elemento de Despesas");
}

// The fee browse with only an end date lists the fees dated on or before it, the whole end day
// included; an impossible date is refused before any search.
TEST(LineScreens, FeeBrowsePeriodIncludesTheWholeEndDay) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  // Three fees: one at 18:30 on the end day, one the next morning and one in February. An end date
  // of 31/03/2024 must list the first and the third, two rows in all, so the end day counts up to
  // its last minute.
  for (const auto& [seq, when] : std::vector<std::pair<int, const char*>>{
           {1, "2024-03-31 18:30"}, {2, "2024-04-01 08:00"}, {3, "2024-02-10 00:00"}})
    db::Query(c.db(), "insert into prolabore (prol_curso, prol_turano, prol_tursem, prol_cpf, prol_seq, prol_disc, "
                      "prol_ch, prol_vrch, prol_data, prol_prevdesp) values ('54100001', 2024, 1, '11111111111', :s, "
                      "'54000000001', 2, 10, :d, 'D')")
        .bind("s", seq).bind("d", QString(when)).exec();
  ui::OpenContext ctx = classContext(c, "D");
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConProLab"), ctx);
  b.filterEdit("dtfim")->setText("31/03/2024");
  b.runQuery();
  EXPECT_EQ(b.model()->loadedRows(), 2);
  // 31/02/2024 is not a date, so the browse refuses it with a message instead of searching.
  b.filterEdit("dtfim")->setText("31/02/2024");
  modal.answer();
  b.runQuery();
  EXPECT_EQ(modal.texts.last(), "Data inválida!");
}

// A fee names a professor and a discipline that exist; the professor is checked first.
TEST(LineRules, FeeProfessorAndDisciplineMustExist) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const struct {
    const char* cpf;
    const char* disc;
    const char* message;
    const char* column;
  } cases[] = {
      {"11111111111", "54000000001", "", ""},
      {"22222222222", "54000000001", "Docente não cadastrado!", "PROL_CPF"},
      {"", "54000000001", "Docente não cadastrado!", "PROL_CPF"},
      {"11111111111", "54000000099", "Disciplina não cadastrada!", "PROL_DISC"},
      {"11111111111", "", "Disciplina não cadastrada!", "PROL_DISC"},
      {"22222222222", "54000000099", "Docente não cadastrado!", "PROL_CPF"},
  };
  // The professor is checked before the discipline: when both are unknown, the CPF's message and
  // column come back. Empty values are refused like unknown ones. An accepted pair yields no
  // refusal, compared here as empty text and column.
  for (const auto& c : cases) {
    const auto r = feeReferenceRefusal(s.db, {{"PROL_CPF", c.cpf}, {"PROL_DISC", c.disc}});
    EXPECT_EQ(r ? r->text : QString(), QString::fromUtf8(c.message)) << c.cpf << " " << c.disc;
    EXPECT_EQ(r ? r->column : QString(), QString(c.column)) << c.cpf << " " << c.disc;
  }
}
