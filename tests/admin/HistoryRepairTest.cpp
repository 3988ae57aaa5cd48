// The menu's history repair on a sample institution: transcript rows whose area of concentration
// lost its structure row take the area of the row that exists.
#include "app/admin/Sample.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "shell/HistoryRepair.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

TEST(HistoryRepair, RestoresTheAreaOfTheStructureAndLeavesSoundRowsAlone) {
  testing_support::TempDir tmp;
  db::Database db;
  db::ConnectionParams p;
  p.database = tmp.path("repair.fdb");
  data::createDatabase(db, p, data::SchemaKind::Main);
  qputenv("ZEPO_SAMPLE_PASSWORD", "repara1");
  admin::buildSample(db, 0.01, {});

  EXPECT_EQ(shell::repairHistoryAreas(db), 0);  // nothing to repair: nothing changes

  // A transcript row whose area has no structure row for its discipline.
  auto row = db::Query(db,
                       "select first 1 hst_rga, hst_disc, hst_ano, hst_sem, hst_areac, hst_curso from hist "
                       "where exists (select 1 from est_disc where est_curso = hst_curso and est_disc = hst_disc "
                       "and est_areac = hst_areac)").first();
  ASSERT_TRUE(row);
  const QString area = (*row)["HST_AREAC"].text();
  const QString wrong = area == "98" ? "97" : "98";
  db::Query(db, "update hist set hst_areac = :a where hst_rga = :r and hst_disc = :d and hst_ano = :y and hst_sem = :s")
      .bind("a", wrong).bind("r", (*row)["HST_RGA"]).bind("d", (*row)["HST_DISC"])
      .bind("y", (*row)["HST_ANO"]).bind("s", (*row)["HST_SEM"]).exec();

  EXPECT_GE(shell::repairHistoryAreas(db), 1);
  EXPECT_EQ(db::Query(db, "select hst_areac from hist where hst_rga = :r and hst_disc = :d and hst_ano = :y and hst_sem = :s")
                .bind("r", (*row)["HST_RGA"]).bind("d", (*row)["HST_DISC"])
                .bind("y", (*row)["HST_ANO"]).bind("s", (*row)["HST_SEM"]).scalar().text(),
            area);
}

// Two broken rows, and the second update fails: the first is not left repaired on its own.
TEST(HistoryRepair, AFailurePartWayLeavesEveryRowAsItWas) {
  testing_support::TempDir tmp;
  db::Database db;
  db::ConnectionParams p;
  p.database = tmp.path("repair.fdb");
  data::createDatabase(db, p, data::SchemaKind::Main);
  qputenv("ZEPO_SAMPLE_PASSWORD", "repara1");
  admin::buildSample(db, 0.01, {});
  const auto broken = [&] {
    return db::Query(db, "select count(*) || ':' || coalesce(sum(char_length(hst_rga || hst_disc || hst_areac)), 0) "
                         "from hist where not exists (select 1 from est_disc where est_curso = hst_curso "
                         "and est_disc = hst_disc and est_areac = hst_areac)").scalar().text();
  };
  const QString sound = broken();
  // Every transcript row of two students, where the structure has the discipline but not area 97.
  db::executeRaw(db, "update hist h set hst_areac = '97' where hst_rga in (select first 2 distinct hst_rga from hist) "
                     "and exists (select 1 from est_disc e where e.est_curso = h.hst_curso and e.est_disc = h.hst_disc) "
                     "and not exists (select 1 from est_disc e where e.est_curso = h.hst_curso "
                     "and e.est_disc = h.hst_disc and e.est_areac = '97')");
  const QString before = broken();
  ASSERT_NE(before, sound);
  db::executeRaw(db, "create exception e_falha 'falha no meio do reparo'");
  db::executeRaw(db,
                 "create trigger t_falha for hist before update as declare n integer; begin "
                 "n = coalesce(cast(rdb$get_context('USER_TRANSACTION', 'n') as integer), 0) + 1; "
                 "rdb$set_context('USER_TRANSACTION', 'n', n); "
                 "if (n = 2) then exception e_falha; end");
  EXPECT_THROW(shell::repairHistoryAreas(db), db::Error);
  EXPECT_EQ(broken(), before);
  db::executeRaw(db, "drop trigger t_falha");
  EXPECT_GE(shell::repairHistoryAreas(db), 2);
  EXPECT_EQ(broken(), sound);
}
