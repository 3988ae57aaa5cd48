// Bulk corrections over a scale-1 sample: forty students of one intake class renumbered into
// another class of their course, with their occurrences, change log and queue rows, in one run
// (rolled back: the database stays as found).
#include "subsystem_bench.h"
#include "bench_support.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "students/corrections/CorrectionRules.h"

#include <QElapsedTimer>

void runCorrectionBenchmarks(const QString& database, std::ostream& out) {
  db::Database db;
  attachBenchDatabase(db, database);
  const data::Session session = benchSession("BENCH", 0);

  // The intake class with the most students; within the rolled-back run its first forty by name
  // are put back at their admission, with no enrolment holding them, as the correction finds
  // them, and moved to a new class of the course (the correction moves only students of the
  // course and class it is given).
  db::Query pick(db, "select first 1 acd_curso, acd_anoturma, acd_semturma from academic "
                     "group by 1, 2, 3 order by count(*) desc");
  const auto cls = pick.first();
  if (!cls) {
    out << "rga_correction_40: skipped (no class)\n";
    return;
  }
  students::corrections::RgaCorrection c;
  c.curso = (*cls)[0].trimmed();
  c.ano = (*cls)[1].toInt();
  c.sem = (*cls)[2].toInt();
  c.novoAno = 2039;
  c.novoSem = 1;

  db::Transaction tx(db);  // never committed
  db::Query(db, "insert into turma_curso (tur_curso, tur_ano, tur_sem) values (:c, :a, :s)")
      .bind("c", c.curso).bind("a", c.novoAno).bind("s", c.novoSem).exec();
  db::Query students(db, "select first 40 acd_rga from academic where acd_curso = :c and acd_anoturma = :a "
                         "and acd_semturma = :s order by acd_nome");
  students.bind("c", c.curso).bind("a", c.ano).bind("s", c.sem);
  for (const db::Row& r : students) c.rgas << r[0].trimmed();
  for (const QString& rga : c.rgas) {
    db::Query(db, "delete from hist where hst_rga = :r").bind("r", rga).exec();
    db::Query(db, "update academic set acd_tipocor = 'ING' where acd_rga = :r").bind("r", rga).exec();
  }

  QElapsedTimer t;
  t.start();
  const auto moved = students::corrections::correctRgas(db, session, c);
  const double elapsed = double(t.nsecsElapsed()) / 1e6;
  out << "rga_correction_" << moved.size() << ": " << elapsed << " ms\n";
  tx.rollback();
}
