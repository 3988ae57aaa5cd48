// A clerk's walk through the finance of a paid class: two months paid late for three students
// (one had paid already), a revenue, an expense and a fee recorded, the period closed, a change
// inside it refused, a scholarship registered and the overdue tuition printed to PDF.
#include "FinanceFixture.h"
#include "app/Screens.h"
#include "ui/Batch.h"
#include "finance/lines/LineScreens.h"
#include "finance/scholarships/ScholarshipRules.h"
#include "finance/scholarships/ScholarshipScreens.h"
#include "finance/tuition/TuitionReports.h"
#include "finance/tuition/TuitionScreen.h"
#include "report/Render.h"
#include "shell/chooser/ChooserDialog.h"
#include "shell/chooser/ChooserModes.h"
#include "support/GuiHelpers.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace finance;
using namespace finance_test;
using namespace testing_support;

namespace {
ui::OpenContext classContext(ClientOnScratch& c, const QString& tipo = {}) {
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.sem}};
  if (!tipo.isEmpty()) ctx.args["tipo"] = tipo;
  return ctx;
}

void doubleClick(QTableWidget* g, int row) {
  g->scrollToItem(g->item(row, 1));
  const QRect r = g->visualItemRect(g->item(row, 1));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

int rowOf(QTableWidget* g, const QString& rga) {
  for (int i = 0; i < g->rowCount(); ++i)
    if (g->item(i, 1)->text() == rga) return i;
  return -1;
}

QString pdfText(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST(FinanceWalk, PayLateCloseThePeriodAndPrintWhatIsOverdue) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  c.session.dataSessao = QDate(2024, 6, 11);

  {  // Ana paid April already.
    TuitionScreen s(classContext(c));
    s.show();
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    ASSERT_EQ(s.reference()->count(), 12);
    EXPECT_EQ(s.reference()->itemText(0), "03/2024");
    EXPECT_EQ(s.valor()->text(), "100,00");
    s.dueDay()->setText("10");
    s.reference()->setCurrentIndex(1);  // 04/2024, paid on 11/06: 6 + 1 - 4 = 3 months
    EXPECT_EQ(s.multa()->text(), "6,12");
    EXPECT_EQ(s.total()->text(), "106,12");
    doubleClick(s.students(), rowOf(s.students(), "2024100001"));
    ASSERT_EQ(s.students()->item(rowOf(s.students(), "2024100001"), 0)->text(), "X");
    modal.answer();
    s.button("GERAR MENSALIDADES")->click();
    EXPECT_EQ(modal.texts.last(), "Operação Concluída");

    // March and April for the three: Ana's April is refused, the others are paid with interest.
    for (const char* rga : {"2024100001", "2024100002", "2024100003"}) doubleClick(s.students(), rowOf(s.students(), rga));
    s.dueDay()->setText("32");
    modal.answer();
    s.button("GERAR MENSALIDADES")->click();
    EXPECT_EQ(modal.texts.last(), "Dia de vencimento inválido!");
    s.dueDay()->setText("10");
    for (int ref : {0, 1}) {
      s.reference()->setCurrentIndex(ref);
      for (int i = 0; i < s.students()->rowCount(); ++i)
        if (s.students()->item(i, 0)->text() != "X") doubleClick(s.students(), i);
      const qsizetype before = modal.texts.size();
      for (int i = 0; i < (ref == 1 ? 2 : 1); ++i) modal.answer();
      s.button("GERAR MENSALIDADES")->click();
      const QStringList shown = modal.texts.mid(before);
      if (ref == 1)
        EXPECT_EQ(shown, (QStringList{"Academico: ANA PAGADORA\nJá pagou o mês referido", "Operação Concluída"}));
      else
        EXPECT_EQ(shown, QStringList{"Operação Concluída"});
    }
    EXPECT_EQ(count(c.db(), "select count(*) from mensalidade"), 6);
    EXPECT_EQ(count(c.db(), "select count(*) from mensalidade where men_mesref = '03' and men_vrjuro = 8.24"), 3);

    // The consult tab finds who has not paid May.
    s.filter("referencia")->setText("05/2024");
    s.paidChoice(false)->setChecked(true);
    s.button("C&onsultar")->click();
    EXPECT_EQ(s.students()->rowCount(), 3);
    s.filter("referencia")->setText("04/2024");
    s.paidChoice(true)->setChecked(true);
    s.button("C&onsultar")->click();
    EXPECT_EQ(s.students()->rowCount(), 3);
  }

  {  // a revenue, an expense and a professor fee
    LineScreen r(LineScreen::Kind::Actual, classContext(c, "R"));
    r.button("&Novo")->click();
    for (auto [col, v] : std::vector<std::pair<const char*, const char*>>{
             {"RD_TIPOELEM", "000002"}, {"RD_DATA", "05/06/2024"}, {"RD_ESPECIFICACAO", "INSCRICOES"},
             {"RD_QTDE", "2"}, {"RD_VALOR", "50,00"}, {"RD_OBS", "GRU 7"}})
      r.setFieldText(col, v);
    r.button("&Gravar")->click();
    LineScreen d(LineScreen::Kind::Actual, classContext(c, "D"));
    d.button("&Novo")->click();
    for (auto [col, v] : std::vector<std::pair<const char*, const char*>>{
             {"RD_TIPOELEM", "000001"}, {"RD_DATA", "06/06/2024"}, {"RD_ESPECIFICACAO", "APOSTILAS"},
             {"RD_QTDE", "3"}, {"RD_VALOR", "12,35"}, {"RD_OBS", "NF 99"}})
      d.setFieldText(col, v);
    d.button("&Gravar")->click();
    LineScreen p(LineScreen::Kind::Fee, classContext(c, "D"));
    p.button("&Novo")->click();
    for (auto [col, v] : std::vector<std::pair<const char*, const char*>>{
             {"PROL_CPF", "11111111111"}, {"PROL_DISC", "54000000001"}, {"PROL_DATA", "07/06/2024"},
             {"PROL_CH", "4"}, {"PROL_VRCH", "80,00"}})
      p.setFieldText(col, v);
    p.button("&Gravar")->click();
    EXPECT_EQ(count(c.db(), "select count(*) from rec_des") + count(c.db(), "select count(*) from prolabore"), 3);
  }

  {  // the period up to 11/06/2024, the day of the payments, is closed
    ui::BatchScreen a(*ui::findBatchSpec("TFrmPrestacaoConta"), classContext(c));
    a.show();
    EXPECT_EQ(a.fieldEdit("inicio")->text(), "01/01/1990");
    EXPECT_FALSE(a.button("&Gravar")->isEnabled());
    a.fieldEdit("fim")->setText("11/06/2024");
    a.button("&Calcular")->click();
    // 6 payments: 600,00 + 3 x 8,24 (March) + 3 x 6,12 (April); 100,00 in, 37,05 and 320,00 out.
    EXPECT_EQ(a.fieldEdit("MENSALIDADE")->text(), "643,08");
    EXPECT_EQ(a.fieldEdit("RECEITA")->text(), "100,00");
    EXPECT_EQ(a.fieldEdit("DESPESA")->text(), "37,05");
    EXPECT_EQ(a.fieldEdit("LABORE")->text(), "320,00");
    EXPECT_EQ(a.fieldEdit("TOTAL")->text(), "386,03");
    // Changing the end date after "&Calcular" must be calculated again.
    a.fieldEdit("fim")->setText("12/06/2024");
    EXPECT_FALSE(a.button("&Gravar")->isEnabled());
    a.fieldEdit("fim")->setText("11/06/2024");
    a.button("&Calcular")->click();
    a.button("&Gravar")->click();
    EXPECT_EQ(a.fieldEdit("inicio")->text(), "12/06/2024");
    ASSERT_EQ(a.grid("periodos")->model()->rowCount(), 1);
    EXPECT_EQ(a.grid("periodos")->model()->index(0, 4).data().toString(), "386,03");
    EXPECT_EQ(count(c.db(), "select count(*) from prestconta where pc_saldo = 386.03"), 1);
  }

  {  // a change of a line inside the closed period is refused
    LineScreen d(LineScreen::Kind::Actual, classContext(c, "D"));
    d.show();
    d.button("&Editar")->click();
    d.setFieldText("RD_VALOR", "1,00");
    modal.answer();
    d.button("&Gravar")->click();
    EXPECT_EQ(modal.texts.last(), "Não é possivel realizar o pagamento!\nAs contas até o dia 11/06/2024 estão fechadas!");
    d.button("&Cancelar")->click();
    EXPECT_EQ(count(c.db(), "select count(*) from rec_des where rd_valor = 12.35"), 1);
  }

  {  // a scholarship: the special student is refused, a regular one registered
    ScholarshipScreen b(classContext(c));
    b.show();
    b.button("&Novo")->click();
    b.setFieldText("BOL_RGA", "2024100003");
    b.setFieldText("BOL_DTINI", "01/03/2024");
    b.setFieldText("BOL_DTFIM", "28/02/2025");
    modal.answer();
    b.button("&Gravar")->click();
    EXPECT_EQ(modal.texts.last(), "Aluno especial não pode ter bolsa!");
    b.setFieldText("BOL_RGA", "2024100002");
    b.button("&Gravar")->click();
    EXPECT_EQ(b.state(), ui::MaintenanceScreen::State::Browse);
    EXPECT_EQ(count(c.db(), "select count(*) from bolsista where bol_rga = '2024100002' and bol_seq = 1 and bol_orgao = 1"), 1);
    EXPECT_EQ(count(c.db(), "select count(*) from log where log_tabela = 'Bolsista' and log_chave = '2024100002 - 1'"), 1);
  }

  // The overdue tuition on 11/06/2024, printed to PDF and read back.
  TuitionReportFilter f;
  f.turma = kClass;
  f.referenceDay = QDate(2024, 6, 11);
  const QString pdf = c.scratch.dir.path("atraso.pdf");
  report::writePdf(tuitionReportDocument(c.db(), TuitionReportKind::Overdue, f, QDate(2024, 6, 11)), pdf);
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("Mensalidades em Atraso"));
  EXPECT_TRUE(text.contains("BRUNO ATRASADO"));
  // Bruno owes May (2 months: 104,04) and June (1 month: 102,00).
  EXPECT_TRUE(text.contains(QRegularExpression("Total em Atraso:\\s+206,04"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("Soma das Parcelas:\\s+200,00"))) << text.toStdString();
}

// Payments listed with "&Filtrar" and undone with "Desfazer Pagamentos": a selection holding a
// payment of a closed period removes nothing; the open one alone is removed.
TEST(FinanceWalk, UndoPaymentsFromThePaymentsTab) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  payTuition(c.db(), c.session, {kClass, QDate(2024, 3, 5), 2024, 3, 10, {"2024100001", "2024100002"}});
  payTuition(c.db(), c.session, {kClass, QDate(2024, 4, 5), 2024, 4, 10, {"2024100001"}});
  exec(c.db(), "insert into prestconta (pc_curso, pc_anoturma, pc_semturma, pc_seq, pc_dtini, pc_dtfim, pc_saldo) "
               "values ('54100001', 2024, 1, 1, '1990-01-01', '2024-03-31', 0)");
  TuitionScreen s(classContext(c));
  s.show();
  QApplication::setActiveWindow(&s);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
  s.tabs()->setCurrentIndex(2);
  s.filter("pagRga")->setText("2024100001");
  s.button("&Filtrar")->click();
  ASSERT_EQ(s.payments()->rowCount(), 2);
  s.button("TodosPagamentos")->click();
  modal.answer();
  s.button("Desfazer Pagamentos")->click();
  EXPECT_EQ(modal.texts.last(), "Não é possível desfazer o pagamento da mensalidade com datas inferiores a 31/03/2024");
  EXPECT_EQ(count(c.db(), "select count(*) from mensalidade"), 3);

  s.filter("pagDe")->setText("04/2024");
  s.button("&Filtrar")->click();
  ASSERT_EQ(s.payments()->rowCount(), 1);
  doubleClick(s.payments(), 0);
  modal.answer();
  s.button("Desfazer Pagamentos")->click();
  EXPECT_EQ(modal.texts.last(), "Operação Concluída");
  EXPECT_EQ(count(c.db(), "select count(*) from mensalidade where men_rga = '2024100001'"), 1);
  EXPECT_EQ(s.payments()->rowCount(), 0);
}

// Financeiro -> Receitas -> "Mensalidades": the chooser opens the tuition screen with the class's
// due day (the day of its first payment, the 10th) in "Dia Venc.", so the interest shows and the
// payment runs without the clerk typing the day.
TEST(FinanceWalk, TheChooserHandsTheDueDayToTheTuitionScreen) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  c.session.dataSessao = QDate(2024, 6, 11);
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "Mensalidade", {}, nullptr};
  shell::chooser::ChooserDialog chooser(*shell::chooser::findMode("Mensalidade"), ctx);
  chooser.show();
  chooser.courseEdit()->clear();
  QTest::keyClicks(chooser.courseEdit(), kClass.curso);
  chooser.intakeYear()->setText(QString::number(kClass.ano));
  chooser.intakeSemester()->setText(QString::number(kClass.sem));

  QString dueDay, multa, total;
  modal.answer(true, [&](QDialog* w) {
    auto* s = qobject_cast<TuitionScreen*>(w);
    if (!s) return w->reject();
    dueDay = s->dueDay()->text();
    s->reference()->setCurrentIndex(1);  // 04/2024 paid on 11/06: three months late
    multa = s->multa()->text();
    total = s->total()->text();
    s->toggleStudent(rowOf(s->students(), "2024100001"));
    modal.answer();
    s->button("GERAR MENSALIDADES")->click();
    s->accept();
  });
  chooser.ok();
  EXPECT_EQ(chooser.lastRefusal(), "");
  EXPECT_EQ(dueDay, "10");
  EXPECT_EQ(multa, "6,12");
  EXPECT_EQ(total, "106,12");
  EXPECT_EQ(modal.texts.value(0), "Operação Concluída");
  EXPECT_EQ(count(c.db(), "select count(*) from mensalidade where men_rga = '2024100001' and men_mesref = '04' "
                          "and men_vrjuro = 6.12"), 1);
}
