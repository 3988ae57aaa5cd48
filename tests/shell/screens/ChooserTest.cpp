// The course chooser: its refusals, its pre-fill and the screen it opens.
#include "shell/chooser/ChooserDialog.h"
#include "shell/chooser/ChooserRules.h"
#include "shell/MenuTree.h"
#include "Support.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include "ui/Browse.h"
#include <gtest/gtest.h>

using namespace shelltest;
using namespace shell::chooser;

namespace {
// A centre secretariat of centre 06 with a master's course, a specialisation course, a course
// without intake class and a course of another centre.
struct ChooserClient : Client {
  ChooserClient() {
    for (const char* sql : {
             "insert into centro (cent_cod, cent_nome) values ('06', 'Centro 06')",
             "insert into centro (cent_cod, cent_nome) values ('07', 'Centro 07')",
             "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento 0601')",
             "insert into depto (dep_cent, dep_cod, dep_nome) values ('07', '0701', 'Departamento 0701')",
             "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
             "values ('06200001', 'Mestrado em Teste', '06', '0601', '2', '01', '000000000')",
             "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
             "values ('06100002', 'Especializacao em Teste', '06', '0601', '1', '01', '000000000')",
             "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
             "values ('06200009', 'Mestrado Sem Turma', '06', '0601', '2', '01', '000000000')",
             "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
             "values ('07200003', 'Curso de Outro Centro', '07', '0701', '2', '01', '000000000')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('06200001', 2019, 1, '01')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('06200001', 2020, 2, '01')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('06100002', 2020, 1, '01')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem) values ('07200003', 2020, 1)",
             "insert into disciplina (disc_cod) values ('06200001001')",
             "insert into disciplina (disc_cod) values ('06100002001')",
             // offer lists for the term 2020/2 of both courses of centre 06
             "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
             "lsto_turma) values ('06200001', 2020, 2, 2020, 2, '06200001001', 'A')",
             "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
             "lsto_turma) values ('06100002', 2020, 1, 2020, 2, '06100002001', 'A')",
             // both released for online enrolment; the specialisation class also for online application
             "insert into liberaoferta (libo_curso, libo_turano, libo_tursem, libo_ano, libo_sem, libo_liberado, "
             "libo_espreg) values ('06100002', 2020, 1, 2020, 2, 'S', 'R')",
             "insert into liberaoferta (libo_curso, libo_turano, libo_tursem, libo_ano, libo_sem, libo_liberado, "
             "libo_espreg) values ('06200001', 2019, 1, 2019, 1, 'S', 'R')",
             "insert into liberacurso (libc_curso, libc_turano, libc_tursem, libc_liberado) values ('06100002', 2020, 1, 'S')"})
      exec(sql);
    session.loginUsuario = "SEC";
    session.nivelUsuario = 3;
    session.centroUsuario = "06";
    session.deptoUsuario = "0601";
  }
};
}  // namespace

TEST(Chooser, RefusalsInTheirOrder) {
  ChooserClient c;
  const QString released = "Não é possível fazer matrícula pelo ZEPO!\nEssa turma está com matrícula liberada na Internet!";
  const struct Case {
    const char* mode;
    ChooserInput in;
    QString message;  // empty: the screen may open
    QString field;
  } cases[] = {
      {"Oferta", {"", "", "2020", "2", "2020", "2"}, "Informe o Curso!", Field::Curso},
      {"InfoWeb", {"06200009", "", "", "", "", ""}, "Informe o Ano da Turma do Curso!", Field::Ano},
      {"Trabalho", {"06200001", "", "2020", "", "", ""}, "Informe o Semestre da Turma do Curso!", Field::Semestre},
      {"Oferta", {"06200001", "", "2020", "2", "", ""}, "Informe o ano!", Field::AnoTermo},
      {"Oferta", {"06200001", "", "2020", "2", "2020", ""}, "Informe o semestre!", Field::SemTermo},
      {"Trabalho", {"06200001", "", "2020", "2", "", ""}, "", Field::None},  // no term needed
      // another centre's course is named as outside the user's courses; no course at all is invalid
      {"Trabalho", {"07200003", "", "2020", "1", "", ""},
       "O curso 07200003 existe, mas não está entre os cursos deste usuário!", Field::Curso},
      {"Trabalho", {"07299999", "", "2020", "1", "", ""}, "Curso inválido ! Informe outro!", Field::Curso},
      {"Disciplina", {"06200001", "", "2020", "2", "", "", ""}, "Informe a área de concentração!", Field::Area},
      {"Disciplina", {"06200001", "", "2020", "2", "", "", "00 - Área Básica"}, "", Field::None},
      {"Matricula", {"06200001", "", "2020", "2", "2021", "1"},
       "Não há disciplinas na Lista de Oferta para o ano e semestre informado!", Field::AnoTermo},
      // a release holds back enrolment by the office at every course level
      {"Matricula", {"06200001", "", "2020", "2", "2020", "2"}, released, Field::Curso},
      {"Matriculaporcurso", {"06200001", "", "2020", "2", "2020", "2"}, released, Field::Curso},
      {"Matricula", {"06100002", "", "2020", "1", "2020", "2"}, released, Field::Curso},
      {"Dispensa", {"06100002", "", "2020", "1", "2020", "2"}, "", Field::None},
      {"InscricaoZepo", {"06100002", "", "2020", "1", "", ""}, "Turma Liberada na Internet para Inscrição On-line",
       Field::Curso},
      {"InscricaoZepo", {"06200001", "", "2020", "2", "", ""}, "", Field::None},
  };
  for (const Case& k : cases) {
    ChooserInput in = k.in;
    const auto r = check(c.db(), c.session, *findMode(k.mode), in);
    SCOPED_TRACE(QString("%1 %2").arg(k.mode, k.in.curso).toStdString());
    EXPECT_EQ(r ? r->text : QString(), k.message);
    if (r) {
      EXPECT_EQ(r->column, k.field);
    }
  }
}

TEST(Chooser, EveryMenuModeWordIsInTheTable) {
  for (const auto& e : shell::menuEntries())
    if (e.target == shell::Target::CourseChooser) {
      EXPECT_NE(findMode(e.mode), nullptr) << e.mode;
    }
}

TEST(Chooser, PrefillsAndOpensTheModesScreen) {
  ChooserClient c;
  // the first visible course by level and name, with its latest intake class
  const auto in = prefill(c.db(), c.session);
  ASSERT_TRUE(in);
  EXPECT_EQ(in->curso, "06100002");
  c.session.nivCursoUsuario = "2";
  c.session.cursosUsuario = {"06200001"};
  ChooserInput typed;
  EXPECT_FALSE(fillCourse(c.db(), c.session, "06100002", typed));  // outside the course list
  ASSERT_TRUE(fillCourse(c.db(), c.session, "06200001", typed));
  EXPECT_EQ(typed.ano + "/" + typed.semestre, "2020/2");
  EXPECT_EQ(typed.anoTermo + "/" + typed.semTermo, "2020/2");

  QVariantMap got;
  QString gotMode;
  ui::ScreenRegistry::instance().add("TFrmCadSitTur", [&](const ui::OpenContext& ctx) {
    got = ctx.args;
    gotMode = ctx.mode;
  });
  ui::OpenContext ctx = c.ctx();
  ctx.mode = "SituacaoCurso";
  ChooserDialog d(*findMode("SituacaoCurso"), ctx);
  EXPECT_EQ(d.input().curso, "06200001");
  EXPECT_FALSE(d.termGroup()->isVisibleTo(&d));
  d.ok();
  EXPECT_EQ(d.lastRefusal(), "");
  EXPECT_EQ(gotMode, "SituacaoCurso");
  EXPECT_EQ(got.value("curso").toString(), "06200001");
  EXPECT_EQ(got.value("ano").toInt(), 2020);
  EXPECT_EQ(got.value("semestre").toInt(), 2);

  // a refusal is shown and nothing opens
  ChooserInput bad = d.input();
  bad.curso = "07200003";
  d.setInput(bad);
  got.clear();
  Answerer a;
  a.answer(1);
  d.ok();
  EXPECT_EQ(a.texts.value(0), "O curso 07200003 existe, mas não está entre os cursos deste usuário!");
  EXPECT_TRUE(got.isEmpty());

  // a mode whose screen is not there yet says so
  ui::OpenContext ctx2 = c.ctx();
  ChooserDialog t(*findMode("TransfArq"), ctx2);
  a.texts.clear();
  a.answer(1);
  t.ok();
  EXPECT_EQ(a.texts.value(0), ui::kNotAvailable);
}

// The chooser shows the course's level beside its name, and its intake-class picker returns a
// class although the chooser was opened for viewing; the menu's flag is left as it was.
TEST(Chooser, ShowsTheLevelAndPicksAnIntakeClass) {
  ChooserClient c;
  c.session.modoConsulta = true;
  ui::OpenContext ctx = c.ctx();
  ctx.viewOnly = true;
  ChooserDialog d(*findMode("SituacaoCurso"), ctx);
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  EXPECT_EQ(d.courseLevel()->text(), "Especialização");
  d.courseEdit()->setFocus();
  d.courseEdit()->selectAll();
  QTest::keyClicks(d.courseEdit(), "06200001");
  QTest::keyClick(d.courseEdit(), Qt::Key_Return);
  EXPECT_EQ(d.courseLevel()->text(), "Mestrado");
  EXPECT_EQ(d.intakeYear()->text() + "/" + d.intakeSemester()->text(), "2020/2");

  testing_support::ModalHandler picker;
  picker.answer(true, [&](QDialog* w) {
    auto* b = qobject_cast<ui::BrowseScreen*>(w);
    ASSERT_TRUE(b);
    for (int i = 0; i < b->model()->rowCount(); ++i) {
      const db::Row& r = b->model()->rowAt(i);
      EXPECT_EQ(r["TUR_CURSO"].trimmed(), "06200001");  // only the chosen course's classes
      if (r["TUR_CURSO"].trimmed() == "06200001" && r["TUR_ANO"].toInt() == 2019) b->grid()->selectRow(i);
    }
    QTest::keyClick(b->grid(), Qt::Key_Space);
  });
  QPushButton* pick = nullptr;
  for (auto* btn : d.findChildren<QPushButton*>())
    if (btn->text() == "OK") pick = btn;
  ASSERT_TRUE(pick);
  QTest::mouseClick(pick, Qt::LeftButton);
  EXPECT_TRUE(c.session.modoConsulta);
  EXPECT_EQ(d.intakeYear()->text() + "/" + d.intakeSemester()->text(), "2019/1");
}

// A course typed in the chooser that the user may not see is refused when the field is left,
// with a text saying why, and stays in the field to be corrected; it is never cleared silently.
TEST(Chooser, TypedCourseOutsideTheUsersCoursesIsNamedAndKept) {
  ChooserClient c;
  ui::OpenContext ctx = c.ctx();
  ChooserDialog d(*findMode("SituacaoCurso"), ctx);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  const struct {
    const char* typed;
    QString message;
  } cases[] = {{"07200003", "O curso 07200003 existe, mas não está entre os cursos deste usuário!"},
               {"07299999", "Curso inválido ! Informe outro!"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    QApplication::setActiveWindow(&d);
    QLineEdit* course = d.courseEdit();
    course->setFocus();
    course->selectAll();
    QTest::keyClicks(course, k.typed);
    Answerer a;
    a.answer(1);
    QTest::keyClick(course, Qt::Key_Tab);
    QTest::qWait(100);
    EXPECT_EQ(a.texts, QStringList{k.message});
    EXPECT_EQ(course->text(), k.typed);
    EXPECT_TRUE(d.findChild<QLabel*>("lbNomeCurso")->text().isEmpty());
    // "&OK" says the same, never "Informe o Curso!"
    a.texts.clear();
    a.answer(1);
    d.ok();
    EXPECT_EQ(d.lastRefusal(), k.message);
  }
}
