/*
 * Runs the database lookups behind the smaller reference screens: generating city codes and
 * signatory numbers, and checking departments, centre links and signatory courses. Each check runs
 * its queries in sequence and returns the first failing rule as a Refusal naming the field, or
 * nothing when all pass.
 */
#include "academic/reference/ReferenceRules.h"

#include "data/ops/CourseLookups.h"
#include "data/ops/Texts.h"
#include "db/Query.h"

namespace academic {

QString nextCityCode(db::Database& db) {
  // A text maximum would stop at "99"; the numeric one keeps counting.
  qint64 highest = 0;
  db::Query q(db, "select cid_cod from cidade");
  for (const db::Row& r : q) {
    const QString code = r[0].trimmed();
    if (!code.isEmpty() && data::ops::SoNumeros(code)) highest = std::max(highest, code.toLongLong());
  }
  // Example: codes "07", "12" and "A1" give 12 as the highest ("A1" is skipped), so the result is
  // "13". The width 2 is a minimum, so 99 gives "100".
  return QStringLiteral("%1").arg(highest + 1, 2, 10, QChar('0'));
}

std::optional<Refusal> departmentRefusal(db::Database& db, const QString& centre, const QString& code,
                                         const QString& abbreviation, bool inserting) {
  const QString cent = centre.trimmed(), cod = code.trimmed();
  // The centre is tested first, so an empty centre never reaches the queries.
  if (cent.isEmpty()) return Refusal{"Centro deve ser informado!", "DEP_CENT"};
  db::Query known(db, "select count(*) from centro where cent_cod = :centro");
  known.bind("centro", cent);
  if (known.scalar().toInt() == 0) return Refusal{"Centro Inválido!", "DEP_CENT"};
  if (abbreviation.trimmed().isEmpty()) return Refusal{"Sigla do Departamento deve ser informada !", "DEP_SIGLA"};
  // On an edit, the uniqueness and prefix checks are skipped, so only the centre and the
  // abbreviation are checked.
  if (!inserting) return std::nullopt;
  db::Query taken(db, "select count(*) from depto where dep_cent = :centro and dep_cod = :cod");
  taken.bind("centro", cent).bind("cod", cod);
  if (taken.scalar().toInt() > 0) return Refusal{"O código desse departamento já foi inserido!", "DEP_COD"};
  // Example: in centre "05", code "0512" passes and "0612" is refused.
  if (!cod.startsWith(cent)) return Refusal{"O código do departamento não pode ser inserido nesse centro!", "DEP_COD"};
  return std::nullopt;
}

std::optional<Refusal> centreAreaRefusal(db::Database& db, const QString& greatArea, const QString& area) {
  // An empty great area is refused before any query. The cursor goes to the great area field
  // rather than the area field.
  if (greatArea.trimmed().isEmpty()) return Refusal{"Área não pertence à grande área!", "CGA_GAREA"};
  db::Query q(db, "select count(*) from area where area_cod = :area and area_garea = :garea"
                  " and area_area <> '00'");
  q.bind("area", area.trimmed()).bind("garea", greatArea.trimmed());
  if (q.scalar().toInt() == 0) return Refusal{"Área não pertence à grande área!", "CGA_AREA"};
  return std::nullopt;
}

int nextSignatorySeq(db::Database& db) {
  // coalesce makes the first number 1 on an empty table.
  return db::Query(db, "select coalesce(max(rub_seq), 0) + 1 from rubrica").scalar().toInt();
}

std::optional<Refusal> signatoryCourseRefusal(db::Database& db, const data::Session& session, const QString& course) {
  const QString cur = course.trimmed();
  if (cur.isEmpty()) return Refusal{"Curso deve ser informado!", "RUB_CURSO"};
  db::Query q(db, "select count(*) from curso where cur_cod = :curso");
  q.bind("curso", cur);
  if (q.scalar().toInt() == 0) return Refusal{"Curso não cadastrado!", "RUB_CURSO"};
  // A user kept to a course list is told the course lies outside it.
  if (!session.cursosUsuario.isEmpty() && !session.cursosUsuario.contains(cur))
    return Refusal{data::ops::outOfScopeText(cur), "RUB_CURSO"};
  return std::nullopt;
}

}  // namespace academic
