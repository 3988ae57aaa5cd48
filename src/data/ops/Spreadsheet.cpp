/*
 * Turns database rows into a header row plus rows of cell texts, applying the RGA and grade
 * formats chosen by each column's title.
 */
#include "data/ops/Spreadsheet.h"

#include "data/Rga.h"

namespace data::ops {

namespace {

// Numeric values count as zero by value, so 0.00 is blanked. Any other value counts as zero only
// when its trimmed text is exactly "0".
bool isZero(const db::Value& v) {
  const auto& s = v.storage();
  if (std::holds_alternative<db::Decimal>(s) || std::holds_alternative<std::int64_t>(s) ||
      std::holds_alternative<double>(s))
    return v.toDouble() == 0;
  return v.trimmed() == "0";
}

}  // namespace

MatrizTextos MatrizPlanilha(const std::vector<db::Row>& rows, const std::vector<SheetColumn>& columns) {
  MatrizTextos out;
  if (rows.empty()) return out;
  std::vector<QString> header;
  for (const auto& c : columns) header.push_back(c.title);
  out.push_back(std::move(header));
  for (const db::Row& r : rows) {
    std::vector<QString> line;
    for (size_t i = 0; i < columns.size(); ++i) {
      const SheetColumn& c = columns[i];
      // With an empty key the cell comes from the record's column at the same position as the
      // sheet column.
      const db::Value& v = c.key.isEmpty() ? r[int(i)] : r[c.key];
      // The title test is exact and case-sensitive, so a column titled "rga" is printed without
      // dots.
      if (c.title == "Rga" || c.title == "RGA") line.push_back(data::dottedRga(v.text()));
      else if (c.title == "Nota") line.push_back(isZero(v) ? QString() : v.text());
      else line.push_back(v.text());
    }
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace data::ops
