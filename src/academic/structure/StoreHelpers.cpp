/*
 * Turns a map of column values into parameterised insert, update and delete statements, and a
 * result row back into such a map. It also decides from a course code whether a change must be
 * queued for the campus installations, and builds that queue entry. Column names are put into the
 * SQL text while values travel only as bound parameters.
 */
#include "academic/structure/StoreHelpers.h"

#include "db/Query.h"

namespace academic {

namespace {
// Yields "A = :w_A and B = :w_B". The "w_" prefix keeps where-parameters apart from the
// set-parameters of updateRow when the same column appears in both.
QString conditions(const Values& where) {
  QStringList parts;
  for (auto it = where.begin(); it != where.end(); ++it) parts << QStringLiteral("%1 = :w_%1").arg(it.key());
  return parts.join(" and ");
}
void bindWhere(db::Query& q, const Values& where) {
  for (auto it = where.begin(); it != where.end(); ++it) q.bind("w_" + it.key(), it.value());
}
}  // namespace

void insertRow(db::Database& db, const QString& table, const Values& values) {
  // Columns come from the map in key order, and each gets a parameter with its own name, such as
  // ":ECR_CURSO".
  QStringList cols = values.keys(), params;
  for (const QString& c : cols) params << ":" + c;
  db::Query q(db, QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(", "), params.join(", ")));
  for (const QString& c : cols) q.bind(c, values.value(c));
  q.exec();
}

int updateRow(db::Database& db, const QString& table, const Values& set, const Values& where) {
  QStringList sets;
  for (auto it = set.begin(); it != set.end(); ++it) sets << QStringLiteral("%1 = :%1").arg(it.key());
  db::Query q(db, QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(", "), conditions(where)));
  for (auto it = set.begin(); it != set.end(); ++it) q.bind(it.key(), it.value());
  bindWhere(q, where);
  // exec's result is returned as the changed-row count.
  return q.exec();
}

int deleteRows(db::Database& db, const QString& table, const Values& where) {
  db::Query q(db, QStringLiteral("delete from %1 where %2").arg(table, conditions(where)));
  bindWhere(q, where);
  return q.exec();
}

Values valuesOf(const db::Row& row) {
  Values v;
  for (int i = 0; i < row.size(); ++i) v.insert(row.names()[i], row[i]);
  return v;
}

std::optional<QString> replicatedCentre(const QString& curso) {
  const QString centre = curso.trimmed().left(2);
  // Only the first two characters of the trimmed code are used. "5501" gives "55" and "5301" gives
  // nothing; a one-character code gives nothing.
  if (centre.size() < 2 || centre < QStringLiteral("54")) return std::nullopt;
  return centre;
}

std::optional<data::QueueEntry> courseQueueEntry(const QString& tipo, const QString& curso, const QString& table,
                                                 const QStringList& keys, const QString& types,
                                                 const QStringList& values) {
  const auto centre = replicatedCentre(curso);
  if (!centre) return std::nullopt;
  // The entry carries the caller's type, table, key columns, key types and key values unchanged,
  // with allCent fixed at 2 and the centre found above.
  data::QueueEntry e;
  e.tipo = tipo;
  e.allCent = 2;
  e.centro = *centre;
  e.tabela = table;
  e.keyColumns = keys;
  e.keyTypes = types;
  e.keyValues = values;
  return e;
}

}  // namespace academic
