#pragma once
// A list of rows where a double click marks or unmarks a row with "X" (first column).
#include "db/Row.h"

#include <QTableWidget>
#include <vector>

namespace shell::users {

class MarkList : public QTableWidget {
public:
  // columns: result column name -> caption
  MarkList(std::vector<std::pair<QString, QString>> columns, QWidget* parent = nullptr);
  void setRows(std::vector<db::Row> rows);
  const std::vector<db::Row>& rows() const { return rows_; }
  void toggle(int row);
  bool marked(int row) const;
  // Values of `column` of the marked rows (or of every row).
  QStringList values(const QString& column, bool onlyMarked) const;
  // The current row, if any.
  const db::Row* current() const;

private:
  std::vector<std::pair<QString, QString>> columns_;
  std::vector<db::Row> rows_;
};

}  // namespace shell::users
