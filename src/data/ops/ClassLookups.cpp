/*
 * Read-only lookups for a course's intake classes. Each builds one query from the course, year and
 * semester (plus optional filters), binds them by name and returns the rows in a fixed order
 * through rowsOf. BuscaAreasTurma chains two queries: it relies on the order of the areas query to
 * pick the last area, then calls BuscaLinhas for that area's research lines. FimPrestacaoContas
 * reads only the first row of a descending order instead of returning rows.
 */
#include "data/ops/ClassLookups.h"

#include "data/ops/Rows.h"

namespace data::ops {

std::vector<db::Row> BuscaCoordenadores(db::Database& db, const QString& curso, int ano, int sem,
                                        ModoCoordenadores modo) {
  // Cadastro adds curso as an inner join on cur_cod, so a coordinator whose course row is missing
  // appears in Consulta mode but not in Cadastro.
  const QString select = modo == ModoCoordenadores::Consulta
                             ? "select coordenador.*, doc_nome from coordenador, docente where cord_cpf = doc_cpf"
                             : "select coordenador.*, doc_nome, cur_nome from curso, coordenador, docente "
                               "where cur_cod = cord_curso and cord_cpf = doc_cpf";
  db::Query q(db, select + " and cord_curso = :curso and cord_turano = :ano and cord_tursem = :sem"
                           " order by cord_cod");
  q.bind("curso", curso).bind("ano", ano).bind("sem", sem);
  return rowsOf(q);
}

std::vector<db::Row> BuscaLinhas(db::Database& db, const QString& curso, const QString& area) {
  db::Query q(db,
              "select curso_areac.*, curso_pesquisa.* from curso_areac, curso_pesquisa "
              "where cra_curso = crp_curso and cra_areac = crp_areac "
              "and cra_curso = :curso and cra_areac = :area order by crp_pesquisa");
  q.bind("curso", curso).bind("area", area);
  return rowsOf(q);
}

AreasTurma BuscaAreasTurma(db::Database& db, const QString& curso, int ano, int sem, bool todasAsTurmas) {
  QString sql = "select distinct areacest.*, curso_areac.* from areacest, curso_areac "
                "where cra_curso = ace_curso and cra_areac = ace_areac and ace_curso = :curso";
  // Without this filter the areas of every year and semester of the course come back; "distinct"
  // drops identical rows.
  if (!todasAsTurmas) sql += " and ace_ano = :ano and ace_sem = :sem";
  // A fixed order, so that "the last area" means the same row every time.
  db::Query q(db, sql + " order by ace_areac, ace_ano, ace_sem");
  q.bind("curso", curso);
  if (!todasAsTurmas) q.bind("ano", ano).bind("sem", sem);
  AreasTurma out;
  out.areas = rowsOf(q);
  // Because ace_areac leads the order, the last row holds the highest area code, and only that
  // area's lines are fetched. No areas means no second query and an empty linhas.
  if (!out.areas.empty()) out.linhas = BuscaLinhas(db, curso, out.areas.back()["ACE_AREAC"].text());
  return out;
}

std::vector<db::Row> BuscaSituacoesTurma(db::Database& db, const QString& curso, int ano, int sem, int cod) {
  QString sql = "select * from sitturma, sitcur where scur_cod = stur_sit "
                "and stur_curso = :curso and stur_turano = :ano and stur_tursem = :sem";
  // A cod of 0 or below returns every situation of the class.
  if (cod > 0) sql += " and stur_cod = :cod";
  db::Query q(db, sql + " order by stur_cod");
  q.bind("curso", curso).bind("ano", ano).bind("sem", sem);
  if (cod > 0) q.bind("cod", cod);
  return rowsOf(q);
}

std::vector<db::Row> ProfessoresDaOferta(db::Database& db, const GrupoOferta& g) {
  // The intake class is part of the offer's key: without it the professors of the same
  // discipline and group of another class of the course would be mixed in.
  db::Query q(db,
              "select pdsc_ch, pdsc_prof, doc_nome from prof_disc, docente "
              "where pdsc_prof = doc_cpf and pdsc_curso = :curso and pdsc_turano = :turano "
              "and pdsc_tursem = :tursem and pdsc_ano = :ano and pdsc_semestre = :semestre "
              "and pdsc_turma = :turma and pdsc_disc = :disc order by doc_nome");
  q.bind("curso", g.curso).bind("turano", g.turAno).bind("tursem", g.turSem).bind("ano", g.ano)
      .bind("semestre", g.semestre).bind("turma", g.turma).bind("disc", g.disciplina);
  return rowsOf(q);
}

QDate FimPrestacaoContas(db::Database& db, const QString& curso, int ano, int sem, int seq) {
  QString sql = "select pc_dtfim from prestconta where pc_curso = :curso and pc_anoturma = :ano "
                "and pc_semturma = :sem";
  if (seq > 0) sql += " and pc_seq = :seq";
  // The last period is the one with the highest number.
  db::Query q(db, sql + " order by pc_seq desc");
  q.bind("curso", curso).bind("ano", ano).bind("sem", sem);
  if (seq > 0) q.bind("seq", seq);
  const auto row = q.first();
  return row ? (*row)["PC_DTFIM"].date() : QDate();
}

}  // namespace data::ops
