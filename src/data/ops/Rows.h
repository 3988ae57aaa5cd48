#pragma once
// Reads every row of a query into a vector (the lookups hand their rows to the caller).
#include "db/Query.h"

#include <vector>

namespace data::ops {

inline std::vector<db::Row> rowsOf(db::Query& q) {
  std::vector<db::Row> rows;
  for (const db::Row& r : q) rows.push_back(r);
  return rows;
}

}  // namespace data::ops
