// A clerk on a fresh sample institution registers a master's dissertation written by two students
// with a board of three, changes its supervisor, and copies the board to a second work of the same
// class. Every step goes through the screens, offscreen.
#include "students/theses/SupervisorScreen.h"
#include "students/theses/WorkScreen.h"
#include "ui/Browse.h"
#include "ui/Fields.h"
#include "support/ClerkSteps.h"
#include "ThesisTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace thesis_support;
using namespace clerk_steps;
using students::theses::BoardCopyDialog;
using students::theses::SupervisorScreen;
using students::theses::WorkScreen;

namespace {
void showPage(ui::MaintenanceScreen& s, const QString& title) {
  for (int i = 0; i < s.pages()->count(); ++i)
    if (s.pages()->tabText(i) == title) s.pages()->setCurrentIndex(i);
}

// Types a new work with its first student and saves it; the work's code.
int registerWork(WorkScreen& s, AnswerEveryMessage& modal, const QString& area, const QString& supervisor,
                 const QString& title, const QString& rga, const QString& grade = "A") {
  activate(&s);
  s.button("&Novo")->click();
  choose(static_cast<QComboBox*>(s.fieldWidget("TRAB_TIPO")), "D");
  typeInto(lineOf(s, "TRAB_DTDEFESA"), "15032024", &s);
  typeInto(lineOf(s, "TRAB_HORA"), "14:00", &s);
  typeInto(lineOf(s, "TRAB_AREA"), area, &s);
  typeInto(lineOf(s, "TRAB_ORIENTADOR"), supervisor, &s);
  auto* desc = qobject_cast<QPlainTextEdit*>(s.fieldWidget("TRAB_DESC"));
  desc->setFocus();
  desc->insertPlainText(title);  // typed text with accents (the test keyboard has none)
  showPage(s, "Aluno");
  typeInto(s.studentRga(), rga, &s);
  s.studentGrade()->setCurrentText(grade);
  EXPECT_EQ(s.studentGrade()->currentText(), grade);
  EXPECT_TRUE(s.gravar()) << modal.all();
  return s.current().value("TRAB_CODTRAB").toInt();
}

QStringList boardOf(SampleClient& c, const QString& curso, int ano, int sem, int cod) {
  return c.column("select bnc_seq || ':' || bnc_prof from banca where bnc_curso = :c and bnc_anocur = :a and "
                  "bnc_semcur = :s and bnc_codtrab = :t order by bnc_seq",
                  {{"c", curso}, {"a", ano}, {"s", sem}, {"t", cod}});
}
}  // namespace

TEST(ThesisWalk, DissertationOfTwoStudentsBoardOfThreeNewSupervisorAndBoardCopied) {
  app::registerAllScreens();
  SampleClient c;
  const Intake k = masterIntake(c, 3);
  ASSERT_FALSE(k.curso.isEmpty());
  const QStringList p = professors(c, 4);
  const QString area = c.one("select first 1 trab_area from trabalho where trab_area is not null");
  AnswerEveryMessage modal;
  const QVariantMap args = {{"curso", k.curso}, {"ano", k.ano}, {"semestre", k.sem}};

  WorkScreen s(c.ctx(args));
  EXPECT_TRUE(s.windowTitle().startsWith("Cadastro de Trabalhos e Bancas    ->    "));
  const int first = registerWork(s, modal, area, p[0], "Dissertação a quatro mãos", k.free[0]);
  ASSERT_GT(first, 0);
  EXPECT_EQ(boardOf(c, k.curso, k.ano, k.sem, first), QStringList{"1:" + p[0]});

  // The second student, typed on the student page.
  showPage(s, "Aluno");
  s.pageButton("aluno", 1)->click();
  EXPECT_EQ(s.pageButton("aluno", 1)->text(), "&Gravar");
  EXPECT_FALSE(s.button("&Novo")->isEnabled());  // one group at a time
  typeInto(s.studentRga(), k.free[1], &s);
  s.studentGrade()->setCurrentText("B");
  s.pageButton("aluno", 1)->click();
  EXPECT_EQ(s.pageButton("aluno", 1)->text(), "&Incluir");
  EXPECT_TRUE(s.button("&Novo")->isEnabled());
  EXPECT_EQ(s.studentGrid()->rowCount(), 2) << modal.all();

  // Two more members: a board of three.
  showPage(s, "Banca");
  for (const QString& cpf : {p[1], p[2]}) {
    s.pageButton("banca", 1)->click();
    typeInto(s.memberCpf(), cpf, &s);
    s.pageButton("banca", 1)->click();
  }
  EXPECT_EQ(s.boardGrid()->rowCount(), 3) << modal.all();
  EXPECT_EQ(boardOf(c, k.curso, k.ano, k.sem, first), (QStringList{"1:" + p[0], "2:" + p[1], "3:" + p[2]}));
  // The same professor twice is refused with the board's text.
  s.pageButton("banca", 1)->click();
  typeInto(s.memberCpf(), p[1], &s);
  modal.texts.clear();
  s.pageButton("banca", 1)->click();
  EXPECT_TRUE(modal.texts.contains("Professor já pertence a essa banca!")) << modal.all();
  s.pageButton("banca", 2)->click();  // "&Cancelar"
  EXPECT_EQ(s.boardGrid()->rowCount(), 3);

  // A new supervisor: his row takes the old one's place, the other members stay.
  {
    SupervisorScreen o(c.ctx(args));
    activate(&o);
    EXPECT_FALSE(o.button("&Novo")->isVisible());
    while (o.current().value("TRAB_CODTRAB").toInt() != first && o.button(">")) o.button(">")->click();
    ASSERT_EQ(o.current().value("TRAB_CODTRAB").toInt(), first);
    typeInto(o.newSupervisor(), p[0], &o);
    modal.texts.clear();
    EXPECT_FALSE(o.alterar());
    EXPECT_TRUE(modal.texts.contains("Não houve alteração, pois o novo orientador é o mesmo!")) << modal.all();
    typeInto(o.newSupervisor(), p[3], &o);
    EXPECT_FALSE(o.newSupervisorName()->text().isEmpty());
    o.button("&Alterar")->click();
    EXPECT_TRUE(modal.texts.contains("Operação realizada com sucesso!")) << modal.all();
    EXPECT_EQ(o.current().value("TRAB_ORIENTADOR").trimmed(), p[3]);
  }
  EXPECT_EQ(boardOf(c, k.curso, k.ano, k.sem, first), (QStringList{"1:" + p[3], "2:" + p[1], "3:" + p[2]}));

  // A second work of the class, by another student and supervised by a member of the first board:
  // the previous board comes over, its members already there skipped.
  const int second = registerWork(s, modal, area, p[1], "Outra dissertação", k.free[2]);
  ASSERT_EQ(second, first + 1) << modal.all();
  bool confirmed = false;
  QTimer drive;
  QObject::connect(&drive, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<BoardCopyDialog*>(QApplication::activeModalWidget()); d && !confirmed) {
      confirmed = true;
      EXPECT_EQ(d->grid()->rowCount(), 3);
      d->confirm();
    }
  });
  drive.start(20);
  showPage(s, "Banca");
  s.pageButton("banca", 3)->click();
  drive.stop();
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(boardOf(c, k.curso, k.ano, k.sem, second), (QStringList{"1:" + p[1], "2:" + p[3], "3:" + p[2]}))
      << modal.all();
  EXPECT_EQ(s.boardGrid()->rowCount(), 3);
  s.hide();
}

TEST(ThesisWalk, AWorkWithADiplomaIsFrozenOnTheScreenAndAFreshOneIsRemovedWhole) {
  app::registerAllScreens();
  SampleClient c;
  AnswerEveryMessage modal;
  db::Query q(c.db(), "select first 1 tra_curso, tra_anocur, tra_semcur, tra_codtrab, acd_nome from trab_aluno, academic "
                      "where tra_rga = acd_rga and acd_tipocor = 'EXC' and acd_ocor = 'EDI' order by tra_rga");
  const auto r = q.first();
  ASSERT_TRUE(r.has_value());
  const QString curso = (*r)[0].trimmed(), name = (*r)[4].trimmed();
  const int ano = (*r)[1].toInt(), sem = (*r)[2].toInt(), cod = (*r)[3].toInt();
  WorkScreen s(c.ctx({{"curso", curso}, {"ano", ano}, {"semestre", sem}}));
  activate(&s);
  while (s.current().value("TRAB_CODTRAB").toInt() != cod && s.button(">")) s.button(">")->click();
  ASSERT_EQ(s.current().value("TRAB_CODTRAB").toInt(), cod);
  const int members = s.boardGrid()->rowCount();

  // The grade of the concluded student stays.
  showPage(s, "Aluno");
  s.pageButton("aluno", 2)->click();  // "&Editar"
  s.studentGrade()->setCurrentText("D");
  modal.texts.clear();
  s.pageButton("aluno", 1)->click();  // "&Gravar"
  EXPECT_TRUE(modal.texts.contains(students::theses::kFrozenGrade + name + "!")) << modal.all();
  s.pageButton("aluno", 2)->click();  // "&Cancelar"
  // Neither a member nor the work goes.
  showPage(s, "Banca");
  modal.texts.clear();
  s.pageButton("banca", 2)->click();  // "&Excluir"
  EXPECT_TRUE(modal.texts.contains(students::theses::kFrozenMember + name + "!")) << modal.all();
  EXPECT_EQ(s.boardGrid()->rowCount(), members);
  modal.texts.clear();
  EXPECT_FALSE(s.excluir());
  EXPECT_TRUE(modal.texts.contains(students::theses::kFrozenWork + name + "!")) << modal.all();
  EXPECT_EQ(c.count("select count(*) from trabalho where trab_curso = :c and trab_anocur = :a and trab_semcur = :s "
                    "and trab_codtrab = :t",
                    {{"c", curso}, {"a", ano}, {"s", sem}, {"t", cod}}),
            1);

  // A fresh work of another class goes with its student and board, after the question.
  const Intake k = masterIntake(c, 1);
  const QStringList p = professors(c, 2);
  WorkScreen f(c.ctx({{"curso", k.curso}, {"ano", k.ano}, {"semestre", k.sem}}));
  const int fresh = registerWork(f, modal, c.one("select first 1 trab_area from trabalho where trab_area is not null"),
                                 p[0], "Trabalho para excluir", k.free[0]);
  ASSERT_GT(fresh, 0) << modal.all();
  modal.texts.clear();
  EXPECT_TRUE(f.excluir()) << modal.all();
  EXPECT_TRUE(modal.texts.contains("Deseja realmente Excluir o trabalho ?")) << modal.all();
  EXPECT_EQ(c.count("select count(*) from trab_aluno where tra_rga = :r", {{"r", k.free[0]}}), 0);
  EXPECT_EQ(boardOf(c, k.curso, k.ano, k.sem, fresh), QStringList{});
  f.hide();
  s.hide();
}

TEST(ThesisBrowse, WorksFoundByStudentNameSupervisorAndAQuoteInTheDescription) {
  app::registerAllScreens();
  SampleClient c;
  db::Query q(c.db(), "select first 1 tra_curso, tra_codtrab, acd_nome, trab_orientador from trab_aluno, academic, trabalho "
                      "where tra_rga = acd_rga and trab_curso = tra_curso and trab_anocur = tra_anocur and "
                      "trab_semcur = tra_semcur and trab_codtrab = tra_codtrab order by tra_rga");
  const auto r = q.first();
  ASSERT_TRUE(r.has_value());
  const QString curso = (*r)[0].trimmed(), nome = (*r)[2].trimmed(), orientador = (*r)[3].trimmed();
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConTrab"), c.ctx());
  auto found = [&] {
    b.runQuery();
    QStringList out;
    while (b.model()->canFetchMore({})) b.model()->fetchMore({});
    for (int i = 0; i < b.model()->loadedRows(); ++i) out << b.model()->rowAt(i)["TRAB_CURSO"].trimmed();
    return out;
  };
  AnswerEveryMessage modal;
  b.filterEdit("aluno")->setText(nome);
  b.filterEdit("orientador")->setText(orientador);
  const QStringList hits = found();
  ASSERT_FALSE(hits.isEmpty());
  EXPECT_TRUE(hits.contains(curso));
  // A typed quote is only a value: nothing is found, nothing breaks.
  b.filterEdit("desc")->setText("x' or '1'='1");
  EXPECT_TRUE(found().isEmpty());
  EXPECT_TRUE(modal.texts.contains("Nenhum Trabalho foi encontrado!")) << modal.all();
}

// A work registered before its defence has no grade yet: the drop-down's two blanks are accepted,
// and after the save the student page shows the saved work's student, not the work shown before.
// Later the grade is changed while another workstation changed it: nothing is overwritten.
TEST(ThesisWalk, AWorkBeforeItsDefenceShowsItsOwnStudentAndAGradeChangedMeanwhileIsKept) {
  app::registerAllScreens();
  SampleClient c;
  const Intake k = masterIntake(c, 2);
  ASSERT_FALSE(k.curso.isEmpty());
  const QStringList p = professors(c, 1);
  const QString area = c.one("select first 1 trab_area from trabalho where trab_area is not null");
  AnswerEveryMessage modal;
  WorkScreen s(c.ctx({{"curso", k.curso}, {"ano", k.ano}, {"semestre", k.sem}}));
  const int graded = registerWork(s, modal, area, p[0], "Trabalho já defendido", k.free[0], "A");
  ASSERT_GT(graded, 0) << modal.all();
  EXPECT_EQ(ui::unmasked(s.studentRga()->text()), k.free[0]);

  modal.texts.clear();
  const int waiting = registerWork(s, modal, area, p[0], "Trabalho ainda sem defesa", k.free[1],
                                   students::theses::kNotGraded);
  ASSERT_GT(waiting, graded) << modal.all();
  EXPECT_FALSE(modal.texts.contains("O conceito do aluno deve ser informado!")) << modal.all();
  EXPECT_EQ(c.one("select tra_codtrab || ':' || coalesce(tra_conceito, 'null') from trab_aluno where tra_rga = :r",
                  {{"r", k.free[1]}}),
            QString::number(waiting) + ":");
  // The fields under the grid show the saved work's only student, without a click on the grid.
  ASSERT_EQ(s.studentGrid()->rowCount(), 1);
  EXPECT_EQ(s.studentGrid()->item(0, 0)->text(), k.free[1]);
  EXPECT_EQ(ui::unmasked(s.studentRga()->text()), k.free[1]);
  EXPECT_EQ(s.studentGrade()->currentIndex(), 1);  // the two blanks: not graded yet

  // The defence: the clerk opens the grade; meanwhile another workstation writes "B".
  showPage(s, "Aluno");
  s.pageButton("aluno", 2)->click();  // "&Editar"
  s.studentGrade()->setCurrentText("A");
  db::Query(c.db(), "update trab_aluno set tra_conceito = 'B' where tra_rga = :r").bind("r", k.free[1]).exec();
  modal.texts.clear();
  s.pageButton("aluno", 1)->click();  // "&Gravar"
  EXPECT_TRUE(modal.texts.contains("Este registro está sendo alterado por outro Usuário!")) << modal.all();
  EXPECT_EQ(c.one("select tra_conceito from trab_aluno where tra_rga = :r", {{"r", k.free[1]}}), "B");
  EXPECT_EQ(s.studentGrid()->item(0, 1)->text(), "B");  // the grade as now stored
  // Over the stored grade the change goes through.
  s.pageButton("aluno", 2)->click();
  s.studentGrade()->setCurrentText("A");
  s.pageButton("aluno", 1)->click();
  EXPECT_EQ(c.one("select tra_conceito from trab_aluno where tra_rga = :r", {{"r", k.free[1]}}), "A") << modal.all();
  s.hide();
}
