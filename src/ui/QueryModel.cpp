#include "ui/QueryModel.h"

namespace ui {

QueryModel::QueryModel(std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

void QueryModel::setQuery(std::unique_ptr<db::Query> query) {
  beginResetModel();
  rows_.clear();
  compactFrom_.clear();
  query_ = std::move(query);
  endResetModel();
  fetchMore({});
}

void QueryModel::keepOnly(const QStringList& extraColumns) {
  compact_ = std::make_shared<db::Columns>();
  for (const GridColumn& c : columns_) compact_->names << c.name.toUpper();
  for (const QString& c : extraColumns) compact_->names << c.toUpper();
  compact_->names.removeDuplicates();
  for (int i = 0; i < compact_->names.size(); ++i) compact_->index.insert(compact_->names[i], i);
  compactFrom_.clear();
}

void QueryModel::clear() {
  beginResetModel();
  rows_.clear();
  query_.reset();
  endResetModel();
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant QueryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const db::Row& r = rows_[size_t(index.row())];
  const QString& name = columns_[size_t(index.column())].name;
  return r.has(name) ? r[name].text() : QString();
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal) return columns_[size_t(section)].caption;
  return section + 1;
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && query_; }

void QueryModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !query_) return;
  std::vector<db::Row> chunk;
  chunk.reserve(kChunk);
  while (int(chunk.size()) < kChunk) {
    if (!query_->next()) {
      query_.reset();  // cursor finished: its transaction ends
      break;
    }
    const db::Row& r = query_->row();
    if (!compact_) {
      chunk.push_back(r);
      continue;
    }
    if (compactFrom_.empty())
      for (const QString& n : compact_->names) compactFrom_.push_back(r.has(n) ? int(r.names().indexOf(n)) : -1);
    std::vector<db::Value> kept;
    kept.reserve(compactFrom_.size());
    for (int from : compactFrom_) kept.push_back(from >= 0 ? r[from] : db::Value());
    chunk.emplace_back(compact_, std::move(kept));
  }
  if (chunk.empty()) return;
  beginInsertRows({}, int(rows_.size()), int(rows_.size() + chunk.size()) - 1);
  for (auto& r : chunk) rows_.push_back(std::move(r));
  endInsertRows();
}

}  // namespace ui
