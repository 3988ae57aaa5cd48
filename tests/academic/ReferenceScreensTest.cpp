// A reference table maintained end to end through its screens, offscreen.
#include "app/Screens.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

#include <QTableView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {
}  // namespace

TEST(ReferenceScreens, StatesEndToEnd) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ui::MaintenanceScreen s(*ui::findMaintenanceSpec("TFrmCadUf"), ctx);
  using State = ui::MaintenanceScreen::State;

  // browse state: only new, browse and leave (and the navigator)
  EXPECT_TRUE(s.button("&Novo")->isEnabled());
  EXPECT_FALSE(s.button("&Editar")->isEnabled());
  EXPECT_FALSE(s.button("&Gravar")->isEnabled());

  s.novo();
  EXPECT_EQ(s.state(), State::Insert);
  EXPECT_FALSE(s.button("&Novo")->isEnabled());
  EXPECT_TRUE(s.button("&Cancelar")->isEnabled());
  s.setFieldText("UF_SIGLA", "mt");
  EXPECT_EQ(s.fieldText("UF_SIGLA"), "MT");  // codes are upper case
  // a required field left empty stops the save at that field
  modal.answer();
  EXPECT_FALSE(s.gravar());
  EXPECT_EQ(modal.texts.value(0), "Nome da Unidade Federativa deve ser informado!");
  EXPECT_EQ(s.state(), State::Insert);
  s.setFieldText("UF_NOME", "MATO GROSSO");
  s.setFieldText("UF_PREP", "DE");
  ASSERT_TRUE(s.gravar());
  EXPECT_EQ(s.state(), State::Browse);
  EXPECT_TRUE(s.button("&Editar")->isEnabled());
  EXPECT_EQ(count(c.db(), "select count(*) from uf where uf_sigla = 'MT' and uf_nome = 'MATO GROSSO'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'I' and log_tabela = 'Uf' and log_chave = 'MT'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '1' and valorchave = 'MT'"), 1);

  // the same key again is refused, the screen stays in insert with what was typed
  s.novo();
  s.setFieldText("UF_SIGLA", "MT");
  s.setFieldText("UF_NOME", "OUTRO");
  modal.answer();
  EXPECT_FALSE(s.gravar());
  EXPECT_EQ(modal.texts.value(1), "Registro já cadastrado!");
  EXPECT_EQ(s.state(), State::Insert);
  EXPECT_EQ(s.fieldText("UF_NOME"), "OUTRO");
  EXPECT_EQ(count(c.db(), "select count(*) from log"), 1);  // the failed save left no log row
  s.cancelar();

  // change: the log row says what changed
  ASSERT_TRUE(s.load({"MT"}));
  s.editar();
  EXPECT_FALSE(s.fieldWidget("UF_SIGLA")->isEnabled());  // the key is typed on insert only
  s.setFieldText("UF_NOME", "MATO GROSSO DO NORTE");
  ASSERT_TRUE(s.gravar());
  EXPECT_EQ(db::Query(c.db(), "select log_obs from log where log_tipo = 'A'").scalar().text(),
            "Nome: MATO GROSSO para: MATO GROSSO DO NORTE");

  // the browse as a picker returns the row
  db::Query(c.db(), "insert into uf (uf_sigla, uf_nome) values ('GO', 'GOIAS')").exec();
  s.load({"MT"});
  modal.answer(true, [](QDialog* d) {
    auto* b = static_cast<ui::BrowseScreen*>(d);
    auto* grid = b->grid();
    for (int i = 0; i < b->model()->loadedRows(); ++i)
      if (b->model()->rowAt(i)["UF_SIGLA"].text() == "GO") grid->selectRow(i);
    b->chooseCurrent();
  });
  s.consultar();
  EXPECT_EQ(s.current().value("UF_SIGLA").text(), "GO");

  // removal asks first; "N" keeps the row
  modal.answer(false);
  EXPECT_FALSE(s.excluir());
  EXPECT_EQ(modal.texts.last(), "Deseja realmente Excluir o registro ?");
  modal.answer(true);
  EXPECT_TRUE(s.excluir());
  EXPECT_EQ(count(c.db(), "select count(*) from uf where uf_sigla = 'GO'"), 0);
  EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'E' and log_chave = 'GO'"), 1);
  EXPECT_NE(s.current().value("UF_SIGLA").trimmed(), "GO");  // the next row is shown
}

TEST(ReferenceScreens, BrowseOpenedForViewingDoesNotChoose) {
  app::registerAllScreens();
  ClientOnScratch c;
  std::optional<db::Row> chosen;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr, &chosen};
  ctx.viewOnly = true;
  {
    ui::BrowseScreen viewing(*ui::findBrowseSpec("TFrmConPais"), ctx);
    ASSERT_GE(viewing.model()->loadedRows(), 1);
    viewing.grid()->selectRow(0);
    viewing.chooseCurrent();
    EXPECT_FALSE(chosen);
  }
  ctx.viewOnly = false;
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConPais"), ctx);
  b.grid()->selectRow(0);
  b.chooseCurrent();
  ASSERT_TRUE(chosen);
  EXPECT_EQ((*chosen)["PAIS_SIGLA"].text(), "BRA");
  // filters become bound conditions
  b.filterEdit("nome")->setText("bras");
  EXPECT_TRUE(b.builtSql().contains("pais_nome containing :nome"));
}
