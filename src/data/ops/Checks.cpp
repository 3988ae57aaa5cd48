/*
 * Read-only checks that screens run before a write. The Busca functions build one query, append a
 * filter only for each argument that is set, bind those same names under the same conditions, and
 * return every row through rowsOf. The Verifica functions and the yes/no functions reduce such a
 * query to a refusal text or a flag. Existence tests fetch at most one row ("first 1") and look
 * only at whether a first row came back.
 */
#include "data/ops/Checks.h"

#include "data/ops/Rows.h"

namespace data::ops {

namespace {
// True when the query yields at least one row; it runs the query through first() and reads nothing
// more.
bool exists(db::Query& q) { return q.first().has_value(); }

// Shared by AlunosNaEstrutura and AlunosNaTurma, which differ only in the pair of academic columns
// that hold the year and semester. Those column names are spliced into the SQL text, so callers
// pass literal names, while the values go through binds. An empty ocor leaves the situation
// unfiltered.
bool studentsIn(db::Database& db, const QString& yearColumn, const QString& semColumn, const QString& curso,
                int ano, int sem, const QString& ocor) {
  QString sql = "select first 1 acd_rga from academic where acd_curso = :curso and " + yearColumn +
                " = :ano and " + semColumn + " = :sem";
  // The clause and its bind are added under the same condition, so every placeholder in the text
  // gets a value.
  if (!ocor.isEmpty()) sql += " and acd_ocor = :tipo";
  db::Query q(db, sql);
  q.bind("curso", curso).bind("ano", ano).bind("sem", sem);
  if (!ocor.isEmpty()) q.bind("tipo", ocor);
  return exists(q);
}
}  // namespace

std::vector<db::Row> BuscaOcorrencias(db::Database& db, const QString& rga, const QString& sit,
                                      const QString& tipsit, int ano, int sem) {
  db::Query q(db, "select ocorrenc.* from ocorrenc where ocor_rga = :rga and ocor_sit = :sit "
                  "and ocor_tipsit = :tipsit and ocor_ano = :ano and ocor_sem = :sem order by ocor_seq");
  q.bind("rga", rga).bind("sit", sit).bind("tipsit", tipsit).bind("ano", ano).bind("sem", sem);
  return rowsOf(q);
}

QString VerificaOcorrencia(db::Database& db, const QString& rga, const QString& sit, const QString& tipsit,
                           int ano, int sem) {
  // Any returned occurrence counts as a refusal, whatever its number; no rows gives an empty text,
  // meaning allowed.
  return BuscaOcorrencias(db, rga, sit, tipsit, ano, sem).empty() ? QString() : "Aluno já está com essa situação!";
}

QString PodeRemoverDiscEstrutura(db::Database& db, const QString& curso, const QString& disciplina,
                                 const QString& area) {
  db::Query enrolled(db, "select first 1 hst_disc from hist "
                         "where hst_curso = :curso and hst_disc = :disc and hst_areac = :area");
  enrolled.bind("curso", curso).bind("disc", disciplina).bind("area", area);
  // Enrolment under this area is checked first and refuses outright, whatever the other areas or
  // the offer lists hold.
  if (exists(enrolled)) return "Disciplina não pode ser removida porque tem aluno matriculado na mesma.";

  db::Query otherArea(db, "select first 1 est_areac from est_disc "
                          "where est_curso = :curso and est_disc = :disc and est_areac <> :area");
  otherArea.bind("curso", curso).bind("disc", disciplina).bind("area", area);
  // When the discipline stays in another area of the course, the offer list is not consulted, so
  // removal is allowed even while it is offered. Example: a discipline in areas 01 and 02, with no
  // enrolment under 01, may leave 01.
  if (exists(otherArea)) return {};
  db::Query offered(db, "select first 1 lsto_disc from lista_oferta where lsto_curso = :curso and lsto_disc = :disc");
  offered.bind("curso", curso).bind("disc", disciplina);
  // The offer list is matched by course and discipline only, not by area.
  if (exists(offered)) return "Disciplina não pode ser removida porque está na lista de Oferta.";
  return {};
}

std::vector<db::Row> BuscaLiberacaoCurso(db::Database& db, const QString& curso, int ano, int sem,
                                         const QString& liberado) {
  // Year and semester filter only together. Example: ano 0 with sem 2 drops both, and every intake
  // class of the course is listed.
  const bool period = ano > 0 && sem > 0;
  QString sql = "select * from liberacurso where libc_curso = :curso";
  if (period) sql += " and libc_turano = :ano and libc_tursem = :sem";
  if (!liberado.isEmpty()) sql += " and libc_liberado = :lib";
  db::Query q(db, sql + " order by libc_curso, libc_turano, libc_tursem");
  q.bind("curso", curso);
  if (period) q.bind("ano", ano).bind("sem", sem);
  if (!liberado.isEmpty()) q.bind("lib", liberado);
  return rowsOf(q);
}

QString VerificaLiberacaoCurso(db::Database& db, const QString& curso, int ano, int sem, const QString& liberado) {
  // Any flag other than "S" returns empty without querying. With "S", the query also filters on
  // the flag, so only released rows can refuse.
  if (liberado != "S" || BuscaLiberacaoCurso(db, curso, ano, sem, liberado).empty()) return {};
  return "Turma Liberada na Internet para Inscrição On-line";
}

std::vector<db::Row> BuscaLiberacaoOferta(db::Database& db, const QString& curso, int turAno, int turSem, int ano,
                                          int sem, const QString& liberado) {
  // Unlike BuscaLiberacaoCurso, each of the four numbers filters on its own, so turAno alone
  // narrows the rows to one intake year across all of its semesters.
  QString sql = "select * from liberaoferta where libo_curso = :curso";
  if (turAno > 0) sql += " and libo_turano = :turano";
  if (turSem > 0) sql += " and libo_tursem = :tursem";
  if (ano > 0) sql += " and libo_ano = :ano";
  if (sem > 0) sql += " and libo_sem = :sem";
  if (!liberado.isEmpty()) sql += " and libo_liberado = :lib";
  db::Query q(db, sql + " order by libo_curso, libo_turano, libo_tursem");
  q.bind("curso", curso);
  if (turAno > 0) q.bind("turano", turAno);
  if (turSem > 0) q.bind("tursem", turSem);
  if (ano > 0) q.bind("ano", ano);
  if (sem > 0) q.bind("sem", sem);
  if (!liberado.isEmpty()) q.bind("lib", liberado);
  return rowsOf(q);
}

QString VerificaLiberacaoOferta(db::Database& db, const QString& curso, int turAno, int turSem, int ano, int sem,
                                const QString& liberado) {
  if (liberado != "S" || BuscaLiberacaoOferta(db, curso, turAno, turSem, ano, sem, liberado).empty()) return {};
  return "Não é possível fazer matrícula pelo ZEPO!\nEssa turma está com matrícula liberada na Internet!";
}

bool TemMatricula(db::Database& db, const QString& rga, const QString& sit) {
  db::Query q(db, "select first 1 hst_rga from hist where hst_rga = :rga and hst_tiposit = :sit");
  q.bind("rga", rga).bind("sit", sit);
  return exists(q);
}

bool MatriculadoNoPeriodo(db::Database& db, const QString& curso, const QString& rga, int ano, int sem) {
  db::Query q(db, "select first 1 hst_disc from hist "
                  "where hst_curso = :curso and hst_rga = :rga and hst_ano = :ano and hst_sem = :sem");
  q.bind("curso", curso).bind("rga", rga).bind("ano", ano).bind("sem", sem);
  return exists(q);
}

bool DiscOfertada(db::Database& db, const QString& curso, int ano, int semestre) {
  db::Query q(db, "select first 1 lsto_curso from lista_oferta "
                  "where lsto_curso = :curso and lsto_ano = :ano and lsto_semestre = :semestre");
  q.bind("curso", curso).bind("ano", ano).bind("semestre", semestre);
  return exists(q);
}

bool AlunosNaEstrutura(db::Database& db, const QString& curso, int anoIni, int semIni, const QString& ocor) {
  // Reads the acd_anoconc and acd_semconc pair of academic.
  return studentsIn(db, "acd_anoconc", "acd_semconc", curso, anoIni, semIni, ocor);
}

bool AlunosNaTurma(db::Database& db, const QString& curso, int ano, int sem, const QString& ocor) {
  // Reads the acd_anoturma and acd_semturma pair of academic.
  return studentsIn(db, "acd_anoturma", "acd_semturma", curso, ano, sem, ocor);
}

}  // namespace data::ops
