// Creating and upgrading the databases, and what the schema refuses.
#include "data/Schema.h"
#include "data/WriteBracket.h"
#include "data/Version.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "support/ScratchDb.h"

#include <functional>
#include <gtest/gtest.h>

using namespace testing_support;

// Each of the three kinds, built from nothing by ScratchDb, must report the highest step number as
// installed and hold more than two tables of its own; a system flag of 0 leaves the engine's own
// relations out of the count.
TEST(Schema, EveryKindIsCreatedAtItsLatestVersion) {
  for (auto kind : {data::SchemaKind::Main, data::SchemaKind::Web, data::SchemaKind::Hr}) {
    ScratchDb s(kind);
    EXPECT_EQ(data::installedVersion(s.db), data::latestVersion(kind));
    EXPECT_GT(db::Query(s.db, "select count(*) from rdb$relations where rdb$system_flag = 0")
                  .scalar().toInt(), 2);
  }
  // A default-built scratch database records the client's version text in controle.cnt_versao.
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
  const auto steps = data::schemaSteps(data::SchemaKind::Main);
  ASSERT_GE(steps.size(), 2u);
  // With steps numbered, say, 28, 30, 32, the one before the last is 30, not 32 - 1 = 31, so it is
  // read from the list.
  const int previous = steps[steps.size() - 2].number;  // step numbers may leave gaps
  // an installation one step behind, with data in it
  data::upgrade(db, data::SchemaKind::Main, {}, previous);
  // The fourth argument caps the upgrade, so the database stops at the step before the last.
  ASSERT_EQ(data::installedVersion(db), previous);
  data::ensureControlRow(db);
  db::Query(db, "insert into usuario (user_login, user_senha, user_nivel, user_ativo) "
                "values ('ANA', 'x', 2, 'S')").exec();

  // The callback runs once for each step applied; only the last one should be missing, and ANA's
  // level 2 must survive it.
  std::vector<int> applied;
  data::upgrade(db, data::SchemaKind::Main, [&](const data::SchemaStep& s) { applied.push_back(s.number); });
  EXPECT_EQ(applied, std::vector<int>{latest});
  EXPECT_EQ(data::installedVersion(db), latest);
  EXPECT_EQ(db::Query(db, "select user_nivel from usuario where user_login = 'ANA'").scalar().toInt(), 2);
  // Upgrading a database that is already at the latest step applies nothing and must not throw.
  data::upgrade(db, data::SchemaKind::Main);  // nothing left to do
  EXPECT_EQ(data::installedVersion(db), latest);
}

TEST(Schema, ADatabaseNewerThanTheClientIsLeftUntouched) {
  ScratchDb s;
  // A step row numbered one past the latest makes installedVersion report that number, as checked
  // after the refusal.
  const int future = data::latestVersion(data::SchemaKind::Main) + 1;
  db::Query(s.db, "insert into zepo_schema (sch_versao, sch_nome) values (:v, 'futuro')").bind("v", future).exec();
  try {
    data::upgrade(s.db, data::SchemaKind::Main);
    // Reached only if upgrade returned normally instead of refusing.
    FAIL();
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.message().contains("versão mais nova")) << e.message().toStdString();
  }
  EXPECT_EQ(data::installedVersion(s.db), future);
}

// The test opens its own transaction, runs a script whose second create reuses the name MEIO and
// fails, and rolls back; the table from the first create must be gone as well, so a step's table
// creation is undone with its transaction.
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
  // One centre, department and course at level '2' are stored first, so that each case below
  // breaks exactly one rule.
  db::Query(s.db, "insert into centro (cent_cod, cent_nome) values ('06', 'Centro')").exec();
  db::Query(s.db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento')").exec();
  db::Query(s.db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                  "values ('06200001', 'Mestrado em Física', '06', '0601', '2', '01', '000000000')").exec();
  // The statements are told apart by condition: a repeated cur_cod, a missing cur_nome, a level
  // 'Z' with no nivel_curso row (MissingReference, on the referencing side), and deleting level
  // '2' while the course still uses it (ForeignKey, on the referenced side).
  struct Case {
    const char* sql;
    db::Condition expected;
  } cases[] = {
      {"insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
       "values ('06200001', 'Outro', '06', '0601', '2', '01', '000000000')", db::Condition::DuplicateKey},
      {"insert into curso (cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
       "values ('06200002', '06', '0601', '2', '01', '000000000')", db::Condition::RequiredColumn},
      {"insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
       "values ('06Z00003', 'Nível que não existe', '06', '0601', 'Z', '01', '000000000')", db::Condition::MissingReference},
      {"delete from nivel_curso where nivc_cod = '2'", db::Condition::ForeignKey},
  };
  // Every statement must throw; SCOPED_TRACE names the statement in any failure, and FAIL marks
  // one that went through.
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

namespace {
// What a refusal must leave as it was: the tables, the recorded steps and their kinds.
struct Snapshot {
  // steps is -1 when zepo_schema does not exist, so a database with no version table differs from
  // one whose table is empty.
  int tables, steps;
  QString kinds;
  // The defaulted comparison covers all three fields, so one EXPECT_EQ checks tables, steps and
  // kinds together.
  bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(db::Database& db) {
  Snapshot s;
  // coalesce counts relations whose system flag is null as tables of their own.
  s.tables = db::Query(db, "select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0").scalar().toInt();
  const bool versioned =
      db::Query(db, "select count(*) from rdb$relations where rdb$relation_name = 'ZEPO_SCHEMA'").scalar().toInt() > 0;
  s.steps = versioned ? db::Query(db, "select count(*) from zepo_schema").scalar().toInt() : -1;
  // kinds lists each distinct recorded kind once, with '?' standing for rows whose kind is null.
  s.kinds = versioned ? db::Query(db, "select list(distinct coalesce(sch_tipo, '?')) from zepo_schema").scalar().text() : "";
  return s;
}
}  // namespace

TEST(DatabaseKind, ForeignWrongKindAndNewerDatabasesAreRefusedUnchanged) {
  using data::SchemaKind;
  struct Case {
    const char* what;
    SchemaKind made;                          // the database as created
    // Left empty for the plain wrong-kind cases; the loop calls it only when it holds a function.
    std::function<void(db::Database&)> spoil;  // what makes it hostile
    SchemaKind openedAs;
    const char* says;
  } cases[] = {
      {"web database opened as the main one", SchemaKind::Web, {}, SchemaKind::Main, "da Internet"},
      {"main database opened as the HR one", SchemaKind::Main, {}, SchemaKind::Hr, "principal"},
      {"HR database opened as the web one", SchemaKind::Hr, {}, SchemaKind::Web, "recursos humanos"},
      {"foreign database with tables but no version table", SchemaKind::Main,
       [](db::Database& d) {
         // Dropping the version table and adding an unrelated table leaves a database with tables
         // but no record of steps.
         db::executeRaw(d, "drop table zepo_schema");
         db::executeRaw(d, "create table clientes (id integer)");
       },
       SchemaKind::Main, "não é um banco de dados do ZEPO"},
      {"database newer than the program", SchemaKind::Main,
       [](db::Database& d) {
         // The row names its kind explicitly, so only the version, not the kind, is out of reach.
         db::Query(d, "insert into zepo_schema (sch_versao, sch_nome, sch_tipo) values (:v, 'futuro', 'PRINCIPAL')")
             .bind("v", data::latestVersion(SchemaKind::Main) + 1)
             .exec();
       },
       SchemaKind::Main, "versão mais nova"},
  };
  // Each case gets its own scratch database, and the snapshot is taken after spoiling, so only the
  // refusal itself is being measured.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDb s(c.made);
    if (c.spoil) c.spoil(s.db);
    const Snapshot before = snapshot(s.db);
    // Both the upgrade and the write check run against the same database in turn; the snapshot
    // comparison after each means a refusal may change nothing the next attempt would see.
    for (auto attempt : {std::function<void()>([&] { data::upgrade(s.db, c.openedAs); }),
                         std::function<void()>([&] { data::checkDatabase(s.db, c.openedAs, data::Access::Write); })}) {
      try {
        attempt();
        ADD_FAILURE() << "accepted";
      } catch (const db::Error& e) {
        // The message must name what was found and also say that nothing was changed.
        EXPECT_TRUE(e.message().contains(c.says)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("Nada foi alterado")) << e.message().toStdString();
      }
      EXPECT_EQ(snapshot(s.db), before);
    }
  }
  // Reading a newer database is allowed; an empty one passes whatever it is opened as.
  ScratchDb newer;
  // Version 999 is far past any step, yet Read access is still accepted.
  db::Query(newer.db, "insert into zepo_schema (sch_versao, sch_nome) values (999, 'futuro')").exec();
  EXPECT_NO_THROW(data::checkDatabase(newer.db, SchemaKind::Main, data::Access::Read));
  // A new file with no tables at all passes a Write check even when opened as the web kind.
  TempDir dir;
  db::Database empty;
  db::ConnectionParams p;
  p.database = dir.path("vazio.fdb");
  empty.create(p);
  EXPECT_NO_THROW(data::checkDatabase(empty, SchemaKind::Web, data::Access::Write));
}

// Dropping sch_tipo makes the database look as if it came from before kinds were recorded;
// recordedKind must still find the kind from the step rows, upgrading as another kind must throw,
// and upgrading as its own kind brings the column back with every row filled, as the null count of
// 0 shows.
TEST(DatabaseKind, ADatabaseFromBeforeTheKindWasRecordedGetsItsKindFromItsSteps) {
  for (auto kind : {data::SchemaKind::Main, data::SchemaKind::Web, data::SchemaKind::Hr}) {
    ScratchDb s(kind);
    db::executeRaw(s.db, "alter table zepo_schema drop sch_tipo");
    ASSERT_EQ(data::recordedKind(s.db), kind);
    // Main is paired with Web and the other two with Main, so the other kind never equals kind.
    const auto other = kind == data::SchemaKind::Main ? data::SchemaKind::Web : data::SchemaKind::Main;
    EXPECT_THROW(data::upgrade(s.db, other), db::Error);
    data::upgrade(s.db, kind);  // records the kind with every step
    EXPECT_EQ(db::Query(s.db, "select count(*) from zepo_schema where sch_tipo is null").scalar().toInt(), 0);
    EXPECT_EQ(data::recordedKind(s.db), kind);
  }
}

// The database is built only up to step 8, where user_nivel still accepts null; the full upgrade
// must give the account without a level level 4 and user_ativo 'N', leave ANA's 2 and 'S' alone,
// and from then on refuse an account stored without a level.
TEST(Schema, AnAccountWithoutALevelCannotBeTakenForAnAdministrator) {
  TempDir dir;
  db::ConnectionParams p;
  p.database = dir.path("old.fdb");
  db::Database db;
  db.create(p);
  data::upgrade(db, data::SchemaKind::Main, {}, 8);  // before the level was required
  db::Query(db, "insert into usuario (user_login, user_senha, user_nivel, user_ativo) values ('SEMNIVEL', 'x', null, 'S')").exec();
  db::Query(db, "insert into usuario (user_login, user_senha, user_nivel, user_ativo) values ('ANA', 'x', 2, 'S')").exec();
  data::upgrade(db, data::SchemaKind::Main);
  auto row = db::Query(db, "select user_nivel, user_ativo from usuario where user_login = 'SEMNIVEL'").first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].toInt(), 4);
  EXPECT_EQ((*row)[1].text(), "N");
  EXPECT_EQ(db::Query(db, "select user_ativo from usuario where user_login = 'ANA'").scalar().text(), "S");
  try {
    db::Query(db, "insert into usuario (user_login, user_senha, user_ativo) values ('NOVO', 'x', 'S')").exec();
    FAIL() << "an account without a level was stored";
  } catch (const db::Error& e) {
    EXPECT_EQ(e.condition(), db::Condition::RequiredColumn);
  }
}

// Numbers of new rows never collide with rows that came in by another way: an installation whose
// acts and productions were written with numbers of their own before the generators were moved,
// and rows written with their own numbers after the upgrade.
TEST(Schema, NewIdsGoPastRowsWrittenWithNumbersOfTheirOwn) {
  TempDir dir;
  db::ConnectionParams p;
  p.database = dir.path("old.fdb");
  db::Database db;
  db.create(p);
  // Stopping at step 25 leaves the generators where they were, while rows are written below with
  // their own numbers.
  data::upgrade(db, data::SchemaKind::Main, {}, 25);
  db::Query(db, "insert into centro (cent_cod, cent_nome) values ('06', 'Centro')").exec();
  db::Query(db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento')").exec();
  db::Query(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                "values ('06200001', 'Curso', '06', '0601', '2', '01', '000000000')").exec();
  db::Query act(db, "insert into reconhecimento_curso (rec_id, rec_curso, rec_ano, rec_reconhecimento) "
                    "values (:i, '06200001', 2010, 'Ato')");
  for (int id : {1, 2, 7}) act.bind("i", id).exec();
  db::Query(db, "insert into autor (at_cpf, at_docdisc) values ('11111111111', 'D')").exec();
  db::Query(db, "insert into prodcient (pc_cod, pc_cpf, pc_titulo) values (12, '11111111111', 'Antiga')").exec();
  // Fixed at 2026 because the checks below name that year literally in their SQL.
  const int year = 2026;
  // log_seq says 5 while a log row already uses 30, and atualiza_seq says 2 while a queue row uses
  // 9; the upgrade must raise each counter to its table's highest number.
  db::Query(db, "insert into log (log_ano, log_cod, log_tipo) values (:a, 5, 'I')").bind("a", year).exec();
  db::Query(db, "insert into log_seq (ano, seq) values (:a, 5)").bind("a", year).exec();
  db::Query(db, "insert into log (log_ano, log_cod, log_tipo) values (:a, 30, 'I')").bind("a", year).exec();
  db::Query(db, "insert into atualiza_seq (ano, seq) values (:a, 2)").bind("a", year).exec();
  db::Query(db, "insert into atualiza (ano, seq, tipo) values (:a, 9, '1')").bind("a", year).exec();

  data::upgrade(db, data::SchemaKind::Main);
  auto value = [&](const char* sql) { return db::Query(db, sql).scalar().toInt(); };
  EXPECT_EQ(value("select gen_id(gen_reconhecimento_id, 0) from rdb$database"), 7);
  EXPECT_EQ(value("select gen_id(gen_prodcient, 0) from rdb$database"), 12);
  EXPECT_EQ(value("select seq from log_seq where ano = 2026"), 30);
  EXPECT_EQ(value("select seq from atualiza_seq where ano = 2026"), 9);

  // Rows written with their own numbers after the upgrade: each new number goes past them.
  for (int id : {8, 9, 20}) act.bind("i", id).exec();
  // After the upgrade rec_id 8, 9 and 20 are written by hand; the insert without rec_id then gets
  // 21, past the highest row, not 8 from the generator's 7, which would collide.
  db::Query(db, "insert into log (log_ano, log_cod, log_tipo) values (:a, 50, 'I')").bind("a", year).exec();
  db::Query(db, "insert into atualiza (ano, seq, tipo) values (:a, 40, '1')").bind("a", year).exec();
  db::Query(db, "insert into reconhecimento_curso (rec_curso, rec_ano, rec_reconhecimento) "
                "values ('06200001', 2012, 'Pelo gatilho')").exec();
  EXPECT_EQ(value("select rec_id from reconhecimento_curso where rec_reconhecimento = 'Pelo gatilho'"), 21);
  // Two calls in a row return 22 and then 23, so each call takes a new number.
  EXPECT_EQ(data::nextGeneratorId(db, "gen_reconhecimento_id", "reconhecimento_curso", "rec_id"), 22);
  EXPECT_EQ(data::nextGeneratorId(db, "gen_reconhecimento_id", "reconhecimento_curso", "rec_id"), 23);
  db::Query(db, "insert into prodcient (pc_cod, pc_cpf, pc_titulo) values (13, '11111111111', 'Importada')").exec();
  // pc_cod 13, written by hand, is passed over: the next number is 14.
  EXPECT_EQ(data::nextGeneratorId(db, "gen_prodcient", "prodcient", "pc_cod"), 14);
  // log_cod 50 and atualiza seq 40, written by hand, are passed over: 51 and 41.
  EXPECT_EQ(value("select seq from nextlog(2026)"), 51);
  EXPECT_EQ(value("select seq from nextatualiza(2026)"), 41);
}

// Every generator of the schema is moved past its table by AJUSTA_NUMERADORES: a generator added
// later must be added to it (and here).
TEST(Schema, EveryGeneratorIsMovedPastItsTable) {
  ScratchDb s;
  struct Case {
    const char* generator;
    const char* insert;
    int highest;
  };
  db::Query(s.db, "insert into centro (cent_cod, cent_nome) values ('06', 'Centro')").exec();
  db::Query(s.db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('06', '0601', 'Departamento')").exec();
  db::Query(s.db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                  "values ('06200001', 'Curso', '06', '0601', '2', '01', '000000000')").exec();
  db::Query(s.db, "insert into autor (at_cpf, at_docdisc) values ('11111111111', 'D')").exec();
  // Each case pairs a generator with a row written above its current value and the number that row
  // uses.
  const Case cases[] = {
      {"GEN_RECONHECIMENTO_ID",
       "insert into reconhecimento_curso (rec_id, rec_curso, rec_ano, rec_reconhecimento) values (40, '06200001', 2010, 'A')",
       40},
      {"GEN_PRODCIENT", "insert into prodcient (pc_cod, pc_cpf, pc_titulo) values (75, '11111111111', 'P')", 75},
  };
  // The names of the generators with no system flag, trimmed of blank padding and sorted, must
  // equal the names in the cases, so a new generator fails here until a case names it.
  QStringList known;
  for (const Case& c : cases) {
    known << c.generator;
    db::Query(s.db, c.insert).exec();
  }
  QStringList generators;
  for (const db::Row& r : db::Query(s.db, "select rdb$generator_name from rdb$generators "
                                          "where coalesce(rdb$system_flag, 0) = 0 order by 1"))
    generators << r[0].trimmed();
  known.sort();
  EXPECT_EQ(generators, known);
  // After the procedure runs, each generator stands exactly at its table's highest number, 40 and
  // 75.
  db::Query(s.db, "execute procedure ajusta_numeradores").exec();
  for (const Case& c : cases)
    EXPECT_EQ(db::Query(s.db, QString("select gen_id(%1, 0) from rdb$database").arg(c.generator)).scalar().toInt(),
              c.highest)
        << c.generator;
}
