/*
 * Locates rows of a keyed result with SQL: rowPosition wraps the browse's select in a row_number
 * over its own order and takes the smallest number whose row matches the key, rowsWindow cuts an
 * ordered statement down to a range, and rowHolds checks a row already read against the key.
 */
#include "ui/RowLocate.h"

#include "db/Database.h"

namespace ui {

std::optional<int> rowPosition(db::Database& db, const KeyedSelect& s, const RowKey& key) {
  QStringList where, columns;
  for (int i = 0; i < key.size(); ++i) {
    // A null key value becomes an "is null" test with nothing bound; the others bind zepo_k plus
    // their index, so each key column gets its own parameter name.
    columns << QStringLiteral("zepo_r.%1").arg(key[i].first);
    where << (key[i].second.isNull() ? QStringLiteral("%1 is null").arg(key[i].first)
                                     : QStringLiteral("%1 = :zepo_k%2").arg(key[i].first).arg(i));
  }
  // The engine numbers the rows in the result's own order and hands back the first that holds the
  // key; only the key's columns go through the numbering's sort.
  const QString order = s.orderBy.trimmed().isEmpty() ? QString() : QStringLiteral("order by ") + s.orderBy;
  const QString sql = QStringLiteral(
                          "select min(zepo_pos) from (select row_number() over (%1) as zepo_pos, %2 "
                          "from (%3) zepo_r) zepo_n where %4")
                          .arg(order, columns.join(QStringLiteral(", ")), s.select, where.join(QStringLiteral(" and ")));
  db::Query q(db, sql);
  q.readOnly();
  if (s.bind) s.bind(q);
  for (int i = 0; i < key.size(); ++i)
    if (!key[i].second.isNull()) q.bind(QStringLiteral("zepo_k%1").arg(i), key[i].second);
  const db::Value pos = q.scalar();
  if (pos.isNull()) return std::nullopt;
  // row_number counts from 1, so a row numbered 5 comes back as place 4.
  return int(pos.toInt() - 1);
}

QString rowsWindow(const QString& orderedSql, int from, int count) {
  if (count < 0) return orderedSql + QStringLiteral(" offset %1 rows").arg(from);
  // The rows clause is 1-based and inclusive: from 10, count 5 gives "rows 11 to 15".
  return orderedSql + QStringLiteral(" rows %1 to %2").arg(from + 1).arg(from + count);
}

bool rowHolds(const db::Row& row, const RowKey& key) {
  for (const auto& [column, value] : key) {
    const QString c = column.toUpper();
    // The key's column is looked up upper-cased; a row lacking that column never holds the key.
    if (!row.has(c)) return false;
    const db::Value& v = row[c];
    if (v.isNull() != value.isNull()) return false;
    if (v.isNull()) continue;
    if (v.text().trimmed() != value.text().trimmed()) return false;
  }
  return true;
}

}  // namespace ui
