/*
 * Name lookups on a Row upper-case the name and search the shared column index, so "cur_nome"
 * finds CUR_NOME; a default-built Row has no columns and knows no name.
 */
#include "db/Row.h"

#include "db/Error.h"

namespace db {

const Value& Row::operator[](const QString& name) const {
  if (cols_) {
    auto it = cols_->index.constFind(name.toUpper());
    if (it != cols_->index.constEnd()) return values_[size_t(*it)];
  }
  throw Error(Condition::Usage, QStringLiteral("Coluna %1 não existe no resultado").arg(name));
}

bool Row::has(const QString& name) const { return cols_ && cols_->index.contains(name.toUpper()); }

const QStringList& Row::names() const {
  static const QStringList none;
  return cols_ ? cols_->names : none;
}

}  // namespace db
