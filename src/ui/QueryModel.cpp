#include "ui/QueryModel.h"

#include "ui/Fields.h"

#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QStyle>
#include <QTableView>
#include <cstring>
#include <limits>

namespace ui {

namespace {

enum class Kind : std::uint8_t { Unknown, Text, Bytes, Int, Decimal, Double, Date, Time, DateTime, Bool, Generic };

constexpr std::uint32_t kNullId = std::numeric_limits<std::uint32_t>::max();
// A column interns its texts while it has at most this many distinct ones; past that it keeps
// only the repeat of the row above (a column of names in name order).
constexpr qsizetype kMaxInterned = 1 << 16;

Kind kindOf(const db::Value& v) {
  switch (v.storage().index()) {
    case 0: return Kind::Unknown;
    case 1: return Kind::Text;
    case 2: return Kind::Int;
    case 3: return Kind::Decimal;
    case 4: return Kind::Double;
    case 5: return Kind::Date;
    case 6: return Kind::Time;
    case 7: return Kind::DateTime;
    case 8: return Kind::Bool;
    default: return Kind::Bytes;
  }
}

// One column of the fetched rows.
struct Column {
  Kind kind = Kind::Unknown;
  int scale = 0;                   // decimals of a Decimal column
  std::vector<bool> nulls;         // fixed-size kinds
  std::vector<std::int64_t> fixed; // Int, Decimal mantissa, Double bits, Date, Time, DateTime, Bool
  std::vector<std::uint32_t> ids;  // Text and Bytes: entry of each row, kNullId for null
  std::vector<std::uint32_t> starts{0};  // entry e spans bytes [starts[e], starts[e + 1])
  std::vector<char> bytes;
  QHash<QByteArray, std::uint32_t> interned;
  bool interning = true;
  std::vector<db::Value> generic;  // a column whose values are of more than one kind

  bool textual() const { return kind == Kind::Text || kind == Kind::Bytes; }

  QByteArray entry(std::uint32_t id) const {
    return QByteArray::fromRawData(bytes.data() + starts[id], qsizetype(starts[id + 1] - starts[id]));
  }

  std::uint32_t addEntry(const QByteArray& b) {
    if (!ids.empty() && ids.back() != kNullId && entry(ids.back()) == b) return ids.back();
    if (interning) {
      auto it = interned.constFind(b);
      if (it != interned.constEnd()) return *it;
    }
    const auto id = std::uint32_t(starts.size() - 1);
    bytes.insert(bytes.end(), b.constData(), b.constData() + b.size());
    starts.push_back(std::uint32_t(bytes.size()));
    if (interning) {
      if (interned.size() < kMaxInterned) {
        interned.insert(b, id);
      } else {
        interned = {};
        interning = false;
      }
    }
    return id;
  }

  db::Value value(size_t row) const {
    switch (kind) {
      case Kind::Unknown: return {};
      case Kind::Generic: return generic[row];
      case Kind::Text:
      case Kind::Bytes: {
        const std::uint32_t id = ids[row];
        if (id == kNullId) return {};
        const QByteArray b = entry(id);
        return kind == Kind::Text ? db::Value(QString::fromUtf8(b)) : db::Value(QByteArray(b.constData(), b.size()));
      }
      default: break;
    }
    if (nulls[row]) return {};
    const std::int64_t x = fixed[row];
    switch (kind) {
      case Kind::Int: return (long long)x;
      case Kind::Decimal: return db::Decimal(x, scale);
      case Kind::Double: { double d; std::memcpy(&d, &x, 8); return d; }
      case Kind::Date: return QDate::fromJulianDay(x);
      case Kind::Time: return QTime::fromMSecsSinceStartOfDay(int(x));
      case Kind::DateTime:
        return QDateTime(QDate::fromJulianDay(x >> 27), QTime::fromMSecsSinceStartOfDay(int(x & ((1 << 27) - 1))));
      case Kind::Bool: return x != 0;
      default: return {};
    }
  }

  // Stores every row so far as a Value, for a column that turned out to hold values of more than
  // one kind.
  void becomeGeneric(size_t rows) {
    std::vector<db::Value> all;
    all.reserve(rows + 1);
    for (size_t r = 0; r < rows; ++r) all.push_back(value(r));
    *this = Column();
    kind = Kind::Generic;
    generic = std::move(all);
  }

  void append(const db::Value& v, size_t rows) {
    const Kind k = kindOf(v);
    if (kind == Kind::Unknown && k != Kind::Unknown) {
      // The first value that is not null fixes the column's kind; the nulls above are kept.
      kind = k;
      if (k == Kind::Decimal) scale = std::get<db::Decimal>(v.storage()).scale();
      if (textual()) ids.assign(rows, kNullId);
      else nulls.assign(rows, true), fixed.assign(rows, 0);
    } else if (kind == Kind::Unknown) {
      return;  // still only nulls: nothing stored yet
    } else if (kind != Kind::Generic && k != Kind::Unknown &&
               (k != kind || (k == Kind::Decimal && std::get<db::Decimal>(v.storage()).scale() != scale))) {
      becomeGeneric(rows);
    }
    const auto& s = v.storage();
    switch (kind) {
      case Kind::Generic: generic.push_back(v); return;
      case Kind::Text:
        ids.push_back(v.isNull() ? kNullId : addEntry(std::get<QString>(s).toUtf8()));
        return;
      case Kind::Bytes:
        ids.push_back(v.isNull() ? kNullId : addEntry(std::get<QByteArray>(s)));
        return;
      default: break;
    }
    nulls.push_back(v.isNull());
    std::int64_t x = 0;
    if (!v.isNull()) {
      switch (kind) {
        case Kind::Int: x = std::get<std::int64_t>(s); break;
        case Kind::Decimal: x = std::get<db::Decimal>(s).mantissa(); break;
        case Kind::Double: { const double d = std::get<double>(s); std::memcpy(&x, &d, 8); break; }
        case Kind::Date: x = std::get<QDate>(s).toJulianDay(); break;
        case Kind::Time: x = std::get<QTime>(s).msecsSinceStartOfDay(); break;
        case Kind::DateTime: {
          const QDateTime& t = std::get<QDateTime>(s);
          x = (t.date().toJulianDay() << 27) | t.time().msecsSinceStartOfDay();
          break;
        }
        case Kind::Bool: x = std::get<bool>(s) ? 1 : 0; break;
        default: break;
      }
    }
    fixed.push_back(x);
  }
};

}  // namespace

struct QueryModel::Store {
  std::shared_ptr<db::Columns> names;  // the kept columns
  std::vector<int> from;               // their positions in the query's rows
  std::vector<int> shown;              // the grid's columns: their kept column, or -1
  std::vector<Column> columns;
  size_t rows = 0;

  // Fixes which columns are kept, from the first row the query returns.
  void layout(const db::Row& r, const std::vector<GridColumn>& grid, bool keepAll, const QStringList& extra) {
    names = std::make_shared<db::Columns>();
    if (keepAll) {
      names->names = r.names();
      for (int i = 0; i < r.size(); ++i) from.push_back(i);
    } else {
      QStringList wanted;
      for (const GridColumn& c : grid) wanted << c.name.toUpper();
      for (const QString& c : extra) wanted << c.toUpper();
      wanted.removeDuplicates();
      for (const QString& n : wanted) {
        if (!r.has(n)) continue;
        names->names << n;
        from.push_back(int(r.names().indexOf(n)));
      }
    }
    for (int i = 0; i < names->names.size(); ++i)
      if (!names->index.contains(names->names[i])) names->index.insert(names->names[i], i);
    for (const GridColumn& c : grid) shown.push_back(names->index.value(c.name.toUpper(), -1));
    columns.resize(from.size());
  }

  void append(const db::Row& r) {
    for (size_t c = 0; c < from.size(); ++c) columns[c].append(r[from[c]], rows);
    ++rows;
  }
};

QueryModel::QueryModel(std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)), store_(std::make_unique<Store>()) {}

QueryModel::~QueryModel() = default;

void QueryModel::setQuery(std::unique_ptr<db::Query> query) {
  beginResetModel();
  store_ = std::make_unique<Store>();
  base_ = 0;
  window_ = {};
  head_.clear();
  query_ = std::move(query);
  if (query_) query_->readOnly();
  endResetModel();
  fetchMore({});
}

void QueryModel::keepOnly(const QStringList& extraColumns) {
  keepAll_ = false;
  keepExtra_ = extraColumns;
}

void QueryModel::setQueryFrom(int first, std::unique_ptr<db::Query> tail, Window window) {
  beginResetModel();
  store_ = std::make_unique<Store>();
  base_ = std::max(first, 0);
  window_ = std::move(window);
  head_.clear();
  query_ = std::move(tail);
  if (query_) query_->readOnly();
  endResetModel();
  fetchMore({});
}

const QueryModel::Store& QueryModel::storeOf(int i, size_t& at) const {
  if (i >= base_) {
    at = size_t(i - base_);
    return *store_;
  }
  const int from = i / kChunk * kChunk;
  auto it = head_.find(from);
  if (it == head_.end()) {
    // The chunk is read in a read-only transaction of its own, as the tail's cursor is.
    auto chunk = std::make_unique<Store>();
    const int count = std::min(kChunk, base_ - from);
    if (window_) {
      std::unique_ptr<db::Query> q = window_(from, count);
      q->readOnly();
      while (int(chunk->rows) < count && q->next()) {
        if (chunk->names == nullptr) chunk->layout(q->row(), columns_, keepAll_, keepExtra_);
        chunk->append(q->row());
      }
    }
    it = head_.emplace(from, std::move(chunk)).first;
  }
  at = size_t(i - from);
  return *it->second;
}

void QueryModel::clear() {
  beginResetModel();
  store_ = std::make_unique<Store>();
  base_ = 0;
  window_ = {};
  head_.clear();
  query_.reset();
  endResetModel();
}

int QueryModel::loadedRows() const { return base_ + int(store_->rows); }

db::Row QueryModel::rowAt(int i) const {
  if (i < 0 || i >= loadedRows()) throw std::out_of_range("QueryModel::rowAt");
  size_t at = 0;
  const Store& s = storeOf(i, at);
  // A chunk before the start that came back short (rows removed since) reads as an empty row.
  if (at >= s.rows) {
    auto names = s.names ? s.names : store_->names;
    if (!names) names = std::make_shared<db::Columns>();
    return db::Row(names, std::vector<db::Value>(size_t(names->names.size())));
  }
  std::vector<db::Value> values;
  values.reserve(s.columns.size());
  for (const Column& c : s.columns) values.push_back(c.value(at));
  return db::Row(s.names, std::move(values));
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : loadedRows(); }
int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QString QueryModel::displayText(const db::Value& v) {
  const auto& s = v.storage();
  if (auto t = std::get_if<QDateTime>(&s); t && t->time() == QTime(0, 0))
    return t->date().toString("dd/MM/yyyy");
  if (auto text = std::get_if<QString>(&s); text && text->size() <= 8 && text->count(':') == 2) {
    // a time kept as text ("22:4:19") shows with two-digit parts
    const QStringList parts = text->split(':');
    QStringList padded;
    for (const QString& p : parts) {
      bool ok = false;
      const int n = p.trimmed().toInt(&ok);
      if (!ok || n < 0 || n > 59 || p.trimmed().isEmpty()) return *text;
      padded << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    return padded.join(':');
  }
  // Amounts and grades as the office reads them: "1.234,56".
  if (auto d = std::get_if<db::Decimal>(&s)) return decimalText(*d);
  return v.text();
}

QString QueryModel::cellText(int row, int column) const {
  size_t at = 0;
  const Store& s = storeOf(row, at);
  const int c = s.shown.empty() || at >= s.rows ? -1 : s.shown[size_t(column)];
  if (c < 0) return {};
  return displayText(s.columns[size_t(c)].value(at));
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
  if (index.isValid() && role == Qt::TextAlignmentRole) {
    // Amounts stand right-aligned, so that their commas line up.
    size_t at = 0;
    const Store& st = storeOf(index.row(), at);
    const int c = st.shown.empty() || at >= st.rows ? -1 : st.shown[size_t(index.column())];
    if (c < 0) return {};
    const db::Value v = st.columns[size_t(c)].value(at);
    if (std::holds_alternative<db::Decimal>(v.storage())) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return cellText(index.row(), index.column());
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (o == Qt::Horizontal) return columns_[size_t(section)].caption;
  return section + 1;
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && query_; }

void QueryModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !query_) return;
  // Rows are read first and shown as one insertion; a query that fails leaves the model as it was.
  std::vector<db::Row> fetched;
  fetched.reserve(kChunk);
  while (int(fetched.size()) < kChunk) {
    if (!query_->next()) {
      query_.reset();  // cursor finished: its transaction ends
      break;
    }
    fetched.push_back(query_->row());
  }
  if (fetched.empty()) return;
  if (store_->names == nullptr) store_->layout(fetched.front(), columns_, keepAll_, keepExtra_);
  beginInsertRows({}, loadedRows(), loadedRows() + int(fetched.size()) - 1);
  for (const db::Row& r : fetched) store_->append(r);
  endInsertRows();
}

void fitColumns(QTableView* view) {
  auto* model = dynamic_cast<QueryModel*>(view->model());
  // A grid whose cells are typed in place shows its rows through a proxy of the same columns.
  if (auto* proxy = qobject_cast<QIdentityProxyModel*>(view->model()); !model && proxy)
    model = dynamic_cast<QueryModel*>(proxy->sourceModel());
  if (!model) return;
  const QFontMetrics fm = view->fontMetrics();
  const QFontMetrics header = view->horizontalHeader()->fontMetrics();
  const int charWidth = fm.horizontalAdvance('M');
  const int margin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
  const int rows = std::min(model->rowCount(), QueryModel::kChunk);
  for (int c = 0; c < model->columnCount(); ++c) {
    int w = header.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < rows; ++r)
      w = std::max(w, fm.horizontalAdvance(model->data(model->index(r, c)).toString()));
    w = std::min(w + margin, 60 * charWidth);
    const int declared = model->columns()[size_t(c)].width;
    if (declared > 0) w = std::max(w, declared * fm.averageCharWidth() + margin);
    view->setColumnWidth(c, w);
  }
}

}  // namespace ui
