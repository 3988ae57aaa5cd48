// The listings on a fresh sample institution: every kind that prints finds rows in the sample, and
// a clerk walks the screens offscreen: kind 1 for a course to the preview and to a spreadsheet, a
// class diary to PDF, the general average of an intake class, the term's enrolment sheet; each
// read back.
#include "app/Screens.h"
#include "listings/EnrolmentSheet.h"
#include "listings/ScreenIds.h"
#include "listings/StudentListing.h"
#include "report/Files.h"
#include "support/SampleInstitution.h"
#include "support/SaveDialogAnswer.h"
#include "ui/Report.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// An offered class of the sample's latest term with students still enrolled in it.
struct SampleClass {
  // Trimmed on read, so the values can be typed back into the screen's fields and bound as
  // filters.
  QString curso, disc, turma;
  // turAno/turSem name the intake class and ano/sem the term of the history rows. All stay 0 when
  // no class was found.
  int turAno = 0, turSem = 0, ano = 0, sem = 0;
};

// Groups MAT history rows by class and picks the latest term first, then the class with the most
// rows. "first 1" keeps a single row.
SampleClass enrolledClass(db::Database& db) {
  db::Query q(db, "select first 1 hst_curso, hst_disc, hst_turma, hst_anocur, hst_semcur, hst_ano, hst_sem from hist "
                  "where hst_tiposit = 'MAT' group by 1, 2, 3, 4, 5, 6, 7 order by 6 desc, 7 desc, count(*) desc");
  const auto r = q.first();
  // With no row, a failure is recorded but the default, empty class is still returned, so the
  // caller's remaining checks run and report too.
  EXPECT_TRUE(r.has_value());
  if (!r) return {};
  return {(*r)[0].trimmed(), (*r)[1].trimmed(), (*r)[2].trimmed(), (*r)[3].toInt(), (*r)[4].toInt(),
          (*r)[5].toInt(), (*r)[6].toInt()};
}

// The message and modal handlers live as long as the fixture, so any message box or dialog opened
// by the screen is answered. Resetting screen destroys the window, which clears its field state
// before it is reopened.
struct ListingWalk : SampleClient {
  AnswerEveryMessage messages;  // the refusals and messages, answered as they come
  ModalHandler modal;           // the preview
  std::unique_ptr<ui::ReportScreen> screen;
  // Registers the screens before looking up the spec by class name. The window is made active and
  // awaited so that simulated keys reach it.
  void open(const char* screenClass) {
    app::registerAllScreens();
    screen = std::make_unique<ui::ReportScreen>(*ui::findReportSpec(screenClass), ctx());
    screen->show();
    QApplication::setActiveWindow(screen.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }
  // Clears the field, types the text, then leaves it with Tab; leaving is what triggers the
  // field's check, as with the refused RGA below.
  void type(const char* key, const QString& text) {
    QLineEdit* e = screen->fieldEdit(key);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  // Kinds are numbered from 1 but the choice buttons from 0.
  void pickKind(int kind) { QTest::mouseClick(screen->choiceButton("tipo", kind - 1), Qt::LeftButton); }
  // A failed run shows the collected message texts. The returned text is every PDF page joined by
  // newlines.
  QString pdf(const QString& name) {
    const QString path = scratch.dir.path(name);
    EXPECT_TRUE(screen->run(ui::ReportScreen::Output::Pdf, path)) << messages.all();
    return testfiles::pdfPages(path).join("\n");
  }
};

}  // namespace

// Every kind that prints finds something in the sample with the filters a clerk would type.
TEST(ListingSample, EveryKindThatPrintsFindsRowsInTheSample) {
  // Uses the sample institution's own data, so the filters come from what the sample holds rather
  // than from fixed codes.
  SampleClient c;
  const SampleClass k = enrolledClass(c.db());
  const QString ano = QString::number(k.ano), sem = QString::number(k.sem);
  const QString turAno = QString::number(k.turAno), turSem = QString::number(k.turSem);
  // Finds a course and intake class that has a thesis with a student linked, for kind 23.
  db::Query thesis(c.db(), "select first 1 trab_curso, trab_anocur, trab_semcur from trabalho "
                           "join trab_aluno on tra_curso = trab_curso and tra_anocur = trab_anocur "
                           "and tra_semcur = trab_semcur and tra_codtrab = trab_codtrab order by 1");
  const auto t = thesis.first();
  ASSERT_TRUE(t.has_value());
  const ui::ReportValues course = {{"curso", k.curso}};
  const ui::ReportValues intake = {{"curso", k.curso}, {"anoturma", turAno}, {"semturma", turSem}};
  const ui::ReportValues cls = {{"curso", k.curso}, {"disc", k.disc}, {"ano", ano}, {"sem", sem}};
  // Kinds 10 and 25 are left out of this table.
  const struct {
    int kind;
    ui::ReportValues values;
  } cases[] = {
      {1, course}, {2, course}, {3, course}, {4, course}, {5, cls}, {6, cls}, {7, cls}, {8, course}, {9, course},
      {11, course}, {12, course}, {13, {}}, {14, {{"curso", k.curso}, {"titulo", "Alunos"}}},
      {15, {{"curso", k.curso}, {"ano", ano}, {"sem", sem}}}, {16, intake}, {17, intake},
      {18, {{"curso", k.curso}, {"ano", ano}}}, {19, {{"curso", k.curso}, {"ano", ano}, {"sem", sem}}},
      {20, course}, {21, cls}, {22, intake},
      {23, {{"curso", (*t)[0].trimmed()}, {"anoturma", (*t)[1].trimmed()}, {"semturma", (*t)[2].trimmed()}}},
      {24, {}},
  };
  const ui::ReportSpec decl = listings::studentListingDeclaration();
  const ui::ReportRun run(decl, c.session);
  for (const auto& x : cases) {
    SCOPED_TRACE(x.kind);
    try {
      // The kind is 1-based, the declaration index 0-based. A kind that finds nothing is expected
      // to refuse, which lands in the catch.
      const auto rows = run.rows(c.db(), x.kind - 1, x.values);
      EXPECT_FALSE(rows.empty());
      EXPECT_FALSE(run.document(x.kind - 1, x.values, rows).pages.empty());
    } catch (const ui::Refusal& r) {
      ADD_FAILURE() << r.text.toStdString();
    }
  }
}

TEST(ListingWalk, ClerkPrintsAndExportsTheTermsListings) {
  ListingWalk w;
  const SampleClass k = enrolledClass(w.db());
  w.open(listings::kStudentListing);

  // A department or RGA that does not exist is refused as it is left.
  w.pickKind(1);
  // An RGA that does not exist gives its message as soon as the field is left.
  w.type("rga", "9999199999999999");
  ASSERT_EQ(w.messages.texts, QStringList{"RGA inexistente!"}) << w.screen->fieldEdit("rga")->text().toStdString();
  // Reopening resets the fields; the messages are collected across both screens, so the next check
  // expects both texts.
  w.screen.reset();
  w.open(listings::kStudentListing);
  w.pickKind(1);
  w.type("depto", "9999");
  ASSERT_EQ(w.messages.texts, (QStringList{"RGA inexistente!", "Departamento Inexistente!"}));
  // The unknown department is cleared so that it does not take part in the course run that
  // follows.
  w.screen->fieldEdit("depto")->clear();

  // Kind 1 for a course: the preview, then the spreadsheet.
  w.type("curso", k.curso);
  // The spreadsheet should have a header plus one row per student, so the last row is students + 1
  // and row students + 2 must be empty.
  const int students = w.count("select count(*) from academic where acd_curso = :c", {{"c", k.curso}});
  QString previewTitle;
  // Records the preview's title and rejects it, so the click returns without anything being
  // printed.
  w.modal.answer(true, [&](QDialog* d) {
    if (qobject_cast<QPrintPreviewDialog*>(d)) previewTitle = d->windowTitle();
    d->reject();
  });
  QTest::mouseClick(w.screen->button("&Visualizar"), Qt::LeftButton);
  EXPECT_EQ(previewTitle, "Visualização - Relação de Alunos por Curso");
  const QString xlsx = w.scratch.dir.path("alunos.xlsx");
  {
    // While save is in scope, the save dialog is answered with the xlsx path.
    SaveDialogAnswer save(xlsx);
    QTest::mouseClick(w.screen->button("&Excel"), Qt::LeftButton);
  }
  const QJsonObject cells = testfiles::readWith("openpyxl", "read_table.py", {xlsx})["cells"].toObject();
  EXPECT_EQ(cells["A1"].toObject()["value"].toString(), "RGA");
  EXPECT_EQ(cells[QString("G%1").arg(students + 1)].toObject()["value"].toString(), k.curso);
  EXPECT_FALSE(cells.contains(QString("A%1").arg(students + 2)));

  // The class diary of the class, with its syllabus box; "&Excel" stays off for kind 2.
  w.pickKind(2);
  EXPECT_FALSE(w.screen->button("&Excel")->isEnabled());
  w.pickKind(7);
  EXPECT_TRUE(w.screen->button("&Excel")->isEnabled());
  w.type("curso", k.curso);
  w.type("disc", k.disc);
  w.type("ano", QString::number(k.ano));
  w.type("sem", QString::number(k.sem));
  w.type("turma", k.turma);
  // The diary's total must equal the class's MAT history rows for that course, discipline, section
  // and term.
  const int enrolled = w.count("select count(*) from hist where hst_curso = :c and hst_disc = :d and hst_turma = :t "
                               "and hst_ano = :a and hst_sem = :s and hst_tiposit = 'MAT'",
                               {{"c", k.curso}, {"d", k.disc}, {"t", k.turma}, {"a", k.ano}, {"s", k.sem}});
  const QString diary = w.pdf("diario.pdf");
  EXPECT_TRUE(diary.contains("DIÁRIO")) << diary.toStdString();
  EXPECT_TRUE(diary.contains(QRegularExpression(QString("Total de Alunos:\\s+%1").arg(enrolled)))) << diary.toStdString();

  // The general average of the class's intake class.
  w.pickKind(22);
  w.type("curso", k.curso);
  w.type("anoturma", QString::number(k.turAno));
  w.type("semturma", QString::number(k.turSem));
  const QString averages = w.pdf("medias.pdf");
  EXPECT_TRUE(averages.contains("Média Geral dos Alunos")) << averages.toStdString();
  // Accepts either a percentage, with at most one decimal after the comma, or "---" when there is
  // no figure.
  EXPECT_TRUE(averages.contains(QRegularExpression("\\d+(,\\d)?%|---"))) << averages.toStdString();
  // Only the two refusals from the start: the diary and the averages added no message.
  EXPECT_EQ(w.messages.texts.size(), 2) << w.messages.all();

  // The term's enrolment sheet, through its own screen.
  w.screen.reset();
  // The enrolment sheet's "&Visualizar" writes a spreadsheet through the save dialog instead of
  // opening a preview.
  w.open(listings::kEnrolmentSheet);
  w.type("ano", QString::number(k.ano));
  w.type("sem", QString::number(k.sem));
  // One sheet row is expected for each MAT occurrence in the term, after the header row.
  const int sheetRows = w.count("select count(*) from ocorrenc where ocor_tipsit = 'MAT' and ocor_ano = :a and ocor_sem = :s",
                                {{"a", k.ano}, {"s", k.sem}});
  ASSERT_GT(sheetRows, 0);
  const QString sheet = w.scratch.dir.path("seguro.xlsx");
  {
    SaveDialogAnswer save(sheet);
    QTest::mouseClick(w.screen->button("&Visualizar"), Qt::LeftButton);
  }
  const QJsonObject s = testfiles::readWith("openpyxl", "read_table.py", {sheet})["cells"].toObject();
  EXPECT_EQ(s["N1"].toObject()["value"].toString(), "Ultima ocorrência no periodo selecionado") << w.messages.all() << " " << w.screen->value("ano").toStdString() << "/" << w.screen->value("sem").toStdString();
  EXPECT_TRUE(s.contains(QString("A%1").arg(sheetRows + 1)));
  EXPECT_FALSE(s.contains(QString("A%1").arg(sheetRows + 2)));
  // Column E holds the RGA, which must be stored as text, not as a number.
  EXPECT_EQ(s["E2"].toObject()["type"].toString(), "s");
}
