// The waiver offer lists ("Aproveitamento/Dispensa") of a few intake classes and the waivers and
// credit transfers recorded against them for some of their enrolled students.
#include "app/admin/SampleParts.h"

#include "db/Query.h"

#include <QDate>

namespace admin::sample {

// Picks up to six students and, for each, adds an offer-list row and one history row for the
// chosen discipline. Returns a count of the history rows written, or an empty string when there
// are none.
QString writeWaiverExtras(db::Database& db) {
  // The first enrolled student of each of the first intake classes, in code order, with a
  // discipline of the course's structure the student never took.
  db::Query pick(db,
                 "select acd_rga, acd_curso, acd_anoturma, acd_semturma, "
                 "(select first 1 est_disc from est_disc where est_curso = acd_curso and not exists "
                 "(select 1 from hist where hst_rga = acd_rga and hst_disc = est_disc) order by est_disc) "
                 "from academic where acd_tipocor = 'MAT' and acd_rga = (select min(a2.acd_rga) from academic a2 "
                 "where a2.acd_curso = academic.acd_curso and a2.acd_anoturma = academic.acd_anoturma "
                 "and a2.acd_semturma = academic.acd_semturma and a2.acd_tipocor = 'MAT') "
                 "order by acd_curso, acd_anoturma, acd_semturma");
  // ano and sem are the student's intake class (acd_anoturma, acd_semturma). They serve as both
  // the class and the term of the offer and the history row.
  struct Pick {
    QString rga, curso, disc;
    int ano, sem;
  };
  std::vector<Pick> picks;
  for (const db::Row& r : pick) {
    // A null discipline means every discipline of the course's structure is already in the
    // student's history, or the structure is empty, so the student is skipped.
    if (r[4].isNull()) continue;
    picks.push_back({r[0].trimmed(), r[1].trimmed(), r[4].trimmed(), r[2].toInt(), r[3].toInt()});
    if (picks.size() == 6) break;
  }
  // The :a and :s names appear twice, so the class year and term also fill lsto_ano and
  // lsto_semestre.
  db::Query list(db, "update or insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, "
                     "lsto_disc, lsto_turma, lsto_seq, lsto_instituicao, lsto_prateorica, lsto_cntinternet, lsto_qtde, "
                     "lsto_ofertada) values (:c, :a, :s, :a, :s, :d, 'AP', 1, '01', 'T', 'N', 0, 'N')");
  // The select joins disciplina to take the hours. If the discipline has no disciplina row,
  // nothing is inserted and exec adds 0 to the count.
  db::Query hist(db, "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, hst_ch, "
                     "hst_faltas, hst_obs, hst_dtcad, hst_tiposit, hst_conceito, hst_areac, hst_turma, hst_internet, "
                     "hst_instituicao, hst_inst_curso) select :r, est_disc, :a, :s, est_curso, :a, :s, disc_ch, 0, :obs, "
                     ":dt, :sit, :conc, est_areac, 'AP', 'N', :inst, :icur from est_disc, disciplina "
                     "where est_disc = disc_cod and est_curso = :c and est_disc = :d rows 1");
  int written = 0;
  for (size_t i = 0; i < picks.size(); ++i) {
    const Pick& p = picks[i];
    // Alternates by position: picks 0, 2 and 4 become waivers (DSP, grade B) and picks 1, 3 and 5
    // become credit transfers (APC, grade A). Six picks give three of each.
    const bool credit = i % 2 == 1;
    list.bind("c", p.curso).bind("a", p.ano).bind("s", p.sem).bind("d", p.disc).exec();
    hist.bind("r", p.rga).bind("d", p.disc).bind("c", p.curso).bind("a", p.ano).bind("s", p.sem);
    hist.bind("obs", credit ? "Créditos cursados em outro programa" : "Dispensa aprovada pelo colegiado");
    // The record date is 20 March for a first-term class, otherwise 20 August. For example, class
    // 2020/2 gives 2020-08-20 00:00.
    hist.bind("dt", QDateTime(QDate(p.ano, p.sem == 1 ? 3 : 8, 20), QTime(0, 0)));
    hist.bind("sit", credit ? "APC" : "DSP").bind("conc", credit ? "A" : "B");
    hist.bind("inst", credit ? "Universidade Federal de Goiás" : "Universidade Federal de Mato Grosso do Sul");
    hist.bind("icur", credit ? "Mestrado em Ciências" : "Especialização em Gestão");
    // exec returns the rows inserted, so written counts real history rows rather than loop passes.
    written += hist.exec();
  }
  return written ? QStringLiteral("%1 dispensas e aproveitamentos em listas de aproveitamento").arg(written) : QString();
}

}  // namespace admin::sample
