#pragma once
// The cells of a listing as a spreadsheet receives them.
#include "db/Row.h"

#include <QString>
#include <vector>

namespace data::ops {

using MatrizTextos = std::vector<std::vector<QString>>;

// A column of the spreadsheet: its title, and the record's column it reads (empty: by position).
struct SheetColumn {
  QString title;
  QString key;
};

// A header row with the columns' titles, then one row of texts per record, each cell read from
// the record's column named by the column's key (its position when the key is empty: the first
// columns of the record). A column titled "Rga" or "RGA" holds the RGA with dots
// (2019.1.06200001.001); a column titled "Nota" is empty when the grade is zero. No records give
// an empty result (not even the header). Throws db::Error (Usage) for a key the records lack.
MatrizTextos MatrizPlanilha(const std::vector<db::Row>& rows, const std::vector<SheetColumn>& columns);

}  // namespace data::ops
