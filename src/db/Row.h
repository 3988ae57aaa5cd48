#pragma once
// One fetched row: values by column position or by (case-insensitive) column name.
#include "db/Value.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {

struct Columns {
  QStringList names;           // upper case, as the engine reports them (alias when given)
  QHash<QString, int> index;   // upper-case name -> position
};

class Row {
public:
  Row() = default;
  Row(std::shared_ptr<const Columns> cols, std::vector<Value> values)
      : cols_(std::move(cols)), values_(std::move(values)) {}
  // Throws db::Error (Usage) for a column the statement does not return.
  const Value& operator[](const QString& name) const;
  const Value& operator[](int i) const { return values_.at(size_t(i)); }
  bool has(const QString& name) const;
  int size() const { return int(values_.size()); }
  const QStringList& names() const;
  const std::vector<Value>& values() const { return values_; }

private:
  std::shared_ptr<const Columns> cols_;
  std::vector<Value> values_;
};

}  // namespace db
