// The report screen shape, on a screen made only of a declaration over the sample institution:
// the headless run (checks in order, one bound condition per filled filter, the session's scope,
// the no-rows message, a stopped run) as tables of cases, and the screen driven as a clerk does
// (a kind picked, a required field left empty, the preview, a PDF and a spreadsheet saved through
// the save dialog and read back, a run cancelled that leaves no file).
#include "db/Query.h"
#include "report/Files.h"
#include "report/Listing.h"
#include "support/SampleInstitution.h"
#include "support/SaveDialogAnswer.h"
#include "ui/Report.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const char* const kNoStudents = "Nenhum Aluno foi Selecionado !";

ui::ReportSpec studentsDeclaration() {
  using F = ui::BatchField;
  ui::ReportSpec s;
  s.screenClass = "TFrmTesteRelatorio";
  s.caption = "Relatório de Alunos";
  s.excelButton = "&Excel";
  s.pdfButton = "Gerar &PDF";
  s.fields = {F{.key = "curso", .label = "Curso", .maxLength = 8},
              F{.key = "nome", .label = "Nome", .maxLength = 60, .upper = true},
              F{.key = "rga", .label = "RGA", .maxLength = 16},
              F{.key = "desde", .label = "Ingresso desde", .kind = F::Kind::Date}};
  const ui::ReportRows students{
      .select = "select acd_rga, acd_nome, acd_curso, cur_nome from academic, curso where cur_cod = acd_curso",
      .scope = data::ScopeColumns{},
      .conditions = {{"curso", " and acd_curso = :curso"},
                     {"nome", " and acd_nome containing :nome"},
                     {"rga", " and acd_rga = :rga"},
                     {"desde", " and acd_dtingresso >= :desde"}},
      .tail = "order by acd_nome, acd_rga"};
  s.kinds = {
      ui::ReportKind{
          .caption = "&1.Relação de Alunos por Curso",
          .fields = {"curso", "nome", "desde"},
          .checks = {{.fields = {"curso"}, .message = "Informe o curso!"}},
          .rows = students,
          .page =
              [](const ui::ReportValues&, const data::Session&) {
                return report::listing({.title = "Relação de Alunos por Curso",
                                        .columns = {{"RGA", "ACD_RGA", 35}, {"Nome", "ACD_NOME", 100}, {"Curso", "ACD_CURSO", 25}},
                                        .totalLabel = "Total de Alunos:"});
              },
          .table = {{"RGA", "ACD_RGA"}, {"Nome", "ACD_NOME"}, {"Curso", "ACD_CURSO", report::ColumnKind::Text}},
          .tableTitle = "Relação de Alunos",
          .noRows = kNoStudents},
      ui::ReportKind{
          .caption = "&2.Conferência de Notas",
          .fields = {"curso", "rga"},
          .checks = {{.fields = {"rga", "curso"}, .message = "Escolha o RGA, o Curso e/ou Disciplina!", .any = true},
                     {.fields = {"rga"}, .message = "RGA inválido!", .refuses = [](const ui::ReportValues& v) {
                        return !v.value("rga").isEmpty() && v.value("rga").size() != 10;
                      }}},
          .rows = students,
          .page = [](const ui::ReportValues&, const data::Session&) {
            return report::listing({.title = "Conferência de Notas", .columns = {{"Nome", "ACD_NOME", 100}}});
          }}};
  return s;
}

// The course with the most students, and its count.
std::pair<QString, int> busiestCourse(db::Database& db) {
  db::Query q(db, "select first 1 acd_curso, count(*) from academic group by acd_curso order by 2 desc");
  const auto r = q.first();
  return {(*r)[0].trimmed(), (*r)[1].toInt()};
}

}  // namespace

// The checks of a kind run in order; the first that fails gives its message and the field that
// gets the cursor.
TEST(ReportRun, ChecksRunInOrderAndNameTheFieldThatGetsTheCursor) {
  const ui::ReportSpec decl = studentsDeclaration();
  data::Session session;
  const ui::ReportRun run(decl, session);
  const struct {
    int kind;
    ui::ReportValues values;
    const char* message;  // empty: passes
    const char* focus;
  } cases[] = {
      {0, {}, "Informe o curso!", "curso"},
      {0, {{"curso", "  "}}, "Informe o curso!", "curso"},
      {0, {{"curso", "06200001"}}, "", ""},
      {0, {{"curso", "06200001"}, {"desde", "31/02/2020"}}, "Data inválida!", "desde"},
      {1, {}, "Escolha o RGA, o Curso e/ou Disciplina!", "rga"},
      {1, {{"curso", "06200001"}}, "", ""},
      {1, {{"rga", "123"}}, "RGA inválido!", "rga"},  // the first check passes, the second refuses
      {1, {{"rga", "2020100001"}}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("kind %1, %2").arg(c.kind).arg(QStringList(c.values.keys()).join(",")).toStdString());
    try {
      run.check(c.kind, c.values);
      EXPECT_STREQ(c.message, "");
    } catch (const ui::Refusal& r) {
      EXPECT_EQ(r.text, QString(c.message));
      EXPECT_EQ(r.column, QString(c.focus));
    }
  }
}

// One condition per filled filter, in declared order, between the scope and the tail; every value
// bound, never pasted; the session's scope bound too.
TEST(ReportRun, StatementHasOneBoundConditionPerFilledFilterAndTheScope) {
  const ui::ReportSpec decl = studentsDeclaration();
  data::Session everything;
  everything.nivCursoUsuario = "0";
  data::Session centre = everything;
  centre.nivelUsuario = 3;
  centre.centroUsuario = "07";
  data::Session list = everything;
  list.nivelUsuario = 4;
  list.cursosUsuario = {"06200001", "06200002"};
  const QString base = "select acd_rga, acd_nome, acd_curso, cur_nome from academic, curso where cur_cod = acd_curso";
  const struct {
    const data::Session* session;
    ui::ReportValues values;
    QString sqlAfterBase;
    QStringList bound;  // name=value, in order
  } cases[] = {
      {&everything, {}, " order by acd_nome, acd_rga", {}},
      {&everything, {{"nome", "D'ÁVILA"}}, " and acd_nome containing :nome order by acd_nome, acd_rga", {"nome=D'ÁVILA"}},
      {&everything, {{"desde", "01/03/2020"}, {"curso", "06200001"}},
       " and acd_curso = :curso and acd_dtingresso >= :desde order by acd_nome, acd_rga", {"curso=06200001", "desde=2020-03-01"}},
      {&centre, {{"curso", "06200001"}},
       " and cur_cent = :scope_centro and acd_curso = :curso order by acd_nome, acd_rga", {"scope_centro=07", "curso=06200001"}},
      {&list, {}, " and cur_cod in (:scope_cursos) order by acd_nome, acd_rga", {"scope_cursos=06200001,06200002"}},
  };
  for (const auto& c : cases) {
    const ui::ReportQuery q = ui::ReportRun(decl, *c.session).query(0, c.values);
    SCOPED_TRACE(q.sql.toStdString());
    ASSERT_TRUE(q.sql.startsWith(base));
    EXPECT_EQ(q.sql.mid(base.size()), c.sqlAfterBase);
    QStringList bound;
    for (const auto& [name, list] : q.lists) bound << name + "=" + list.join(",");
    for (const auto& [name, v] : q.binds)
      bound << name + "=" + (std::holds_alternative<QDate>(v.storage()) ? v.date().toString(Qt::ISODate) : v.text());
    EXPECT_EQ(bound, c.bound);
    for (const QString& v : c.values) EXPECT_FALSE(q.sql.contains(v)) << "pasted: " << v.toStdString();
  }
}

// The rows as the sample holds them, the kind's message when there are none, and a stopped run.
TEST(ReportRun, ReadsTheRowsRefusesNoneAndStopsWhenCancelled) {
  SampleClient c;
  const ui::ReportSpec decl = studentsDeclaration();
  const ui::ReportRun run(decl, c.session);
  const auto [course, students] = busiestCourse(c.db());
  ASSERT_GT(students, 1);

  const auto rows = run.rows(c.db(), 0, {{"curso", course}});
  ASSERT_EQ(int(rows.size()), students);
  EXPECT_EQ(rows.front()["ACD_CURSO"].toString(), course);  // texts come trimmed
  // In the order of the statement's tail.
  db::Query ordered(c.db(), "select acd_rga from academic where acd_curso = :c order by acd_nome, acd_rga");
  ordered.bind("c", course);
  QStringList expected, got;
  for (const db::Row& r : ordered) expected << r[0].trimmed();
  for (const report::Row& r : rows) got << r["ACD_RGA"].toString();
  EXPECT_EQ(got, expected);

  try {
    run.rows(c.db(), 0, {{"curso", "99999999"}});
    ADD_FAILURE() << "no refusal";
  } catch (const ui::Refusal& r) {
    EXPECT_EQ(r.text, kNoStudents);
  }

  // Stopped while the document is laid out: the rows counted so far, and no document.
  int seen = 0;
  const ui::ReportControl stop{[&](const QString&, int done, int) { seen = done; }, [&] { return seen >= 1; }};
  EXPECT_THROW(run.document(0, {}, rows, stop), ui::ReportCancelled);
  EXPECT_EQ(seen, 1);
  // A table stopped while written leaves no file.
  const QString xlsx = c.scratch.dir.path("parada.xlsx"), csv = c.scratch.dir.path("parada.csv");
  seen = 0;
  EXPECT_THROW(run.writeTable(0, rows, xlsx, stop), ui::ReportCancelled);
  seen = 0;
  EXPECT_THROW(run.writeTable(0, rows, csv, stop), ui::ReportCancelled);
  EXPECT_EQ(QDir(c.scratch.dir.path("")).entryList({"parada*"}, QDir::Files), QStringList{});
}

namespace {

struct ReportWalk : SampleClient {
  ModalHandler modal;
  ui::ReportSpec decl = studentsDeclaration();
  std::unique_ptr<ui::ReportScreen> screen;
  ReportWalk() {
    screen = std::make_unique<ui::ReportScreen>(decl, ctx());
    screen->show();
    QApplication::setActiveWindow(screen.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }
  void type(const char* key, const QString& text) {
    QLineEdit* e = screen->fieldEdit(key);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  void pickKind(int i) { QTest::mouseClick(screen->choiceButton("tipo", i), Qt::LeftButton); }
  QLabel* status() const {
    QLabel* last = nullptr;
    for (QLabel* l : screen->findChildren<QLabel*>())
      if (l->frameShape() == QFrame::StyledPanel) last = l;
    return last;
  }
};

}  // namespace

TEST(ReportShape, ClerkPicksAKindIsRefusedFillsPreviewsAndSavesPdfAndSpreadsheet) {
  ReportWalk w;
  const auto [course, students] = busiestCourse(w.db());

  // A kind disables and clears the fields it does not use; "&Excel" only for kinds with a table.
  w.pickKind(1);
  w.type("rga", "2020100001");
  EXPECT_FALSE(w.screen->button("&Excel")->isEnabled());
  w.pickKind(0);
  EXPECT_EQ(w.screen->kindIndex(), 0);
  EXPECT_EQ(w.screen->value("rga"), "");
  EXPECT_TRUE(w.screen->fieldEdit("rga")->isReadOnly());
  EXPECT_FALSE(w.screen->fieldEdit("nome")->isReadOnly());
  EXPECT_TRUE(w.screen->button("&Excel")->isEnabled());

  // The course left empty: refused with its message, the cursor in the course.
  w.modal.answer();
  QTest::mouseClick(w.screen->button("&Visualizar"), Qt::LeftButton);
  ASSERT_EQ(w.modal.texts, QStringList{"Informe o curso!"});
  EXPECT_EQ(w.screen->focusWidget(), w.screen->fieldEdit("curso"));

  // Filled and previewed: the preview opens (the test closes it), the status line is cleared.
  w.type("curso", course);
  QString previewTitle;
  w.modal.answer(true, [&](QDialog* d) {
    if (qobject_cast<QPrintPreviewDialog*>(d)) previewTitle = d->windowTitle();
    d->reject();
  });
  QTest::mouseClick(w.screen->button("&Visualizar"), Qt::LeftButton);
  EXPECT_EQ(previewTitle, "Visualização - Relação de Alunos por Curso");
  EXPECT_EQ(w.status()->text(), "");
  EXPECT_EQ(w.modal.texts.size(), 1);

  // Saved as PDF through the save dialog, which suggests the kind's name and offers to open it.
  const QString pdf = w.scratch.dir.path("alunos.pdf");
  {
    SaveDialogAnswer save(pdf);
    bool offersToOpen = false;
    save.inspect = [&](QFileDialog* d) { offersToOpen = d->findChild<QCheckBox*>("abrirArquivo") != nullptr; };
    QTest::mouseClick(w.screen->button("Gerar &PDF"), Qt::LeftButton);
    EXPECT_EQ(save.suggested, "1.Relação de Alunos por Curso.pdf");
    EXPECT_TRUE(offersToOpen);
  }
  const QString text = testfiles::pdfPages(pdf).join("\n");
  EXPECT_TRUE(text.contains("Relação de Alunos por Curso")) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QString("Total de Alunos:\\s+%1").arg(students)))) << text.toStdString();
  db::Query first(w.db(), "select first 1 acd_nome from academic where acd_curso = :c order by acd_nome, acd_rga");
  first.bind("c", course);
  EXPECT_TRUE(text.contains(first.scalar().trimmed())) << text.toStdString();

  // Saved as a spreadsheet: the header row, one row per student, the course kept as text.
  const QString xlsx = w.scratch.dir.path("alunos.xlsx");
  {
    SaveDialogAnswer save(xlsx);
    QTest::mouseClick(w.screen->button("&Excel"), Qt::LeftButton);
  }
  const QJsonObject sheet = testfiles::readWith("openpyxl", "read_table.py", {xlsx});
  ASSERT_FALSE(sheet.isEmpty()) << "openpyxl could not read " << xlsx.toStdString();
  EXPECT_EQ(sheet["sheet"].toString(), "Relação de Alunos");
  const QJsonObject cells = sheet["cells"].toObject();
  EXPECT_EQ(cells["A1"].toObject()["value"].toString(), "RGA");
  EXPECT_EQ(cells["B1"].toObject()["value"].toString(), "Nome");
  EXPECT_EQ(cells[QString("C%1").arg(students + 1)].toObject()["value"].toString(), course);
  EXPECT_EQ(cells[QString("C%1").arg(students + 1)].toObject()["type"].toString(), "s");
  EXPECT_FALSE(cells.contains(QString("A%1").arg(students + 2)));
  EXPECT_EQ(w.modal.texts.size(), 1) << w.modal.texts.join("|").toStdString();
}

// "Cancelar" pressed while the report is written: nothing is saved, no partial file is left, and
// the screen is ready for the next run.
TEST(ReportShape, CancelledRunLeavesNoFile) {
  ReportWalk w;
  const auto [course, students] = busiestCourse(w.db());
  w.pickKind(0);
  w.type("curso", course);
  QString statusWhileRunning;
  bool cancelShown = false;
  const auto conn = QObject::connect(w.screen->progressBar(), &QProgressBar::valueChanged, [&](int v) {
    if (v < 1 || !statusWhileRunning.isEmpty()) return;
    statusWhileRunning = w.status()->text();
    cancelShown = w.screen->cancelButton()->isVisible();
    w.screen->cancelButton()->click();
  });
  for (const QString name : {"cancelado.pdf", "cancelado.xlsx"}) {
    statusWhileRunning.clear();
    const QString path = w.scratch.dir.path(name);
    EXPECT_FALSE(w.screen->run(name.endsWith("pdf") ? ui::ReportScreen::Output::Pdf : ui::ReportScreen::Output::Table, path));
    EXPECT_EQ(statusWhileRunning, "Gerando o Relatório...");
    EXPECT_TRUE(cancelShown);
    EXPECT_FALSE(w.screen->cancelButton()->isVisible());
    EXPECT_EQ(w.status()->text(), "");
  }
  QObject::disconnect(conn);
  EXPECT_EQ(QDir(w.scratch.dir.path("")).entryList({"cancelado*"}, QDir::Files), QStringList{});
  EXPECT_TRUE(w.modal.texts.isEmpty()) << w.modal.texts.join("|").toStdString();
  // The next run goes through.
  const QString pdf = w.scratch.dir.path("depois.pdf");
  EXPECT_TRUE(w.screen->run(ui::ReportScreen::Output::Pdf, pdf));
  EXPECT_TRUE(QFile::exists(pdf));
}
