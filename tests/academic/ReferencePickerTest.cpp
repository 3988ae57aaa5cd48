// The browse shape as a clerk meets it: Enter in a filter searches, Enter on a row picks it, a
// header click orders the rows, names are found without minding case or accents, option lists
// come from their table and bind their code, and a caller's arguments narrow the rows.
#include "ReferenceDriving.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "support/Rows.h"
#include "ui/Browse.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace reference_driving;

namespace {

// Joins the trimmed value of one column over every loaded row, in grid order, with commas, so a
// test can compare a whole column as one string; trimming keeps trailing blanks out of the
// comparison.
QString column(const ui::BrowseScreen& b, const QString& name) {
  QStringList out;
  for (int i = 0; i < b.model()->loadedRows(); ++i) out << b.model()->rowAt(i)[name].trimmed();
  return out.join(",");
}

// Clicks a header section the way a mouse does: a press and then a release, 3 pixels inside the
// section's left edge and halfway down. Both events go to the header's viewport, which is where
// QHeaderView takes its mouse events.
void clickHeader(ui::BrowseScreen& b, int section) {
  QHeaderView* h = b.grid()->horizontalHeader();
  const QPoint at(h->sectionViewportPosition(section) + 3, h->height() / 2);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The press reports the left button as held and the release reports no button held, matching
    // what a real click produces.
    QMouseEvent e(t, at, h->viewport()->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &e);
  }
}

// Each test gets a client on a scratch database plus two more countries, one of them with an
// accented name. chosen stays empty until a browse opened through picker() hands back a row.
struct Countries : ::testing::Test {
  ClientOnScratch c;
  std::optional<db::Row> chosen;
  void SetUp() override {
    app::registerAllScreens();
    exec(c.db(), "insert into pais (pais_sigla, pais_nome, pais_nac) values ('STP', 'SÃO TOMÉ E PRÍNCIPE', 'SANTOMENSE')");
    exec(c.db(), "insert into pais (pais_sigla, pais_nome, pais_nac) values ('ARG', 'ARGENTINA', 'ARGENTINA')");
  }
  // The picked-row slot of the context points at chosen and the other slots stay empty; viewOnly
  // opens the same browse for looking only.
  ui::OpenContext picker(bool viewOnly = false) {
    ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr, &chosen, {}};
    ctx.viewOnly = viewOnly;
    return ctx;
  }
};
}  // namespace

TEST_F(Countries, EnterInAFilterSearchesAndEnterOnARowPicksIt) {
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConPais"), picker());
  b.show();
  // The two countries inserted here plus the two the scratch database already holds, BRA and 000.
  ASSERT_EQ(b.model()->loadedRows(), 4);  // opens with every country
  // typed without accents nor capitals, the name is still found
  QLineEdit* nome = b.filterEdit("nome");
  // Typed in lower case and without accents, while the stored name is upper case with accents.
  type(nome, "sao tome");
  press(nome, Qt::Key_Return);
  ASSERT_EQ(column(b, "PAIS_SIGLA"), "STP");
  EXPECT_FALSE(chosen);  // Enter in the filter searched, it did not pick

  // After the search the grid holds a single row, so Enter on the grid picks STP.
  press(b.grid(), Qt::Key_Return);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(b.result(), QDialog::Accepted);
  EXPECT_EQ((*chosen)["PAIS_SIGLA"].text(), "STP");
}

// With viewOnly set, Enter on the grid leaves chosen empty even though the browse has rows.
TEST_F(Countries, EnterOnARowOfAViewOnlyBrowsePicksNothing) {
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConPais"), picker(true));
  b.show();
  press(b.grid(), Qt::Key_Return);
  EXPECT_FALSE(chosen);
}

TEST_F(Countries, AHeaderClickOrdersTheRowsAndASecondClickTurnsTheOrder) {
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConPais"), picker());
  b.show();
  // The opening order follows the names rather than the codes, which is why 000 falls between BRA
  // and STP.
  EXPECT_EQ(column(b, "PAIS_SIGLA"), "ARG,BRA,000,STP");  // by name
  clickHeader(b, 0);                                                               // "Sigla"
  // The first click sorts by code, ascending.
  EXPECT_EQ(column(b, "PAIS_SIGLA"), "000,ARG,BRA,STP");
  clickHeader(b, 0);
  // A second click on the same section reverses that order.
  EXPECT_EQ(column(b, "PAIS_SIGLA"), "STP,BRA,ARG,000");
  // the filters still apply to the ordered query
  type(b.filterEdit("nome"), "a");
  press(b.filterEdit("nome"), Qt::Key_Return);
  // All four rows match "a", so all four come back, still in the reversed order set by the second
  // click.
  EXPECT_EQ(column(b, "PAIS_SIGLA"), "STP,BRA,ARG,000");
}

TEST_F(Countries, NothingFoundPutsTheCursorInTheNamedFilter) {
  ui::BrowseSpec decl = *ui::findBrowseSpec("TFrmConPais");
  // Set on a copy of the registered spec, so the other tests keep the original.
  decl.focusOnEmpty = "nome";
  ui::BrowseScreen b(decl, picker());
  b.show();
  QStringList texts;
  // Answers the one message box that the empty search raises and keeps its text for the check
  // below.
  answerDialogs(&b, &texts, 1);
  type(b.filterEdit("sigla"), "XYZ");
  press(b.filterEdit("sigla"), Qt::Key_Return);
  EXPECT_EQ(texts.join(","), "Nenhum item foi encontrado!");
  EXPECT_EQ(b.focusWidget(), b.filterEdit("nome"));
}

namespace {
// One situation is added to SITCUR, then a centre, a department, an area, two courses and three
// classes: 06200001 in 2020 (01) and 2021 (02), and 06200002 in 2021 (01). The 2020 class also
// gets two situation rows, code 1 (01) and code 2 (03).
struct Classes : ::testing::Test {
  ClientOnScratch c;
  void SetUp() override {
    app::registerAllScreens();
    for (const char* sql : {
             "insert into sitcur (scur_cod, scur_descricao) values ('02', 'Suspenso')",
             "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'EXATAS')",
             "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'MATEMATICA')",
             "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq)"
             " values ('100100007', 'A', '10', '01', '00', '00')",
             "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area)"
             " values ('MATEMATICA', '06200001', '06', '0601', '2', '10', '100100007')",
             "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area)"
             " values ('FISICA', '06200002', '06', '0601', '2', '10', '100100007')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('06200001', 2020, 1, '01')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('06200001', 2021, 1, '02')",
             "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('06200002', 2021, 2, '01')",
             "insert into sitturma (stur_curso, stur_turano, stur_tursem, stur_cod, stur_sit)"
             " values ('06200001', 2020, 1, 1, '01')",
             "insert into sitturma (stur_curso, stur_turano, stur_tursem, stur_cod, stur_sit)"
             " values ('06200001', 2020, 1, 2, '03')"})
      exec(c.db(), sql);
  }
  // args reach the browse as the caller's arguments; no picked-row slot is given.
  ui::OpenContext ctx(QVariantMap args = {}) { return {*c.connections, c.session, nullptr, {}, {}, nullptr, nullptr, args}; }
};
}  // namespace

TEST_F(Classes, TheClassBrowseListsTheSituationsOfItsTableAndOpensOnAndamento) {
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConTurCur"), ctx());
  QComboBox* sit = b.filterCombo("SIT");
  ASSERT_NE(sit, nullptr);
  EXPECT_EQ(sit->currentText(), "01 - Andamento");
  EXPECT_EQ(sit->findText("02 - Suspenso"), 1);  // read from SITCUR, not a fixed list
  // The default entry 01 keeps the 2020 class of 06200001 and the 2021 class of 06200002.
  EXPECT_EQ(column(b, "TUR_ANO"), "2020,2021");  // the classes in progress
  sit->setCurrentIndex(sit->findText("02 - Suspenso"));
  // Enter in the combo reruns the query; only the 2021 class of 06200001 has situation 02.
  press(sit, Qt::Key_Return);
  EXPECT_EQ(column(b, "TUR_ANO"), "2021");
  EXPECT_EQ(column(b, "TUR_SIT"), "02");
}

TEST_F(Classes, ACallersCourseNarrowsTheClassBrowseAndIsLocked) {
  // The curso argument fills the CURSO filter and locks it, so only the one class of 06200002 is
  // listed.
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConTurCur"), ctx({{"curso", "06200002"}}));
  EXPECT_EQ(b.filterEdit("CURSO")->text(), "06200002");
  EXPECT_FALSE(b.filterEdit("CURSO")->isEnabled());
  EXPECT_EQ(column(b, "TUR_CURSO"), "06200002");
}

TEST_F(Classes, TheSituationFilterBindsTheCodeOfTheChosenEntry) {
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConSitTur"), ctx({{"curso", "06200001"}}));
  QComboBox* sit = b.filterCombo("situacao");
  ASSERT_NE(sit, nullptr);
  // The empty first entry leaves the situation unfiltered.
  EXPECT_EQ(sit->itemText(0), "");
  const int concluded = sit->findText("03-Concluído");
  ASSERT_GE(concluded, 0);
  sit->setCurrentIndex(concluded);
  // The chosen entry binds its code 03, so of the two situation rows only code 2 remains.
  press(sit, Qt::Key_Return);
  EXPECT_EQ(column(b, "STUR_COD"), "2");
  EXPECT_FALSE(b.filterEdit("curso")->isEnabled());  // the caller's course is kept
}
