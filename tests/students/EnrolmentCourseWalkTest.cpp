// A clerk at the course-wide enrolment screen and at the thesis-preparation screen: rows marked
// with double clicks, the four modes, the professors following the offer row, refused pairs and a
// section clash, the enrolled list with its removals; then the thesis-preparation enrolment of the
// marked students.
#include "EnrolmentFixture.h"
#include "app/Screens.h"
#include "db/Transaction.h"
#include "students/enrolment/EnrolmentBatchScreens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace enrolment_testing;
using namespace testing_support;
using namespace students::enrolment;

namespace {
// Wraps a batch screen built from a spec and screen arguments. It is shown and made the active
// window so that QTest mouse and key events reach it. Each helper first brings forward the page
// that holds its widget, then reads, types or clicks.
struct Screen {
  std::unique_ptr<ui::BatchScreen> s;
  Screen(Course& c, const ui::BatchSpec& decl, const QVariantMap& args) {
    // Only the connections, the session and the screen arguments are filled in; the other fields
    // are null or empty.
    ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr, nullptr, args};
    s = std::make_unique<ui::BatchScreen>(decl, ctx);
    s->show();
    QApplication::setActiveWindow(s.get());
    // The wait is an EXPECT, so a window that never becomes active fails the case but lets the
    // constructor finish.
    EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
  }
  QString cell(const char* grid, int row, int col) const {
    auto* m = s->grid(grid)->model();
    // Cells are trimmed so that blank-padded values compare equal to plain text such as "ANA".
    return m->data(m->index(row, col)).toString().trimmed();
  }
  // Returns the first row whose column holds the text. On a miss it records a failure and returns
  // -1, which the caller passes on, so the case fails without stopping.
  int rowOf(const char* grid, int col, const QString& text) const {
    for (int r = 0; r < s->grid(grid)->model()->rowCount(); ++r)
      if (cell(grid, r, col) == text) return r;
    ADD_FAILURE() << "no row " << text.toStdString();
    return -1;
  }
  // With no page widget the loop never runs. Otherwise it switches to the page that contains the
  // widget, because a widget on a hidden page has no visible area to click or type into.
  void showPageOf(QWidget* w) {
    for (int i = 0; s->pages() && i < s->pages()->count(); ++i)
      if (s->pages()->widget(i)->isAncestorOf(w)) s->pages()->setCurrentIndex(i);
  }
  void mark(const char* grid, int row) {
    QTableView* v = s->grid(grid);
    showPageOf(v);
    const QRect r = v->visualRect(v->model()->index(row, 1));
    // The single click selects and focuses the row, and the double click on the same cell marks
    // it. A second mark of the same row unmarks it, which the walk below relies on.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
  }
  void type(const char* key, const QString& text) {
    QLineEdit* e = s->fieldEdit(key);
    showPageOf(e);
    e->setFocus();
    // Selecting everything first makes the typed text replace what the field held. The Tab then
    // leaves the field so that the screen takes the value in.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  // click() fires the button's action even when its page was not shown, but the page is switched
  // anyway to match what a clerk would see.
  void press(const QString& caption) {
    showPageOf(s->button(caption));
    s->button(caption)->click();
  }
};

// The class 2020/1 of course 56200001 with offer term 2021/1 and area "00". The confirmation
// question's "ano: 2021 e semestre: 1" comes from anoOferta and semOferta.
QVariantMap courseArgs() {
  return {{"curso", kCurso}, {"nomeCurso", "Mestrado em Enfermagem"}, {"ano", 2020}, {"semestre", 1},
          {"anoOferta", 2021}, {"semOferta", 1}, {"area", "00 - Área Básica"}, {"areaCodigo", "00"}};
}
}  // namespace

// Students Ana and Bia marked of three, the first two disciplines marked of the ten in section "A":
// each mode enrols the pairs it takes.
TEST(EnrolmentCourseWalk, EachModeTakesItsRows) {
  app::registerAllScreens();
  const struct {
    int mode;
    int pairs;
  } cases[] = {{0, 4}, {1, 20}, {2, 6}, {3, 30}};
  for (const auto& k : cases) {
    // A fresh Course for each case, so the hist count starts at zero every time.
    Course c;
    const QString a = c.student(1, "ANA"), b = c.student(2, "BIA");
    c.student(3, "CAIO");
    Screen w(c, courseEnrolmentSpec(), courseArgs());
    AnswerEveryMessage answers;
    ASSERT_EQ(w.s->grid("alunos")->model()->rowCount(), 3);
    // There are eleven offers: ten disciplines in section "A" plus discipline 1 in "B". Filtering
    // on "A" leaves ten.
    ASSERT_EQ(w.s->grid("ofertas")->model()->rowCount(), 11);
    w.type("turmaOferta", "A");
    w.press("&2 Consultar");
    ASSERT_EQ(w.s->grid("ofertas")->model()->rowCount(), 10);
    // In the student grid, column 3 holds the name; in the offer grid, column 2 holds the
    // discipline name and column 1 the section.
    w.mark("alunos", w.rowOf("alunos", 3, "ANA"));
    w.mark("alunos", w.rowOf("alunos", 3, "BIA"));
    w.mark("ofertas", w.rowOf("ofertas", 2, "DISCIPLINA 01"));
    w.mark("ofertas", w.rowOf("ofertas", 2, "DISCIPLINA 02"));
    QTest::mouseClick(w.s->choiceButton("modo", k.mode), Qt::LeftButton);
    w.press("&Gerar Matrícula");
    EXPECT_EQ(c.count("select count(*) from hist"), k.pairs) << k.mode << answers.all();
    EXPECT_EQ(answers.texts.first(), "Deseja realmente realizar a matrícula para o ano: 2021 e semestre: 1?");
    // The final message reports exactly the number of pairs written for the mode.
    EXPECT_EQ(answers.texts.last(), kDone + "\nMatrículas gravadas: " + QString::number(k.pairs));
  }
}

TEST(EnrolmentCourseWalk, ClerkEnrolsListsAndRemoves) {
  app::registerAllScreens();
  Course c;
  const QString a = c.student(1, "ANA REGULAR");
  const QString e = c.student(2, "EDU ESPECIAL", "E", {{"ING", "IAE", 2020, 1}});
  // One professor is tied only to discipline 1, section "B", of this class and term. The
  // professors grid therefore shows a row only while that offer row is current.
  c.exec("insert into docente (doc_cpf, doc_nome) values ('11111111111', 'PROFESSORA TITULAR')");
  c.exec("insert into prof_disc (pdsc_curso, pdsc_turano, pdsc_tursem, pdsc_ano, pdsc_semestre, pdsc_disc, pdsc_turma, "
         "pdsc_prof, pdsc_ch) values ('56200001', 2020, 1, 2021, 1, :d, 'B', '11111111111', 30)",
         {{"d", Course::disc(1)}});
  Screen w(c, courseEnrolmentSpec(), courseArgs());
  AnswerEveryMessage answers;

  // The professors follow the current offer row.
  const int sectionB = [&] {
    for (int r = 0; r < w.s->grid("ofertas")->model()->rowCount(); ++r)
      if (w.cell("ofertas", r, 2) == "DISCIPLINA 01" && w.cell("ofertas", r, 1) == "B") return r;
    return -1;
  }();
  ASSERT_GE(sectionB, 0);
  w.s->grid("ofertas")->selectRow(sectionB);
  ASSERT_EQ(w.s->grid("professores")->model()->rowCount(), 1);
  EXPECT_EQ(w.cell("professores", 0, 2), "PROFESSORA TITULAR");
  // Any other row will do: row 1 when section "B" is row 0, otherwise row 0.
  w.s->grid("ofertas")->selectRow(sectionB == 0 ? 1 : 0);
  EXPECT_EQ(w.s->grid("professores")->model()->rowCount(), 0);

  // Two sections of one discipline marked: nothing is generated.
  w.mark("alunos", w.rowOf("alunos", 3, "ANA REGULAR"));
  w.mark("alunos", w.rowOf("alunos", 3, "EDU ESPECIAL"));
  w.mark("ofertas", sectionB);
  w.mark("ofertas", w.rowOf("ofertas", 2, "DISCIPLINA 02"));
  int sectionA = -1;
  for (int r = 0; r < w.s->grid("ofertas")->model()->rowCount(); ++r)
    if (w.cell("ofertas", r, 2) == "DISCIPLINA 01" && w.cell("ofertas", r, 1) == "A") sectionA = r;
  // Discipline 1 is now marked in both "A" and "B", so the run is refused with the clash message
  // before anything is written.
  w.mark("ofertas", sectionA);
  w.press("&Gerar Matrícula");
  EXPECT_EQ(answers.texts.last(), kSectionClash);
  EXPECT_EQ(c.count("select count(*) from hist"), 0);

  // Without the second section: Ana is enrolled, the special student is refused; one summary at
  // the end says what was recorded and what was not, and why.
  w.mark("ofertas", sectionA);
  answers.texts.clear();
  w.press("&Gerar Matrícula");
  const QString special = "Aluno(a) EDU ESPECIAL é aluno(a) especial: Matrícula somente na tela Matrícula por Aluno!";
  // Ana's two pairs are written. The special student's two pairs are refused and reported as one
  // line that names both disciplines.
  EXPECT_EQ(answers.texts,
            QStringList({"Deseja realmente realizar a matrícula para o ano: 2021 e semestre: 1?",
                         kDone + "\nMatrículas gravadas: 2\n\nPares aluno/disciplina não matriculados: 2\n" + special +
                             " (DISCIPLINA 01; DISCIPLINA 02)"}));
  EXPECT_EQ(c.text("select hst_disc, hst_turma from hist where hst_rga = :r order by hst_disc", {{"r", a}}),
            Course::disc(1) + "/B | " + Course::disc(2) + "/A");
  // Ana's situation now points at her second occurrence, the term's MAT/CRD.
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");
  // The same run again records nothing: no success is claimed.
  answers.texts.clear();
  w.press("&Gerar Matrícula");
  // The %1 placeholder takes 1 and 2, giving one already-enrolled line per discipline. Together
  // with the special student's two pairs that makes four refused pairs.
  const QString enrolled = "Aluno(a) ANA REGULAR já está matriculado(a) na disciplina DISCIPLINA 0%1! (DISCIPLINA 0%1)";
  EXPECT_EQ(answers.texts,
            QStringList({"Deseja realmente realizar a matrícula para o ano: 2021 e semestre: 1?",
                         kNothingEnrolled + "\n\nPares aluno/disciplina não matriculados: 4\n" + enrolled.arg(1) + "\n" +
                             enrolled.arg(2) + "\n" + special + " (DISCIPLINA 01; DISCIPLINA 02)"}));
  EXPECT_EQ(c.count("select count(*) from hist"), 2);

  // The enrolled list: one removed, then the rest; the term's occurrence leaves with the last.
  w.press("&Consultar");
  ASSERT_EQ(w.s->grid("matriculados")->model()->rowCount(), 2);
  w.s->grid("matriculados")->selectRow(0);
  answers.texts.clear();
  w.press("E&xcluir o selecionado");
  EXPECT_EQ(answers.texts, QStringList{kRemoveQuestion});
  EXPECT_EQ(w.s->grid("matriculados")->model()->rowCount(), 1);
  // One enrolment of the term is still left, so Ana keeps the term's occurrence.
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");
  // A graded row holds the whole removal.
  c.exec("update hist set hst_conceito = 'A' where hst_rga = :r", {{"r", a}});
  answers.texts.clear();
  w.press("E&xcluir todos");
  EXPECT_EQ(answers.texts, QStringList({kRemoveAllQuestion,
                                        "Disciplina não pode ser removida da matrícula, pois já tem conceito!"}));
  // The grade is reset to the blank-space value that the other rows carry.
  c.exec("update hist set hst_conceito = ' ' where hst_rga = :r", {{"r", a}});
  w.press("E&xcluir todos");
  EXPECT_EQ(w.s->grid("matriculados")->model()->rowCount(), 0);
  EXPECT_EQ(c.count("select count(*) from hist"), 0);
  // With the last enrolment gone, Ana's situation returns to her first occurrence, ING/ISE/1.
  EXPECT_EQ(c.mirror(a), "ING/ISE/1");
}

TEST(EnrolmentThesisWalk, MarkedStudentsEnterThesisPreparation) {
  app::registerAllScreens();
  Course c;
  // Both students already have two occurrences, so the thesis occurrence gets number 3.
  const QString a = c.student(1, "ANA", "R", {{"ING", "ISE", 2020, 1}, {"MAT", "CRD", 2020, 1}});
  const QString b = c.student(2, "BIA", "R", {{"ING", "ISE", 2020, 1}, {"MAT", "CRD", 2020, 1}});
  Screen w(c, thesisEnrolmentSpec(), {});
  AnswerEveryMessage answers;
  // The course is checked first. The enrolment year is checked only after a course has been
  // entered.
  w.press("&Matricular");
  EXPECT_EQ(answers.texts.last(), "informe o curso!");
  w.type("curso", kCurso);
  w.type("ano", "2020");
  w.type("sem", "1");
  w.press("&Buscar Alunos");
  ASSERT_EQ(w.s->grid("alunos")->model()->rowCount(), 2);
  w.press("&Matricular");
  EXPECT_EQ(answers.texts.last(), "informe o ano de matrícula!");
  w.type("anoMat", "2021");
  w.type("semMat", "2");
  w.type("data", "02082021");
  w.mark("alunos", w.rowOf("alunos", 3, "BIA"));
  answers.texts.clear();
  w.press("&Matricular");
  // Only BIA is marked, so one student is changed and Ana keeps MAT/CRD/2.
  EXPECT_EQ(answers.texts, QStringList({"Deseja alterar matricular os alunos selecionados?",
                                        "Operação finalizada com sucesso! 1 alunos foram alterados."}));
  EXPECT_EQ(c.mirror(b), "MAT/ELD/3");
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");
  EXPECT_EQ(c.text("select cast(ocor_data as date) from ocorrenc where ocor_rga = :r and ocor_seq = 3", {{"r", b}}),
            "02/08/2021");
  // A course the user may not see is refused.
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = "06";
  answers.texts.clear();
  w.press("&Buscar Alunos");
  EXPECT_EQ(answers.texts, QStringList{"Curso inválido ! Informe outro!"});
}

// Opened as the chooser opens it: the caption names the course's level, the students of the
// chosen class and the class's offers are listed at once.
TEST(EnrolmentCourseWalk, OpensThroughTheRegistryOnTheChosenClass) {
  app::registerAllScreens();
  Course c;
  c.student(1, "ANA");
  QString title;
  int students = -1, offers = -1;
  // The screen is read from a timer because it opens as a modal window and is only inspected after
  // open() returns. The timer polls every 20 ms until that window is active, records the figures,
  // and rejects the window so that open() can return.
  std::function<void()> poll = [&] {
    auto* b = qobject_cast<ui::BatchScreen*>(QApplication::activeModalWidget());
    // void(...) lets the lambda reschedule itself and return in one statement.
    if (!b) return void(QTimer::singleShot(20, poll));
    title = b->windowTitle();
    students = b->grid("alunos")->model()->rowCount();
    offers = b->grid("ofertas")->model()->rowCount();
    b->reject();
  };
  QTimer::singleShot(20, poll);
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "Matriculaporcurso", {}, nullptr, nullptr, courseArgs()};
  ASSERT_TRUE(ui::ScreenRegistry::instance().open("TFrmCadMat", ctx));
  // The caption's suffix is the name of the course's level ('2'). The length check keeps an empty
  // level name from making the equality pass trivially.
  EXPECT_EQ(title, "Matrícula de Alunos    ->    " +
                       c.text("select nivc_nome from nivel_curso where nivc_cod = '2'"));
  EXPECT_GT(title.size(), QString("Matrícula de Alunos    ->    ").size());
  EXPECT_EQ(students, 1);
  EXPECT_EQ(offers, 11);
}

// Another workstation holds an enrolment of a pair of the run: the run fails, says so, and
// leaves nothing.
TEST(EnrolmentCourseWalk, ARunThatMeetsAnotherWorkstationsRowLeavesNothing) {
  app::registerAllScreens();
  Course c;
  const QString a = c.student(1, "ANA"), b = c.student(2, "BIA");
  // A second connection inserts BIA's enrolment in discipline 2 inside an open transaction. The
  // run's own insert of that pair then meets an uncommitted row.
  db::Database other;
  other.attach(c.scratch.params);
  db::Transaction held(other);
  db::Query(other, "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, "
                   "hst_turma, hst_tiposit) values (:r, :d, 2021, 1, '56200001', 2020, 1, 'A', 'MAT')")
      .bind("r", b).bind("d", Course::disc(2)).exec();
  Screen w(c, courseEnrolmentSpec(), courseArgs());
  AnswerEveryMessage answers;
  w.type("turmaOferta", "A");
  w.press("&2 Consultar");
  w.mark("ofertas", w.rowOf("ofertas", 2, "DISCIPLINA 01"));
  w.mark("ofertas", w.rowOf("ofertas", 2, "DISCIPLINA 02"));
  // Mode 2 takes every student against the marked offers, so BIA × discipline 2 is among the
  // pairs.
  QTest::mouseClick(w.s->choiceButton("modo", 2), Qt::LeftButton);
  w.press("&Gerar Matrícula");
  ASSERT_GE(answers.texts.size(), 3) << answers.all();
  // The first message is the confirmation question, and the second is the failure.
  EXPECT_EQ(answers.texts[1], kFailed);
  EXPECT_FALSE(answers.texts.contains(kDone));
  // The held row is rolled back before counting, so zero hist and log rows show that the run
  // itself left nothing behind.
  held.rollback();
  EXPECT_EQ(c.count("select count(*) from hist"), 0);
  EXPECT_EQ(c.count("select count(*) from log"), 0);
  EXPECT_EQ(c.mirror(a), "ING/ISE/1");
}
