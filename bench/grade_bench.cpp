// Grade entry over a scale-1 sample: saving one grade row as the grade screen does (the check
// that nobody changed it, the update, its change-log row and its campus-queue row), rolled back.
#include "subsystem_bench.h"
#include "bench_support.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "students/grades/GradeRules.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

void runGradeBenchmarks(const QString& database, std::ostream& out) {
  db::Database db;
  attachBenchDatabase(db, database);
  const data::Session session = benchSession("BENCH", 0);
  db::Query pick(db, "select first 1 hst_rga, hst_disc, hst_ano, hst_sem from hist, academic "
                     "where hst_rga = acd_rga and hst_tiposit = 'MAT' and acd_tipocor = 'MAT' order by hst_rga desc");
  const auto r = pick.first();
  if (!r) {
    out << "grade_save_row: no open enrolment in the database\n";
    return;
  }
  students::Values loaded =
      students::grades::loadGradeRow(db, (*r)[0].trimmed(), (*r)[1].trimmed(), (*r)[2].toInt(), (*r)[3].toInt());
  // The row's course taken as one of a campus that receives changes, so that the queue row is
  // written too (only the queue entry reads it; the row is found by its key).
  loaded.insert("HST_CURSO", "54" + loaded.value("HST_CURSO").trimmed().mid(2));
  std::vector<double> runs;
  for (int i = 0; i < 7; ++i) {
    db::Transaction tx(db);  // the save joins it and is rolled back with it
    QElapsedTimer t;
    t.start();
    students::grades::saveGradeRow(db, session, loaded,
                                   {{"HST_CONCEITO", i % 2 ? "B" : "D"}, {"HST_TIPOSIT", "MAT"}, {"HST_FALTAS", 2},
                                    {"HST_NOTA", db::Decimal(i % 2 ? 850 : 450, 2)}});
    runs.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(runs.begin(), runs.end());
  out << "grade_save_row: " << runs[runs.size() / 2] << " ms\n";
}
