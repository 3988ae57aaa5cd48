/*
 * Plain lookups in the reference tables. Only NomeUnidade depends on the session, through its user
 * level. Each query adds an optional filter and binds its parameter only when that filter was
 * added.
 */
#include "data/ops/ReferenceLookups.h"

#include "data/ops/Rows.h"

namespace data::ops {

bool professorExists(db::Database& db, const QString& cpf) {
  return db::Query(db, "select doc_cpf from docente where doc_cpf = :c").bind("c", cpf.trimmed()).first().has_value();
}

QString professorName(db::Database& db, const QString& cpf) {
  return db::Query(db, "select doc_nome from docente where doc_cpf = :c").bind("c", cpf.trimmed()).scalar().trimmed();
}

std::vector<db::Row> BuscaSituacoesDisc(db::Database& db, const QString& tipo, Comparacao comparacao) {
  QString sql = "select * from sitdisc";
  // With an empty tipo, comparacao is ignored and every situation is returned.
  if (!tipo.isEmpty()) sql += comparacao == Comparacao::Igual ? " where sdsc_tipo = :tipo" : " where sdsc_tipo <> :tipo";
  db::Query q(db, sql + " order by sdsc_descricao");
  if (!tipo.isEmpty()) q.bind("tipo", tipo);
  return rowsOf(q);
}

std::vector<db::Row> BuscaFaculdade(db::Database& db, const QString& depto) {
  QString sql = "select distinct cent_sigla, dep_cod, dep_sigla, dep_nome, dep_cent, dep_diretor, dep_funcao "
                "from centro, depto where cent_cod = dep_cent";
  if (!depto.isEmpty()) sql += " and dep_cod = :cod";
  db::Query q(db, sql);
  if (!depto.isEmpty()) q.bind("cod", depto);
  return rowsOf(q);
}

bool BuscaArea(db::Database& db, const QString& codigo) {
  // Splits the code into 2-character parts. "100100007" gives great area "10", area "01", sub-area
  // "00" and speciality "00", so the sub-area branch below looks for rows under 10/01 whose
  // sub-area is not "00".
  const QString garea = codigo.mid(0, 2), area = codigo.mid(2, 2), sarea = codigo.mid(4, 2),
                lpesq = codigo.mid(6, 2);
  QString sql = "select first 1 area_cod from area where area_garea = :garea";
  if (area == "00") sql += " and area_area <> '00'";
  else if (sarea == "00") sql += " and area_area = :area and area_sarea <> '00'";
  else if (lpesq == "00") sql += " and area_area = :area and area_sarea = :sarea and area_lpesq <> '00'";
  else return false;  // a speciality is a leaf
  db::Query q(db, sql);
  q.bind("garea", garea);
  // The binds follow the branches above: area is bound whenever the node is below a great area,
  // and sarea only when the node is a sub-area.
  if (area != "00") q.bind("area", area);
  if (area != "00" && sarea != "00") q.bind("sarea", sarea);
  return q.first().has_value();
}

QString NomeUnidade(db::Database& db, const Session& session, const QString& depto) {
  switch (session.nivelUsuario) {
    case 0: return "Administrador do Sistema";
    case 1: return "Coordenadoria de Pós Graduação - Administrador";
    case 2: return "Coordenadoria de Pós Graduação - TEV";
    default: break;
  }
  db::Query q(db, "select dep_nome, dep_sigla, cent_nome, cent_sigla from centro, depto "
                  "where cent_cod = dep_cent and dep_cod = :depto");
  q.bind("depto", depto);
  const auto row = q.first();
  if (!row) return {};
  // Level 3 shows the centre; every level above 3 shows the department's name and abbreviation.
  if (session.nivelUsuario == 3) return (*row)["CENT_NOME"].trimmed() + " - Secretaria";
  return (*row)["DEP_NOME"].trimmed() + " - " + (*row)["DEP_SIGLA"].trimmed();
}

}  // namespace data::ops
