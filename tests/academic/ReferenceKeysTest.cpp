// Rows in use cannot be removed: the clerk's removal through the reference screens is refused and
// nothing changes; an upgrade over rows that break a key says which rows and applies nothing.
#include "ReferenceDriving.h"
#include "app/Screens.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/TempDir.h"
#include "ui/Maintenance.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
int count(db::Database& db, const QString& sql) { return db::Query(db, sql).scalar().toInt(); }

// Opens the screen as the menu does, brings up the row with that key, presses "E&xcluir" and
// answers the question and the message that follow. Returns the texts the clerk saw.
QStringList removeThroughScreen(ClientOnScratch& c, const QString& screenClass, const QStringList& key) {
  QStringList texts;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  reference_driving::openScreen<ui::MaintenanceScreen>(ctx, screenClass, [&](ui::MaintenanceScreen* s) {
    EXPECT_TRUE(s->load(key));
    reference_driving::answerDialogs(s, &texts, 2);
    s->button("E&xcluir")->click();
  });
  return texts;
}

void institution(db::Database& db) {
  db::Query(db, "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'Ciências Exatas')").exec();
  db::Query(db, "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'Matemática')")
      .exec();
  db::Query(db, "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea, area_lpesq) "
                "values ('000000000', 'NÃO INFORMADA', '00', '00', '00', '00')").exec();
  db::Query(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                "values ('06200001', 'Matemática', '06', '0601', '2', '00', '000000000')").exec();
  db::Query(db, "insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_curso, acd_nac, acd_rgpais, "
                "acd_uf, acd_rgesp, acd_rgexp) values ('2020106200001001', 'ANA', '06', '2', '06200001', 'BRA', "
                "'000', '00', '000', '0000')").exec();
}
}  // namespace

TEST(ReferenceKeys, RemovingARowInUseIsRefusedAndChangesNothing) {
  app::registerAllScreens();
  ClientOnScratch c;
  institution(c.db());
  struct Case {
    const char* screen;
    QStringList key;
    const char* stillThere;
  };
  const Case cases[] = {
      {"TFrmCadPais", {"BRA"}, "select count(*) from pais where pais_sigla = 'BRA'"},   // the student's country
      {"TFrmCadDep", {"0601"}, "select count(*) from depto where dep_cod = '0601'"},    // the course's department
      {"TFrmCadUf", {"00"}, "select count(*) from uf where uf_sigla = '00'"},            // "not informed" in use
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.screen);
    const QStringList texts = removeThroughScreen(c, k.screen, k.key);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], "Não é possível excluir: o registro está sendo usado em outro cadastro!");
    EXPECT_EQ(count(c.db(), k.stillThere), 1);
  }
  EXPECT_EQ(count(c.db(), "select count(*) from log"), 0);       // no removal logged
  EXPECT_EQ(count(c.db(), "select count(*) from atualiza"), 0);  // nor queued

  // a row nobody uses still goes
  db::Query(c.db(), "insert into pais (pais_sigla, pais_nome, pais_nac) values ('ARG', 'ARGENTINA', 'ARGENTINA')")
      .exec();
  removeThroughScreen(c, "TFrmCadPais", {"ARG"});
  EXPECT_EQ(count(c.db(), "select count(*) from pais where pais_sigla = 'ARG'"), 0);
}

TEST(ReferenceKeys, ACodeThatNamesNothingCannotBeSaved) {
  ClientOnScratch c;
  institution(c.db());
  struct Case {
    const char* sql;
  };
  const Case cases[] = {
      {"update academic set acd_nac = 'XYZ'"},
      {"update academic set acd_rgexp = 'NADA'"},
      {"update curso set cur_depto = '9999'"},
      {"insert into depto (dep_cent, dep_cod, dep_sigla) values ('77', '7701', 'X')"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sql);
    try {
      db::Query(c.db(), k.sql).exec();
      ADD_FAILURE() << "saved";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.condition(), db::Condition::MissingReference);
    }
  }
}

TEST(ReferenceKeys, UpgradeOverRowsThatBreakAKeyNamesThemAndAppliesNothing) {
  TempDir dir;
  db::Database db;
  db::ConnectionParams p;
  p.database = dir.path("antigo.fdb");
  db.create(p);
  data::upgrade(db, data::SchemaKind::Main, {}, 10);
  db::Query(db, "insert into centro (cent_cod, cent_nome) values ('06', 'CCET')").exec();
  db::Query(db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Matemática')").exec();
  db::Query(db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('77', '7701', 'Sem centro')").exec();
  db::Query(db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('77', '7702', 'Sem centro')").exec();

  try {
    data::upgrade(db, data::SchemaKind::Main);
    FAIL() << "upgraded over broken rows";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains("DEPTO.DEP_CENT")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("7701 (77)")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("7702 (77)")) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains("0601"));
  }
  EXPECT_EQ(data::installedVersion(db), 10);
  EXPECT_EQ(count(db, "select count(*) from rdb$relation_constraints where rdb$constraint_name starting with 'FK_DEPTO'"), 0);

  // once the office gives the departments their centre, the upgrade goes through
  db::Query(db, "insert into centro (cent_cod, cent_nome) values ('77', 'Novo')").exec();
  data::upgrade(db, data::SchemaKind::Main);
  EXPECT_EQ(data::installedVersion(db), data::latestVersion(data::SchemaKind::Main));
}

TEST(ReferenceKeys, NameSearchesIgnoreCaseAndAccents) {
  ClientOnScratch c;
  institution(c.db());
  db::Query(c.db(), "update academic set acd_nome = 'DAMIÃO ÁVILA'").exec();
  for (const char* typed : {"damiao", "DAMIAO", "Damião", "avila"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(db::Query(c.db(), "select count(*) from academic where acd_nome containing :n").bind("n", typed)
                  .scalar().toInt(), 1);
  }
  EXPECT_EQ(count(c.db(), "select count(*) from academic where acd_nome starting with 'damiao'"), 1);
  EXPECT_EQ(count(c.db(), "select count(*) from pais where pais_nome containing 'nao informado'"), 1);
}
