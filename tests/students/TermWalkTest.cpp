// A term's work on a fresh sample institution, as a secretariat does it: three students of an
// intake class enrolled by course in two offered disciplines, their grades entered per discipline
// (one passes, one fails, one stays open), a waiver recorded for one of them, and every row found
// again in the enrolment and history browse.
#include "support/ClerkSteps.h"
#include "GradeTestSupport.h"
#include "app/Screens.h"
#include "students/StudentScreens.h"
#include "students/enrolment/EnrolmentBatchScreens.h"
#include "students/grades/GradeChoice.h"
#include "students/grades/GradeScreen.h"
#include "students/waivers/WaiverScreen.h"
#include "ui/Batch.h"
#include "ui/Browse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace grade_testing;
using students::grades::GradeScreen;
using students::grades::kDiscMode;
using students::waivers::WaiverScreen;

namespace {

// An intake class of the sample with three regular students still studying, and a term of its
// own with three disciplines of its area offered (added here, as the offer screen would).
struct Term {
  QString curso, nomeCurso, area, areaName;
  // The term in which the disciplines are offered and enrolled; the hist rows written by the
  // screens and the history browse filter are keyed on it, not on the intake class's year and
  // semester.
  int turAno = 0, turSem = 0, ano = 2036, sem = 1;
  QStringList discs, names;  // offered disciplines and their names
  // RGAs and names of the chosen students, in the same order, since indexes into one are used for
  // the other.
  QStringList rgas, students;
};

Term newTerm(db::Database& db) {
  Term t;
  // Picks the first course, intake class and area, ordered by course, year and semester, that has
  // at least three regular students with occurrence type ING or MAT and whose area has at least
  // three distinct curriculum disciplines.
  db::Query q(db, "select first 1 acd_curso, acd_anoturma, acd_semturma, acd_areac from academic "
                  "where acd_especial = 'R' and acd_tipocor in ('ING', 'MAT') "
                  "and (select count(distinct est_disc) from est_disc where est_curso = acd_curso "
                  "and est_areac = acd_areac) >= 3 group by 1, 2, 3, 4 having count(*) >= 3 order by 1, 2, 3");
  const auto r = q.first();
  // With no such class the Term comes back with empty lists, and the size assertions in the test
  // stop it.
  if (!r) return t;
  t.curso = (*r)[0].trimmed();
  t.turAno = (*r)[1].toInt();
  t.turSem = (*r)[2].toInt();
  t.area = (*r)[3].trimmed();
  t.nomeCurso = one(db, "select cur_nome from curso where cur_cod = :c", {{"c", t.curso}});
  t.areaName = one(db, "select cra_nome from curso_areac where cra_curso = :c and cra_areac = :a",
                   {{"c", t.curso}, {"a", t.area}});
  // Up to three disciplines of the area, by name; each is written to lista_oferta as offered in
  // group A for this term, so the enrolment screen lists it.
  db::Query d(db, "select first 3 distinct est_disc, disc_nome from est_disc, disciplina where est_disc = disc_cod "
                  "and est_curso = :c and est_areac = :a order by disc_nome");
  d.bind("c", t.curso).bind("a", t.area);
  for (const db::Row& row : d) {
    t.discs << row[0].trimmed();
    t.names << row[1].trimmed();
    db::Query(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, "
                  "lsto_disc, lsto_turma, lsto_ofertada) values (:c, :ta, :ts, :a, :s, :d, 'A', 'S')")
        .bind("c", t.curso).bind("ta", t.turAno).bind("ts", t.turSem).bind("a", t.ano).bind("s", t.sem)
        .bind("d", t.discs.last()).exec();
  }
  // Up to three of the class's regular students with occurrence type ING or MAT, by name, matching
  // the condition of the first query.
  db::Query s(db, "select first 3 acd_rga, acd_nome from academic where acd_curso = :c and acd_anoturma = :ta "
                  "and acd_semturma = :ts and acd_especial = 'R' and acd_tipocor in ('ING', 'MAT') order by acd_nome");
  s.bind("c", t.curso).bind("ta", t.turAno).bind("ts", t.turSem);
  for (const db::Row& row : s) {
    t.rgas << row[0].trimmed();
    t.students << row[1].trimmed();
  }
  return t;
}

// Takes a reference and forwards its address; a fatal failure inside the activation is reported as
// a fatal failure of this call.
template <class Screen>
void activate(Screen& s) {
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
}

void doubleClickRow(QTableView* v, int row) {
  // Aims at the cell in column 1 of the row; the single click comes before the double click so the
  // row is current when the double click arrives.
  const QRect r = v->visualRect(v->model()->index(row, 1));
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

// Scans every cell and compares trimmed text with dots removed, so a value shown with separating
// dots still matches plain digits; the first matching row wins and -1 means none.
int rowWith(QTableView* v, const QString& text) {
  for (int i = 0; i < v->model()->rowCount(); ++i)
    for (int c = 0; c < v->model()->columnCount(); ++c)
      if (v->model()->index(i, c).data().toString().trimmed().remove('.') == text) return i;
  return -1;
}

using clerk_steps::typeInto;

}  // namespace

TEST(TermWalk, EnrolGradeWaiveAndFindTheRows) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const Term t = newTerm(db);
  // Fewer than three students or disciplines means the sample lacks a suitable class, and nothing
  // below would make sense.
  ASSERT_EQ(t.rgas.size(), 3);
  ASSERT_EQ(t.discs.size(), 3);
  AnswerEveryMessage answers;

  // Enrolment by course: the three students and the first two disciplines, marked one by one.
  {
    // The area goes twice: as code plus name for display and as the bare code.
    const QVariantMap args{{"curso", t.curso},  {"nomeCurso", t.nomeCurso}, {"ano", t.turAno},
                           {"semestre", t.turSem}, {"anoOferta", t.ano},     {"semOferta", t.sem},
                           {"area", t.area + " - " + t.areaName}, {"areaCodigo", t.area}};
    ui::BatchScreen s(students::enrolment::courseEnrolmentSpec(), c.ctx("Matriculaporcurso", args));
    activate(s);
    // Each double click marks one student; a missing RGA stops the test before the grid state is
    // left half marked.
    for (const QString& rga : t.rgas) {
      const int row = rowWith(s.grid("alunos"), rga);
      ASSERT_GE(row, 0) << rga.toStdString();
      doubleClickRow(s.grid("alunos"), row);
    }
    // Only the first two disciplines are marked; the third stays unenrolled for the waiver below.
    for (int i = 0; i < 2; ++i) {
      const int row = rowWith(s.grid("ofertas"), t.names[i]);
      ASSERT_GE(row, 0) << t.names[i].toStdString();
      doubleClickRow(s.grid("ofertas"), row);
    }
    // Option 0 of the "modo" choice is clicked before generating.
    QTest::mouseClick(s.choiceButton("modo", 0), Qt::LeftButton);
    s.button("&Gerar Matrícula")->click();
    // Three students times two disciplines gives the six enrolments the success message counts.
    ASSERT_EQ(answers.texts.last(), "Operação realizada com sucesso!\nMatrículas gravadas: 6") << answers.all();
  }
  // The same six rows read back from hist, so the message is backed by what was stored.
  EXPECT_EQ(one(db, "select count(*) from hist where hst_curso = :c and hst_ano = :a and hst_sem = :s and hst_tiposit = 'MAT'",
                {{"c", t.curso}, {"a", t.ano}, {"s", t.sem}}),
            "6");

  // Grades of the first discipline: the first student passes, the second fails, the third stays open.
  {
    const QVariantMap args{{"curso", t.curso},  {"ano", t.turAno}, {"semestre", t.turSem}, {"anoOferta", t.ano},
                           {"semOferta", t.sem}, {"disc", t.discs[0]}, {"turma", "A"}};
    // The grade screen in discipline mode, for the first discipline and group A of the term.
    GradeScreen s(c.ctx(kDiscMode, args));
    activate(s);
    // One row per enrolled student of that discipline.
    ASSERT_EQ(s.grid()->model()->rowCount(), 3);
    // B for the first student and D for the second; the third gets no grade and keeps its
    // enrolment situation.
    const QStringList grades = {"B", "D"};
    for (int i = 0; i < 2; ++i) {
      const int row = rowWith(s.grid(), t.rgas[i]);
      ASSERT_GE(row, 0);
      // Clicking the row first makes it current, so Editar opens that student's grade.
      const QRect rect = s.grid()->visualRect(s.grid()->model()->index(row, 1));
      QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {}, rect.center());
      s.button("&Editar")->click();
      ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit) << answers.all();
      auto* grade = static_cast<QComboBox*>(s.fieldWidget("HST_CONCEITO"));
      grade->setFocus();
      // Waiting past the keyboard input interval makes the typed letter start a fresh search in
      // the combo box instead of extending an earlier one.
      QTest::qWait(QApplication::keyboardInputInterval() + 50);
      QTest::keyClicks(grade, grades[i]);
      s.button("&Gravar")->click();
      // Back in Browse means the save was accepted.
      ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
    }
  }
  // Gives "grade/situation", with a missing grade as empty text, so a row without grade reads like
  // "/DSP".
  auto situation = [&](int student, int disc) {
    return one(db, "select coalesce(hst_conceito, '') || '/' || hst_tiposit from hist where hst_rga = :r "
                   "and hst_disc = :d and hst_ano = :a and hst_sem = :s",
               {{"r", t.rgas[student]}, {"d", t.discs[disc]}, {"a", t.ano}, {"s", t.sem}});
  };
  EXPECT_EQ(situation(0, 0), "B/APR");
  EXPECT_EQ(situation(1, 0), "D/REP");
  // Only the ending is checked, since the third student's grade field is not set by this test.
  EXPECT_EQ(situation(2, 0).right(4), "/MAT");

  // A waiver of the third discipline for the first student.
  {
    const QVariantMap args{{"curso", t.curso}, {"ano", t.turAno}, {"semestre", t.turSem}, {"anoOferta", t.ano},
                           {"semOferta", t.sem}};
    WaiverScreen s(c.ctx("Dispensa", args));
    activate(s);
    // The waiver screen works on the student typed here, so the RGA goes in before Novo.
    typeInto(s.studentField()->edit(), t.rgas[0]);
    s.button("&Novo")->click();
    ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Insert) << answers.all();
    QWidget* w = s.fieldWidget("HST_DISC");
    // The discipline field is either a line edit itself or a widget holding one.
    auto* disc = qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w) : w->findChild<QLineEdit*>();
    typeInto(disc, t.discs[2]);
    s.button("&Gravar")->click();
    ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  }
  // The waiver writes a hist row with no grade and situation DSP.
  EXPECT_EQ(situation(0, 2), "/DSP");

  // The enrolment and history browse shows the first student's three rows of the term.
  {
    ui::BrowseScreen b(students::historyBrowse(), c.ctx({}, {}));
    activate(b);
    typeInto(b.filterEdit("RGA"), t.rgas[0]);
    b.filterEdit("HANO")->setText(QString::number(t.ano));
    b.filterEdit("HSEM")->setText(QString::number(t.sem));
    b.runQuery();
    // Two enrolments and the waiver of the first student in this term.
    ASSERT_EQ(b.grid()->model()->rowCount(), 3) << answers.all();
    QStringList shown;
    for (int i = 0; i < 3; ++i)
      for (int col = 0; col < b.grid()->model()->columnCount(); ++col)
        shown << b.grid()->model()->index(i, col).data().toString().trimmed();
    // Every cell of the three rows is gathered, so the check does not depend on column order: APR
    // from the grade, MAT from the ungraded second discipline, DSP from the waiver.
    for (const QString& s : {QString("APR"), QString("MAT"), QString("DSP")}) EXPECT_TRUE(shown.contains(s)) << s.toStdString();
  }
}
