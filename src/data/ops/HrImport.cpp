#include "data/ops/HrImport.h"

#include "data/ops/Rows.h"
#include "db/Transaction.h"

namespace data::ops {

namespace {

void importProfessors(db::Database& main, db::Database& hr) {
  // Professors only, in either situation: other staff are not professors.
  db::Query source(hr, "select * from servidor where srv_tecdoc = 'D' and srv_sit in ('01', '03')");
  const std::vector<db::Row> staff = rowsOf(source);

  db::Transaction tx(main);
  db::Query known(main, "select first 1 doc_cpf from docente where doc_cpf = :cpf");
  db::Query update(main, "update docente set doc_siape = :siape, doc_lotfunc = :lotfunc, doc_lotorig = :lotorig, "
                         "doc_depto = :depto, doc_vinculo = :vinculo where doc_cpf = :cpf");
  db::Query insert(main, "insert into docente (doc_cpf, doc_siape, doc_nome, doc_sexo, doc_ies, doc_sit, doc_fone, "
                         "doc_titulo, doc_lotfunc, doc_lotorig, doc_depto, doc_vinculo) values (:cpf, :siape, "
                         ":nome, :sexo, 'RUVA', :sit, :fone, :titulo, :lotfunc, :lotorig, :depto, :vinculo)");
  for (const db::Row& s : staff) {
    const db::Value lotfunc = s["SRV_LOTFUNC"];
    const db::Value depto = lotfunc.isNull() ? db::Value() : db::Value(lotfunc.text().left(4));
    known.bind("cpf", s["SRV_CPF"]);
    db::Query& q = known.first() ? update : insert;
    q.bind("cpf", s["SRV_CPF"]).bind("siape", s["SRV_SIAPE"]).bind("lotfunc", lotfunc)
        .bind("lotorig", s["SRV_LOTORIG"]).bind("depto", depto).bind("vinculo", s["SRV_VINCULO"]);
    if (&q == &insert)
      q.bind("nome", s["SRV_NOME"]).bind("sexo", s["SRV_SEXO"]).bind("sit", s["SRV_SIT"])
          .bind("fone", s["SRV_FONE"]).bind("titulo", s["SRV_TITULO"]);
    q.exec();
  }
  tx.commit();
}

// Copies a code table: rows that differ are updated, missing rows added.
struct CodeTable {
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
  db::Query find(main, QString("select %1 from %2 where %3 = :codigo").arg(t.localColumns.join(", "), t.localTable, key));
  QStringList sets, params;
  for (int i = 0; i < t.localColumns.size(); ++i) {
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
  if (control && session.dataSessao.isValid() && (*control)["CNT_DTDOCENTE"].date() == session.dataSessao)
    return false;

  importProfessors(main, hr);
  importCodes(main, hr, {"select lot_cod, lot_sigla, lot_desc from lotacao", "lotacao", "lot_cod",
                         {"lot_sigla", "lot_desc"}});
  importCodes(main, hr, {"select vc_cod, vc_desc, vc_quadro from vinculo", "vinculo", "vinc_cod",
                         {"vinc_desc", "vinc_tutor"}});

  db::Query(main, "update controle set cnt_dtdocente = :data").bind("data", session.dataSessao).exec();
  return true;
}

}  // namespace data::ops
