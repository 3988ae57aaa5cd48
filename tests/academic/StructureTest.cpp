// Curriculum versions: the rules as tables, and a version entered and found through the screens.
#include "academic/structure/StructureBrowse.h"
#include "academic/structure/VersionRules.h"
#include "academic/structure/VersionScreen.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace academic;
using namespace academic::structure;
using namespace testing_support;

namespace {
// A version that checkVersion accepts; each rule case breaks one column of it. Semester 2 also
// exercises normaliseNewVersion.
Values valid() {
  return {{"ECR_CURSO", "54200001"}, {"ECR_CHRUVA", 360}, {"ECR_CHCFE", 360},
          {"ECR_ANOINI", 2020},      {"ECR_SEMINI", 2},    {"ECR_CREDITO", 24}};
}

// The course's centre and department, unless the test made them already (their keys need them).
void ensurePlace(db::Database& db, const QString& centre, const QString& depto) {
  // The merge against rdb$database (a one-row table) inserts the centre only when it is missing,
  // so several courses of one centre don't collide on its key.
  db::Query(db, "merge into centro using rdb$database on cent_cod = :c "
                "when not matched then insert (cent_cod, cent_nome) values (:c, 'CENTRO ' || :c)")
      .bind("c", centre).exec();
  // The department's centre is the first two characters of the department code.
  db::Query(db, "merge into depto using rdb$database on dep_cod = :d "
                "when not matched then insert (dep_cent, dep_cod, dep_nome) values (:c, :d, 'DEPTO ' || :d)")
      .bind("c", depto.left(2)).bind("d", depto).exec();
}

// The centre comes from the first two digits of the course code and the level from the third:
// 54200001 gives centre 54, level 2, and 54300001 gives level 3, which the level filter later
// relies on.
void insertCourse(db::Database& db, const QString& cod, const QString& depto) {
  ensurePlace(db, cod.left(2), depto);
  db::Query q(db,
              "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
              "values (:c, :n, :cent, :d, :niv, '1', '000000000')");
  q.bind("c", cod).bind("n", "CURSO " + cod).bind("cent", cod.left(2)).bind("d", depto).bind("niv", cod.mid(2, 1));
  q.exec();
}
}  // namespace

// Each case swaps one column of valid() for a bad value and expects that message and that column.
// Zero counts as not given for hours and credits, and 1969 is refused while 1970 passes.
TEST(VersionRules, SaveChecksStopAtTheFirstFailure) {
  struct Case {
    const char* column;
    db::Value value;
    const char* message;
  } cases[] = {
      {"ECR_CURSO", db::Value(), "Código do Curso deve ser preenchido!"},
      {"ECR_CHRUVA", 0, "Carga Horária RUVA Deve ser informada!"},
      {"ECR_CHCFE", db::Value(), "Carga Horária CNE Deve ser informada!"},
      {"ECR_ANOINI", db::Value(), "Ano Início deve ser informado"},
      {"ECR_ANOINI", 1969, "Ano de Início do Curso Inválido!"},
      {"ECR_CREDITO", 0, "Créditos Deve ser informado!"},
  };
  for (const Case& c : cases) {
    Values v = valid();
    v[c.column] = c.value;
    auto r = checkVersion(v);
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->text, QString::fromUtf8(c.message));
    EXPECT_EQ(r->column, c.column);
  }
  Values v = valid();
  v["ECR_ANOINI"] = 1970;
  EXPECT_FALSE(checkVersion(v));
  // the course comes before everything else
  v["ECR_CURSO"] = "";
  v["ECR_CHRUVA"] = 0;
  EXPECT_EQ(checkVersion(v)->column, "ECR_CURSO");
}

TEST(VersionRules, NewVersionAndItsKeys) {
  data::Session s;
  s.nivelUsuario = 4;
  s.deptoUsuario = "0620";
  // At level 4 the user's department is prefilled; at level 2 ECR_DEPTO is absent.
  Values v = newVersionDefaults(s);
  EXPECT_EQ(v["ECR_DEPTO"].text(), "0620");
  EXPECT_EQ(v["ECR_ANOFIM"].toInt(), 9999);
  EXPECT_EQ(v["ECR_SIT"].text(), "I");
  EXPECT_EQ(v["ECR_SITCUR"].text(), "01");
  EXPECT_EQ(v["ECR_TIPOMEC"].text(), "1");
  s.nivelUsuario = 2;
  EXPECT_FALSE(newVersionDefaults(s).contains("ECR_DEPTO"));

  v = valid();
  normaliseNewVersion(v);  // semester 2 typed: stored as 1, ends where it starts
  EXPECT_EQ(v["ECR_SEMINI"].toInt(), 1);
  EXPECT_EQ(v["ECR_ANOFIM"].toInt(), 2020);
  EXPECT_EQ(v["ECR_SEMFIM"].toInt(), 1);
  // The log key joins the course, the start year and the stored semester.
  EXPECT_EQ(versionLogKey(v), "54200001 - 2020 - 1");

  struct {
    const char* curso;
    bool queued;
  } centres[] = {{"54200001", true}, {"60100001", true}, {"53900001", false}, {"06200001", false}};
  for (const auto& c : centres) {
    v["ECR_CURSO"] = c.curso;
    auto e = versionQueueEntry("3", v);
    ASSERT_EQ(e.has_value(), c.queued) << c.curso;
    if (!e) continue;
    // The entry's centre is the first two digits of the course code.
    EXPECT_EQ(e->centro, QString(c.curso).left(2));
    EXPECT_EQ(e->tabela, "Est_curso");
    EXPECT_EQ(e->keyColumns.join(";"), "Ecr_curso;ecr_anoini;ecr_semini");
    // One letter per key column, in the order of keyColumns.
    EXPECT_EQ(e->keyTypes, "SII");
    EXPECT_EQ(e->keyValues.join(";"), QString(c.curso) + ";2020;1");
  }
}

TEST(VersionRules, ChangeTextEditRightsAndOrder) {
  Values before = valid(), after = valid();
  after["ECR_CREDITO"] = 30;
  after["ECR_ANOFIM"] = 2024;
  after["ECR_OBS"] = "NOVA";
  // Each changed column adds "Name: old para new. " in the order shown, with an absent old value
  // printed as empty. Unchanged values give an empty text.
  EXPECT_EQ(versionChangeText(before, after), "AnoFim:  para 2024. Credito: 24 para 30. Obs:  para NOVA. ");
  EXPECT_EQ(versionChangeText(before, before), "");

  struct {
    int nivel;
    bool diploma;
    bool refused;
  } rights[] = {{0, true, false}, {1, true, false}, {2, true, true}, {4, true, true}, {4, false, false}};
  for (const auto& r : rights) EXPECT_EQ(!editRefusal(r.nivel, r.diploma).isEmpty(), r.refused) << r.nivel;

  // Years are compared first and semesters second, so 2019/2 comes before 2020/1.
  EXPECT_LT(compareVersions(2019, 2, 2020, 1), 0);
  EXPECT_GT(compareVersions(2020, 2, 2020, 1), 0);
  EXPECT_EQ(compareVersions(2020, 1, 2020, 1), 0);
  // The latest version is the greatest pair; an empty list gives an empty result.
  EXPECT_EQ(latestVersion({{2019, 1}, {2021, 1}, {2020, 2}}), std::make_pair(2021, 1));
  EXPECT_FALSE(latestVersion({}));
}

TEST(StructureScreens, VersionEnteredAndFoundInTheBrowse) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  insertCourse(c.db(), "54200001", "5401");
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  VersionScreen s(ctx);
  using State = VersionScreen::State;
  EXPECT_FALSE(s.button("&Editar")->isEnabled());

  s.novo();
  EXPECT_EQ(s.state(), State::Insert);
  EXPECT_FALSE(s.button("&Novo")->isEnabled());
  s.setFieldText("ECR_CURSO", "54200001");
  // 1969 is typed first so that the save is refused at ECR_ANOINI.
  s.setFieldText("ECR_ANOINI", "1969");
  s.setFieldText("ECR_SEMINI", "2");
  s.setFieldText("ECR_CHCFE", "360");
  s.setFieldText("ECR_CHRUVA", "400");
  s.setFieldText("ECR_CREDITO", "24");
  modal.answer();
  // The screen stays in Insert, so the year can be corrected and saved again.
  EXPECT_FALSE(s.gravar());
  EXPECT_EQ(modal.texts.value(0), "Ano de Início do Curso Inválido!");
  s.setFieldText("ECR_ANOINI", "2020");
  ASSERT_TRUE(s.gravar());
  EXPECT_EQ(s.state(), State::Browse);
  EXPECT_EQ(count(c.db(), "select count(*) from est_curso where ecr_curso = '54200001' and ecr_anoini = 2020 "
                          "and ecr_semini = 1 and ecr_anofim = 2020 and ecr_semfim = 1 and ecr_depto = '5401' "
                          "and ecr_sit = 'I' and ecr_sitcur = '01'"),
            1);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'I' and log_tabela = 'Est_Curso' "
                          "and log_chave = '54200001 - 2020 - 1'"),
            1);
  // Queued under centre 54, the first two digits of the course code.
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '1' and tabela = 'Est_curso' and centro = '54'"), 1);
  EXPECT_TRUE(s.button("&Editar")->isEnabled());

  // a change logs what changed, and queues the key again
  s.editar();
  // The course is part of the key and is locked while editing.
  EXPECT_FALSE(s.fieldWidget("ECR_CURSO")->isEnabled());
  s.setFieldText("ECR_CREDITO", "30");
  ASSERT_TRUE(s.gravar());
  EXPECT_EQ(db::Query(c.db(), "select log_obs from log where log_tipo = 'A'").scalar().text(), "Credito: 24 para 30. ");
  // The change queues a second row of type 1.
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '1'"), 2);

  // the same version again is refused in the data set's words
  s.novo();
  s.setFieldText("ECR_CURSO", "54200001");
  s.setFieldText("ECR_ANOINI", "2020");
  s.setFieldText("ECR_CHCFE", "1");
  s.setFieldText("ECR_CHRUVA", "1");
  s.setFieldText("ECR_CREDITO", "1");
  modal.answer();
  EXPECT_FALSE(s.gravar());
  // Same course and start year as the saved version, so the key collides.
  EXPECT_EQ(modal.texts.last(), "Essa versão da estrutura já está cadastrada para o curso!");
  EXPECT_EQ(s.state(), State::Insert);
  s.cancelar();

  // found in the browse, and chosen back into the screen
  modal.answer(true, [](QDialog* d) {
    auto* b = static_cast<ui::BrowseScreen*>(d);
    b->grid()->selectRow(0);
    b->chooseCurrent();
  });
  s.consultar();
  ASSERT_TRUE(s.hasRecord());
  EXPECT_EQ(s.current().value("ECR_CURSO").text(), "54200001");
  // The course name is read from the course table.
  EXPECT_EQ(s.courseName(), "CURSO 54200001");

  // a browse opened with a course fixed shows only that course, and the level filter works
  insertCourse(c.db(), "54300001", "5401");
  db::Query(c.db(), "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini) values ('54300001', '5401', 2021, 1)").exec();
  // Both the argument and the spec fix the course.
  ctx.args["curso"] = "54300001";
  ui::BrowseScreen fixed(structureBrowseSpec("54300001"), ctx);
  EXPECT_FALSE(fixed.filterEdit("CURSO")->isEnabled());
  // Only the version of 54300001 is listed.
  EXPECT_EQ(fixed.model()->loadedRows(), 1);
  ui::BrowseScreen all(structureBrowseSpec({}), ctx);
  // Both versions are listed.
  EXPECT_EQ(all.model()->loadedRows(), 2);
  // Only 54300001 is a level-3 course, judging by the third digit of its code.
  all.filterCombo("NIV")->setCurrentText("3- Doutorado");
  all.runQuery();
  ASSERT_EQ(all.model()->loadedRows(), 1);
  EXPECT_EQ(all.model()->rowAt(0)["ECR_CURSO"].text(), "54300001");

  // a version with a student cannot be removed
  db::Query(c.db(), "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoconc, acd_semconc) "
                    "values ('2020154200001001', '54', '2', '54200001', 2020, 1)").exec();
  // Two dialogs follow: the removal confirmation and then the refusal. The timer arms a second
  // answer 50 ms later, for the refusal.
  modal.answer(true);
  QTimer::singleShot(50, [&modal] { modal.answer(true); });
  EXPECT_FALSE(s.excluir());
  EXPECT_EQ(modal.texts.last(), "Não é possível remover, pois existem alunos nessa estrutura!");
  db::Query(c.db(), "delete from academic").exec();
  // With the student removed, the removal goes through, leaving a type-3 queue row and an E log
  // row.
  modal.answer(true);
  EXPECT_TRUE(s.excluir());
  EXPECT_EQ(count(c.db(), "select count(*) from est_curso where ecr_curso = '54200001'"), 0);
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '3'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'E' and log_tabela = 'Est_Curso'"), 1);
}

TEST(StructureScreens, DiplomaFreezesTheVersion) {
  app::registerAllScreens();
  ClientOnScratch c(2);
  ModalHandler modal;
  // Course 06200001 gets its own centre 06 and department 0620.
  insertCourse(c.db(), "06200001", "0620");
  db::Query(c.db(), "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini, ecr_chruva) "
                    "values ('06200001', '0620', 2018, 1, 360)").exec();
  // With this student row on the version, editing is refused at the starting session level.
  db::Query(c.db(), "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoconc, acd_semconc, acd_ocor) "
                    "values ('2018106200001001', '06', '2', '06200001', 2018, 1, 'EDI')").exec();
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  VersionScreen s(ctx);
  // The version is loaded by its key: course, start year and semester.
  ASSERT_TRUE(s.load({"06200001", "2018", "1"}));
  modal.answer();
  s.editar();
  EXPECT_EQ(modal.texts.value(0), kEditFrozen);
  // The refused edit leaves the screen in Browse.
  EXPECT_EQ(s.state(), VersionScreen::State::Browse);
  // The level is changed on the client's session after the screen is open, and the next editar()
  // sees the new level.
  c.session.nivelUsuario = 1;  // the office administrator may edit, but not the RUVA hours
  s.editar();
  EXPECT_EQ(s.state(), VersionScreen::State::Edit);
  EXPECT_FALSE(s.fieldWidget("ECR_CHRUVA")->isEnabled());
  EXPECT_TRUE(s.fieldWidget("ECR_CREDITO")->isEnabled());
}
