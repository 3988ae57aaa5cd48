#include "data/ops/Occurrences.h"

#include "data/WriteBracket.h"
#include "data/ops/Checks.h"

namespace data::ops {

int RemoveOcorrenciaMatricula(db::Database& db, const Session& session, const QString& curso, const QString& rga,
                              int sem, int ano) {
  WriteBracket w(db, session);  // read and removed in one transaction
  const auto found = BuscaOcorrencias(db, rga, "CRD", "MAT", ano, sem);
  if (found.empty()) return 0;
  for (const db::Row& r : found) {
    const QString seq = r["OCOR_SEQ"].text();
    const QString tipo = r["OCOR_TIPSIT"].trimmed(), sit = r["OCOR_SIT"].trimmed();
    // Every replicated course (centre "54" and above, compared as text) has campus installations
    // that keep their own copy of the occurrences.
    if (const QString centre = curso.trimmed().left(2); centre.size() == 2 && centre >= QStringLiteral("54")) {
      QueueEntry e;
      e.tipo = "3";
      e.allCent = 2;
      e.centro = curso.left(2);
      e.tabela = "ocorrenc";
      e.keyColumns = {"ocor_rga", "ocor_seq"};
      e.keyTypes = "SI";
      e.keyValues = {rga, seq};
      w.enqueue(e);
    }
    w.log('E', "Ocorrenc", tipo + " - " + sit, rga + " - " + seq);
    w.exec("delete from ocorrenc where ocor_rga = :rga and ocor_seq = :seq", {{"rga", rga}, {"seq", r["OCOR_SEQ"]}});
  }
  w.commit();
  return int(found.size());
}

}  // namespace data::ops
