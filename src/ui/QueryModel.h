#pragma once
// One grid model for every browse: it runs a query and fetches its rows in chunks as the view
// scrolls (canFetchMore/fetchMore), so the first page shows at once over any number of rows.
//
// Fetched rows are kept column by column: numbers and dates in one array per column, texts as
// UTF-8 bytes in one buffer per column (a text repeated down the column is stored once), so a
// browse scrolled over hundreds of thousands of rows costs tens of bytes a row, not a heap
// object a cell. rowAt() rebuilds a db::Row on demand.
//
// The cursor reads in a read-only, read-committed transaction of its own: a grid left open with
// unfetched rows never holds back the engine's garbage collection for the other workstations.
#include "db/Query.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

class QTableView;

namespace ui {

struct GridColumn {
  QString name;     // column of the result set (upper case)
  QString caption;
  int width = 0;    // characters; 0 = fit
};

class QueryModel : public QAbstractTableModel {
public:
  explicit QueryModel(std::vector<GridColumn> columns, QObject* parent = nullptr);
  ~QueryModel() override;

  // Runs the query (already bound, not yet opened) and shows its first chunk. The model owns the
  // query and runs it read-only in a transaction of its own.
  void setQuery(std::unique_ptr<db::Query> query);
  void clear();
  // Keep only these columns of each fetched row (the grid's columns are always kept), so a
  // browse over hundreds of thousands of rows holds what it shows and little more.
  void keepOnly(const QStringList& extraColumns);
  // The fetched row i with every kept column, as the query returned it.
  db::Row rowAt(int i) const;
  int loadedRows() const;
  bool atEnd() const { return !query_; }
  const std::vector<GridColumn>& columns() const { return columns_; }
  // The text the grid shows for a value: dates as dd/mm/yyyy (a timestamp whose time is
  // midnight is a date), times and "h:m:s" texts with two-digit parts.
  static QString displayText(const db::Value& v);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  static constexpr int kChunk = 200;

  struct Store;

private:
  QString cellText(int row, int column) const;
  std::vector<GridColumn> columns_;
  QStringList keepExtra_;
  bool keepAll_ = true;
  std::unique_ptr<db::Query> query_;
  std::unique_ptr<Store> store_;
};

// Sizes the view's columns to fit their captions and the values of the fetched rows (the first
// chunk's at most), at least a declared width (in average characters), and at most about 60 characters.
void fitColumns(QTableView* view);

}  // namespace ui
