// Works and record adjustments in the sample institution. The core already gives every concluded
// student of a course with a final work a work, a board (supervisor first) and a grade; this part
// adds a master's dissertation written by two current students with a board of three, and one
// person who studied as a special student in an earlier class and was later admitted as a regular
// one (two student rows with the same CPF, the regular row missing part of the personal data), so
// that the adjustments screen has something to carry over. The dissertation's rows are a work and
// its board: the summary's counts of students and enrolments stay the core's.
#include "app/admin/SampleParts.h"

#include "db/Query.h"

#include <QDate>
#include <vector>

namespace admin::sample {

namespace {
QString text(db::Database& db, const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
  db::Query q(db, sql);
  for (const auto& [k, v] : values) q.bind(k, v);
  return q.scalar().trimmed();
}

// A dissertation of two students of the first master's class with two students still without a
// work, supervised by a professor of the course's boards; returns false when the sample has none.
bool twoStudentWork(db::Database& db) {
  db::Query cls(db, "select first 1 tur_curso, tur_ano, tur_sem from turma_curso, curso where cur_cod = tur_curso "
                    "and cur_nivel = '2' and (select count(*) from academic where acd_curso = tur_curso and acd_ano = tur_ano "
                    "and acd_sem = tur_sem and acd_especial = 'R' and acd_tipocor <> 'EXC' and not exists "
                    "(select 1 from trab_aluno where tra_rga = acd_rga)) >= 2 order by tur_ano desc, tur_sem desc, tur_curso");
  const auto k = cls.first();
  if (!k) return false;
  const QString curso = (*k)[0].trimmed();
  const int ano = (*k)[1].toInt(), sem = (*k)[2].toInt();
  db::Query st(db, "select first 2 acd_rga from academic where acd_curso = :c and acd_ano = :a and acd_sem = :s "
                   "and acd_especial = 'R' and acd_tipocor <> 'EXC' and not exists (select 1 from trab_aluno where "
                   "tra_rga = acd_rga) order by acd_rga");
  st.bind("c", curso).bind("a", ano).bind("s", sem);
  QStringList rgas;
  for (const db::Row& r : st) rgas << r[0].trimmed();
  db::Query pr(db, "select first 3 doc_cpf from docente where doc_cpf in (select bnc_prof from banca where bnc_curso = :c) "
                   "order by doc_cpf");
  pr.bind("c", curso);
  QStringList profs;
  for (const db::Row& r : pr) profs << r[0].trimmed();
  if (profs.size() < 3) {
    profs.clear();
    db::Query any(db, "select first 3 doc_cpf from docente order by doc_cpf");
    for (const db::Row& r : any) profs << r[0].trimmed();
  }
  const QString area = text(db, "select first 1 trab_area from trabalho where trab_curso = :c and trab_area is not null",
                            {{"c", curso}});
  if (rgas.size() < 2 || profs.size() < 3 || area.isEmpty()) return false;
  const int cod = text(db, "select max(trab_codtrab) from trabalho where trab_curso = :c and trab_anocur = :a and "
                           "trab_semcur = :s",
                       {{"c", curso}, {"a", ano}, {"s", sem}}).toInt() + 1;
  db::Query w(db, "insert into trabalho (trab_curso, trab_anocur, trab_semcur, trab_codtrab, trab_tipo, trab_dtdefesa, "
                  "trab_desc, trab_orientador, trab_area, trab_hora, trab_local, trab_pchave, trab_comissao, trab_resumo) "
                  "values (:c, :a, :s, :t, 'D', :d, :desc, :o, :area, '09:00', 'Sala de Defesas da Pós-Graduação', "
                  ":chave, 'N', :resumo)");
  w.bind("c", curso).bind("a", ano).bind("s", sem).bind("t", cod).bind("d", QDate(ano + 2, sem == 1 ? 3 : 8, 15));
  w.bind("desc", "Dissertação em coautoria: uma avaliação experimental conjunta").bind("o", profs[0]).bind("area", area);
  w.bind("chave", "coautoria; avaliação experimental").bind("resumo", "Resumo da dissertação escrita em coautoria.");
  w.exec();
  db::Query b(db, "insert into banca (bnc_curso, bnc_anocur, bnc_semcur, bnc_codtrab, bnc_prof, bnc_seq) "
                  "values (:c, :a, :s, :t, :p, :q)");
  for (int i = 0; i < 3; ++i) b.bind("c", curso).bind("a", ano).bind("s", sem).bind("t", cod).bind("p", profs[i]).bind("q", i + 1).exec();
  db::Query t(db, "insert into trab_aluno (tra_rga, tra_curso, tra_anocur, tra_semcur, tra_codtrab, tra_conceito) "
                  "values (:r, :c, :a, :s, :t, :g)");
  for (int i = 0; i < 2; ++i)
    t.bind("r", rgas[i]).bind("c", curso).bind("a", ano).bind("s", sem).bind("t", cod).bind("g", i == 0 ? "A" : "B").exec();
  return true;
}

// A current regular student who, before being admitted, studied as a special student in an
// earlier class of the same course: a student of that earlier class (no work, no scholarship)
// becomes that person's special row (same CPF and name, admitted as special, nothing after the
// admission), and the regular row loses part of the personal data. No row is added, so the
// core's counts stay right. Returns the special and the regular RGA.
QStringList specialLaterRegular(db::Database& db) {
  // The first current regular students in RGA order, each tried for an earlier classmate-to-be.
  db::Query rq(db, "select first 50 acd_rga, acd_curso, acd_ano, acd_sem from academic r where acd_especial = 'R' "
                   "and acd_tipocor <> 'EXC' and acd_cpf is not null "
                   "and not exists (select 1 from trab_aluno where tra_rga = r.acd_rga) order by acd_rga");
  std::vector<db::Row> candidates;
  for (const db::Row& r : rq) candidates.push_back(r);
  db::Query sq(db, "select first 1 acd_rga from academic s where acd_curso = :c and acd_especial = 'R' "
                   "and (acd_ano < :a or (acd_ano = :a and acd_sem < :s)) "
                   "and not exists (select 1 from trab_aluno where tra_rga = s.acd_rga) "
                   "and not exists (select 1 from bolsista where bol_rga = s.acd_rga) "
                   "and exists (select 1 from hist where hst_rga = s.acd_rga) order by acd_rga");
  QString special, regular;
  for (const db::Row& r : candidates) {
    sq.bind("c", r[1].trimmed()).bind("a", r[2].toInt()).bind("s", r[3].toInt());
    special = sq.scalar().trimmed();
    if (!special.isEmpty()) {
      regular = r[0].trimmed();
      break;
    }
  }
  if (special.isEmpty()) return {};
  db::Query u(db, "update academic set acd_especial = 'E', "
                  "acd_cpf = (select acd_cpf from academic where acd_rga = :r), "
                  "acd_nome = (select acd_nome from academic where acd_rga = :r), "
                  "acd_sexo = (select acd_sexo from academic where acd_rga = :r), "
                  "acd_tipocor = 'ING', acd_ocor = 'IAE', acd_seqocor = 1, acd_dtconc = null, acd_dtdiploma = null, "
                  "acd_bolsista = 'N' where acd_rga = :s");
  u.bind("r", regular).bind("s", special).exec();
  db::Query(db, "delete from ocorrenc where ocor_rga = :s and ocor_seq > 1").bind("s", special).exec();
  db::Query(db, "update ocorrenc set ocor_tipsit = 'ING', ocor_sit = 'IAE' where ocor_rga = :s and ocor_seq = 1")
      .bind("s", special)
      .exec();
  db::Query(db, "update academic set acd_pai = null, acd_mae = null, acd_dtnasc = null, acd_rgnum = null, "
                "acd_email = null where acd_rga = :r")
      .bind("r", regular)
      .exec();
  return {special, regular};
}
}  // namespace

QString writeThesisExtras(db::Database& db) {
  const bool pair = twoStudentWork(db);
  const QStringList person = specialLaterRegular(db);
  return QStringLiteral("Trabalhos: %1; aluno especial depois regular: %2")
      .arg(pair ? QStringLiteral("uma dissertação com dois alunos e banca de três") : QStringLiteral("nenhum a mais"))
      .arg(person.isEmpty() ? QStringLiteral("nenhum") : person.join(" -> "));
}

}  // namespace admin::sample
