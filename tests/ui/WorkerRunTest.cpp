// A rule run on a worker with an attachment of its own, stopped by a cancel while the engine runs
// its statement or between its rows: it ends at once and nothing of it is written.
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "support/TempDir.h"
#include "ui/WorkerRun.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Runs in the engine for hours unless it is stopped.
const QString kEndless = "select count(*) from rdb$types a, rdb$types b, rdb$types c, rdb$types d";

class WorkerRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    params.database = tmp.path("worker.fdb");
    db.create(params);
    db::runScript(db, "create table feito (n integer not null primary key);");
  }
  int written() {
    db::Query q(db, "select count(*) from feito");
    return q.scalar().toInt();
  }
  testing_support::TempDir tmp;
  db::ConnectionParams params;
  db::Database db;
};

// Writes rows in one transaction as a rule's bracket does, reporting each; `endless` runs the
// endless statement after the writes, before the commit.
ui::WorkerRun::Rule writer(int rows, bool endless) {
  return [rows, endless](db::Database& wdb, const data::Progress& progress) {
    db::Transaction tx(wdb);
    db::Query ins(wdb, "insert into feito values (:n)");
    for (int i = 0; i < rows; ++i) {
      ins.bind("n", i).exec();
      data::report(progress, "gravando", i + 1, rows);
    }
    if (endless) {
      data::report(progress, "contando", rows, rows);
      db::Query(wdb, kEndless).scalar();
    }
    tx.commit();
  };
}

}  // namespace

TEST_F(WorkerRunTest, CancelStopsTheRuleAndNothingIsWritten) {
  struct Case {
    const char* what;
    ui::WorkerRun::Rule rule;
    QString cancelAt;  // the progress text after which the cancel comes ("" : before the rule runs)
  };
  std::atomic<int> between{0};
  const std::vector<Case> cases = {
      {"during the engine's statement, after writes", writer(300, true), "contando"},
      {"between rows", [&](db::Database& wdb, const data::Progress& progress) {
         db::Transaction tx(wdb);
         db::Query ins(wdb, "insert into feito values (:n)");
         for (int i = 0;; ++i) {  // writes until stopped
           ins.bind("n", i).exec();
           ++between;
           data::report(progress, "gravando", i + 1, 0);
         }
       }, "gravando"},
      {"as soon as it starts", writer(1, true), ""},
  };
  for (const Case& c : cases) {
    ui::WorkerRun run(params);
    if (c.cancelAt.isEmpty()) run.cancel();
    run.start(c.rule);
    if (!c.cancelAt.isEmpty()) {
      while (run.status().what != c.cancelAt) ASSERT_FALSE(run.waitFor(5)) << c.what << ": ended before the cancel";
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well inside the statement
      run.cancel();
    }
    // An endless statement not stopped in the engine would never let it end.
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) ended = run.waitFor(50);
    ASSERT_TRUE(ended) << c.what;
    EXPECT_THROW(run.result(), ui::RunCancelled) << c.what;
    EXPECT_EQ(written(), 0) << c.what;
  }
  EXPECT_GT(between.load(), 0);
}

TEST_F(WorkerRunTest, RuleThatEndsOrFailsOnItsOwn) {
  {
    ui::WorkerRun run(params);
    run.start(writer(250, false));
    run.result();
    EXPECT_EQ(run.status().done, 250);
    EXPECT_EQ(written(), 250);
  }
  // A failure of the rule's own comes back as it was thrown, and its writes roll back.
  ui::WorkerRun run(params);
  run.start([](db::Database& wdb, const data::Progress&) {
    db::Transaction tx(wdb);
    db::Query(wdb, "insert into feito values (1000)").exec();
    db::Query(wdb, "insert into feito values (1)").exec();  // already there
    tx.commit();
  });
  EXPECT_THROW(run.result(), db::Error);
  EXPECT_EQ(written(), 250);
  // A worker that cannot attach says why.
  db::ConnectionParams nowhere = params;
  nowhere.database = tmp.path("nenhum.fdb");
  ui::WorkerRun lost(nowhere);
  lost.start([](db::Database&, const data::Progress&) { FAIL() << "ran without an attachment"; });
  EXPECT_THROW(lost.result(), db::Error);
}
