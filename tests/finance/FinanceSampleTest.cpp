// The sample's finance: every paid class has payments, lines and one closed period; each stored
// interest is the client's rule on the same payment, and each closed balance is what the
// database computes for its period.
#include "app/admin/Sample.h"
#include "db/Query.h"
#include "finance/Money.h"
#include "finance/accounts/AccountsRules.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

using namespace finance;

// Builds the sample into a fresh database and checks it against the client's own rules rather than
// fixed figures.
TEST(FinanceSample, PaymentsFollowTheInterestRuleAndPeriodsTheirFigures) {
  testing_support::TempDir tmp;
  db::Database db;
  db::ConnectionParams p;
  p.database = tmp.path("sample.fdb");
  data::createDatabase(db, p, data::SchemaKind::Main);
  qputenv("ZEPO_SAMPLE_PASSWORD", "t3ste");
  const QString summary = admin::buildSample(db, 0.02, [](const QString&) {});

  const int paidClasses = db::Query(db, "select count(*) from turma_curso where tur_pago = 'S'").scalar().toInt();
  ASSERT_GT(paidClasses, 0);
  // Each paid class has exactly one closed period.
  EXPECT_EQ(db::Query(db, "select count(*) from prestconta").scalar().toInt(), paidClasses);
  EXPECT_GT(db::Query(db, "select count(*) from mensalidade where men_vrjuro > 0").scalar().toInt(), 0);
  EXPECT_GT(db::Query(db, "select count(*) from rec_des").scalar().toInt(), 0);

  db::Query pays(db, "select men_dtpag, men_valor, men_vrjuro, men_mesref, men_anoref, tur_juro, tur_formula "
                     "from mensalidade, turma_curso where men_curso = tur_curso and men_anotur = tur_ano "
                     "and men_semtur = tur_sem");
  int checked = 0;
  for (const db::Row& r : pays) {
    // Months late come from the payment date against the reference year and month, with due day
    // 10. The month column is trimmed before conversion.
    const int late = monthsLate(r[0].date(), r[4].toInt(), r[3].trimmed().toInt(), 10);
    // The stored interest is rescaled to two places, then compared with juros on the same amount,
    // rate, formula and delay.
    EXPECT_EQ(juros(r[1].decimal(), r[5].decimal(), r[6].toInt(), late), r[2].decimal().rescaled(2));
    ++checked;
  }
  EXPECT_GT(checked, 0);

  db::Query periods(db, "select pc_curso, pc_anoturma, pc_semturma, pc_dtini, pc_dtfim, pc_saldo from prestconta");
  for (const db::Row& r : periods) {
    // prestarconta recomputes the stored period of the class from the database; its total must
    // equal the stored balance.
    const Figures f = prestarconta(db, {r[0].trimmed(), r[1].toInt(), r[2].toInt()}, r[3].date(), r[4].date());
    EXPECT_EQ(f.total, r[5].decimal().rescaled(2));
  }
}
