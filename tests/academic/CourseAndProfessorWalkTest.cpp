// A master's course and a professor, registered and found again through their screens offscreen.
#include "academic/courses/CourseBrowse.h"
#include "academic/courses/CourseScreen.h"
#include "academic/professors/ProfessorRules.h"
#include "academic/professors/ProfessorScreens.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using academic::courses::CourseScreen;

namespace {
// Runs one SQL statement with no bound values; used only to seed rows.
void run(db::Database& db, const char* sql) { db::Query(db, sql).exec(); }

// Reference rows both walks build on: situation 'S', great area 01 with MATEMATICA under it,
// centre 06 linked to that great area, and its department 0601. The choices made in
// newMastersCourse pick from these rows.
void seedReference(db::Database& db) {
  run(db, "insert into curso_situacao (crs_cod, crs_nome) values ('S', 'ATIVO')");
  run(db, "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea) values ('010000000', 'EXATAS', '01', '00', '00')");
  run(db, "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea) values ('010100000', 'MATEMATICA', '01', '01', '00')");
  run(db, "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'CENTRO DE EXATAS')");
  run(db, "insert into centro_area (cga_centro, cga_area, cga_garea) values ('06', '010000000', '01')");
  run(db, "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMA', 'MATEMATICA')");
}

// Picks an option of a drop-down as a click on it does: by its code ("2 - ...") or its whole text.
void choose(QComboBox* c, const QString& code) {
  // found stays -1 when no item matches. When several items match, the loop keeps the last one,
  // not the first.
  int found = -1;
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i) == code || c->itemText(i).startsWith(code + " - ")) found = i;
  // An ASSERT inside a void helper only leaves choose, so the calling test goes on with the combo
  // left as it was.
  ASSERT_GE(found, 0) << code.toStdString();
  c->setCurrentIndex(found);
  // setCurrentIndex does not emit activated, which Qt emits only when a user picks an item.
  // Emitting it by hand runs the screen's handlers for a real click, such as refilling the lists
  // that depend on this choice.
  emit c->activated(found);
}

// Fills a new course in the order its lists depend on each other: level, great area, centre,
// department, then area. It returns the code the screen shows, which is not yet stored.
QString newMastersCourse(CourseScreen& s) {
  s.button("&Novo")->click();
  choose(s.combo("CUR_NIVEL"), "2");
  choose(s.combo("CUR_GAREA"), "01");
  choose(s.combo("CUR_CENT"), "06");
  choose(s.combo("CUR_DEPTO"), "0601");
  choose(s.combo("AREA_NOME"), "MATEMATICA");
  return s.edit("CUR_COD")->text();
}
}  // namespace

TEST(CourseWalk, MastersCourseWithAreasAndLines) {
  app::registerAllScreens();
  ClientOnScratch c;
  seedReference(c.db());
  ModalHandler modal;
  // The "M" mode is the one the navigator test walks over level 2 and 3 courses; no parent widget
  // is given.
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "M", {}, nullptr};
  CourseScreen s(ctx);
  // Nothing is loaded yet, so there is no row to edit.
  EXPECT_FALSE(s.button("&Editar")->isEnabled());

  // This is the first level 2 code of centre 06: "06" + "2" + "00001", as nextCourseCode gives
  // with no existing code.
  EXPECT_EQ(newMastersCourse(s), "06200001");  // provisional code shown at the department
  EXPECT_EQ(s.edit("CUR_NOME")->text(), "MATEMATICA");
  // Tab 1, the areas page, stays hidden until the course exists in the database.
  EXPECT_FALSE(s.pages()->isTabVisible(1));
  ASSERT_TRUE(s.gravar());
  EXPECT_EQ(s.current().value("CUR_COD").text(), "06200001");
  // Saving a course also writes its basic area, code 00.
  EXPECT_EQ(count(c.db(), "select count(*) from curso_areac where cra_curso = '06200001' and cra_areac = '00' "
                          "and cra_nome = 'Área Básica'"), 1);
  // isReplicated("06") is false, so nothing is queued in atualiza for this course.
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza"), 0);  // centre 06 is not sent to campuses

  // two areas of concentration, each with a research line
  EXPECT_TRUE(s.pages()->isTabVisible(1));
  // Each pass adds an area and then a research line under it. A disabled "&Gravar" afterwards
  // shows that the page left its edit state, that is, the save went through.
  for (const char* name : {"ALGEBRA", "ANALISE"}) {
    s.pageButton("area", "&Nova Área")->click();
    QTest::keyClicks(s.areaName(), name);
    s.pageButton("area", "&Gravar")->click();
    ASSERT_FALSE(s.pageButton("area", "&Gravar")->isEnabled()) << name;
    s.pageButton("linha", "&Nova Área")->click();
    QTest::keyClicks(s.lineName(), QString("LINHA DE ") + name);
    s.pageButton("linha", "&Gravar")->click();
    ASSERT_FALSE(s.pageButton("linha", "&Gravar")->isEnabled()) << name;
  }
  // Three areas: the basic area 00 plus the two added here.
  EXPECT_EQ(count(c.db(), "select count(*) from curso_areac where cra_curso = '06200001'"), 3);
  // Both lines have line code 01, because each line is numbered within its own area. The log key
  // below reads course - area - line, with ANALISE as area 02.
  EXPECT_EQ(count(c.db(), "select count(*) from curso_pesquisa where crp_curso = '06200001' and crp_pesquisa = '01'"), 2);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tabela = 'Curso_pesquisa' and log_chave = '06200001 - 02 - 01'"), 1);

  // the basic area cannot be edited
  s.areaGrid()->setCurrentCell(0, 0);
  // modal.answer() is called before each step that raises a dialog, so the dialog is answered and
  // its text ends up in modal.texts.
  modal.answer();
  s.pageButton("area", "&Editar")->click();
  // Row 0 is the basic area 00, which areaEditRefusal refuses.
  EXPECT_TRUE(modal.texts.last().startsWith("Essa Área é Padrão"));

  // the same name on the same level is refused; the next code follows
  EXPECT_EQ(newMastersCourse(s), "06200002");
  modal.answer();
  // A second level 2 course named MATEMATICA is refused, and the screen stays in Insert with what
  // was filled in.
  EXPECT_FALSE(s.gravar());
  EXPECT_EQ(modal.texts.last(), "Já exite um curso com o mesmo nome.");
  EXPECT_EQ(s.state(), CourseScreen::State::Insert);
  // Cancelling shows the saved course again, together with its three areas.
  s.button("&Cancelar")->click();
  EXPECT_EQ(s.current().value("CUR_COD").text(), "06200001");
  EXPECT_EQ(s.areas().size(), 3u);  // the course's areas are shown again

  // found again in the browse
  ui::OpenContext view{*c.connections, c.session, nullptr, {}, {}, nullptr};
  // The browse is opened with an empty mode, so the level filter decides what is listed.
  auto b = academic::courses::makeCourseBrowse(view);
  b->filterEdit("nome1")->setText("MATEM");
  // Index 2 of the Nivel list finds the master's course; the test treats index 3 as doctoral.
  b->findChild<QComboBox*>("Nivel")->setCurrentIndex(2);
  b->runQuery();
  ASSERT_EQ(b->model()->loadedRows(), 1);
  EXPECT_EQ(b->model()->rowAt(0)["CUR_COD"].text(), "06200001");
  b->findChild<QComboBox*>("Nivel")->setCurrentIndex(3);  // doctoral: none
  // An empty result is reported with a message rather than an empty grid alone, so the dialog must
  // be answered.
  modal.answer();
  b->runQuery();
  EXPECT_EQ(modal.texts.last(), "Nenhum Curso foi selecionado!");

  // removal takes areas and lines with it
  modal.answer(true);
  ASSERT_TRUE(s.excluir());
  // The lines go with the course; the check at 479 confirms the course row itself is gone.
  EXPECT_EQ(count(c.db(), "select count(*) from curso_pesquisa"), 0);
  EXPECT_EQ(count(c.db(), "select count(*) from curso where cur_cod = '06200001'"), 0);
}

TEST(ProfessorWalk, RegisterAccreditCoordinate) {
  app::registerAllScreens();
  ClientOnScratch c;
  seedReference(c.db());
  // Title DR must exist, because saving checks DOC_TITULO against titulacao. "update or insert"
  // keeps the seed working whether or not the scratch database already holds the default lotação
  // and vínculo rows.
  run(c.db(), "insert into titulacao (tit_cod, tit_nome) values ('DR', 'DOUTOR')");
  run(c.db(), "update or insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('000000000000', 'NI', 'Não Informado')");
  run(c.db(), "update or insert into vinculo (vinc_cod, vinc_desc) values ('00', 'NENHUM')");
  run(c.db(), "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
              "values ('06200001', 'MATEMATICA', '06', '0601', '2', '01', '010100000')");
  // The 2024/1 intake class of the course is the class addCoordinator works on below.
  run(c.db(), "insert into turma_curso (tur_ano, tur_sem, tur_curso) values (2024, 1, '06200001')");
  ModalHandler modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};

  academic::professors::ProfessorScreen p(ctx);
  // Shown and made active, because the focus check and the key clicks below need an active window.
  p.show();
  QApplication::setActiveWindow(&p);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
  p.button("&Novo")->click();
  auto* cpfEdit = qobject_cast<QLineEdit*>(p.fieldWidget("DOC_CPF"));
  // "&Novo" puts the cursor in the CPF field first.
  ASSERT_EQ(QApplication::focusWidget(), cpfEdit);
  QTest::keyClicks(cpfEdit, "11144477736");
  modal.answer();
  // Pressing Return leaves the field, and leaving it runs the CPF check. The refused value is
  // cleared, as 507 checks.
  QTest::keyClick(cpfEdit, Qt::Key_Return);  // leaving the CPF tests it
  ASSERT_FALSE(modal.texts.isEmpty());
  EXPECT_EQ(modal.texts.last(), "CPF inválido!");
  EXPECT_EQ(p.fieldText("DOC_CPF"), "");
  p.setFieldText("DOC_CPF", "11144477735");
  p.setFieldText("DOC_NOME", "ANA SILVA");
  // XX is not in titulacao, so the save at 513 fails with the title message and writes nothing.
  p.setFieldText("DOC_TITULO", "XX");
  p.setFieldText("DOC_IES", "UF");
  modal.answer();
  EXPECT_FALSE(p.gravar());
  EXPECT_EQ(modal.texts.last(), "Titulação informada não Existe!");
  p.setFieldText("DOC_TITULO", "DR");
  ASSERT_TRUE(p.gravar());
  // The row is stored with lotorig, vinculo and sexo values that were never typed on the screen.
  EXPECT_EQ(count(c.db(), "select count(*) from docente where doc_cpf = '11144477735' and doc_lotorig = '000000000000' "
                          "and doc_vinculo = '00' and doc_sexo = 'F'"), 1);
  // A new professor is queued in atualiza as tipo '1', the insertion type, as in the CourseStore
  // test.
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '1' and tabela = 'Docente'"), 1);

  // accredited twice: the second period is number 2
  ctx.args["curso"] = "06200001";
  academic::professors::AccreditationScreen a(ctx);
  a.show();
  QApplication::setActiveWindow(&a);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
  EXPECT_EQ(a.windowTitle(), "Cadastro de Docente po Curso - 06200001");
  // The same professor is accredited twice. DOCC_SEQ is expected to be 1 and then 2, one past the
  // periods already stored.
  for (int period = 1; period <= 2; ++period) {
    a.button("&Novo")->click();
    auto* cpf = a.fieldWidget("DOCC_CPF")->findChild<QLineEdit*>();
    ASSERT_EQ(QApplication::focusWidget(), cpf);
    QTest::keyClicks(cpf, "11144477735");
    // Typing the CPF and pressing Return fills the period and the name by the same rule a pick
    // from the browse uses.
    QTest::keyClick(cpf, Qt::Key_Return);  // typed: the same rule as a pick fills the period
    EXPECT_EQ(a.fieldText("DOCC_SEQ"), QString::number(period));
    EXPECT_EQ(a.nameLabel("DOCC_CPF")->text(), "ANA SILVA");
    a.setFieldText("DOCC_RESCOLEG", "RES 1/2024");
    a.setFieldText("DOCC_DTINI", "01/03/2024");
    a.button("&Gravar")->click();
    // Returning to Browse shows that the save succeeded; << period names the pass that failed.
    ASSERT_EQ(a.state(), ui::MaintenanceScreen::State::Browse) << period;
  }
  // The grid lists both periods with the professor's name, on the saved one.
  ASSERT_EQ(a.grid()->model()->rowCount(), 2);
  // Column 1 of the grid holds the professor's name; trimmed drops the padding of the fixed-width
  // text.
  EXPECT_EQ(a.grid()->model()->index(0, 1).data().toString().trimmed(), "ANA SILVA");
  EXPECT_EQ(a.current().value("DOCC_SEQ").toInt(), 2);
  // "C&onsultar": the professor chosen in the browse is found in the grid.
  a.grid()->selectRow(1);
  a.grid()->selectRow(0);
  // The callback runs on the browse that "C&onsultar" opens: it filters by CPF and picks the first
  // row it finds.
  modal.answer(true, [](QDialog* d) {
    auto* b = static_cast<ui::BrowseScreen*>(d);
    b->filterEdit("cpf")->setText("11144477735");
    b->runQuery();
    b->grid()->selectRow(0);
    b->chooseCurrent();
  });
  a.button("C&onsultar")->click();
  EXPECT_EQ(a.current().value("DOCC_CPF").trimmed(), "11144477735");
  // count returns the scalar of any query, here the highest period number.
  EXPECT_EQ(count(c.db(), "select max(docc_seq) from doccurso where docc_cpf = '11144477735'"), 2);
  // The log key joins course, CPF and period number.
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tabela = 'DocCurso' and log_chave = '06200001 - 11144477735 - 2'"), 1);

  // coordinator of the intake class; an earlier start is refused
  EXPECT_EQ(academic::professors::addCoordinator(c.db(), c.session, "06200001", 2024, 1, "11144477735",
                                                 QDate(2024, 3, 1), "RES 2/2024"), 1);
  EXPECT_THROW(academic::professors::addCoordinator(c.db(), c.session, "06200001", 2024, 1, "11144477735",
                                                    QDate(2024, 2, 1), "RES 3/2024"), std::runtime_error);

  // Browse specs are looked up by their registered names, which app::registerAllScreens registered
  // at 483.
  ui::BrowseScreen docs(*ui::findBrowseSpec("TFrmConDoc"), ctx);
  docs.filterEdit("nome1")->setText("ANA");
  docs.runQuery();
  ASSERT_EQ(docs.model()->loadedRows(), 1);
  ui::BrowseScreen coords(*ui::findBrowseSpec("TFrmConCoord"), ctx);
  coords.filterEdit("cpf")->setText("11144477735");
  coords.runQuery();
  ASSERT_EQ(coords.model()->loadedRows(), 1);
  EXPECT_EQ(coords.model()->rowAt(0)["CUR_NOME"].text(), "MATEMATICA");

  // the supplier row is neither changed nor removed
  run(c.db(), "insert into docente (doc_cpf, doc_nome) values ('00000000000', 'FORNECEDOR')");
  // The FORNECEDOR row is loaded by its key list, and both changing and removing it must be
  // refused.
  ASSERT_TRUE(p.load({"00000000000"}));
  modal.answer();
  p.button("&Editar")->click();
  EXPECT_EQ(modal.texts.last(), "Fornecedor não pode ser alterado!");
  // The refusal leaves the screen in Browse, without entering Edit.
  EXPECT_EQ(p.state(), ui::MaintenanceScreen::State::Browse);
  modal.answer();  // refused before the removal question is asked
  p.button("E&xcluir")->click();
  EXPECT_EQ(modal.texts.last(), "Fornecedor não pode ser excluído!");
  EXPECT_EQ(count(c.db(), "select count(*) from docente where doc_cpf = '00000000000'"), 1);
}

TEST(CourseStore, CampusCentreQueuesCourseAreasAndLines) {
  ClientOnScratch c;
  seedReference(c.db());
  // Centre 54 is in the range isReplicated treats as replicated, so its writes are queued in
  // atualiza.
  run(c.db(), "insert into centro (cent_cod, cent_sigla, cent_nome) values ('54', 'CAMP', 'CAMPUS')");
  namespace cs = academic::courses;
  cs::Record r;
  for (auto [k, v] : {std::pair{"CUR_NIVEL", "2"}, {"CUR_GAREA", "01"}, {"CUR_CENT", "54"}, {"CUR_DEPTO", "0601"},
                      {"CUR_AREA", "010100000"}, {"CUR_NOME", "FISICA"}, {"CUR_ATIVO", "S"}})
    r.insert(k, QString(v));
  // an area and a line added before the course is saved go in its transaction
  const QString code = cs::insertCourse(c.db(), c.session, r, {{"01", "OPTICA", "S", QDate(2024, 1, 1)}},
                                        {{"01", "01", "LASER"}});
  // The first level 2 code of centre 54.
  EXPECT_EQ(code, "54200001");
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '1'"), 4);  // course, areas 00 and 01, line
  EXPECT_EQ(count(c.db(), "select count(*) from curso_pesquisa where crp_curso = '54200001'"), 1);
  // loadCourse takes a mode and returns an empty result when the course does not belong to that
  // mode.
  auto loaded = cs::loadCourse(c.db(), c.session, "M", code);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(cs::loadCourse(c.db(), c.session, "E", code));  // a master's course is not loaded as specialisation
  cs::Record changed = *loaded;
  changed.insert("CUR_NOME", QString("FISICA APLICADA"));
  // updateCourse compares the loaded record with the changed one, queues one tipo '2' row and logs
  // the text built the way courseChanges builds it.
  cs::updateCourse(c.db(), c.session, *loaded, changed);
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '2'"), 1);
  EXPECT_EQ(db::Query(c.db(), "select log_obs from log where log_tipo = 'A'").scalar().text(),
            "Nome: FISICA para FISICA APLICADA. ");
}
