/*
 * Refreshes the local code tables and professor records from the HR database. ImportaDocentesRH
 * stops early when the control date already equals the session date. Otherwise it copies posts and
 * bonds with importCodes, then professors with importProfessors, and writes the control date last.
 * Each import reads all of its source rows first and then writes in its own transaction.
 * importCodes builds its find, update and insert statements from a CodeTable description.
 * importProfessors adds a placeholder code row for any post or bond missing locally before it
 * writes the professor.
 */
#include "data/ops/HrImport.h"

#include "data/ops/Rows.h"
#include "db/Transaction.h"

namespace data::ops {

namespace {

// A post or bond code HR gives a professor but not in its own code table becomes a row
// "Não Informado", so that the professor keeps the code and the keys hold; a later import names it.
void ensureCode(db::Query& find, db::Query& add, const db::Value& code) {
  // Null or blank codes need no row; the professor stores them as null.
  if (code.isNull() || code.text().trimmed().isEmpty()) return;
  find.bind("c", code);
  if (!find.first()) add.bind("c", code).exec();
}

void importProfessors(db::Database& main, db::Database& hr) {
  // Professors only, in either situation: other staff are not professors.
  db::Query source(hr, "select * from servidor where srv_tecdoc = 'D' and srv_sit in ('01', '03')");
  // All source rows are read before the local transaction opens.
  const std::vector<db::Row> staff = rowsOf(source);

  db::Transaction tx(main);
  // These statements are prepared once, outside the loop, and rebound for each professor.
  db::Query known(main, "select first 1 doc_cpf from docente where doc_cpf = :cpf");
  db::Query department(main, "select first 1 dep_cod from depto where dep_cod = :d");
  db::Query findPost(main, "select first 1 lot_cod from lotacao where lot_cod = :c");
  db::Query addPost(main, "insert into lotacao (lot_cod, lot_desc) values (:c, 'Não Informado')");
  db::Query findBond(main, "select first 1 vinc_cod from vinculo where vinc_cod = :c");
  db::Query addBond(main, "insert into vinculo (vinc_cod, vinc_desc, vinc_tutor) values (:c, 'Não Informado', 'N')");
  db::Query update(main, "update docente set doc_siape = :siape, doc_lotfunc = :lotfunc, doc_lotorig = :lotorig, "
                         "doc_depto = :depto, doc_vinculo = :vinculo where doc_cpf = :cpf");
  db::Query insert(main, "insert into docente (doc_cpf, doc_siape, doc_nome, doc_sexo, doc_ies, doc_sit, doc_fone, "
                         "doc_titulo, doc_lotfunc, doc_lotorig, doc_depto, doc_vinculo) values (:cpf, :siape, "
                         ":nome, :sexo, 'RUVA', :sit, :fone, :titulo, :lotfunc, :lotorig, :depto, :vinculo)");
  // Turns a blank code into null, so a blank post or bond is stored as null rather than as spaces.
  const auto code = [](const db::Value& v) { return v.isNull() || v.text().trimmed().isEmpty() ? db::Value() : v; };
  for (const db::Row& s : staff) {
    const db::Value lotfunc = code(s["SRV_LOTFUNC"]), lotorig = code(s["SRV_LOTORIG"]), vinculo = code(s["SRV_VINCULO"]);
    ensureCode(findPost, addPost, lotfunc);
    ensureCode(findPost, addPost, lotorig);
    ensureCode(findBond, addBond, vinculo);
    // The department is the first four characters of the post, when this office has that department.
    db::Value depto;
    // For example, a post "06200101" gives department "0620" only when depto has that code;
    // otherwise the department is null.
    if (!lotfunc.isNull() && department.bind("d", lotfunc.text().left(4)).first()) depto = lotfunc.text().left(4);
    known.bind("cpf", s["SRV_CPF"]);
    // A known CPF is updated and an unknown one is inserted.
    db::Query& q = known.first() ? update : insert;
    q.bind("cpf", s["SRV_CPF"]).bind("siape", s["SRV_SIAPE"]).bind("lotfunc", lotfunc)
        .bind("lotorig", lotorig).bind("depto", depto).bind("vinculo", vinculo);
    // Only inserts set the name, sex, situation, phone and title, so an update leaves the local
    // values of these fields untouched.
    if (&q == &insert)
      q.bind("nome", s["SRV_NOME"]).bind("sexo", s["SRV_SEXO"]).bind("sit", s["SRV_SIT"])
          .bind("fone", s["SRV_FONE"]).bind("titulo", s["SRV_TITULO"]);
    q.exec();
  }
  tx.commit();
}

// Copies a code table: rows that differ are updated, missing rows added.
struct CodeTable {
  // The columns after the code must follow the order of localColumns, because column i + 1 of a
  // source row is paired with localColumns[i].
  const char* hrSql;       // code, then the copied columns
  const char* localTable;
  const char* localKey;
  QStringList localColumns;
};

void importCodes(db::Database& main, db::Database& hr, const CodeTable& t) {
  db::Query source(hr, t.hrSql);
  const std::vector<db::Row> rows = rowsOf(source);

  db::Transaction tx(main);
  const QString key = t.localKey;
  // Selects the local columns in the same order, so (*local)[i] lines up with r[i + 1].
  db::Query find(main, QString("select %1 from %2 where %3 = :codigo").arg(t.localColumns.join(", "), t.localTable, key));
  QStringList sets, params;
  for (int i = 0; i < t.localColumns.size(); ++i) {
    // Parameters are numbered by position; for {"lot_sigla", "lot_desc"} this gives "lot_sigla =
    // :v0, lot_desc = :v1".
    sets << QString("%1 = :v%2").arg(t.localColumns[i]).arg(i);
    params << QString(":v%1").arg(i);
  }
  db::Query update(main, QString("update %1 set %2 where %3 = :codigo").arg(t.localTable, sets.join(", "), key));
  db::Query insert(main, QString("insert into %1 (%2, %3) values (:codigo, %4)")
                             .arg(t.localTable, key, t.localColumns.join(", "), params.join(", ")));
  for (const db::Row& r : rows) {
    find.bind("codigo", r[0]);
    const auto local = find.first();
    bool differs = !local;
    // A missing row is inserted. An existing row is updated when any column differs, and is not
    // written when every column is equal.
    for (int i = 0; local && i < t.localColumns.size(); ++i) differs = differs || !((*local)[i] == r[i + 1]);
    if (!differs) continue;
    db::Query& q = local ? update : insert;
    q.bind("codigo", r[0]);
    for (int i = 0; i < t.localColumns.size(); ++i) q.bind(QString("v%1").arg(i), r[i + 1]);
    q.exec();
  }
  tx.commit();
}

}  // namespace

bool ImportaDocentesRH(db::Database& main, db::Database& hr, const Session& session) {
  const auto control = db::Query(main, "select first 1 cnt_dtdocente from controle").first();
  // The import is skipped only when a control row exists, the session date is valid and the two
  // dates are equal. An invalid session date therefore always runs the import.
  if (control && session.dataSessao.isValid() && (*control)["CNT_DTDOCENTE"].date() == session.dataSessao)
    return false;

  // The code tables first: the professors' posts and bonds refer to them.
  importCodes(main, hr, {"select lot_cod, lot_sigla, lot_desc from lotacao", "lotacao", "lot_cod",
                         {"lot_sigla", "lot_desc"}});
  // HR's vc_quadro is copied into the local vinc_tutor.
  importCodes(main, hr, {"select vc_cod, vc_desc, vc_quadro from vinculo", "vinculo", "vinc_cod",
                         {"vinc_desc", "vinc_tutor"}});
  importProfessors(main, hr);

  // Sets every controle row. With no control row nothing is recorded, so each later call runs the
  // import again.
  db::Query(main, "update controle set cnt_dtdocente = :data").bind("data", session.dataSessao).exec();
  return true;
}

}  // namespace data::ops
