#pragma once
// Finding a row of a long result by its key with SQL, never by reading the rows before it: the
// row's place in the result's order is numbered by the engine (a row number over the same order),
// and the rows around it are read with the statement limited to them.
#include "db/Query.h"

#include <QList>
#include <QPair>
#include <functional>
#include <optional>

namespace ui {

// A browse's statement in parts: the select with its conditions (no plan, no order), the order
// (without "order by") and what binds its parameters.
struct KeyedSelect {
  QString select;
  QString orderBy;
  std::function<void(db::Query&)> bind;
};

// A result column and the value the row holds there.
using RowKey = QList<QPair<QString, db::Value>>;

// The 0-based place of the first row holding the key in the statement's order; none when no row
// holds it. Throws db::Error when the statement cannot be numbered this way (a select whose
// columns repeat a name, an order naming a table's column rather than the result's).
std::optional<int> rowPosition(db::Database& db, const KeyedSelect& s, const RowKey& key);

// The statement limited to rows [from, from + count) of its order (count < 0: every row from `from` on).
QString rowsWindow(const QString& orderedSql, int from, int count);

// True when the row holds the key (texts compared without trailing blanks).
bool rowHolds(const db::Row& row, const RowKey& key);

}  // namespace ui
