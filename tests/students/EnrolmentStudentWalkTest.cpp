// A clerk at the per-student enrolment screen: types RGAs (unknown, of another course, of a
// student on leave, then a regular one), enrols the student in a section picked from the offer
// browse and in a discipline typed by code, changes one enrolment and removes both; the term's
// occurrence comes with the first and leaves with the last.
#include "support/ClerkSteps.h"
#include "EnrolmentFixture.h"
#include "app/Screens.h"
#include "students/enrolment/EnrolmentStudentScreen.h"
#include "ui/Browse.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace enrolment_testing;
using namespace testing_support;
using namespace clerk_steps;
using students::enrolment::EnrolmentStudentScreen;

namespace {
// Picks the row of that discipline and section in the offer browse opened by "...".
void pickOffer(QPushButton* dots, const QString& disc, const QString& turma, bool* picked) {
  QTimer::singleShot(20, [=] {
    auto* b = qobject_cast<ui::BrowseScreen*>(QApplication::activeModalWidget());
    if (!b) return pickOffer(dots, disc, turma, picked);
    for (int r = 0; r < b->model()->rowCount(); ++r) {
      const db::Row row = b->model()->rowAt(r);
      if (row["EST_DISC"].trimmed() == disc && row["LSTO_TURMA"].trimmed() == turma) {
        b->grid()->setCurrentIndex(b->model()->index(r, 0));
        QTest::keyClick(b->grid(), Qt::Key_Return);
        *picked = true;
        return;
      }
    }
    b->reject();
  });
  dots->click();
}

void selectGridRow(EnrolmentStudentScreen& s, const QString& disc) {
  auto* m = s.grid()->model();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toString().trimmed() == disc) {
      QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {}, s.grid()->visualRect(m->index(r, 0)).center());
      return;
    }
  ADD_FAILURE() << "no row " << disc.toStdString();
}
}  // namespace

TEST(EnrolmentStudentWalk, AClerkEnrolsChangesAndRemovesOneStudentsDisciplines) {
  app::registerAllScreens();
  Course c;
  c.exec("insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
         "values ('56200002', 'Mestrado em Outra Coisa', '56', '5601', '2', '01', '000000000')");
  c.exec("insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_curso, acd_tipocor) "
         "values ('2020156200002001', 'OTTO DE OUTRO CURSO', '56', '2', '56200002', 'ING')");
  const QString a = c.student(1, "ANA REGULAR");
  const QString afa = c.student(2, "CAIO AFASTADO", "R", {{"ING", "ISE", 2020, 1}, {"AFA", "TRA", 2020, 2}});
  const QVariantMap args{{"curso", kCurso}, {"ano", 2020},      {"semestre", 1},
                         {"anoOferta", 2021}, {"semOferta", 1}, {"area", "00 - Área Básica"}, {"areaCodigo", "00"}};
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "Matricula", {}, nullptr, nullptr, args};
  EnrolmentStudentScreen s(ctx);
  activate(&s);
  AnswerEveryMessage answers;

  // RGAs that load no student clear it, with the reason.
  const struct {
    QString rga;
    QString message;
  } refused[] = {{"2020156200001099", "RGA inexistente!"},
                 {"2020156200002001", "Aluno não pertence ao curso :Mestrado em Enfermagem"}};
  for (const auto& k : refused) {
    typeInto(s.rgaEdit(), k.rga);
    QTRY_COMPARE(answers.texts.size() > 0 && answers.texts.last() == k.message, true);
    EXPECT_TRUE(s.studentName()->text().isEmpty());
    answers.texts.clear();
  }
  // A student on leave is shown but cannot be enrolled.
  typeInto(s.rgaEdit(), afa);
  EXPECT_EQ(s.studentName()->text(), "CAIO AFASTADO");
  s.button("&Novo")->click();
  QTRY_COMPARE(answers.texts.join(""), QString("O Aluno não está com a situação de matriculado!"));
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  answers.texts.clear();

  // Ana: section "B" of the first discipline picked from the offer browse.
  typeInto(s.rgaEdit(), a);
  EXPECT_EQ(s.studentName()->text(), "ANA REGULAR");
  EXPECT_EQ(s.grid()->model()->rowCount(), 0);
  s.button("&Novo")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Insert) << answers.all();
  bool picked = false;
  pickOffer(s.dotsButton("HST_DISC"), Course::disc(1), "B", &picked);
  ASSERT_TRUE(picked);
  EXPECT_EQ(s.nameLabel("HST_DISC")->text(), "DISCIPLINA 01");
  auto* turma = qobject_cast<QComboBox*>(s.fieldWidget("HST_TURMA"));
  ASSERT_EQ(turma->count(), 2);
  EXPECT_EQ(s.fieldText("HST_TURMA"), "B");
  ASSERT_TRUE(s.gravar()) << answers.all();
  EXPECT_EQ(c.text("select hst_turma, hst_ch, hst_areac, hst_tiposit, '[' || hst_conceito || ']', hst_internet, "
                   "hst_anocur, hst_semcur from hist where hst_rga = :r", {{"r", a}}),
            "B/30/00/MAT/[ ]/N/2020/1");
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");

  // The second discipline typed by its code: its only section is taken.
  s.button("&Novo")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Insert) << answers.all();
  typeInto(lineOf(s, "HST_DISC"), Course::disc(2));
  EXPECT_EQ(s.fieldText("HST_DISC"), Course::disc(2));
  EXPECT_EQ(s.fieldText("HST_TURMA"), "A");
  ASSERT_TRUE(s.gravar()) << answers.all();
  EXPECT_EQ(s.grid()->model()->rowCount(), 2);
  EXPECT_EQ(c.count("select count(*) from ocorrenc where ocor_rga = :r", {{"r", a}}), 2);

  // A change of observation and section is logged with both.
  selectGridRow(s, Course::disc(1));
  s.button("&Editar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit) << answers.all();
  typeInto(lineOf(s, "HST_OBS"), "TURMA DA MANHA");
  turma->setCurrentIndex(turma->findText("A"));
  ASSERT_TRUE(s.gravar()) << answers.all();
  EXPECT_EQ(c.text("select log_tipo, log_obs from log where log_tabela = 'Hist' order by log_cod"),
            "I/Matrícula por Aluno | I/Matrícula por Aluno | A/Obs de  para TURMA DA MANHA. Turma de B para A.");
  EXPECT_EQ(c.text("select campo, cast(valorcampo as varchar(100)) from atualiza where tipo = '2' and tabela = 'Hist'"),
            "hst_obs;hst_turma;/TURMA DA MANHA;A;");

  // Removing both: the term's occurrence leaves with the last.
  selectGridRow(s, Course::disc(2));
  ASSERT_TRUE(s.excluir()) << answers.all();
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");
  selectGridRow(s, Course::disc(1));
  ASSERT_TRUE(s.excluir()) << answers.all();
  EXPECT_EQ(c.count("select count(*) from hist where hst_rga = :r", {{"r", a}}), 0);
  EXPECT_EQ(c.mirror(a), "ING/ISE/1");
  EXPECT_EQ(c.count("select count(*) from log where log_tipo = 'E' and log_tabela = 'Hist' and coalesce(log_obs, '') = ''"), 2);
  s.reject();
}
