// Finding a row by its key with SQL over a real embedded database: the place the engine numbers
// is the place a scan of the same statement finds, and a grid positioned there reads the rows
// above it only when they are asked for.
#include "db/Database.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "support/TempDir.h"
#include "ui/QueryModel.h"
#include "ui/RowLocate.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLocateRows = 3000;  // fifteen chunks

class RowLocateTest : public ::testing::Test {
protected:
  void SetUp() override {
    params.database = tmp.path("locate.fdb");
    db.create(params);
    db::runScript(db, R"(
      create table aluno (rga char(12) not null primary key, nome varchar(60), curso char(8), nasc date);
    )");
    // Names in another order than the keys, accents, courses shared by many rows, some nulls.
    db::Transaction tx(db);
    db::Query ins(db, "insert into aluno values (:rga, :nome, :curso, :nasc)");
    for (int i = 0; i < kLocateRows; ++i)
      ins.bind("rga", QString("2024%1").arg(i, 8, 10, QChar('0')))
          .bind("nome", i % 97 == 0 ? db::Value() : db::Value(QString("ÁLVARO %1").arg((i * 7919) % kLocateRows, 5, 10, QChar('0'))))
          .bind("curso", QString("CUR%1").arg(i % 6))
          .bind("nasc", QDate(1980, 1, 1).addDays(i % 400))
          .exec();
    tx.commit();
  }

  // Where a scan of the ordered statement meets the key first (-1: nowhere).
  int scanned(const ui::KeyedSelect& s, const ui::RowKey& key) {
    db::Query q(db, s.select + (s.orderBy.isEmpty() ? QString() : " order by " + s.orderBy));
    if (s.bind) s.bind(q);
    int i = 0;
    for (const db::Row& r : q) {
      if (ui::rowHolds(r, key)) return i;
      ++i;
    }
    return -1;
  }

  testing_support::TempDir tmp;
  db::ConnectionParams params;
  db::Database db;
};

QString rga(int i) { return QString("2024%1").arg(i, 8, 10, QChar('0')); }

}  // namespace

TEST_F(RowLocateTest, EngineNumbersTheRowWhereAScanFindsIt) {
  const auto course = [](const QString& c) { return [c](db::Query& q) { q.bind("curso", c); }; };
  struct Case {
    const char* what;
    ui::KeyedSelect select;
    ui::RowKey key;
  };
  const std::vector<Case> cases = {
      {"last row in key order", {"select * from aluno where 1 = 1", "rga"}, {{"RGA", rga(kLocateRows - 1)}}},
      {"first row", {"select * from aluno where 1 = 1", "rga"}, {{"RGA", rga(0)}}},
      {"by name, far down", {"select * from aluno where 1 = 1", "nome, rga"}, {{"RGA", rga(1234)}}},
      {"by name descending, nulls", {"select * from aluno where 1 = 1", "nome desc, rga"}, {{"RGA", rga(97 * 3)}}},
      {"filtered with a bound condition", {"select * from aluno where 1 = 1 and curso = :curso", "nome, rga", course("CUR4")},
       {{"RGA", rga(2998)}}},
      {"two columns of the key", {"select rga, nome, curso from aluno where 1 = 1", "curso, nome, rga"},
       {{"CURSO", QString("CUR2")}, {"RGA", rga(2000 - 6)}}},
      {"a key given with trailing blanks", {"select * from aluno where 1 = 1", "rga desc"}, {{"RGA", rga(17) + "  "}}},
      {"a first row of many equal ones", {"select * from aluno where 1 = 1", "curso, rga"}, {{"CURSO", QString("CUR5")}}},
  };
  for (const Case& c : cases) {
    const int expected = scanned(c.select, c.key);
    ASSERT_GE(expected, 0) << c.what;
    EXPECT_EQ(ui::rowPosition(db, c.select, c.key), std::optional<int>(expected)) << c.what;
  }
}

TEST_F(RowLocateTest, KeyNoRowHoldsAndSelectsTheEngineCannotNumber) {
  // A key outside the filtered rows is nowhere.
  const ui::KeyedSelect cur1{"select * from aluno where curso = :curso", "nome", [](db::Query& q) { q.bind("curso", "CUR1"); }};
  EXPECT_EQ(ui::rowPosition(db, cur1, {{"RGA", rga(0)}}), std::nullopt);  // course CUR0
  EXPECT_EQ(ui::rowPosition(db, cur1, {{"RGA", QString("nada")}}), std::nullopt);
  // A select whose columns repeat a name is refused by the engine: the caller falls back to a scan.
  const ui::KeyedSelect twice{"select a.*, b.* from aluno a join aluno b on b.rga = a.rga where 1 = 1", "1"};
  EXPECT_THROW(ui::rowPosition(db, twice, {{"RGA", rga(5)}}), db::Error);
}

// A grid positioned far down holds every row up to there, reads the rows above only a chunk at a
// time when they are asked for, and those rows are the ones a scan reads there.
TEST_F(RowLocateTest, PositionedGridReadsRowsAboveOnlyWhenAsked) {
  const QString sql = "select rga, nome from aluno order by nome, rga";
  std::vector<QString> all;
  {
    db::Query q(db, sql);
    for (const db::Row& r : q) all.push_back(r["RGA"].trimmed());
  }
  const int at = kLocateRows - 7;
  const int first = at / ui::QueryModel::kChunk * ui::QueryModel::kChunk;
  int windows = 0;
  ui::QueryModel model({{"RGA", "RGA"}, {"NOME", "Nome"}});
  model.setQueryFrom(first, std::make_unique<db::Query>(db, ui::rowsWindow(sql, first, -1)), [&](int from, int count) {
    ++windows;
    return std::make_unique<db::Query>(db, ui::rowsWindow(sql, from, count));
  });
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(model.rowCount(), kLocateRows);  // the located chunk is the last one: the grid ends there
  model.fetchMore({});
  EXPECT_TRUE(model.atEnd());
  EXPECT_EQ(model.rowCount(), kLocateRows);
  EXPECT_EQ(model.rowAt(at)["RGA"].trimmed(), all[size_t(at)]);
  EXPECT_EQ(windows, 0);
  // The first rows: one chunk read, then read no more.
  for (int i : {0, 1, ui::QueryModel::kChunk - 1}) EXPECT_EQ(model.rowAt(i)["RGA"].trimmed(), all[size_t(i)]) << i;
  EXPECT_EQ(model.data(model.index(5, 0)).toString(), all[5]);
  EXPECT_EQ(windows, 1);
  // The chunk just above the located one, up to the start of the tail.
  EXPECT_EQ(model.rowAt(first - 1)["RGA"].trimmed(), all[size_t(first - 1)]);
  EXPECT_EQ(model.rowAt(first)["RGA"].trimmed(), all[size_t(first)]);
  EXPECT_EQ(windows, 2);
  // Read again from the start, the grid is a plain one.
  model.setQuery(std::make_unique<db::Query>(db, sql));
  EXPECT_EQ(model.firstFetched(), 0);
  EXPECT_EQ(model.rowCount(), ui::QueryModel::kChunk);
  EXPECT_EQ(model.rowAt(0)["RGA"].trimmed(), all[0]);
}
