// Every browse of the reference tables runs its query and finds its row, with the session's
// restrictions bound.
#include "app/Screens.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "ui/Browse.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(ReferenceBrowses, EachFindsItsRow) {
  app::registerAllScreens();
  ClientOnScratch c;
  // One area row per level (great area, area, sub-area, line), so each level's browse should load
  // exactly one row; two centres, each with a department, a course and a signatory, give the
  // session's restrictions something to hide.
  for (const char* sql : {
           "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq) values ('100000002', 'G', '10', '00', '00', '00')",
           "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq) values ('100100007', 'A', '10', '01', '00', '00')",
           "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq) values ('100101003', 'S', '10', '01', '01', '00')",
           "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq) values ('100101011', 'L', '10', '01', '01', '01')",
           "insert into cidade (cid_cod, cid_desc) values ('77', 'LOMIRA')",
           "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'EXATAS')",
           "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'MATEMATICA')",
           "insert into centro_area (cga_centro, cga_area, cga_garea) values ('06', '100100007', '10')",
           "insert into tipoprod (tprod_cod, tprod_desc) values ('01', 'ARTIGO')",
           "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area)"
           " values ('MATEMATICA', '06200001', '06', '0601', '3', '10', '100100007')",
           "insert into rubrica (rub_curso, rub_seq, rub_nome) values ('06200001', 1, 'MARIA')",
           "insert into centro (cent_cod, cent_sigla, cent_nome) values ('07', 'CCBS', 'BIOLOGICAS')",
           "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('07', '0701', 'DBIO', 'BIOLOGIA')",
           "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area)"
           " values ('BIOLOGIA', '07200001', '07', '0701', '3', '10', '100100007')",
           "insert into rubrica (rub_curso, rub_seq, rub_nome) values ('07200001', 2, 'JOAO')"})
    db::Query(c.db(), sql).exec();

  // A level-3 user of centre 06 limited to course 06200001: the signatory browse should load MARIA
  // and not JOAO, while the centre browse still loads both centres, hence the 2 expected below.
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = "06";
  c.session.cursosUsuario = {"06200001"};
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr, nullptr, {}};
  const char* const browses[] = {"TFrmConGArea", "TFrmConArea", "TFrmConSarea", "TFrmConLPesq", "TFrmConCid",
                                 "TFrmConCent", "TFrmConDep", "TFrmConCentArea", "TFrmConTProd", "TFrmConRubrica"};
  for (const char* name : browses) {
    // Names come from the registry filled by registerAllScreens; a null spec fails the ASSERT,
    // which ends the whole test rather than skipping to the next name.
    const ui::BrowseSpec* decl = ui::findBrowseSpec(name);
    ASSERT_NE(decl, nullptr) << name;
    // A fresh screen per name, so no query or model is carried over between browses.
    ui::BrowseScreen b(*decl, ctx);
    b.runQuery();
    // one level each; the other course's signatory hidden; the centre browse lists every centre
    EXPECT_EQ(b.model()->loadedRows(), QString(name) == "TFrmConCent" ? 2 : 1) << name;
  }

  // a department user without a course list sees the signatories of the department's courses
  c.session.cursosUsuario.clear();
  // Level 4 with department 0601 and no course list: only course 06200001 belongs to 0601, so
  // exactly one signatory row, MARIA, should load.
  c.session.nivelUsuario = 4;
  c.session.deptoUsuario = "0601";
  // Built after the session changes above, so this screen runs its query under the new level and
  // department.
  ui::BrowseScreen rub(*ui::findBrowseSpec("TFrmConRubrica"), ctx);
  rub.runQuery();
  ASSERT_EQ(rub.model()->loadedRows(), 1);
  EXPECT_EQ(rub.model()->rowAt(0)["RUB_NOME"].text(), "MARIA");
}
