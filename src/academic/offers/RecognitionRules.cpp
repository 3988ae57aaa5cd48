/*
 * Checks a recognition act's fields and counts the students linked to an act. It also tests for
 * the residency empty-ordinance case and reads a course's name and level. The queries bind their
 * parameters, and a missing course yields nothing.
 */
#include "academic/offers/RecognitionRules.h"

#include "db/Query.h"

namespace academic::offers {

QString recognitionProblems(const QMap<QString, db::Value>& v) {
  QString text;
  // A missing year fails, and so does 2005, while 2006 passes.
  if (v.value("REC_ANO").isNull() || v.value("REC_ANO").toInt() <= 2005) text += "\rAno informado é inválido.";
  if (v.value("REC_RECONHECIMENTO").trimmed().isEmpty()) text += "\rReconhecimento informado é inválido.";
  if (v.value("REC_PORTARIA").trimmed().isEmpty()) text += "\rPortaria informada é inválido.";
  return text;
}

int studentsOfAct(db::Database& db, int recId) {
  db::Query q(db, "SELECT count(*) FROM ACADEMIC WHERE ACD_RECONHECIMENTO_ID=:id");
  q.bind("id", recId);
  return q.scalar().toInt();
}

bool residencyOrdinance(const QString& level, const QString& ordinance) {
  // Both values are trimmed, so level " 7 " with ordinance "  " counts.
  return level.trimmed() == "7" && ordinance.trimmed().isEmpty();
}

std::optional<RecognisedCourse> recognisedCourse(db::Database& db, const QString& curso) {
  db::Query q(db, "select cur_nome, cur_nivel from curso where cur_cod = :c");
  q.bind("c", curso.trimmed());
  const auto r = q.first();
  if (!r) return std::nullopt;
  return RecognisedCourse{(*r)["CUR_NOME"].trimmed(), (*r)["CUR_NIVEL"].trimmed()};
}

}  // namespace academic::offers
