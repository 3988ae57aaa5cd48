// The lazy grid model over a real embedded database: what it keeps of the fetched rows, what it
// shows, and the transaction its cursor holds while a grid stays open.
#include "db/Database.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "support/GuiHelpers.h"
#include "support/TempDir.h"
#include "ui/QueryModel.h"

#include <QHeaderView>
#include <QTableView>
#include <gtest/gtest.h>

using ui::GridColumn;
using ui::QueryModel;

namespace {

constexpr int kRows = 1000;  // five chunks

class QueryModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    params.database = tmp.path("grid.fdb");
    db.create(params);
    db::runScript(db, R"(
      create table linha (
        id integer not null primary key,
        nome varchar(60),
        sigla char(4),
        nota numeric(4,1),
        valor numeric(15,2),
        nasc date,
        quando timestamp,
        hora time,
        texto_hora varchar(8),
        obs blob sub_type text
      );
    )");
    // Rows of every kind, with nulls before the first value of a column, names repeated down the
    // column and names that never repeat, accents, and texts far past a chunk.
    db::Transaction tx(db);
    db::Query ins(db, "insert into linha values (:id, :nome, :sigla, :nota, :valor, :nasc, :quando, :hora, :th, :obs)");
    for (int i = 0; i < kRows; ++i) {
      ins.bind("id", i)
          .bind("nome", i % 7 == 0 ? db::Value() : db::Value(i < 500 ? QString("JOÃO DAMIÃO %1").arg(i / 10)
                                                                       : QString("ÚNICO Nº %1").arg(i)))
          .bind("sigla", i < 3 ? db::Value() : db::Value(QString("S%1").arg(i % 3)))
          .bind("nota", i % 5 == 0 ? db::Value() : db::Value(db::Decimal(i % 101, 1)))
          .bind("valor", db::Decimal(-123456789 + i, 2))
          .bind("nasc", i % 11 == 0 ? db::Value() : db::Value(QDate(1950, 1, 1).addDays(i * 13)))
          .bind("quando", QDateTime(QDate(2024, 2, 29), QTime(i % 24, i % 60, i % 60, i % 1000)))
          .bind("hora", i < 250 ? db::Value() : db::Value(QTime(i % 24, 4, 9)))
          .bind("th", QString("%1:%2:%3").arg(i % 24).arg(i % 60).arg(i % 10))
          .bind("obs", i % 2 ? db::Value() : db::Value(QString("observação %1").arg(i)))
          .exec();
    }
    tx.commit();
  }

  testing_support::TempDir tmp;
  db::ConnectionParams params;
  db::Database db;
};

const std::vector<GridColumn> kGrid = {{"ID", "Código"}, {"NOME", "Nome"}, {"NASC", "Nascimento"},
                                       {"QUANDO", "Data"}, {"TEXTO_HORA", "Hora"}};

}  // namespace

// Every kept row reads back exactly as the database layer returns it, whatever the kind of the
// value, null or repeated.
TEST_F(QueryModelTest, FetchedRowsReadBackAsTheQueryReturnsThem) {
  // octets come back as bytes
  const QString sql = "select linha.*, cast(sigla as char(4) character set octets) as bin from linha order by id";
  QueryModel model(kGrid);
  model.setQuery(std::make_unique<db::Query>(db, sql));
  EXPECT_EQ(model.loadedRows(), QueryModel::kChunk);
  EXPECT_FALSE(model.atEnd());
  while (model.canFetchMore({})) model.fetchMore({});
  ASSERT_EQ(model.loadedRows(), kRows);

  db::Query direct(db, sql);
  int i = 0;
  for (const db::Row& expected : direct) {
    const db::Row got = model.rowAt(i);
    ASSERT_EQ(got.names(), expected.names());
    for (int c = 0; c < expected.size(); ++c)
      ASSERT_EQ(got[c], expected[c]) << "row " << i << " column " << expected.names()[c].toStdString()
                                     << ": " << expected[c].text().toStdString();
    ++i;
  }
  EXPECT_EQ(i, kRows);
  EXPECT_EQ(model.rowAt(15)["NOME"].text(), "JOÃO DAMIÃO 1");
  EXPECT_TRUE(model.rowAt(15)["NASC"].date().isValid());
  EXPECT_TRUE(model.rowAt(0)["NOME"].isNull());
}

TEST_F(QueryModelTest, KeepOnlyHoldsTheGridAndTheNamedColumns) {
  QueryModel model(kGrid);
  model.keepOnly({"valor", "NO_SUCH_COLUMN"});
  model.setQuery(std::make_unique<db::Query>(db, "select * from linha where id = 10"));
  ASSERT_EQ(model.loadedRows(), 1);
  const db::Row r = model.rowAt(0);
  EXPECT_EQ(r.names(), QStringList({"ID", "NOME", "NASC", "QUANDO", "TEXTO_HORA", "VALOR"}));
  EXPECT_EQ(r["VALOR"].decimal(), db::Decimal(-123456779, 2));
  EXPECT_FALSE(r.has("OBS"));
  EXPECT_TRUE(model.atEnd());
}

// What the grid shows: dates without their midnight, times with two-digit parts, amounts in the
// office's form.
TEST(QueryModelDisplay, ValuesShowAsTheOfficeReadsThem) {
  struct Case {
    db::Value value;
    QString shown;
  } cases[] = {
      {QDateTime(QDate(2021, 3, 10), QTime(0, 0)), "10/03/2021"},
      {QDateTime(QDate(2021, 3, 10), QTime(22, 4, 9)), "10/03/2021 22:04:09"},
      {QDate(2024, 2, 29), "29/02/2024"},
      {QTime(7, 5, 3), "07:05:03"},
      {QString("22:4:19"), "22:04:19"},
      {QString("7:5:3"), "07:05:03"},
      {QString("22:04:19"), "22:04:19"},
      {QString("A:B:C"), "A:B:C"},
      {QString("1:2:99"), "1:2:99"},
      {QString("MESTRADO: 2 : X"), "MESTRADO: 2 : X"},
      {db::Decimal(1250, 2), "12,50"},
      {db::Decimal(36000, 2), "360,00"},
      {db::Decimal(123456, 2), "1.234,56"},
      {db::Decimal(-123456789, 2), "-1.234.567,89"},
      {db::Decimal(-5, 2), "-0,05"},
      {db::Decimal(75, 1), "7,5"},
      {db::Value(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QueryModel::displayText(c.value), c.shown) << c.shown.toStdString();
}

TEST_F(QueryModelTest, GridShowsDatesAndTimesInTheOfficeForm) {
  db::Query(db, "update linha set quando = '2021-03-10 00:00:00' where id = 1").exec();
  QueryModel model(kGrid);
  model.setQuery(std::make_unique<db::Query>(db, "select * from linha where id in (1, 5) order by id"));
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 3)).toString(), "10/03/2021");
  EXPECT_EQ(model.data(model.index(1, 3)).toString(), "29/02/2024 05:05:05");
  EXPECT_EQ(model.data(model.index(1, 4)).toString(), "05:05:05");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Nome");
}

TEST_F(QueryModelTest, ColumnsFitTheirCaptionsAndValues) {
  testing_support::guiApp();
  db::Query(db, "update linha set nome = 'MARIA DAS DORES DE ALBUQUERQUE E SILVA' where id = 3").exec();
  QueryModel model({{"ID", "Código do aluno na instituição"}, {"NOME", "N."}, {"SIGLA", "S", 20}});
  QTableView view;
  view.setModel(&model);
  model.setQuery(std::make_unique<db::Query>(db, "select * from linha order by id"));
  ui::fitColumns(&view);
  const QFontMetrics fm = view.fontMetrics();
  EXPECT_GE(view.columnWidth(0), view.horizontalHeader()->fontMetrics().horizontalAdvance("Código do aluno na instituição"));
  EXPECT_GE(view.columnWidth(1), fm.horizontalAdvance("MARIA DAS DORES DE ALBUQUERQUE E SILVA"));
  EXPECT_LT(view.columnWidth(1), fm.horizontalAdvance("MARIA DAS DORES DE ALBUQUERQUE E SILVA") * 2);
  EXPECT_GE(view.columnWidth(2), 20 * fm.averageCharWidth());
}

// A grid left open with rows still to fetch does not hold back the oldest active transaction:
// another workstation's transactions see it move on. A plain cursor on its own read-write
// transaction, by contrast, pins it (the fault the grid must not have).
TEST_F(QueryModelTest, OpenGridDoesNotHoldBackGarbageCollection) {
  db::Database other;
  other.attach(params);
  db::Query bump(other, "update linha set valor = valor + 1 where id = 999");
  auto oldestActive = [&] {
    // the oldest active transaction as the engine's header sees it, after some committed work
    for (int i = 0; i < 5; ++i) bump.exec();
    db::Transaction tx(other);
    const db::Row r = *db::Query(other, "select mon$oldest_active, mon$oldest_transaction from mon$database").first();
    tx.commit();
    return r;
  };
  auto browseTransaction = [&] {
    // the grid's transaction, seen from the other attachment
    const auto me = db::Query(db, "select current_connection from rdb$database").scalar().toInt64();
    return *db::Query(other, "select mon$transaction_id, mon$read_only, mon$isolation_mode from mon$transactions "
                             "where mon$attachment_id = :a order by mon$transaction_id")
                .bind("a", me)
                .first();
  };

  {  // a long cursor without the grid's transaction keeps the oldest active where it was
    db::Query plain(db, "select * from linha order by id");
    ASSERT_TRUE(plain.next());
    const std::int64_t held = browseTransaction()["MON$TRANSACTION_ID"].toInt64();
    EXPECT_LE(oldestActive()["MON$OLDEST_ACTIVE"].toInt64(), held);
  }

  QueryModel model(kGrid);
  model.setQuery(std::make_unique<db::Query>(db, "select * from linha order by id"));
  ASSERT_FALSE(model.atEnd());
  const db::Row browse = browseTransaction();
  EXPECT_EQ(browse["MON$READ_ONLY"].toInt(), 1);
  EXPECT_EQ(browse["MON$ISOLATION_MODE"].toInt(), 2);  // read committed, record versions
  const std::int64_t grid = browse["MON$TRANSACTION_ID"].toInt64();
  const db::Row after = oldestActive();
  EXPECT_GT(after["MON$OLDEST_ACTIVE"].toInt64(), grid);
  EXPECT_GT(after["MON$OLDEST_TRANSACTION"].toInt64(), grid);

  // the grid still fetches the rest, and sees what the other workstation committed
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_EQ(model.loadedRows(), kRows);
  EXPECT_EQ(model.rowAt(999)["VALOR"].decimal(), db::Decimal(-123456789 + 999 + 10 * 100, 2));
  model.clear();
}

// A grid opened while a write is under way reads on its own: it sees only what is committed, and
// the write's end does not cut its cursor.
TEST_F(QueryModelTest, GridOpenedDuringAWriteOutlivesIt) {
  QueryModel model(kGrid);
  {
    db::Transaction write(db);
    db::Query(db, "delete from linha where id >= 900").exec();
    model.setQuery(std::make_unique<db::Query>(db, "select * from linha order by id"));
    write.rollback();
  }
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_EQ(model.loadedRows(), kRows);
}
