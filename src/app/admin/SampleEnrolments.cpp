// The sample's enrolments of the latest offered term: every regular student in course (ING or
// MAT) is enrolled ("MAT", no grade yet, as the core writes them) in the offered disciplines of
// the class that the core left out, every regular student enrolled in that term holds the term's "MAT"/"CRD" occurrence (unless a "MAT"
// occurrence of that term is already there, as thesis preparation), and the disciplines whose
// sequence is a multiple of three already have their grades: concepts of CURSO_CONCEITO, "A" to
// "C" passed ("APR"), "D" failed ("REP").
#include "app/admin/SampleParts.h"

#include "db/Query.h"

#include <QDate>

namespace admin::sample {

QString writeEnrolmentExtras(db::Database& db) {
  const auto latest = db::Query(db, "select first 1 lsto_ano, lsto_semestre from lista_oferta where lsto_ofertada = 'S' "
                                    "order by lsto_ano desc, lsto_semestre desc").first();
  if (!latest) return {};
  const int ano = (*latest)[0].toInt(), sem = (*latest)[1].toInt();
  const QDate start(ano, sem == 1 ? 3 : 8, 1);

  // Offered disciplines of the student's class and area that the student does not hold yet.
  db::Query enrol(db,
                  "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, hst_ch, "
                  "hst_dtcad, hst_tiposit, hst_conceito, hst_areac, hst_turma, hst_internet) "
                  "select acd_rga, lsto_disc, lsto_ano, lsto_semestre, lsto_curso, lsto_turano, lsto_tursem, "
                  "max(disc_ch), :d, 'MAT', ' ', min(est_areac), min(lsto_turma), 'N' "
                  "from academic, lista_oferta, est_disc, disciplina "
                  "where lsto_curso = acd_curso and lsto_turano = acd_anoturma and lsto_tursem = acd_semturma "
                  "and lsto_ano = :ano and lsto_semestre = :sem and lsto_ofertada = 'S' "
                  "and est_curso = lsto_curso and est_disc = lsto_disc and (est_areac = '00' or est_areac = acd_areac) "
                  "and disc_cod = lsto_disc and acd_especial = 'R' and acd_tipocor in ('ING', 'MAT') "
                  "and not exists (select 1 from hist h where h.hst_rga = acd_rga and h.hst_disc = lsto_disc) "
                  "group by acd_rga, lsto_disc, lsto_ano, lsto_semestre, lsto_curso, lsto_turano, lsto_tursem");
  const int added = enrol.bind("d", start).bind("ano", ano).bind("sem", sem).exec();

  // The term's occurrence of every student enrolled in it, after the student's last one.
  // (Driven from the term's enrolments, which an index finds at once.)
  db::Query missing(db, "select acd_rga, (select max(ocor_seq) from ocorrenc where ocor_rga = acd_rga) from "
                        "(select distinct hst_rga from hist where hst_ano = :ano and hst_sem = :sem) t "
                        "join academic on acd_rga = t.hst_rga where acd_especial = 'R' and acd_tipocor in ('ING', 'MAT') "
                        "and not exists (select 1 from ocorrenc where ocor_rga = acd_rga and ocor_tipsit = 'MAT' "
                        "and ocor_ano = :ano and ocor_sem = :sem) order by acd_rga");
  missing.bind("ano", ano).bind("sem", sem);
  std::vector<std::pair<QString, int>> students;
  for (const db::Row& r : missing) students.push_back({r[0].trimmed(), r[1].toInt() + 1});
  db::Query occurrence(db, "insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data, ocor_ano, "
                           "ocor_sem) values (:rga, :seq, 'MAT', 'CRD', :d, :ano, :sem)");
  db::Query mirror(db, "update academic set acd_tipocor = 'MAT', acd_ocor = 'CRD', acd_seqocor = :seq "
                       "where acd_rga = :rga");
  for (const auto& [rga, seq] : students) {
    occurrence.bind("rga", rga).bind("seq", seq).bind("d", start).bind("ano", ano).bind("sem", sem).exec();
    mirror.bind("seq", seq).bind("rga", rga).exec();
  }

  // Grades of a third of the disciplines.
  db::Query grade(db, "update hist set hst_conceito = case mod(cast(substring(hst_rga from 14 for 3) as integer), 7) "
                        "when 0 then 'D' when 1 then 'C' when 2 then 'B' when 3 then 'B' else 'A' end, hst_faltas = 0 "
                        "where hst_ano = :ano and hst_sem = :sem and hst_tiposit = 'MAT' "
                        "and mod(cast(substring(hst_disc from 9 for 3) as integer), 3) = 0");
  const int graded = grade.bind("ano", ano).bind("sem", sem).exec();
  db::Query result(db, "update hist set hst_tiposit = iif(hst_conceito = 'D', 'REP', 'APR'), "
                       "hst_nota = case hst_conceito when 'A' then 9.5 when 'B' then 8.5 when 'C' then 7.5 else 5 end "
                       "where hst_ano = :ano and hst_sem = :sem and hst_tiposit = 'MAT' and hst_conceito <> ' '");
  result.bind("ano", ano).bind("sem", sem).exec();

  return QStringLiteral("Matrículas de %1/%2: %3 novas, %4 ocorrências de matrícula, %5 com conceito")
      .arg(ano).arg(sem).arg(added).arg(students.size()).arg(graded);
}

}  // namespace admin::sample
