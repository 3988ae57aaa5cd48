// Scholarships: who may hold one (typed or picked, and again on "&Gravar"), the numbering from
// the database, the change texts, and the printed list read back from its PDF.
#include "FinanceFixture.h"
#include "app/Screens.h"
#include "finance/Closing.h"
#include "finance/scholarships/ScholarshipRules.h"
#include "finance/scholarships/ScholarshipScreens.h"
#include "report/Render.h"
#include "support/GuiHelpers.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace finance;
using namespace finance_test;
using namespace testing_support;

TEST(Scholarship, StudentChecksAndNumbering) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const data::Session session = clerk();
  struct Case { const char* rga; const char* refusal; } cases[] = {
      {"2024100001", ""},
      {"9999999999", "RGA inexistente!"},
      {"2024100003", "Aluno especial não pode ter bolsa!"},
      {"2024200001", "Aluno não pertence ao curso :ESPECIALIZACAO EM FINANCAS"},
  };
  // An empty string means the student may hold a scholarship. The refusals cover an unknown RGA, a
  // special student and a student of another course, whose message ends with this course's name.
  for (const Case& c : cases) EXPECT_EQ(scholarshipStudentRefusal(s.db, session, kClass, c.rga), c.refusal) << c.rga;

  // The next number is the database's highest + 1, whatever the grid showed.
  EXPECT_EQ(nextScholarshipSeq(s.db, kClass), 1);
  // A row inserted straight with sequence 7 makes the next number 8 while the table holds one row,
  // so numbering follows the highest sequence, not the row count.
  exec(s.db, "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, bol_orgao) "
             "values ('54100001', 2024, 1, '2024100001', 7, '2024-03-01', '2025-02-28', 2)");
  EXPECT_EQ(nextScholarshipSeq(s.db, kClass), 8);

  const QDate a(2024, 3, 1), b(2025, 2, 28);
  // The arguments pair the old and new start, end and observation. Only a changed observation
  // gives "Observação para: Y."; nothing changed leaves the bare heading; a moved start gives "de
  // old para new;".
  EXPECT_EQ(scholarshipChange(a, a, b, b, "X", "Y"), "Alterações : Observação para: Y.");
  EXPECT_EQ(scholarshipChange(a, a, b, b, "X", "X"), "Alterações :");
  EXPECT_EQ(scholarshipChange(a, b, b, b, "", ""), "Alterações : Data de início de 01/03/2024 para 28/02/2025;");
  // A start equal to its end is refused as an invalid date. An empty RGA and a null end each have
  // their own message, and a valid set yields an empty optional.
  EXPECT_EQ(scholarshipFieldRefusal("2024100001", a, a)->text, "Data inválida!");
  EXPECT_EQ(scholarshipFieldRefusal("", a, b)->text, "Informe o RGA do acadêmico!");
  EXPECT_EQ(scholarshipFieldRefusal("2024100001", a, {})->text, "Informe a data do término!");
  EXPECT_FALSE(scholarshipFieldRefusal("2024100001", a, b));
}

TEST(Scholarship, BrowseFiltersByFundingBodyAndPrintsTheList) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  // Body 3 is FUNDECT, which gets no scholarship below, so printing with its filter at the end
  // finds nothing.
  EXPECT_EQ(db::Query(c.db(), "select org_sigla from orgao where org_cod = 3").scalar().trimmed(), "FUNDECT");
  exec(c.db(), "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, bol_orgao) "
               "values ('54100001', 2024, 1, '2024100001', 1, '2024-03-01', '2025-02-28', 1)");
  exec(c.db(), "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, bol_orgao) "
               "values ('54100001', 2024, 1, '2024100002', 2, '2024-03-01', '2024-12-31', 2)");
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.sem}};
  ScholarshipBrowse b(*ui::findBrowseSpec("TFrmConBol"), ctx);
  // The two rows are funded by bodies 1 and 2, so filtering on "2 - CNPQ" leaves only the second
  // student's row.
  b.filterCombo("orgao")->setCurrentIndex(b.filterCombo("orgao")->findText("2 - CNPQ"));
  b.runQuery();
  ASSERT_EQ(b.model()->loadedRows(), 1);
  EXPECT_EQ(b.model()->rowAt(0)["BOL_RGA"].trimmed(), "2024100002");

  // Index 0 prints every funding body. The PDF is read back as text by pdftotext with -layout, so
  // the regexes allow any spacing between columns.
  b.filterCombo("orgao")->setCurrentIndex(0);
  const QString pdf = c.scratch.dir.path("bolsistas.pdf");
  b.print(pdf);
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("Relação de Bolsista por Curso"));
  EXPECT_TRUE(text.contains(QRegularExpression("Curso: 54100001 - ESPECIALIZACAO EM FINANCAS\\s+Turma: 2024/1"))) << text.toStdString();
  // The first student's row, funded by body 1, prints as CAPES with its period; the total counts
  // both rows.
  EXPECT_TRUE(text.contains(QRegularExpression("ANA PAGADORA\\s+CAPES\\s+01/03/2024 a 28/02/2025"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("Total por turma:\\s+2"))) << text.toStdString();

  // Nothing for FUNDECT: the message, no file.
  b.filterCombo("orgao")->setCurrentIndex(b.filterCombo("orgao")->findText("3 - FUNDECT"));
  modal.answer();
  // With nothing to print, the message is shown and no file is written.
  b.print(c.scratch.dir.path("vazio.pdf"));
  EXPECT_EQ(modal.texts.last(), "Nenhum Aluno foi Encontrado!");
  EXPECT_FALSE(QFile::exists(c.scratch.dir.path("vazio.pdf")));
}

TEST(Scholarship, EditingLogsWhatChangedAndRemovalLogsTheRow) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.sem}};
  ScholarshipScreen s(ctx);
  s.show();
  s.button("&Novo")->click();
  s.setFieldText("BOL_RGA", "2024200001");  // another course's student, typed
  modal.answer();
  // The typed RGA belongs to another course. It is refused on "&Gravar" and the field is cleared,
  // so it must be typed again.
  s.button("&Gravar")->click();
  EXPECT_EQ(modal.texts.last(), "Aluno não pertence ao curso :ESPECIALIZACAO EM FINANCAS");
  EXPECT_EQ(s.fieldText("BOL_RGA"), "");
  s.setFieldText("BOL_RGA", "2024100001");
  s.setFieldText("BOL_DTINI", "01/03/2024");
  // A start equal to the end is refused before saving, as in scholarshipFieldRefusal.
  s.setFieldText("BOL_DTFIM", "01/03/2024");
  modal.answer();
  s.button("&Gravar")->click();
  EXPECT_EQ(modal.texts.last(), "Data inválida!");
  s.setFieldText("BOL_DTFIM", "28/02/2025");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  s.button("&Editar")->click();
  s.setFieldText("BOL_OBS", "RENOVADA");
  s.button("&Gravar")->click();
  EXPECT_EQ(db::Query(c.db(), "select log_obs from log where log_tabela = 'Bolsista' and log_tipo = 'A'").scalar().trimmed(),
            "Alterações : Observação para: RENOVADA.");
  // The removal asks for confirmation, answered yes here. The removal log is keyed by RGA and
  // sequence joined by " - ".
  modal.answer(true);
  s.button("E&xcluir")->click();
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tabela = 'Bolsista' and log_tipo = 'E' "
                          "and log_chave = '2024100001 - 1'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from bolsista"), 0);
}

// One scholarship at a time: a period that meets another of the same student (in any class,
// both end days included) is refused; the row being edited does not meet itself.
TEST(Scholarship, OverlappingPeriodsOfOneStudentAreRefused) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  // The same student holds a CAPES scholarship in this class and a CNPQ one in class 54100002,
  // both with sequence 1.
  exec(s.db, "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, bol_orgao) "
             "values ('54100001', 2024, 1, '2024100001', 1, '2024-03-01', '2025-02-28', 1)");
  exec(s.db, "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, bol_orgao) "
             "values ('54100002', 2024, 1, '2024100001', 1, '2025-06-01', '2025-12-31', 2)");
  const QString capes = "Aluno já possui bolsa neste período: CAPES de 01/03/2024 a 28/02/2025!";
  const QString cnpq = "Aluno já possui bolsa neste período: CNPQ de 01/06/2025 a 31/12/2025!";
  struct Case { const char* rga; int seq; QDate ini, fim; QString refusal; } cases[] = {
      {"2024100001", 2, QDate(2025, 3, 1), QDate(2025, 5, 31), ""},        // between the two
      {"2024100001", 2, QDate(2025, 2, 28), QDate(2025, 5, 31), capes},    // shares the last day
      {"2024100001", 2, QDate(2025, 5, 1), QDate(2025, 6, 1), cnpq},       // another class's period
      {"2024100001", 2, QDate(2023, 1, 1), QDate(2026, 1, 1), capes},      // covers both: the first
      {"2024100001", 1, QDate(2024, 4, 1), QDate(2025, 2, 28), ""},        // editing the row itself
      {"2024100001", 1, QDate(2024, 3, 1), QDate(2025, 7, 1), cnpq},       // stretched into the next
      {"2024100002", 2, QDate(2024, 3, 1), QDate(2025, 2, 28), ""},        // another student
  };
  // The editing cases use sequence 1, which both rows share. Only the row of the same class is
  // skipped, since stretching it still meets the other class's CNPQ period. When both periods are
  // met, the earlier one is named.
  for (const Case& c : cases)
    EXPECT_EQ(scholarshipOverlapRefusal(s.db, kClass, c.seq, c.rga, c.ini, c.fim), c.refusal)
        << c.rga << " " << c.seq << " " << c.ini.toString().toStdString();
}

TEST(Scholarship, TheScreenRefusesAnOverlapAndItsGridShowsTheNameAndTheWholeRga) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  exec(c.db(), "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, bol_orgao) "
               "values ('54100001', 2024, 1, '2024100001', 1, '2024-03-01', '2025-02-28', 1)");
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.sem}};
  ScholarshipScreen s(ctx);
  s.show();
  s.button("&Novo")->click();
  s.setFieldText("BOL_RGA", "2024100001");
  s.setFieldText("BOL_DTINI", "01/01/2025");
  s.setFieldText("BOL_DTFIM", "31/12/2025");
  modal.answer();
  // The new period overlaps the seeded CAPES one, so nothing is inserted. Moving the start past
  // 28/02/2025 lets the same record save.
  s.button("&Gravar")->click();
  EXPECT_EQ(modal.texts.last(), "Aluno já possui bolsa neste período: CAPES de 01/03/2024 a 28/02/2025!");
  EXPECT_EQ(count(c.db(), "select count(*) from bolsista"), 1);
  s.setFieldText("BOL_DTINI", "01/03/2025");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  EXPECT_EQ(count(c.db(), "select count(*) from bolsista"), 2);

  // A student whose RGA takes all 16 characters.
  exec(c.db(), "insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma, "
               "acd_especial, acd_turma, acd_tipocor, acd_ocor) values ('2024100001000099', 'ELISA RGA LONGO', '54', '1', "
               "'54100001', 2024, 1, 'R', 1, 'MAT', '01')");
  s.button("&Novo")->click();
  s.setFieldText("BOL_RGA", "2024100001000099");
  s.setFieldText("BOL_DTINI", "01/03/2024");
  s.setFieldText("BOL_DTFIM", "28/02/2025");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);

  auto* grid = s.findChild<QTableView*>("grid");
  ASSERT_TRUE(grid);
  const auto* model = grid->model();
  QStringList headers;
  for (int i = 0; i < model->columnCount(); ++i) headers << model->headerData(i, Qt::Horizontal).toString();
  const int rga = int(headers.indexOf("RGA")), nome = int(headers.indexOf("Nome"));
  ASSERT_GE(rga, 0);
  ASSERT_GE(nome, 0);
  EXPECT_EQ(model->index(0, nome).data().toString(), "ANA PAGADORA");
  // Rows come in insertion order: the seeded one, the one saved after the overlap, and the long
  // RGA last at index 2.
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->index(2, rga).data().toString(), "2024100001000099");
  EXPECT_EQ(model->index(2, nome).data().toString(), "ELISA RGA LONGO");
  // The column shows the whole RGA.
  EXPECT_GT(grid->columnWidth(rga), grid->fontMetrics().horizontalAdvance("2024100001000099"));
}
