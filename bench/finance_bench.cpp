// Finance benchmarks over a sample database, all inside one transaction that is rolled back:
//   tuition_pay_200        one month paid for 200 students in one payment run
//   overdue_report_300x36  MENSAL_NAO_PAGA for a class of 300 students x 36 instalments, all rows read
//   prestarconta_20000     the period figures of a class with 20 000 finance rows
#include "subsystem_bench.h"
#include "bench_support.h"

#include "data/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "finance/accounts/AccountsRules.h"
#include "finance/tuition/TuitionRules.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace {
// Nanoseconds give fractional milliseconds: 1 500 000 ns gives 1.5 ms.
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// Sorts a copy and takes the middle element: for five runs, index 2 of the sorted copy.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A paid class of its own (year 2099) on the sample's first specialisation course, with `n` students.
finance::ClassKey makeClass(db::Database& db, int sem, int students, int instalments) {
  // Takes the lowest-coded course of level '1'; if there is none, the exception leaves the whole
  // benchmark.
  const auto course = db::Query(db, "select first 1 cur_cod, cur_cent from curso where cur_nivel = '1' order by cur_cod").first();
  if (!course) throw std::runtime_error("no specialisation course in the database");
  const finance::ClassKey k{(*course)[0].trimmed(), 2099, sem};
  // Year 2099 keeps these classes apart from the sample's own; the price, interest, formula and
  // start date are fixed for every class made here.
  db::Query(db, "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_qtdeparcela, tur_vrparcela, tur_juro, "
                "tur_formula, tur_dtinipag, tur_pago) values (:c, 2099, :s, :q, 350.00, 2.00, 2, '2096-03-10', 'S')")
      .bind("c", k.curso).bind("s", sem).bind("q", instalments).exec();
  db::Query acd(db, "insert into academic (acd_rga, acd_nome, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma, "
                    "acd_especial) values (:r, :n, :cent, '1', :c, 2099, :s, 'N')");
  // The RGA is "2099", then the semester, then the index padded to six digits: semester 1 and
  // index 7 give "20991000007". The semester digit keeps the three classes' RGAs distinct.
  for (int i = 0; i < students; ++i)
    acd.bind("r", QStringLiteral("2099%1%2").arg(sem).arg(i, 6, 10, QChar('0')))
        .bind("n", QStringLiteral("ALUNO DE TESTE %1").arg(i, 4, 10, QChar('0')))
        .bind("cent", (*course)[1].trimmed()).bind("c", k.curso).bind("s", sem).exec();
  return k;
}
}  // namespace

void runFinanceBenchmarks(const QString& database, std::ostream& out) {
  db::Database db;
  attachBenchDatabase(db, database);
  const data::Session session = benchSession("BENCH", 0);

  db::Transaction tx(db);  // never committed: the database stays as found

  {
    const finance::ClassKey k = makeClass(db, 1, 200, 12);
    finance::PaymentRun run{k, QDate(2096, 6, 20), 2096, 3, 10, {}};
    // Year 2099 and semester 1 match the class made just above, so the run gets the students
    // inserted for it.
    db::Query q(db, "select acd_rga from academic where acd_curso = :c and acd_anoturma = 2099 and acd_semturma = 1");
    q.bind("c", k.curso);
    for (const db::Row& r : q) run.rgas << r[0].trimmed();
    QElapsedTimer t;
    t.start();
    const finance::PaymentResult r = finance::payTuition(db, session, run);
    out << "tuition_pay_200: " << qRound(ms(t)) << " ms (" << r.paid << " paid)\n";
  }
  {
    const finance::ClassKey k = makeClass(db, 2, 300, 36);
    std::vector<double> runs;
    int rows = 0;
    // Three runs; the median is the middle one once they are sorted.
    for (int i = 0; i < 3; ++i) {
      QElapsedTimer t;
      t.start();
      // Every row is read, since the time to the first row alone would understate a report that is
      // read in full.
      db::Query q(db, "select * from mensal_nao_paga(:c, 2099, 2, '2099-06-30')");
      q.bind("c", k.curso);
      rows = 0;
      while (q.next()) ++rows;
      runs.push_back(ms(t));
    }
    out << "overdue_report_300x36: " << qRound(median(runs)) << " ms (" << rows << " rows)\n";
  }
  {
    // This class has no students; its 20 000 finance rows (15 000 income and expense rows and 5
    // 000 fee rows) are inserted directly.
    const finance::ClassKey k = makeClass(db, 3, 0, 12);
    // Any professor, discipline and expense element will do; when one is missing, a null string is
    // bound in its place.
    const auto prof = db::Query(db, "select first 1 doc_cpf from docente").first();
    const auto disc = db::Query(db, "select first 1 disc_cod from disciplina").first();
    const auto elem = db::Query(db, "select first 1 elem_cod from elemdesp").first();
    db::Query rd(db, "insert into rec_des (rd_curso, rd_anoturma, rd_semturma, rd_seq, rd_data, rd_tipoelem, rd_qtde, "
                     "rd_valor, rd_obs, rd_especificacao, rd_tipo) values (:c, 2099, 3, :seq, :d, :e, 1.5, 33.33, 'X', 'Y', :t)");
    // Dates cycle through 1000 days from 1 January 2096 (i = 1000 falls back on that day). Every
    // third row is "R" and the rest "D": i = 3 gives "R".
    for (int i = 1; i <= 15000; ++i)
      rd.bind("c", k.curso).bind("seq", i).bind("d", QDateTime(QDate(2096, 1, 1).addDays(i % 1000), QTime(0, 0)))
          .bind("e", elem ? (*elem)[0].trimmed() : QString()).bind("t", i % 3 ? "D" : "R").exec();
    db::Query pl(db, "insert into prolabore (prol_curso, prol_turano, prol_tursem, prol_cpf, prol_seq, prol_disc, prol_ch, "
                     "prol_vrch, prol_data, prol_prevdesp) values (:c, 2099, 3, :cpf, :seq, :d, 3, 90.5, :dt, :t)");
    // Odd sequences are "D" and even ones "P".
    for (int i = 1; i <= 5000; ++i)
      pl.bind("c", k.curso).bind("cpf", prof ? (*prof)[0].trimmed() : QString()).bind("seq", i)
          .bind("d", disc ? (*disc)[0].trimmed() : QString())
          .bind("dt", QDateTime(QDate(2096, 1, 1).addDays(i % 1000), QTime(0, 0))).bind("t", i % 2 ? "D" : "P").exec();
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
      QElapsedTimer t;
      t.start();
      // The result is discarded; only the time over the period from 1 June 2096 to 31 December
      // 2097 counts.
      finance::prestarconta(db, k, QDate(2096, 6, 1), QDate(2097, 12, 31));
      runs.push_back(ms(t));
    }
    out << "prestarconta_20000: " << qRound(median(runs)) << " ms\n";
  }
  // Rolling back removes all three classes with their students and finance rows.
  tx.rollback();
}
