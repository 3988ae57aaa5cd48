// The money rules: the interest table run through the client's rule and the database's
// FN_JUROS side by side, months late, line rounding and the overdue list.
#include "FinanceFixture.h"
#include "db/Error.h"
#include "finance/Money.h"
#include "finance/tuition/TuitionRules.h"

#include <gtest/gtest.h>

using namespace finance;
using namespace finance_test;
using db::Decimal;

namespace {
Decimal dec(const char* s) { return Decimal::parse(s); }

Decimal sqlJuros(db::Database& db, const Decimal& valor, const Decimal& taxa, int formula, int meses) {
  db::Query q(db, "select fn_juros(:v, :t, :f, :m) from rdb$database");
  q.bind("v", valor).bind("t", taxa).bind("f", formula).bind("m", meses);
  return q.scalar().decimal().rescaled(2);
}
}  // namespace

TEST(Interest, ClientAndDatabaseAgreeOnEveryCase) {
  testing_support::ScratchDb s;
  struct Case { const char* valor; const char* taxa; int formula; int meses; const char* expected; } cases[] = {
      {"100.00", "2.00", 2, 3, "6.12"},      // compound, three months
      {"100.00", "2.00", 1, 3, "6.00"},      // simple
      {"100.00", "2.00", 2, 0, "0.00"},      // not late
      {"100.00", "2.00", 2, -9997, "0.00"},  // paid in advance
      {"100.00", "2.00", 2, 1, "2.00"},
      {"100.00", "2.00", 1, 99, "198.00"},
      {"100.00", "2.00", 2, 99, "610.26"},
      {"100.00", "2.00", 2, 100, "0.00"},    // from 100 months on: none
      {"100.00", "2.00", 1, 100, "0.00"},
      {"0.50", "1.00", 1, 1, "0.01"},        // 0,005 rounds half up
      {"0.49", "1.00", 1, 1, "0.00"},        // 0,0049 rounds down
      {"333.33", "1.50", 2, 7, "36.61"},
      {"1234.56", "0.33", 1, 13, "52.96"},
      {"850.00", "2.50", 2, 24, "687.42"},
      {"99999.99", "9.99", 2, 36, "2981166.96"},
  };
  for (const Case& c : cases) {
    const Decimal client = juros(dec(c.valor), dec(c.taxa), c.formula, c.meses);
    EXPECT_EQ(client.toString(), c.expected) << c.valor << " " << c.taxa << " " << c.formula << " " << c.meses;
    EXPECT_EQ(sqlJuros(s.db, dec(c.valor), dec(c.taxa), c.formula, c.meses).toString(), client.toString())
        << c.valor << " " << c.taxa << " " << c.formula << " " << c.meses;
  }
}

// The bounds of the interest rule: large amounts are computed to the cent by both, and what
// is out of range is refused by both with the same text (the client's Refusal, the
// database's exception), never a raw overflow or a wrapped figure.
TEST(Interest, ClientAndDatabaseRefuseTheSameOutOfRangeInputs) {
  testing_support::ScratchDb s;
  const QString in = kInterestInputRefusal, total = kInterestTotalRefusal;
  struct Case { const char* valor; const char* taxa; int formula; int meses; QString expected; } cases[] = {
      {"50000000.00", "2.00", 2, 3, "3060400.00"},          // large amounts are computed, not refused
      {"50000000.00", "2.00", 1, 3, "3000000.00"},
      {"100.00", "999.99", 2, 6, "177146337.16"},           // the highest rate
      {"100.00", "999.99", 1, 99, "98999.01"},
      {"9999999999999.99", "2.00", 2, 0, "0.00"},           // the highest value, not late
      {"9999999999999.99", "0.00", 2, 5, "0.00"},
      {"9803921568627.44", "2.00", 2, 1, "196078431372.55"},  // value with interest: just fits
      {"9803921568627.45", "2.00", 2, 1, total},               // one cent more: refused
      {"5025125628140.70", "1.00", 1, 99, "4974874371859.29"},
      {"5025125628140.71", "1.00", 1, 99, total},
      {"9999999999999.99", "0.01", 1, 1, total},
      {"1000000.00", "999.99", 2, 99, total},               // extreme growth stops, never wraps
      {"-0.01", "2.00", 2, 3, in},
      {"100.00", "-0.01", 2, 3, in},
      {"10000000000000.00", "2.00", 2, 3, in},
      {"100.00", "1000.00", 2, 3, in},
      {"100.00", "1000.00", 2, 0, in},                      // out of range whatever the months
  };
  const auto outcome = [&](const QString& message) {
    for (const QString& t : {in, total})
      if (message.contains(t)) return t;
    return message;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.valor) + " " + c.taxa + " " + std::to_string(c.formula) + " " + std::to_string(c.meses));
    QString client, database;
    try {
      client = juros(dec(c.valor), dec(c.taxa), c.formula, c.meses).toString();
    } catch (const Refusal& r) {
      client = r.text;
    }
    try {
      database = sqlJuros(s.db, dec(c.valor), dec(c.taxa), c.formula, c.meses).toString();
    } catch (const db::Error& e) {
      database = outcome(e.message());
    }
    EXPECT_EQ(client, c.expected);
    EXPECT_EQ(database, c.expected);
  }
}

TEST(Interest, MonthsLateAsTheScreenCountsThem) {
  testing_support::ScratchDb s;
  struct Case { QDate pay; int refYear, refMonth, due, expected; } cases[] = {
      {QDate(2024, 3, 10), 2024, 3, 10, 0},    // on the due day
      {QDate(2024, 3, 11), 2024, 3, 10, 1},    // one day after
      {QDate(2024, 6, 5), 2024, 3, 10, 3},
      {QDate(2025, 1, 11), 2024, 12, 10, 2},   // across the year
      {QDate(2024, 2, 1), 2024, 3, 10, -1},    // in advance
      {QDate(2024, 12, 31), 2025, 1, 10, -9987}, // next year's month: never late
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monthsLate(c.pay, c.refYear, c.refMonth, c.due), c.expected) << c.pay.toString().toStdString();
    db::Query q(s.db, "select fn_meses_atraso(:d, :a, :m, :v) from rdb$database");
    q.bind("d", c.pay).bind("a", c.refYear).bind("m", c.refMonth).bind("v", c.due);
    EXPECT_EQ(q.scalar().toInt(), c.expected);
  }
}

TEST(Money, LinesRoundHalfUpAndReferenceMonthsRollOver) {
  EXPECT_EQ(lineValue(dec("3.00"), dec("33.33")).toString(), "99.99");
  EXPECT_EQ(lineValue(dec("0.50"), dec("0.01")).toString(), "0.01");   // 0,005
  EXPECT_EQ(lineValue(dec("0.50"), dec("0.03")).toString(), "0.02");   // 0,015
  EXPECT_EQ(lineValue(dec("1.50"), dec("2.33")).toString(), "3.50");   // 3,495
  FeeSettings f;
  f.parcelas = 4;
  f.inicio = QDate(2024, 11, 5);
  EXPECT_EQ(referenceMonths(f), (QStringList{"11/2024", "12/2024", "01/2025", "02/2025"}));
  int y = 0, m = 0;
  EXPECT_TRUE(parseReference("03/2024", y, m));
  EXPECT_EQ(y * 100 + m, 202403);
  EXPECT_FALSE(parseReference("13/2024", y, m));
  EXPECT_FALSE(parseReference("3-2024", y, m));
}

TEST(Overdue, ListsUnpaidMonthsWithTheInterestOfTheReferenceDay) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const data::Session session = clerk();
  // Ana paid March; on 20/06/2024 March to June are due (due day 10).
  PaymentRun run{kClass, QDate(2024, 3, 10), 2024, 3, 10, {"2024100001"}};
  ASSERT_EQ(payTuition(s.db, session, run).paid, 1);
  db::Query q(s.db, "select rga, anoref, mesref, valor, total from mensal_nao_paga('54100001', 2024, 1, '2024-06-20') "
                    "order by rga, anoref, mesref");
  QStringList rows;
  for (const db::Row& r : q)
    rows << r[0].trimmed() + " " + r[2].trimmed() + "/" + r[1].text() + " " + r[3].decimal().rescaled(2).toString() + " " +
                r[4].decimal().rescaled(2).toString();
  // Paid on the 20th, June is one month late (after its due day), March four (8,24 compound).
  EXPECT_EQ(rows, (QStringList{"2024100001 04/2024 100.00 106.12", "2024100001 05/2024 100.00 104.04",
                               "2024100001 06/2024 100.00 102.00", "2024100002 03/2024 100.00 108.24",
                               "2024100002 04/2024 100.00 106.12", "2024100002 05/2024 100.00 104.04",
                               "2024100002 06/2024 100.00 102.00", "2024100003 03/2024 100.00 108.24",
                               "2024100003 04/2024 100.00 106.12", "2024100003 05/2024 100.00 104.04",
                               "2024100003 06/2024 100.00 102.00"}));
  // Before June's due day, June is not listed yet.
  EXPECT_EQ(count(s.db, "select count(*) from mensal_nao_paga('54100001', 2024, 1, '2024-06-10') where mesref = '06'"), 0);
}
