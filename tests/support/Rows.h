#pragma once
// Rows a test writes and counts straight in the database, with named values bound.
#include "db/Query.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace testing_support {

using Binds = std::initializer_list<std::pair<QString, db::Value>>;

inline void exec(db::Database& db, const QString& sql, Binds values = {}) {
  db::Query q(db, sql);
  for (const auto& [name, value] : values) q.bind(name, value);
  q.exec();
}

inline int count(db::Database& db, const QString& sql, Binds values = {}) {
  db::Query q(db, sql);
  for (const auto& [name, value] : values) q.bind(name, value);
  return q.scalar().toInt();
}

// The text a step refuses with (an exception's what()); empty when it goes through.
inline std::string refusalOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace testing_support
