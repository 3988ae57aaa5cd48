// The course screen driven as a clerk does: its fixed fields while editing, what a change writes
// for a course the campuses receive, a change made meanwhile on another workstation, and the
// required fields of a new course.
#include "academic/courses/CourseScreen.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "support/Rows.h"
#include "ui/Browse.h"
#include "support/GuiHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using academic::courses::CourseScreen;

namespace {
// Runs one SQL statement with no bound values; used only to seed and to simulate other
// workstations.
void run(db::Database& db, const char* sql) { db::Query(db, sql).exec(); }

using Answers = testing_support::AnswerEveryMessage;

// A master's course of centre 54, which the campus installations receive.
void seedCampusCourse(db::Database& db) {
  run(db, "insert into curso_situacao (crs_cod, crs_nome) values ('S', 'ATIVO')");
  run(db, "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea) values ('010000000', 'EXATAS', '01', '00', '00')");
  run(db, "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea) values ('010100000', 'MATEMATICA', '01', '01', '00')");
  run(db, "insert into centro (cent_cod, cent_sigla, cent_nome) values ('54', 'CPA', 'CAMPUS')");
  run(db, "insert into centro_area (cga_centro, cga_area, cga_garea) values ('54', '010000000', '01')");
  run(db, "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('54', '5401', 'DMC', 'MATEMATICA')");
  run(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area, cur_ativo, cur_pago) "
          "values ('54200001', 'MATEMATICA', '54', '5401', '2', '01', '010100000', 'S', 'N')");
  run(db, "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_sit, cra_ano, cra_semestre) values ('54200001', '00', 'Área Básica', 'S', 2024, 1)");
}
}  // namespace

TEST(CourseScreen, ChangeWritesOnlyWhatMayChangeAndIsSentToCampuses) {
  app::registerAllScreens();
  ClientOnScratch c;
  seedCampusCourse(c.db());
  Answers answers;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "M", {}, nullptr};
  CourseScreen s(ctx);
  // Found with "C&onsultar": the clerk searches the name and picks the row.
  QTimer picker;
  QObject::connect(&picker, &QTimer::timeout, [&picker] {
    if (auto* b = qobject_cast<ui::BrowseScreen*>(QApplication::activeModalWidget())) {
      picker.stop();
      b->filterEdit("nome1")->setText("MATEM");
      b->runQuery();
      b->grid()->selectRow(0);
      b->chooseCurrent();
    }
  });
  picker.start(20);
  s.button("C&onsultar")->click();
  // The dialog texts are joined into the failure message, to show why no course was loaded.
  ASSERT_EQ(s.current().value("CUR_COD").trimmed(), "54200001") << answers.texts.join(" | ").toStdString();
  // The lists that follow the great area and centre show the loaded course.
  EXPECT_TRUE(s.fieldText("CUR_CENT").startsWith("54 - ")) << s.fieldText("CUR_CENT").toStdString();
  EXPECT_TRUE(s.fieldText("CUR_DEPTO").startsWith("5401 - "));
  EXPECT_EQ(s.fieldText("AREA_NOME"), "MATEMATICA");
  EXPECT_TRUE(s.pages()->isTabVisible(1));
  EXPECT_EQ(s.areas().size(), 1u);

  s.button("&Editar")->click();
  // While a course is edited its key fields, level, great area, centre, department, area and code,
  // are all disabled; only fields such as the name stay open.
  for (const char* fixed : {"CUR_NIVEL", "CUR_GAREA", "CUR_CENT", "CUR_DEPTO", "AREA_NOME", "CUR_COD"})
    EXPECT_FALSE(s.fieldWidget(fixed)->isEnabled()) << fixed;
  EXPECT_TRUE(s.fieldWidget("CUR_NOME")->isEnabled());
  EXPECT_FALSE(s.pages()->isTabVisible(1));  // the pages are hidden while the course is edited
  s.edit("CUR_NOME")->clear();
  QTest::keyClicks(s.edit("CUR_NOME"), "MATEMATICA APLICADA");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), CourseScreen::State::Browse) << answers.texts.join(" | ").toStdString();
  // The save writes the new name and leaves cur_pago, level and centre as they were.
  EXPECT_EQ(count(c.db(), "select count(*) from curso where cur_nome = 'MATEMATICA APLICADA' and cur_pago = 'N' "
                          "and cur_nivel = '2' and cur_cent = '54'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tabela = 'Curso' and log_tipo = 'A' "
                          "and log_obs containing 'MATEMATICA para MATEMATICA APLICADA'"), 1);
  // The atualiza row for the change names the changed column, Cur_nome.
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '2' and tabela = 'Curso' "
                          "and campo containing 'Cur_nome'"), 1);
  EXPECT_TRUE(s.pages()->isTabVisible(1));

  // Another workstation renames the course while this one edits it: nothing is written here,
  // the clerk is told, and the row shows what the other one saved.
  s.button("&Editar")->click();
  QTest::keyClicks(s.edit("CUR_NOME"), " II");
  // Stands for another workstation: the row changes in the database while this screen is still
  // editing it.
  run(c.db(), "update curso set cur_nome = 'ALGEBRA' where cur_cod = '54200001'");
  s.button("&Gravar")->click();
  ASSERT_FALSE(answers.texts.isEmpty());
  // The save notices the stored row differs from the loaded one and refuses; the screen then shows
  // the stored name.
  EXPECT_TRUE(answers.texts.last().contains("alterado por outro")) << answers.texts.last().toStdString();
  EXPECT_EQ(count(c.db(), "select count(*) from curso where cur_nome = 'ALGEBRA'"), 1);
  EXPECT_EQ(s.edit("CUR_NOME")->text(), "ALGEBRA");
}

TEST(CourseScreen, NewCourseNamesEveryMissingFieldAndRemovalQueuesItsRows) {
  app::registerAllScreens();
  ClientOnScratch c;
  seedCampusCourse(c.db());
  Answers answers;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "M", {}, nullptr};
  CourseScreen s(ctx);
  s.button("&Novo")->click();
  // "&Novo" sets the course active ("S") by default.
  EXPECT_EQ(s.fieldText("CUR_ATIVO").left(1), "S");
  s.edit("CUR_NOME")->clear();
  s.button("&Gravar")->click();
  // Every missing field is reported in turn in the save's order, not only the first one.
  EXPECT_EQ(answers.texts, (QStringList{"Centro do Curso deve ser preenchido!", "Nome do Curso deve ser preenchido!",
                                        "Area do Curso deve ser informada!", "Nivel do  Curso deve ser preenchido!",
                                        "Depto do Curso deve ser preenchido!"}));
  EXPECT_EQ(s.state(), CourseScreen::State::Insert);
  // Only the seeded course exists, so the refused save wrote nothing.
  EXPECT_EQ(count(c.db(), "select count(*) from curso"), 1);
  s.button("&Cancelar")->click();

  // Removing the campus course queues the course, its area and the course again, and takes the area.
  ASSERT_TRUE(s.load({"54200001"}));
  answers.texts.clear();
  // A second timer clicks "&Sim" on whichever modal dialog is open, which confirms the removal
  // question.
  QTimer yes;
  QObject::connect(&yes, &QTimer::timeout, [] {
    if (QWidget* w = QApplication::activeModalWidget())
      for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == "&Sim") return b->click();
  });
  yes.start(20);
  s.button("E&xcluir")->click();
  EXPECT_EQ(count(c.db(), "select count(*) from curso"), 0);
  EXPECT_EQ(count(c.db(), "select count(*) from curso_areac"), 0);
  // The course is queued twice as a removal and its area once, as the comment above the step says.
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '3' and tabela = 'Curso'"), 2);
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '3' and tabela = 'Curso_areac'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'E' and log_tabela = 'Curso'"), 1);
}

TEST(CourseScreen, NavigatorWalksOnlyTheCoursesOfItsMode) {
  app::registerAllScreens();
  ClientOnScratch c;
  seedCampusCourse(c.db());
  run(c.db(), "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area, cur_ativo) "
              "values ('54100001', 'ESPECIALIZACAO', '54', '5401', '1', '01', '010100000', 'S')");
  run(c.db(), "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area, cur_ativo) "
              "values ('54300001', 'DOUTORADO', '54', '5401', '3', '01', '010100000', 'S')");
  // Mode "M" walks the level 2 and 3 courses and mode "E" only the level 1 course. ">" on the last
  // course stays on it, so the last code repeats.
  struct Case {
    const char* mode;
    QStringList visited;  // "|<", then ">" twice
  } cases[] = {{"M", {"54200001", "54300001", "54300001"}}, {"E", {"54100001", "54100001", "54100001"}}};
  for (const Case& k : cases) {
    ui::OpenContext ctx{*c.connections, c.session, nullptr, k.mode, {}, nullptr};
    CourseScreen s(ctx);
    QStringList visited;
    s.button("|<")->click();
    visited << s.current().value("CUR_COD").trimmed();
    for (int i = 0; i < 2; ++i) {
      s.button(">")->click();
      visited << s.current().value("CUR_COD").trimmed();
    }
    EXPECT_EQ(visited, k.visited) << k.mode;
  }
}
