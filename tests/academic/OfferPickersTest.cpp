// The offered-class pickers show the chosen class's professors and the chosen professor's
// timetable, following the clerk's moves in the grids; the teaching-plan texts take Enter as a
// move to the next field.
#include "academic/offers/ContentScreens.h"
#include "academic/offers/OfferBrowses.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "ui/Browse.h"
#include "OfferTestSupport.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include "support/GuiHelpers.h"
#include <gtest/gtest.h>

using namespace academic::offers;
using namespace offer_testing;

namespace {
using Answers = testing_support::AnswerEveryMessage;

// Two classes of a free term: the first has two professors (the first with two timetable rows,
// the second with one), the second class one professor without a timetable.
struct TwoClasses {
  // This term keys every inserted row; discs[0] and discs[1] become the two classes.
  FreeTerm t;
  // These are the CPFs of the first three professors in CPF order: indexes 0 and 1 teach class 0,
  // and index 2 teaches class 1.
  QStringList profs;
  explicit TwoClasses(db::Database& db) : t(freeTerm(db)) {
    // The values are trimmed so they compare equal to the trimmed values read back from the grids.
    for (const db::Row& r : db::Query(db, "select first 3 doc_cpf from docente order by doc_cpf")) profs << r[0].trimmed();
    // Each of the two disciplines gets one class T1 with sequence 1, kind 'T', 20 vacancies,
    // module 0 and offered flag 'S'.
    for (int i = 0; i < 2; ++i)
      db::Query(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
                    "lsto_turma, lsto_seq, lsto_prateorica, lsto_qtde, lsto_modulo, lsto_ofertada, lsto_instituicao) "
                    "values (:c, :ta, :ts, :a, :s, :d, 'T1', 1, 'T', 20, 0, 'S', '01')")
          .bind("c", t.curso).bind("ta", t.turano).bind("ts", t.tursem).bind("a", t.ano).bind("s", t.semestre)
          .bind("d", t.discs[i]).exec();
    // professor(cls, prof) links profs[prof] to class T1 of discs[cls] with 30 hours.
    const auto professor = [&](int cls, int prof) {
      db::Query(db, "insert into prof_disc (pdsc_curso, pdsc_turano, pdsc_tursem, pdsc_ano, pdsc_semestre, pdsc_disc, "
                    "pdsc_turma, pdsc_prof, pdsc_ch) values (:c, :ta, :ts, :a, :s, :d, 'T1', :p, 30)")
          .bind("c", t.curso).bind("ta", t.turano).bind("ts", t.tursem).bind("a", t.ano).bind("s", t.semestre)
          .bind("d", t.discs[cls]).bind("p", profs[prof]).exec();
    };
    // The discipline is always discs[0], so only the first class ever has a timetable; every
    // lesson ends at 12:00 and starts on March 2 of the offer year.
    const auto lesson = [&](int prof, const QString& day, const QString& start, const QString& place) {
      db::Query(db, "insert into horario (hor_curso, hor_turano, hor_tursem, hor_ano, hor_sem, hor_turma, hor_disc, "
                    "hor_prof, hor_diasem, hor_horaini, hor_horafin, hor_dtini, hor_local) "
                    "values (:c, :ta, :ts, :a, :s, 'T1', :d, :p, :dia, :ini, '12:00', :dt, :local)")
          .bind("c", t.curso).bind("ta", t.turano).bind("ts", t.tursem).bind("a", t.ano).bind("s", t.semestre)
          .bind("d", t.discs[0]).bind("p", profs[prof]).bind("dia", day).bind("ini", start)
          .bind("dt", QDate(t.ano, 3, 2)).bind("local", place).exec();
    };
    // The result is profs[0] with two lessons (SALA 1, SALA 2) and profs[1] with one (SALA 3),
    // both in class 0, while profs[2] in class 1 has no lesson.
    professor(0, 0);
    professor(0, 1);
    professor(1, 2);
    lesson(0, "SEG", "08:00", "SALA 1");
    lesson(0, "QUA", "08:00", "SALA 2");
    lesson(1, "SEX", "10:00", "SALA 3");
  }
};

// Clicks the centre of the row's first cell, so the choice goes through the view's mouse handling
// as a clerk's would and the screen's reaction to a change of current row runs.
void clickRow(QTableView* grid, int row) {
  const QRect r = grid->visualRect(grid->model()->index(row, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

// Scans only the rows the model has loaded so far and compares trimmed values; it gives -1 when no
// loaded row matches.
int rowOf(ui::QueryModel* m, const QString& column, const QString& value) {
  for (int i = 0; i < m->loadedRows(); ++i)
    if (m->rowAt(i)[column].trimmed() == value) return i;
  return -1;
}

// The values are sorted so that the expectations do not depend on the grid's order; for example,
// the first professor's lessons give {"SALA 1", "SALA 2"}.
QStringList column(ui::QueryModel* m, const QString& name) {
  QStringList out;
  for (int i = 0; i < m->loadedRows(); ++i) out << m->rowAt(i)[name].trimmed();
  out.sort();
  return out;
}
}  // namespace

// Both pickers: a click on a class shows its professors and the first professor's timetable; an
// arrow down in the professor grid shows the next professor's; a class whose professor has no
// timetable shows an empty timetable, never the previous class's.
TEST(OfferPickers, ProfessorsAndTimetableFollowTheChosenClass) {
  // The screens are registered before the browse spec is looked up by name below.
  app::registerAllScreens();
  SampleClient c;
  const TwoClasses f(c.db());
  ASSERT_FALSE(f.t.curso.isEmpty());
  ASSERT_EQ(f.profs.size(), 3);
  Answers modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  // The args carry the course, intake year and semester, and offer year and semester of the free
  // term; tipoLista "S" matches the 'S' the fixture writes in lsto_ofertada.
  ctx.args = {{"curso", f.t.curso}, {"ano", f.t.turano}, {"semestre", f.t.tursem}, {"anoOferta", f.t.ano},
              {"semOferta", f.t.semestre}, {"tipoLista", "S"}};
  // The discipline column is named differently in the two browses' main grids, so each case says
  // which one to search.
  struct Case {
    const char* name;
    ui::BrowseSpec decl;
    const char* discColumn;
  };
  const std::vector<Case> cases = {{"TFrmConOferta", offeredClassBrowseSpec("LancNota"), "EST_DISC"},
                                   {"TFrmConListOferta", *ui::findBrowseSpec("TFrmConListOferta"), "LSTO_DISC"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ui::BrowseScreen b(k.decl, ctx);
    b.show();
    // The browse may open without running its query; pressing "&Consultar" loads it.
    if (b.model()->loadedRows() == 0) {
      for (auto* p : b.findChildren<QPushButton*>())
        if (p->text() == "&Consultar") p->click();
    }
    ASSERT_GE(b.model()->loadedRows(), 2) << modal.all();  // a class once per area of its discipline
    // Dependent 0 is the professor grid and dependent 1 the timetable, as the PDSC_PROF and
    // HOR_LOCAL columns checked below bear out.
    QTableView* profGrid = b.dependentGrid(0);
    ui::QueryModel* profs = b.dependentModel(0);
    ui::QueryModel* lessons = b.dependentModel(1);

    clickRow(b.grid(), rowOf(b.model(), k.discColumn, f.t.discs[0]));
    EXPECT_EQ(column(profs, "PDSC_PROF"), (QStringList{f.profs[0], f.profs[1]}));
    ASSERT_EQ(profGrid->currentIndex().row(), 0);
    // The test does not rely on the order of the professor grid; first is the fixture index of the
    // professor on row 0, so places[first] is that professor's lessons, and places[1 - first] is
    // the other's after the arrow down.
    const int first = f.profs.indexOf(profs->rowAt(0)["PDSC_PROF"].trimmed());
    const QStringList places[] = {{"SALA 1", "SALA 2"}, {"SALA 3"}};
    EXPECT_EQ(column(lessons, "HOR_LOCAL"), places[first]);
    // The professor's name comes through DOC_NOME alongside the CPF; an empty name would mean the
    // lookup failed.
    EXPECT_FALSE(profs->rowAt(0)["DOC_NOME"].trimmed().isEmpty());

    // Without focus the arrow key would not reach the professor grid and the current row would not
    // move.
    profGrid->setFocus();
    QTest::keyClick(profGrid, Qt::Key_Down);
    EXPECT_EQ(column(lessons, "HOR_LOCAL"), places[1 - first]);

    // The second class's only professor has no lessons, so a timetable left over from the first
    // class would show up as loaded rows.
    clickRow(b.grid(), rowOf(b.model(), k.discColumn, f.t.discs[1]));
    EXPECT_EQ(column(profs, "PDSC_PROF"), QStringList{f.profs[2]});
    EXPECT_EQ(lessons->loadedRows(), 0);
    EXPECT_EQ(b.result(), 0);  // moving in the grids chooses nothing
  }
  // No message box may appear in either picker.
  EXPECT_TRUE(modal.texts.isEmpty()) << modal.all();
}

// Enter in a teaching-plan text moves on to the next text instead of breaking the line; what was
// typed is saved whole.
TEST(OfferPickers, EnterInTheTeachingPlanMovesToTheNextText) {
  SampleClient c;
  const TwoClasses f(c.db());
  ASSERT_FALSE(f.t.curso.isEmpty());
  Answers modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "ConteudoProgramatico", {}, nullptr};
  ctx.args = {{"curso", f.t.curso}, {"ano", f.t.turano}, {"semestre", f.t.tursem}, {"anoOferta", f.t.ano},
              {"semOferta", f.t.semestre}};
  ProgrammeContentScreen plan(ctx);
  plan.show();
  plan.activateWindow();
  ASSERT_EQ(plan.grid()->model()->rowCount(), 2);
  plan.button("&Editar")->click();
  auto* content = qobject_cast<QPlainTextEdit*>(plan.fieldWidget("LSTO_CONTPROG"));
  ASSERT_EQ(plan.focusWidget(), content);
  QTest::keyClicks(content, "UNIDADE 1");
  QTest::keyClick(content, Qt::Key_Return);
  EXPECT_NE(plan.focusWidget(), content);
  EXPECT_EQ(content->toPlainText(), "UNIDADE 1");

  plan.pages()->setCurrentIndex(1);
  const QStringList order = {"LSTO_EMENTA", "LSTO_OBJETIVO", "LSTO_BIBLIOGRAFIA", "LSTO_PROCED", "LSTO_AVALIACAO"};
  plan.fieldWidget(order[0])->setFocus();
  for (int i = 0; i + 1 < order.size(); ++i) {
    auto* text = qobject_cast<QPlainTextEdit*>(plan.fieldWidget(order[i]));
    ASSERT_EQ(plan.focusWidget(), text) << order[i].toStdString();
    QTest::keyClicks(text, "TEXTO " + QString::number(i));
    QTest::keyClick(text, i % 2 ? Qt::Key_Enter : Qt::Key_Return);  // the keypad's Enter too
  }
  EXPECT_EQ(plan.focusWidget(), plan.fieldWidget(order.last()));
  plan.button("&Gravar")->click();
  ASSERT_EQ(plan.state(), ui::MaintenanceScreen::State::Browse) << modal.all();
  const QString disc = plan.current().value("LSTO_DISC").trimmed();
  const auto r = db::Query(c.db(), "select lsto_contprog, lsto_ementa, lsto_proced from lista_oferta "
                                   "where lsto_curso = :c and lsto_ano = :a and lsto_disc = :d")
                     .bind("c", f.t.curso).bind("a", f.t.ano).bind("d", disc).first();
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)[0].text(), "UNIDADE 1");
  EXPECT_EQ((*r)[1].text(), "TEXTO 0");
  EXPECT_EQ((*r)[2].text(), "TEXTO 3");
}
