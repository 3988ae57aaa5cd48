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
#include <functional>
#include <map>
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
  // The statement's rows from `first` on (0-based), without reading the rows before it: `tail` is
  // the statement reading from that row on, and `window(from, count)` reads the rows before it, a
  // chunk at a time, when the view or rowAt first needs them. Positioning on a row far down a long
  // result reads that row's chunk, not every row above it.
  using Window = std::function<std::unique_ptr<db::Query>(int from, int count)>;
  void setQueryFrom(int first, std::unique_ptr<db::Query> tail, Window window);
  void clear();
  // Keep only these columns of each fetched row (the grid's columns are always kept), so a
  // browse over hundreds of thousands of rows holds what it shows and little more.
  void keepOnly(const QStringList& extraColumns);
  // Row i with every kept column, as the query returned it (a row before a positioned start is
  // read with its chunk).
  db::Row rowAt(int i) const;
  // The rows the grid holds: those fetched, and those before a positioned start.
  int loadedRows() const;
  // The first row read from the statement's start on, after setQueryFrom (0 after setQuery).
  int firstFetched() const { return base_; }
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
  // The store that holds row i and the row's place in it (a chunk before the start is read first).
  const Store& storeOf(int i, size_t& at) const;
  std::vector<GridColumn> columns_;
  QStringList keepExtra_;
  bool keepAll_ = true;
  std::unique_ptr<db::Query> query_;
  std::unique_ptr<Store> store_;
  int base_ = 0;                                          // the row store_ starts at
  Window window_;                                         // reads rows before base_
  mutable std::map<int, std::unique_ptr<Store>> head_;    // chunks before base_, by first row
};

// Sizes the view's columns to fit their captions and the values of the fetched rows (the first
// chunk's at most), at least a declared width (in average characters), and at most about 60 characters.
void fitColumns(QTableView* view);

}  // namespace ui
