/*
 * Shows rows from a result as a read-only table whose first column holds a mark, "X" or empty, and
 * whose further columns show the named result columns under their captions. setRows keeps the rows
 * and rebuilds every cell, which clears all marks; a double click toggles a row's mark; values()
 * reads the kept rows, not the cells, filtered by mark when asked.
 */
#include "shell/users/MarkList.h"

#include <QHeaderView>

namespace shell::users {

MarkList::MarkList(std::vector<std::pair<QString, QString>> columns, QWidget* parent)
    : QTableWidget(parent), columns_(std::move(columns)) {
  // Column 0 is the mark, and column c+1 shows columns_[c], so two named columns give three table
  // columns.
  setColumnCount(int(columns_.size()) + 1);
  QStringList captions{""};
  for (const auto& c : columns_) captions << c.second;
  setHorizontalHeaderLabels(captions);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setColumnWidth(0, 24);
  horizontalHeader()->setStretchLastSection(true);
  connect(this, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { toggle(r); });
}

void MarkList::setRows(std::vector<db::Row> rows) {
  rows_ = std::move(rows);
  // The old items are dropped before the new row count is set, so every row starts unmarked.
  clearContents();
  setRowCount(int(rows_.size()));
  for (int r = 0; r < int(rows_.size()); ++r) {
    setItem(r, 0, new QTableWidgetItem(""));
    for (int c = 0; c < int(columns_.size()); ++c)
      setItem(r, c + 1, new QTableWidgetItem(rows_[size_t(r)][columns_[size_t(c)].first].trimmed()));
  }
  // The first row's first data column becomes current, so current() returns a row whenever there
  // are rows.
  if (!rows_.empty()) setCurrentCell(0, 1);
}

void MarkList::toggle(int row) {
  if (row < 0 || row >= rowCount()) return;
  // The mark flips between "" and "X"; marked() tests for exactly "X".
  item(row, 0)->setText(marked(row) ? "" : "X");
}

bool MarkList::marked(int row) const { return item(row, 0) && item(row, 0)->text() == "X"; }

QStringList MarkList::values(const QString& column, bool onlyMarked) const {
  QStringList out;
  // Row r of rows_ is table row r as setRows filled them, so the mark of row r selects rows_[r].
  for (int r = 0; r < int(rows_.size()); ++r)
    if (!onlyMarked || marked(r)) out << rows_[size_t(r)][column].trimmed();
  return out;
}

const db::Row* MarkList::current() const {
  const int r = currentRow();
  return r >= 0 && r < int(rows_.size()) ? &rows_[size_t(r)] : nullptr;
}

}  // namespace shell::users
