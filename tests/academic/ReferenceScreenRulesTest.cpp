// The reference screens' own rules, driven as a clerk does: document kinds and issuing bodies
// are logged but never queued, a refused save leaves the cursor in the field it is about, the
// area "..." of a centre link lists the chosen great area's areas only, and the knowledge-area
// drop-downs show the parents of the row brought up with "C&onsultar".
#include "ReferenceDriving.h"
#include "academic/reference/KnowledgeAreaScreen.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "support/Rows.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

#include <QComboBox>
#include <QTableView>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace reference_driving;

namespace {

// Returns the line edit a column is typed into: the inner edit when the field is a LookupField,
// the widget itself when it is a QLineEdit, and null otherwise.
QLineEdit* edit(const ui::MaintenanceScreen* s, const QString& column) {
  QWidget* w = s->fieldWidget(column);
  if (auto* lf = qobject_cast<ui::LookupField*>(w)) return lf->edit();
  return qobject_cast<QLineEdit*>(w);
}

// Centre 06 with department 0601, and for each of great areas 10 and 20 both the great-area row
// (area 00) and one area 01 beneath it.
struct Office : ::testing::Test {
  ClientOnScratch c;
  void SetUp() override {
    app::registerAllScreens();
    for (const char* sql : {
             "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'EXATAS')",
             "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'MATEMATICA')",
             "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq)"
             " values ('100000002', 'EXATAS', '10', '00', '00', '00')",
             "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq)"
             " values ('100100007', 'MATEMATICA', '10', '01', '00', '00')",
             "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq)"
             " values ('200000009', 'BIOLOGICAS', '20', '00', '00', '00')",
             "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq)"
             " values ('200100003', 'GENETICA', '20', '01', '00', '00')"})
      exec(c.db(), sql);
  }
  // A context with no picked-row slot and no arguments.
  ui::OpenContext ctx() { return {*c.connections, c.session, nullptr, {}, {}, nullptr, nullptr, {}}; }
};
}  // namespace

// Both screens run the same insert-then-change sequence. Each should leave two rows in its own log
// table, and neither should add to atualiza.
TEST_F(Office, DocumentKindsAndIssuingBodiesAreLoggedButNeverQueued) {
  struct Case {
    const char *screen, *code, *codeValue, *name, *logTable;
  } cases[] = {{"TFrmCadED", "ED_SIGLA", "CNH", "ED_NOME", "EspDoc"},
               {"TFrmCadOD", "OD_SIGLA", "DETRA", "OD_NOME", "OrgDoc"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.screen);
    // openScreen runs the lambda on the opened screen; the database counts below are read after it
    // returns.
    openScreen<ui::MaintenanceScreen>(ctx(), k.screen, [&](ui::MaintenanceScreen* s) {
      s->button("&Novo")->click();
      type(edit(s, k.code), k.codeValue);
      type(edit(s, k.name), "NOVO");
      s->button("&Gravar")->click();
      // The save must bring the screen back to Browse, because Editar is clicked next.
      EXPECT_EQ(s->state(), ui::MaintenanceScreen::State::Browse);
      s->button("&Editar")->click();
      type(edit(s, k.name), "OUTRO");
      s->button("&Gravar")->click();
    });
    // Two rows: one for the insert and one for the change.
    EXPECT_EQ(count(c.db(), QStringLiteral("select count(*) from log where log_tabela = '%1'").arg(k.logTable)), 2);
  }
  // Checked after both screens have run, so neither queued anything.
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza"), 0);
}

TEST_F(Office, ARefusedDepartmentLeavesTheCursorInItsField) {
  struct Case {
    const char *centre, *code, *abbreviation, *message, *field;
  } cases[] = {{"99", "9901", "DFIS", "Centro Inválido!", "DEP_CENT"},
               {"06", "0602", "", "Sigla do Departamento deve ser informada !", "DEP_SIGLA"},
               {"06", "0601", "DFIS", "O código desse departamento já foi inserido!", "DEP_COD"}};
  // Each case opens a fresh screen, so every refusal starts from an empty insert.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    QStringList texts;
    openScreen<ui::MaintenanceScreen>(ctx(), "TFrmCadDep", [&](ui::MaintenanceScreen* s) {
      s->button("&Novo")->click();
      type(edit(s, "DEP_CENT"), k.centre);
      type(edit(s, "DEP_COD"), k.code);
      type(edit(s, "DEP_SIGLA"), k.abbreviation);
      type(edit(s, "DEP_NOME"), "FISICA");
      // Answers the single refusal message box and keeps its text, for the comparison made after
      // the screen closes.
      answerDialogs(s, &texts, 1);
      s->button("&Gravar")->click();
      // A refused save keeps the screen in Insert.
      EXPECT_EQ(s->state(), ui::MaintenanceScreen::State::Insert);
      EXPECT_EQ(s->focusWidget(), edit(s, k.field));
      EXPECT_EQ(edit(s, "DEP_NOME")->text(), "FISICA");  // nothing typed is lost
    });
    EXPECT_EQ(texts, QStringList{k.message});
  }
  // Only the fixture's 0601 remains, so none of the refused saves wrote a row.
  EXPECT_EQ(count(c.db(), "select count(*) from depto"), 1);
}

TEST_F(Office, TheAreaPickerOfACentreLinkListsTheChosenGreatAreasAreasOnly) {
  QStringList listed;
  openScreen<ui::MaintenanceScreen>(ctx(), "TFrmCadCntArea", [&](ui::MaintenanceScreen* s) {
    s->button("&Novo")->click();
    type(edit(s, "CGA_CENTRO"), "06");
    type(edit(s, "CGA_GAREA"), "20");
    // whenOpen arms a handler for the browse that the "..." button opens with s as parent. The
    // handler records the listed area codes, checks that the great-area filter is locked, and
    // picks the current row with Enter.
    whenOpen<ui::BrowseScreen>([&](ui::BrowseScreen* b) {
      for (int i = 0; i < b->model()->loadedRows(); ++i) listed << b->model()->rowAt(i)["AREA_COD"].trimmed();
      EXPECT_FALSE(b->filterEdit("garea")->isEnabled());
      press(b->grid(), Qt::Key_Return);
    }, s);
    // The click opens the browse handled just above.
    qobject_cast<ui::LookupField*>(s->fieldWidget("CGA_AREA"))->button()->click();
    // The field shows the code with dots and a dash, which are stripped before comparing.
    EXPECT_EQ(edit(s, "CGA_AREA")->text().remove('.').remove('-'), "200100003");
    s->button("&Gravar")->click();
  });
  // Only the area of great area 20 is listed; the great-area row 200000009 and great area 10's
  // rows are left out.
  EXPECT_EQ(listed, QStringList{"200100003"});
  EXPECT_EQ(count(c.db(), "select count(*) from centro_area where cga_centro = '06' and cga_area = '200100003'"), 1);
}

// Brings up an area of great area 20 and then one of 10, so the first drop-down has to change
// between rows rather than keep its first value.
TEST_F(Office, KnowledgeAreaDropDownsFollowTheRowBroughtUp) {
  openScreen<academic::KnowledgeAreaScreen>(ctx(), "TFrmCadArea", [&](academic::KnowledgeAreaScreen* s) {
    for (const char* code : {"200100003", "100100007"}) {
      // Armed before C&onsultar is clicked; it selects the row with the wanted code and picks it
      // with Enter.
      whenOpen<ui::BrowseScreen>([&](ui::BrowseScreen* b) {
        for (int i = 0; i < b->model()->loadedRows(); ++i)
          if (b->model()->rowAt(i)["AREA_COD"].trimmed() == code) b->grid()->selectRow(i);
        press(b->grid(), Qt::Key_Return);
      }, s);
      s->button("C&onsultar")->click();
      EXPECT_EQ(s->current().value("AREA_COD").trimmed(), code);
      // The first two digits of an area code are its great area, and the combo shows entries as
      // "code - name", for example 20 followed by " - ".
      EXPECT_TRUE(s->parentCombo(0)->currentText().startsWith(QString(code).left(2) + " - "))
          << s->parentCombo(0)->currentText().toStdString();
    }
  });
}
