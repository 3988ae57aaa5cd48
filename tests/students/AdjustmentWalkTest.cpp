// A clerk on a fresh sample institution opens "Estrutura de Curso do Aluno": moves two marked
// students of a class to another curriculum version, then carries the disciplines the sample's
// special student took over to the same person's regular record. Offscreen, through the screen.
#include "students/adjustments/AdjustmentScreen.h"
#include "support/ClerkSteps.h"
#include "ThesisTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

using namespace thesis_support;

namespace {
// Shows the tab page holding the field before typing, since the edit only takes input on the
// visible page.
void typeInto(ui::BatchScreen& b, const QString& key, const QString& text) {
  QLineEdit* e = b.fieldEdit(key);
  clerk_steps::showPageOf(b.pages(), e);
  clerk_steps::typeInto(e, text, &b);
}
}  // namespace

TEST(AdjustmentWalk, MarkedStudentsChangeVersionAndASpecialStudentsDisciplinesBecomeCredit) {
  // Screens are registered first so the batch declaration can be found by name.
  app::registerAllScreens();
  SampleClient c;
  // Collects the text of every modal message so each step can check what the clerk was told.
  AnswerEveryMessage modal;
  const ui::BatchSpec* decl = ui::findBatchSpec("TFrmAltEstAln");
  ASSERT_TRUE(decl);
  ui::BatchScreen b(*decl, c.ctx());
  clerk_steps::activate(&b);

  // A master's class with three or more students, all on one version.
  db::Query q(c.db(), "select first 1 acd_curso, acd_ano, acd_sem, min(acd_semconc) from academic, curso where "
                      "cur_cod = acd_curso and cur_nivel = '2' group by acd_curso, acd_ano, acd_sem "
                      "having count(*) >= 3 and count(distinct acd_semconc) = 1 and count(distinct acd_anoconc) = 1 "
                      "order by 1, 2, 3");
  // The grouping requires one year and one semester of version across the class, so
  // min(acd_semconc) is that one semester.
  const auto k = q.first();
  ASSERT_TRUE(k.has_value());
  const QString curso = (*k)[0].trimmed(), ano = (*k)[1].text(), sem = (*k)[2].text();
  // Flips the semester (1 to "2", otherwise "1") so the marked students really move.
  const QString newSem = (*k)[3].toInt() == 1 ? "2" : "1";
  typeInto(b, "curso", curso);
  // A filled name label shows the typed course was accepted.
  EXPECT_FALSE(b.nameLabel("curso")->text().isEmpty());
  typeInto(b, "ano", ano);
  typeInto(b, "sem", sem);
  // OK loads the class's students into the "alunos" table.
  b.button("OK")->click();
  const auto rows = b.rows("alunos");
  ASSERT_GE(rows.size(), 3u);
  // The version year is copied from the first student, so only the semester changes.
  typeInto(b, "estAno", c.one("select min(acd_anoconc) from academic where acd_rga = :r", {{"r", rows[0]["ACD_RGA"]}}));
  typeInto(b, "estSem", newSem);
  // Choice 1 is the structure change, as the question checked below confirms.
  b.choiceButton("operacao", 1)->click();
  // Nothing marked: nobody changes.
  modal.texts.clear();
  // With no row marked, the result is "Nenhum aluno foi alterado".
  b.button("&Alterar")->click();
  EXPECT_TRUE(modal.texts.contains("Nenhum aluno foi alterado")) << modal.all();
  // Rows 0 and 2 are marked, and row 1 stays as the control.
  b.toggleMark("alunos", 0);
  b.toggleMark("alunos", 2);
  modal.texts.clear();
  b.button("&Alterar")->click();
  // Not every row is marked, so the question says "selecionados".
  EXPECT_TRUE(modal.texts.contains("Deseja alterar a estrutura do curso para os alunos selecionados?")) << modal.all();
  EXPECT_TRUE(modal.texts.contains("Operação finalizada com sucesso! 2 alunos foram alterados.")) << modal.all();
  EXPECT_EQ(c.one("select acd_semconc from academic where acd_rga = :r", {{"r", rows[0]["ACD_RGA"]}}), newSem);
  // The unmarked row keeps its old semester.
  EXPECT_NE(c.one("select acd_semconc from academic where acd_rga = :r", {{"r", rows[1]["ACD_RGA"]}}), newSem);
  EXPECT_EQ(c.one("select acd_semconc from academic where acd_rga = :r", {{"r", rows[2]["ACD_RGA"]}}), newSem);

  // The sample's person with a special row and a later regular row (same CPF).
  db::Query pq(c.db(), "select first 1 e.acd_rga, r.acd_rga from academic e, academic r where e.acd_cpf = r.acd_cpf "
                       "and e.acd_especial = 'E' and r.acd_especial = 'R' order by e.acd_rga");
  const auto pair = pq.first();
  ASSERT_TRUE(pair.has_value());
  const QString special = (*pair)[0].trimmed(), regular = (*pair)[1].trimmed();
  // The count of the special row's disciplines must be above zero for the credit gain below to
  // show anything.
  const int taken = c.count("select count(*) from hist where hst_rga = :r", {{"r", special}});
  ASSERT_GT(taken, 0);
  typeInto(b, "de", special);
  typeInto(b, "para", regular);
  EXPECT_FALSE(b.nameLabel("de")->text().isEmpty());
  modal.texts.clear();
  // The personal data goes over first. The mother's name is one of the columns it copies.
  b.button("Transferir dados pessoais de um aluno para outro")->click();
  EXPECT_TRUE(modal.texts.contains("Operação finalizada com sucesso!")) << modal.all();
  EXPECT_EQ(c.one("select acd_mae from academic where acd_rga = :r", {{"r", regular}}),
            c.one("select acd_mae from academic where acd_rga = :r", {{"r", special}}));
  // Credits are counted before the transfer, so the gain must equal the special row's disciplines
  // exactly.
  const int credits = c.count("select count(*) from hist where hst_rga = :r and hst_tiposit = 'APC'", {{"r", regular}});
  modal.texts.clear();
  b.button("Transferir disciplinas de um aluno especial para regular")->click();
  EXPECT_TRUE(modal.texts.contains("Operação finalizada com sucesso!")) << modal.all();
  EXPECT_EQ(c.count("select count(*) from hist where hst_rga = :r and hst_tiposit = 'APC'", {{"r", regular}}),
            credits + taken);

  // The regular row given as the source is refused: it is not special.
  typeInto(b, "de", regular);
  typeInto(b, "para", special);
  modal.texts.clear();
  b.button("Transferir disciplinas de um aluno especial para regular")->click();
  EXPECT_TRUE(modal.texts.contains("Operação Inválida!!! O aluno de destino não é regular!")) << modal.all();
  b.hide();
}

TEST(AdjustmentWalk, ASecretariatOpensOnItsCourseLatestClassAndItsVersion) {
  app::registerAllScreens();
  SampleClient c;
  AnswerEveryMessage modal;
  // The first course that has classes.
  const QString curso = c.one("select first 1 tur_curso from turma_curso order by tur_curso");
  // This is a secretariat scope: level 3, the course's first two characters as centre, and that
  // single course in its list.
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = curso.left(2);
  c.session.cursosUsuario = {curso};
  // The course's latest class, by year and then semester, both descending.
  db::Query k(c.db(), "select first 1 tur_ano, tur_sem, tur_estanocur, tur_estsemcur from turma_curso where tur_curso = :c "
                      "order by tur_ano desc, tur_sem desc");
  k.bind("c", curso);
  const auto latest = k.first();
  ASSERT_TRUE(latest.has_value());
  ui::BatchScreen b(*ui::findBatchSpec("TFrmAltEstAln"), c.ctx());
  // Showing the screen and processing events lets it fill its opening values.
  b.show();
  QApplication::processEvents();
  EXPECT_EQ(b.value("curso"), curso);
  EXPECT_EQ(b.value("ano"), (*latest)[0].text());
  EXPECT_EQ(b.value("sem"), (*latest)[1].text());
  EXPECT_EQ(b.value("estAno"), (*latest)[2].text());
  EXPECT_EQ(b.value("estSem"), (*latest)[3].text());
  // The table lists every student of the class. The count has no version filter.
  EXPECT_EQ(int(b.rows("alunos").size()),
            c.count("select count(*) from academic where acd_curso = :c and acd_ano = :a and acd_sem = :s",
                    {{"c", curso}, {"a", (*latest)[0]}, {"s", (*latest)[1]}}));
  // A course outside the secretariat's list is refused when typed.
  const QString other = c.one("select first 1 cur_cod from curso where cur_cod <> :c and cur_cent <> :e order by cur_cod",
                              {{"c", curso}, {"e", curso.left(2)}});
  if (!other.isEmpty()) {
    modal.texts.clear();
    typeInto(b, "curso", other);
    // An out-of-scope course gets the same refusal as an unknown code.
    EXPECT_TRUE(modal.texts.contains("Curso não Cadastrado!")) << modal.all();
  }
  b.hide();
}
