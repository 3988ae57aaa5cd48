// The tuition reports typed and printed as a clerk does: their refusals, and the paid list read
// back from its PDF with lines that add up to the printed totals.
#include "FinanceFixture.h"
#include "app/Screens.h"
#include "finance/tuition/TuitionReportScreen.h"
#include "finance/tuition/TuitionRules.h"
#include "support/GuiHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <gtest/gtest.h>

using namespace finance;
using namespace finance_test;
using namespace testing_support;

// makePaidClass gets 1 here, and the amounts checked below grow by 2,00 on 100,00 for each late
// month with no compounding: four months give 8,00 and one month gives 2,00.
TEST(TuitionReport, RefusesWhatIsMissingAndPrintsThePaidList) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db(), 1);  // simple interest
  // Bruno pays March on 11/06 (4 months: 8,00) and April on 11/04 (1 month: 2,00).
  payTuition(c.db(), c.session, {kClass, QDate(2024, 6, 11), 2024, 3, 10, {"2024100002"}});
  payTuition(c.db(), c.session, {kClass, QDate(2024, 4, 11), 2024, 4, 10, {"2024100002"}});

  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ui::ReportScreen s(*ui::findReportSpec("TFrmRelMensalidade"), ctx);
  const QString pdf = c.scratch.dir.path("pagas.pdf");
  // Each row fills the form so that one check fails: no course, month 13 in the reference, or a
  // course with no students. The message is compared whole.
  const struct { const char* curso; const char* ano; const char* de; const char* message; } refusals[] = {
      {"", "2024", "", "O curso e a turma devem ser informados!"},
      {"54100001", "2024", "13/2024", "Corriga o mês/ano de referência"},
      {"54100002", "2024", "", "Nenhum Aluno foi foi Encontrado !"},
  };
  for (const auto& r : refusals) {
    s.fieldEdit("curso")->setText(r.curso);
    s.fieldEdit("ano")->setText(r.ano);
    s.fieldEdit("semestre")->setText("1");
    s.fieldEdit("de")->setText(r.de);
    // The handler is armed before every run, so the refusal box that run raises is answered and
    // its text recorded.
    modal.answer();
    s.run(ui::ReportScreen::Output::Pdf, pdf);
    EXPECT_EQ(modal.texts.last(), r.message);
    // A refused run must leave no PDF, which holds because nothing writes the file before the
    // successful run below.
    EXPECT_FALSE(QFile::exists(pdf));
  }
  s.fieldEdit("curso")->setText("54100001");
  s.fieldEdit("de")->clear();
  // Index 0 of the "tipo" combo is the paid list whose rows are read back next.
  qobject_cast<QComboBox*>(s.fieldWidget("tipo"))->setCurrentIndex(0);
  s.run(ui::ReportScreen::Output::Pdf, pdf);
  QProcess p;
  // The -layout option keeps each table row on one text line, so the patterns below can join its
  // columns with \s+.
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("Relatório de Mensalidades"));
  EXPECT_TRUE(text.contains(QRegularExpression("03/2024\\s+11/06/2024\\s+100,00\\s+8,00\\s+108,00"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("04/2024\\s+11/04/2024\\s+100,00\\s+2,00\\s+102,00"))) << text.toStdString();
  // The total is the sum of both row totals: 108,00 + 102,00 = 210,00.
  EXPECT_TRUE(text.contains(QRegularExpression("Total:\\s+210,00"))) << text.toStdString();
}
