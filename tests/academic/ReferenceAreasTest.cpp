// The knowledge-area tree: generated codes with their check digit, the removal guard, and one
// maintenance walk through the screens, offscreen.
#include "academic/reference/KnowledgeAreaScreen.h"
#include "academic/reference/KnowledgeAreas.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testing_support;
using academic::AreaLevel;

namespace {

void addArea(db::Database& db, const QString& code, const QString& desc = "X") {
  db::Query q(db, "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq)"
                  " values (:cod, :desc, :g, :a, :s, :l)");
  q.bind("cod", code).bind("desc", desc).bind("g", code.mid(0, 2)).bind("a", code.mid(2, 2));
  q.bind("s", code.mid(4, 2)).bind("l", code.mid(6, 2));
  q.exec();
}

// Answers a question and then the message that follows it.
void answerTwice(ModalHandler& modal, bool firstYes = true) {
  modal.answer(firstYes);
  QTimer::singleShot(100, [&modal] { modal.answer(); });
}
}  // namespace

TEST(KnowledgeAreas, CodesAreGeneratedLevelByLevel) {
  ScratchDb s;
  struct Step {
    AreaLevel level;
    academic::AreaParents parents;
    QString expected;
    QString thenAdd;  // a row added after the step (besides the generated one)
  };
  // Each generated code is stored before the next step, so a step sees the ones before it.
  const Step steps[] = {
      {AreaLevel::Great, {}, "010000003", "100000002"},         // the first great area
      {AreaLevel::Great, {}, "110000005", {}},                  // after the highest, 10
      {AreaLevel::Area, {"10"}, "100100007", {}},               // first area of great area 10
      {AreaLevel::Area, {"10"}, "100200001", {}},               // and the next one
      {AreaLevel::Area, {"01"}, "010100008", {}},               // other great areas count apart
      {AreaLevel::Sub, {"10", "01"}, "100101003", {}},
      {AreaLevel::Sub, {"10", "02"}, "100201008", {}},
      {AreaLevel::Line, {"10", "01", "01"}, "100101011", {}},
      {AreaLevel::Line, {"10", "01", "01"}, "100101020", {}},  // remainder 1: digit 0
  };
  for (const Step& step : steps) {
    const QString code = academic::nextAreaCode(s.db, step.level, step.parents);
    EXPECT_EQ(code, step.expected) << "level " << int(step.level);
    addArea(s.db, code);
    if (!step.thenAdd.isEmpty()) addArea(s.db, step.thenAdd);
  }
  EXPECT_THROW(academic::nextAreaCode(s.db, AreaLevel::Sub, {"10", ""}), std::invalid_argument);

  // a full level has no number left
  for (int n = 3; n <= 99; ++n) addArea(s.db, "1002" + QString::number(n).rightJustified(2, QChar('0')) + "000");
  EXPECT_THROW((void)academic::nextAreaCode(s.db, AreaLevel::Sub, {"10", "02"}), std::range_error);
}

TEST(KnowledgeAreas, RemovalWaitsForTheLevelBelow) {
  ScratchDb s;
  addArea(s.db, "100000002");  // great area 10
  addArea(s.db, "100100007");  // its area 01
  addArea(s.db, "200000004");  // great area 20
  addArea(s.db, "200100008");  // its area 01, with nothing below
  addArea(s.db, "100101003");  // area of concentration 10.01.01
  using academic::areaRemovalRefusal;
  EXPECT_EQ(areaRemovalRefusal(s.db, AreaLevel::Great, "100000002").value_or(""),
            "Não é possível remover essa Grande Área, pois há Áreas cadastradas!");
  EXPECT_EQ(areaRemovalRefusal(s.db, AreaLevel::Area, "100100007").value_or(""),
            "Não é possível remover essa Área, pois há Área de Concentração cadastrada!");
  EXPECT_EQ(areaRemovalRefusal(s.db, AreaLevel::Sub, "100101003"), std::nullopt);
  // rows below another parent with the same area number do not hold this one
  EXPECT_EQ(areaRemovalRefusal(s.db, AreaLevel::Area, "200100008"), std::nullopt);
}

TEST(KnowledgeAreas, MaintenanceWalk) {
  ClientOnScratch c;
  addArea(c.db(), "100000002", "CIENCIAS EXATAS");
  ModalHandler modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  using State = ui::MaintenanceScreen::State;

  academic::KnowledgeAreaScreen areas(AreaLevel::Area, ctx);
  ASSERT_NE(areas.parentCombo(0), nullptr);
  EXPECT_EQ(areas.parentCombo(1), nullptr);
  EXPECT_EQ(areas.parentCombo(0)->count(), 2);  // blank + great area 10

  // no great area chosen: no code, and the save names what is missing
  areas.novo();
  EXPECT_EQ(areas.state(), State::Insert);
  modal.answer();
  EXPECT_FALSE(areas.gravar());
  EXPECT_EQ(modal.texts.value(0), "Código da Grande Área deve ser preenchido!");

  // choosing the parent while inserting generates the code
  ASSERT_TRUE(areas.chooseParent(0, "10"));
  EXPECT_EQ(areas.current().isEmpty(), true);
  EXPECT_EQ(areas.fieldText("AREA_AREA"), "01");
  modal.answer();
  EXPECT_FALSE(areas.gravar());
  EXPECT_EQ(modal.texts.value(1), "Descrição da Área deve ser preenchida!");
  areas.setFieldText("AREA_DESC", "MATEMATICA");
  ASSERT_TRUE(areas.gravar());
  EXPECT_EQ(areas.state(), State::Browse);
  EXPECT_EQ(areas.current().value("AREA_COD").text(), "100100007");
  EXPECT_EQ(count(c.db(), "select count(*) from area where area_cod = '100100007' and area_garea = '10'"
                          " and area_area = '01' and area_sarea = '00' and area_lpesq = '00'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'I' and log_tabela = 'Area'"
                          " and log_chave = '100100007'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '1' and allcent = 1 and centro = ''"
                          " and tabela = 'Area' and chave = 'area_cod' and valorchave = '100100007'"), 1);

  // the next "&Novo" under the same parent takes the next number
  areas.novo();
  EXPECT_EQ(ui::unmasked(areas.fieldText("AREA_COD")), "100200001");
  areas.cancelar();
  EXPECT_EQ(areas.current().value("AREA_COD").text(), "100100007");

  // a change is queued as an insert too, and logged as a change
  areas.editar();
  areas.setFieldText("AREA_DESC", "MATEMATICA APLICADA");
  ASSERT_TRUE(areas.gravar());
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '1' and valorchave = '100100007'"), 2);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'A' and log_tabela = 'Area'"), 1);

  // the great area cannot go while it has areas; it can once they are gone
  academic::KnowledgeAreaScreen great(AreaLevel::Great, ctx);
  ASSERT_TRUE(great.load({"100000002"}));
  answerTwice(modal);
  EXPECT_FALSE(great.excluir());
  EXPECT_EQ(modal.texts.last(), "Não é possível remover essa Grande Área, pois há Áreas cadastradas!");
  EXPECT_EQ(count(c.db(), "select count(*) from area where area_cod = '100000002'"), 1);

  modal.answer();
  ASSERT_TRUE(areas.excluir());
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '3' and valorchave = '100100007'"), 1);
  modal.answer();
  EXPECT_TRUE(great.excluir());
  EXPECT_EQ(count(c.db(), "select count(*) from area where area_cod <> '000000000'"), 0);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'E' and log_tabela = 'Area'"), 2);
}

TEST(KnowledgeAreas, NewGreatAreaCarriesItsOwnCnpqCode) {
  ClientOnScratch c;
  ModalHandler modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  academic::KnowledgeAreaScreen great(AreaLevel::Great, ctx);
  EXPECT_EQ(great.parentCombo(0), nullptr);
  great.novo();
  great.setFieldText("AREA_DESC", "CIENCIAS AGRARIAS");
  ASSERT_TRUE(great.gravar());
  EXPECT_EQ(count(c.db(), "select count(*) from area where area_cod = '010000003' and area_cnpq = '010000003'"
                          " and area_area = '00' and area_sarea = '00' and area_lpesq = '00'"), 1);
}
