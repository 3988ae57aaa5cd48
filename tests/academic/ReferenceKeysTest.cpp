// Rows in use cannot be removed: the clerk's removal through the reference screens is refused and
// nothing changes; an upgrade over rows that break a key says which rows and applies nothing.
#include "ReferenceDriving.h"
#include "app/Screens.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"
#include "support/ScratchDb.h"
#include "support/TempDir.h"
#include "ui/MaintenanceScreen.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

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

// An office upgrading with professors and courses whose codes name nothing: what can be made valid
// without losing anything is, a course whose area is gone stops the upgrade with its code, and
// afterwards a department or post in use by a professor cannot be removed.
TEST(ReferenceKeys, UpgradeMendsProfessorAndCourseCodesAndThenHoldsThem) {
  TempDir dir;
  db::Database db;
  db::ConnectionParams p;
  p.database = dir.path("antigo.fdb");
  db.create(p);
  data::upgrade(db, data::SchemaKind::Main, {}, 13);
  const QStringList rows = {
      "insert into centro (cent_cod, cent_nome) values ('06', 'CCET')",
      "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Matemática')",
      "insert into area (area_cod, area_desc, area_garea, area_area, area_sarea) values ('010100006', 'Matemática', "
      "'01', '01', '00')",
      "insert into lotacao (lot_cod, lot_desc) values ('060100000001', 'DMAT')",
      // area not informed as the course screen used to write it, and a course whose area is gone
      "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) values "
      "('06200001', 'A', '06', '0601', '2', '01', '00000000')",
      "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) values "
      "('06200002', 'B', '06', '0601', '2', '01', '010199999')",
      "insert into docente (doc_cpf, doc_nome, doc_depto, doc_lotfunc, doc_lotorig, doc_vinculo) values "
      "('11111111111', 'ANA', '0601', '060100000001', '', '01')",
      "insert into docente (doc_cpf, doc_nome, doc_depto, doc_lotfunc, doc_lotorig, doc_vinculo) values "
      "('22222222222', 'RUI', '9901', '990100000009', '990100000009', '09')"};
  for (const QString& sql : rows) db::Query(db, sql).exec();

  try {
    data::upgrade(db, data::SchemaKind::Main);
    FAIL() << "upgraded over a course whose area is gone";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains("CURSO.CUR_AREA sem AREA, 1 linha(s): 06200002 (010199999)"))
        << e.message().toStdString();
  }
  EXPECT_EQ(data::installedVersion(db), 14);  // the mended codes stay; no key was declared
  EXPECT_EQ(count(db, "select count(*) from rdb$relation_constraints where rdb$constraint_name = 'FK_CURSO_AREA'"), 0);

  db::Query(db, "update curso set cur_area = '010100006' where cur_cod = '06200002'").exec();
  data::upgrade(db, data::SchemaKind::Main);
  EXPECT_EQ(data::installedVersion(db), data::latestVersion(data::SchemaKind::Main));
  struct Expect {
    const char* sql;
    const char* value;
  } expected[] = {
      {"select cur_area from curso where cur_cod = '06200001'", "000000000"},
      {"select area_desc from area where area_cod = '000000000'", "NÃO INFORMADA"},
      {"select coalesce(doc_depto, '-') from docente where doc_cpf = '22222222222'", "-"},
      {"select doc_depto from docente where doc_cpf = '11111111111'", "0601"},
      {"select coalesce(doc_lotorig, '-') from docente where doc_cpf = '11111111111'", "-"},
      {"select doc_lotfunc from docente where doc_cpf = '22222222222'", "990100000009"},
      {"select lot_desc from lotacao where lot_cod = '990100000009'", "Não Informado"},
      {"select vinc_desc from vinculo where vinc_cod = '09'", "Não Informado"},
  };
  for (const Expect& x : expected) EXPECT_EQ(db::Query(db, x.sql).scalar().text(), x.value) << x.sql;

  for (const char* sql : {"delete from depto where dep_cod = '0601'", "delete from lotacao where lot_cod = '990100000009'",
                          "delete from vinculo where vinc_cod = '09'", "delete from area where area_cod = '000000000'",
                          "update docente set doc_depto = '7777' where doc_cpf = '11111111111'"}) {
    try {
      db::Query(db, sql).exec();
      ADD_FAILURE() << "accepted: " << sql;
    } catch (const db::Error& e) {
      EXPECT_TRUE(e.condition() == db::Condition::MissingReference || e.condition() == db::Condition::ForeignKey)
          << sql;
    }
  }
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

  // the web database's names too: an application typed with accents is found without them
  ScratchDb web(data::SchemaKind::Web);
  db::Query(web.db, "insert into candidato (cand_rgc, cand_nome) values ('2025106200001001', 'JOÃO DAMIÃO')").exec();
  EXPECT_EQ(count(web.db, "select count(*) from candidato where cand_nome containing 'joao damiao'"), 1);
  EXPECT_EQ(count(web.db, "select count(*) from candidato where cand_nome starting with 'Joao'"), 1);
}

namespace {
// Table.column of every column compared under the accent-blind collation, and of every column.
QStringList columnsOf(db::Database& db, bool onlyAccentBlind) {
  QString sql = "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) from rdb$relation_fields rf "
                "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name and coalesce(r.rdb$system_flag, 0) = 0 "
                "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source";
  if (onlyAccentBlind)
    sql += " join rdb$collations c on c.rdb$collation_id = coalesce(rf.rdb$collation_id, f.rdb$collation_id) "
           "and c.rdb$character_set_id = f.rdb$character_set_id where trim(c.rdb$collation_name) = 'PT_BR'";
  QStringList out;
  for (const db::Row& r : db::Query(db, sql)) out << r[0].trimmed();
  return out;
}
}  // namespace

// Every name the main database compares ignoring case and accents is compared the same way in the
// web database, wherever the web database has that column.
TEST(ReferenceKeys, WebNamesUseTheMainDatabasesCollation) {
  ScratchDb main(data::SchemaKind::Main);
  ScratchDb web(data::SchemaKind::Web);
  const QStringList blindInMain = columnsOf(main.db, true);
  ASSERT_TRUE(blindInMain.contains("CURSO.CUR_NOME"));
  const QStringList inWeb = columnsOf(web.db, false), blindInWeb = columnsOf(web.db, true);
  QStringList missing;
  for (const QString& column : blindInMain)
    if (inWeb.contains(column) && !blindInWeb.contains(column)) missing << column;
  EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
  // and a search by a place's name finds it without its accents
  db::Query(web.db, "insert into cidade (cid_cod, cid_desc) values ('001', 'SÃO JOSÉ')").exec();
  EXPECT_EQ(count(web.db, "select count(*) from cidade where cid_desc containing 'sao jose'"), 1);
}
