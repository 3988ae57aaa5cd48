// Enrolment over a scale-1 sample: 40 students of one course enrolled in 10 disciplines offered to
// their course in a term nobody has used yet, in one run with its change-log, queue and occurrence
// rows (400 pairs); everything is rolled back.
#include "subsystem_bench.h"
#include "bench_support.h"

#include "db/Query.h"
#include "db/Transaction.h"
#include "students/enrolment/EnrolmentStore.h"

#include <QElapsedTimer>

void runEnrolmentBenchmarks(const QString& database, std::ostream& out) {
  db::Database db;
  attachBenchDatabase(db, database);
  const data::Session session =
      benchSession(db::Query(db, "select first 1 user_login from usuario order by user_login").scalar().trimmed(), 2);
  // The course with the most disciplines in its structure, and its latest intake class.
  const auto course = db::Query(db, "select first 1 est_curso from est_disc group by est_curso "
                                    "order by count(distinct est_disc) desc, est_curso").first();
  if (!course) return;
  students::enrolment::Generation g;
  g.curso = (*course)[0].trimmed();
  g.area = "00";
  const auto cls = db::Query(db, "select first 1 tur_ano, tur_sem from turma_curso where tur_curso = :c "
                                 "order by tur_ano desc, tur_sem desc").bind("c", g.curso).first();
  if (!cls) return;
  g.turAno = (*cls)[0].toInt();
  g.turSem = (*cls)[1].toInt();
  g.ano = 2031;
  g.sem = 1;

  db::Transaction tx(db);  // rolled back when it ends
  db::Query discs(db, "select first 10 distinct est_disc, disc_nome, disc_ch from est_disc, disciplina "
                      "where est_disc = disc_cod and est_curso = :c order by est_disc");
  discs.bind("c", g.curso);
  db::Query offer(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, "
                      "lsto_disc, lsto_turma, lsto_ofertada) values (:c, :ta, :ts, 2031, 1, :d, 'T1', 'S')");
  std::vector<students::enrolment::Offer> offers;
  for (const db::Row& r : discs) offers.push_back({r[0].trimmed(), "T1", r[1].trimmed(), r[2].toInt()});
  for (const auto& o : offers) offer.bind("c", g.curso).bind("ta", g.turAno).bind("ts", g.turSem).bind("d", o.disc).exec();
  g.offers = offers;
  db::Query students(db, "select first 40 acd_rga, acd_nome from academic where acd_curso = :c and acd_especial = 'R' "
                         "and acd_tipocor in ('ING', 'MAT') order by acd_rga");
  students.bind("c", g.curso);
  for (const db::Row& r : students) g.students.push_back({r[0].trimmed(), r[1].trimmed()});

  QElapsedTimer t;
  t.start();
  const auto result = students::enrolment::generate(db, session, g);
  const qint64 elapsed = t.elapsed();
  out << "enrolment_generate_" << g.students.size() * g.offers.size() << ": " << elapsed << " ms ("
      << result.written << " written, " << result.refused.size() << " refused)\n";
}
