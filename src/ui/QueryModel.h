#pragma once
// One grid model for every browse: it runs a query and fetches its rows in chunks as the view
// scrolls (canFetchMore/fetchMore), so the first page shows at once over any number of rows.
#include "db/Query.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

struct GridColumn {
  QString name;     // column of the result set (upper case)
  QString caption;
  int width = 0;    // characters; 0 = fit
};

class QueryModel : public QAbstractTableModel {
public:
  explicit QueryModel(std::vector<GridColumn> columns, QObject* parent = nullptr);

  // Runs the query (already bound) and shows its first chunk. The model owns the query.
  void setQuery(std::unique_ptr<db::Query> query);
  void clear();
  // Keep only these columns of each fetched row (the grid's columns are always kept), so a
  // browse over hundreds of thousands of rows holds what it shows and little more.
  void keepOnly(const QStringList& extraColumns);
  const db::Row& rowAt(int i) const { return rows_.at(size_t(i)); }
  int loadedRows() const { return int(rows_.size()); }
  bool atEnd() const { return !query_; }
  const std::vector<GridColumn>& columns() const { return columns_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  static constexpr int kChunk = 200;

private:
  std::vector<GridColumn> columns_;
  std::unique_ptr<db::Query> query_;
  std::vector<db::Row> rows_;
  std::shared_ptr<db::Columns> compact_;  // the kept columns, when keepOnly was called
  std::vector<int> compactFrom_;          // their positions in the query's rows
};

}  // namespace ui
