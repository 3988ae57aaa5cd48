// Creating and upgrading the databases, and what the schema refuses.
#include "data/Schema.h"
#include "data/Version.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(Schema, EveryKindIsCreatedAtItsLatestVersion) {
  for (auto kind : {data::SchemaKind::Main, data::SchemaKind::Web, data::SchemaKind::Hr}) {
    ScratchDb s(kind);
    EXPECT_EQ(data::installedVersion(s.db), data::latestVersion(kind));
    EXPECT_GT(db::Query(s.db, "select count(*) from rdb$relations where rdb$system_flag = 0")
                  .scalar().toInt(), 2);
  }
  ScratchDb m;
  EXPECT_EQ(db::Query(m.db, "select cnt_versao from controle").scalar().text(), data::kClientVersion);
}

TEST(Schema, UpgradeInPlaceKeepsTheData) {
  TempDir dir;
  db::ConnectionParams p;
  p.database = dir.path("old.fdb");
  db::Database db;
  db.create(p);
  const int latest = data::latestVersion(data::SchemaKind::Main);
  ASSERT_GE(latest, 2);
  // an installation one step behind, with data in it
  data::upgrade(db, data::SchemaKind::Main, {}, latest - 1);
  ASSERT_EQ(data::installedVersion(db), latest - 1);
  data::ensureControlRow(db);
  db::Query(db, "insert into usuario (user_login, user_senha, user_nivel, user_ativo) "
                "values ('ANA', 'x', 2, 'S')").exec();

  std::vector<int> applied;
  data::upgrade(db, data::SchemaKind::Main, [&](const data::SchemaStep& s) { applied.push_back(s.number); });
  EXPECT_EQ(applied, std::vector<int>{latest});
  EXPECT_EQ(data::installedVersion(db), latest);
  EXPECT_EQ(db::Query(db, "select user_nivel from usuario where user_login = 'ANA'").scalar().toInt(), 2);
  data::upgrade(db, data::SchemaKind::Main);  // nothing left to do
  EXPECT_EQ(data::installedVersion(db), latest);
}

TEST(Schema, ADatabaseNewerThanTheClientIsLeftUntouched) {
  ScratchDb s;
  const int future = data::latestVersion(data::SchemaKind::Main) + 1;
  db::Query(s.db, "insert into zepo_schema (sch_versao, sch_nome) values (:v, 'futuro')").bind("v", future).exec();
  try {
    data::upgrade(s.db, data::SchemaKind::Main);
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains("versão mais nova")) << e.message().toStdString();
  }
  EXPECT_EQ(data::installedVersion(s.db), future);
}

TEST(Schema, AFailingStepIsRolledBackWhole) {
  ScratchDb s;
  const int before = data::installedVersion(s.db);
  // A step that creates a table and then fails must leave neither the table nor its number.
  db::Transaction tx(s.db);
  EXPECT_THROW(db::runScript(s.db, "create table meio (x integer); create table meio (y integer);"),
               db::Error);
  tx.rollback();
  EXPECT_EQ(db::Query(s.db, "select count(*) from rdb$relations where rdb$relation_name = 'MEIO'")
                .scalar().toInt(), 0);
  EXPECT_EQ(data::installedVersion(s.db), before);
}

TEST(Schema, KeysAndReferencesSurfaceAsConditions) {
  ScratchDb s;
  db::Query(s.db, "insert into centro (cent_cod, cent_nome) values ('06', 'Centro')").exec();
  db::Query(s.db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento')").exec();
  db::Query(s.db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                  "values ('06200001', 'Mestrado em Física', '06', '0601', '2', '01', '010000000')").exec();
  struct Case {
    const char* sql;
    db::Condition expected;
  } cases[] = {
      {"insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
       "values ('06200001', 'Outro', '06', '0601', '2', '01', '010000000')", db::Condition::DuplicateKey},
      {"insert into curso (cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
       "values ('06200002', '06', '0601', '2', '01', '010000000')", db::Condition::RequiredColumn},
      {"insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
       "values ('06Z00003', 'Nível que não existe', '06', '0601', 'Z', '01', '010000000')", db::Condition::MissingReference},
      {"delete from nivel_curso where nivc_cod = '2'", db::Condition::ForeignKey},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      db::Query(s.db, c.sql).exec();
      FAIL();
    } catch (const db::Error& e) {
      EXPECT_EQ(e.condition(), c.expected) << e.message().toStdString();
    }
  }
}
