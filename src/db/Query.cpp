/*
 * Runs SQL with named parameters on the Firebird interfaces. translate turns each ":name" into "?"
 * and records the names in order, and prepare runs once per Query. Each run builds an input
 * message typed by the bound values, and fetched rows are decoded into Values. A statement runs in
 * the caller's Transaction, else in the Database's active one, else in one of its own, which
 * commits when the run or the cursor ends and rolls back when the run fails.
 */
#include "db/Query.h"

#include "db/Database.h"
#include "db/Engine.h"
#include "db/Transaction.h"

#include <cstring>

namespace db {

using namespace Firebird;

namespace {

// ISC_DATE counts days from 17 Nov 1858, whose Julian day number is 2400001.
constexpr qint64 kIscDateBase = 2400001;
constexpr qsizetype kMaxTextBytes = 65535;  // longest text a parameter may carry

struct Param {
  QString name;       // one entry per '?' in the prepared text, in order
};

// Replaces ":name" by "?" outside quotes and comments; expands list parameters.
QString translate(const QString& sql, const QHash<QString, int>& listSizes, QStringList& order) {
  // Example with listSizes {IDS: 3}: "WHERE ID IN (:ids) AND NOME = :nome" becomes "WHERE ID IN
  // (?, ?, ?) AND NOME = ?", and order gets IDS#0, IDS#1, IDS#2 and NOME. Names are upper-cased,
  // so binding is case-insensitive.
  QString out;
  out.reserve(sql.size());
  const int n = int(sql.size());
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {  // quoted literal or identifier, doubled quote escapes
      // The scan steps over a doubled quote as one escaped character and stops at a lone closing
      // quote; an unclosed literal runs to the end of the text.
      int j = i + 1;
      while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c))) j += (sql[j] == c) ? 2 : 1;
      out += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      int j = int(sql.indexOf('\n', i));
      if (j < 0) j = n - 1;
      out += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      int j = int(sql.indexOf("*/", i + 2));
      j = j < 0 ? n - 1 : j + 1;
      out += sql.mid(i, j - i + 1);
      i = j;
    } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
      const QString name = sql.mid(i + 1, j - i - 1).toUpper();
      const int count = listSizes.value(name, -1);
      if (count < 0) {
        out += '?';
        order << name;
      } else {
        // An empty list still emits one "?" bound to null through its "#null" key, so "IN (:ids)"
        // stays valid SQL.
        for (int k = 0; k < std::max(count, 1); ++k) {
          out += k ? ", ?" : "?";
          order << (count == 0 ? name + "#null" : name + "#" + QString::number(k));
        }
      }
      i = j - 1;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// Holds the per-query engine state: the prepared statement and its metadata live until
// freeStatement, while a cursor and an own transaction last for one run or one pass over the rows.
struct Query::Impl {
  Database& db;
  Transaction* explicitTx = nullptr;   // given by the caller
  ITransaction* ownTx = nullptr;       // a transaction of this statement alone
  bool readOnlyOwn = false;            // always its own read-only transaction
  QHash<QString, Value> values;        // upper-case name -> value
  QHash<QString, int> listSizes;
  QStringList order;                   // parameter name for each '?'
  IStatement* stmt = nullptr;
  IMessageMetadata* inMeta = nullptr;  // as the engine described the parameters
  IMessageMetadata* outMeta = nullptr;
  IResultSet* cursor = nullptr;
  std::vector<unsigned char> inBuf, outBuf;
  std::shared_ptr<Columns> cols;
  unsigned stmtType = 0;

  explicit Impl(Database& d) : db(d) {}

  // Picks the transaction in a fixed order: an own read-only one when readOnly() was set, then the
  // caller's Transaction, then the Database's active one, and finally an own write transaction
  // that is started on first use.
  ITransaction* tx() {
    if (readOnlyOwn) {
      if (!ownTx) ownTx = startTransaction(db, true);
      return ownTx;
    }
    if (explicitTx) return explicitTx->handle();
    if (Transaction* t = db.activeTransaction()) return t->handle();
    if (!ownTx) ownTx = startTransaction(db);
    return ownTx;
  }
  bool runsAlone() const { return ownTx != nullptr; }

  // ownTx is cleared before the commit or rollback, so even after a failing commit the next run
  // starts a fresh transaction.
  void finishOwn(bool ok) {
    if (!ownTx) return;
    ITransaction* t = ownTx;
    ownTx = nullptr;
    engine::run([&](engine::Status& st) {
      ok ? t->commit(&st) : t->rollback(&st);
      return 0;
    });
  }

  void freeStatement() noexcept {
    closeCursor();
    if (inMeta) inMeta->release();
    if (outMeta) outMeta->release();
    if (stmt) stmt->release();
    inMeta = outMeta = nullptr;
    stmt = nullptr;
  }

  void closeCursor() noexcept {
    if (cursor) {
      try {
        engine::run([&](engine::Status& st) { cursor->close(&st); return 0; });
      } catch (...) {
        cursor->release();
      }
      cursor = nullptr;
    }
  }
};

namespace {

// Column names are the alias, or the field name when there is no alias, upper-cased. A repeated
// name keeps its first column's index in the lookup, while names lists every column.
void describeOutput(Query::Impl& d, engine::Status& st) {
  d.cols = std::make_shared<Columns>();
  const unsigned n = d.outMeta->getCount(&st);
  for (unsigned i = 0; i < n; ++i) {
    QString name = QString::fromLatin1(d.outMeta->getAlias(&st, i));
    if (name.isEmpty()) name = QString::fromLatin1(d.outMeta->getField(&st, i));
    name = name.toUpper();
    if (!d.cols->index.contains(name)) d.cols->index.insert(name, int(i));
    d.cols->names << name;
  }
  d.outBuf.assign(d.outMeta->getMessageLength(&st), 0);
}

// Prepares only while no statement exists. order is rebuilt from the current list sizes, text
// outside ISO 8859-1 throws a Charset error, and preparation uses dialect 3 in the transaction
// tx() picks.
void prepare(Query::Impl& d, const QString& sql) {
  if (d.stmt) return;
  d.order.clear();
  const QString text = translate(sql, d.listSizes, d.order);
  const QByteArray bytes = engine::toLatin1(text);
  engine::run(
      [&](engine::Status& st) {
        d.stmt = d.db.handle()->prepare(&st, d.tx(), 0, bytes.constData(), 3,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        d.stmtType = d.stmt->getType(&st);
        d.inMeta = d.stmt->getInputMetadata(&st);
        d.outMeta = d.stmt->getOutputMetadata(&st);
        describeOutput(d, st);
        return 0;
      },
      sql);
}

// Keys ending in "#null" come only from empty lists and always yield a null Value; any other name
// without a bound value is a Usage error.
const Value& valueFor(Query::Impl& d, const QString& key, const QString& sql) {
  static const Value null;
  if (key.endsWith("#null")) return null;
  auto it = d.values.constFind(key);
  if (it == d.values.constEnd())
    throw Error(Condition::Usage, QStringLiteral("Parâmetro :%1 sem valor").arg(key), {}, sql);
  return *it;
}

// Writes in segments of at most 32768 bytes: 70000 bytes go as 32768, 32768 and 4464; an empty
// array creates an empty blob.
ISC_QUAD writeBlob(Query::Impl& d, engine::Status& st, const QByteArray& data) {
  ISC_QUAD id{};
  IBlob* blob = d.db.handle()->createBlob(&st, d.tx(), &id, 0, nullptr);
  for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
    const auto len = unsigned(std::min<qsizetype>(32768, data.size() - pos));
    blob->putSegment(&st, len, data.constData() + pos);
  }
  blob->close(&st);
  return id;
}

// RESULT_SEGMENT marks a piece that did not fit in the buffer, so it is appended like RESULT_OK,
// and the loop ends only when the engine reports no more data.
QByteArray readBlob(Query::Impl& d, engine::Status& st, ISC_QUAD id) {
  QByteArray out;
  IBlob* blob = d.db.handle()->openBlob(&st, d.tx(), &id, 0, nullptr);
  char buf[32768];
  for (;;) {
    unsigned got = 0;
    const int rc = blob->getSegment(&st, sizeof buf, buf, &got);
    if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) out.append(buf, got);
    else break;
  }
  blob->close(&st);
  return out;
}

// Builds the input message: every parameter is given the type of the value bound to it, and the
// engine converts to the column's type (so a text that is too long fails as the engine says).
IMessageMetadata* buildInput(Query::Impl& d, engine::Status& st, const QString& sql) {
  const unsigned n = d.inMeta->getCount(&st);
  // The number of '?' the engine found must equal the names translate recorded.
  if (n != unsigned(d.order.size()))
    throw Error(Condition::Usage, "Parâmetros do comando não conferem", {}, sql);
  IMetadataBuilder* b = d.inMeta->getBuilder(&st);
  std::vector<QByteArray> texts(n);
  for (unsigned i = 0; i < n; ++i) {
    const Value& v = valueFor(d, d.order[int(i)], sql);
    const unsigned declared = d.inMeta->getType(&st, i) & ~1u;
    // Null values and blob parameters keep the engine's declared type; fillInput fills a blob
    // through writeBlob.
    if (v.isNull() || declared == SQL_BLOB) continue;
    const auto& s = v.storage();
    auto setFixed = [&](unsigned type, unsigned len, int scale) {
      // type + 1 sets the engine's nullable bit, which the null flag written by fillInput needs.
      b->setType(&st, i, type + 1);
      b->setSubType(&st, i, 0);
      b->setLength(&st, i, len);
      b->setScale(&st, i, scale);
    };
    // A Decimal goes as a scaled 64-bit integer: 123.45 (12345, scale 2) is declared SQL_INT64
    // with scale -2.
    if (std::holds_alternative<std::int64_t>(s)) setFixed(SQL_INT64, 8, 0);
    else if (auto dec = std::get_if<Decimal>(&s)) setFixed(SQL_INT64, 8, -dec->scale());
    else if (std::holds_alternative<double>(s)) setFixed(SQL_DOUBLE, 8, 0);
    else if (std::holds_alternative<QDate>(s)) setFixed(SQL_TYPE_DATE, 4, 0);
    else if (std::holds_alternative<QTime>(s)) setFixed(SQL_TYPE_TIME, 4, 0);
    else if (std::holds_alternative<QDateTime>(s)) setFixed(SQL_TIMESTAMP, 8, 0);
    else if (std::holds_alternative<bool>(s)) setFixed(SQL_BOOLEAN, 1, 0);
    else {
      const QByteArray bytes = std::holds_alternative<QByteArray>(s) ? v.bytes()
                                                                      : engine::toLatin1(v.text());
      // A longer text would be cut by the 16-bit length of the message: refused whole.
      if (bytes.size() > kMaxTextBytes)
        throw Error(Condition::Other,
                    QStringLiteral("O texto informado em \"%1\" tem %2 bytes; o máximo é %3. "
                                   "Nada foi gravado.")
                        .arg(d.order[int(i)]).arg(bytes.size()).arg(kMaxTextBytes),
                    {}, sql);
      b->setType(&st, i, SQL_VARYING + 1);
      // An empty text still declares a length of 1; fillInput writes its real length, 0, into the
      // two-byte prefix.
      b->setLength(&st, i, unsigned(std::max<qsizetype>(bytes.size(), 1)));
      b->setCharSet(&st, i, std::holds_alternative<QByteArray>(s) ? 1 /*OCTETS*/ : 21 /*ISO8859_1*/);
    }
  }
  IMessageMetadata* meta = b->getMetadata(&st);
  b->release();
  return meta;
}

// Fills a zeroed buffer laid out by meta: a null flag of -1 or 0 per parameter, then the value at
// its offset in the type buildInput chose.
void fillInput(Query::Impl& d, engine::Status& st, IMessageMetadata* meta, const QString& sql) {
  d.inBuf.assign(meta->getMessageLength(&st), 0);
  unsigned char* buf = d.inBuf.data();
  const unsigned n = meta->getCount(&st);
  for (unsigned i = 0; i < n; ++i) {
    const Value& v = valueFor(d, d.order[int(i)], sql);
    auto* nullFlag = reinterpret_cast<short*>(buf + meta->getNullOffset(&st, i));
    unsigned char* p = buf + meta->getOffset(&st, i);
    *nullFlag = v.isNull() ? -1 : 0;
    if (v.isNull()) continue;
    const auto& s = v.storage();
    switch (meta->getType(&st, i) & ~1u) {
      case SQL_INT64: {
        std::int64_t m = 0;
        // A Decimal's mantissa is written as it is; the scale declared in buildInput gives it its
        // value.
        if (auto dec = std::get_if<Decimal>(&s)) m = dec->mantissa();
        else m = v.toInt64();
        std::memcpy(p, &m, 8);
        break;
      }
      case SQL_DOUBLE: { double x = v.toDouble(); std::memcpy(p, &x, 8); break; }
      case SQL_TYPE_DATE: {
        // Counts days from the ISC date base: 17 Nov 1858 (Julian day 2400001) becomes 0, and 18
        // Nov 1858 becomes 1.
        ISC_DATE x = ISC_DATE(v.date().toJulianDay() - kIscDateBase);
        std::memcpy(p, &x, 4);
        break;
      }
      case SQL_TYPE_TIME: {
        // ISC_TIME counts tenths of milliseconds: 00:00:01.500 is 1500 ms, stored as 15000.
        ISC_TIME x = ISC_TIME(v.time().msecsSinceStartOfDay()) * 10;
        std::memcpy(p, &x, 4);
        break;
      }
      case SQL_TIMESTAMP: {
        const QDateTime t = v.dateTime();
        ISC_TIMESTAMP x{ISC_DATE(t.date().toJulianDay() - kIscDateBase),
                        ISC_TIME(t.time().msecsSinceStartOfDay()) * 10};
        std::memcpy(p, &x, 8);
        break;
      }
      case SQL_BOOLEAN: *p = v.toBool() ? 1 : 0; break;
      case SQL_BLOB: {
        const QByteArray bytes =
            std::holds_alternative<QByteArray>(s) ? v.bytes() : engine::toLatin1(v.text());
        ISC_QUAD id = writeBlob(d, st, bytes);
        std::memcpy(p, &id, sizeof id);
        break;
      }
      case SQL_VARYING: {
        const QByteArray bytes = std::holds_alternative<QByteArray>(s) ? v.bytes()
                                                                        : engine::toLatin1(v.text());
        // The 16-bit length cannot wrap here, because buildInput refused texts over kMaxTextBytes.
        const auto len = std::uint16_t(bytes.size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, bytes.constData(), size_t(len));
        break;
      }
      default:
        throw Error(Condition::Usage, "Tipo de parâmetro não suportado", {}, sql);
    }
  }
}

std::int64_t readInt(const unsigned char* p, unsigned type) {
  switch (type) {
    case SQL_SHORT: { std::int16_t x; std::memcpy(&x, p, 2); return x; }
    case SQL_LONG: { std::int32_t x; std::memcpy(&x, p, 4); return x; }
    default: { std::int64_t x; std::memcpy(&x, p, 8); return x; }
  }
}

QDate iscDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kIscDateBase); }
QTime iscTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

Row decodeRow(Query::Impl& d, engine::Status& st) {
  const unsigned n = d.outMeta->getCount(&st);
  std::vector<Value> values;
  values.reserve(n);
  const unsigned char* buf = d.outBuf.data();
  for (unsigned i = 0; i < n; ++i) {
    const auto* nullFlag = reinterpret_cast<const short*>(buf + d.outMeta->getNullOffset(&st, i));
    if (*nullFlag) { values.emplace_back(); continue; }
    const unsigned char* p = buf + d.outMeta->getOffset(&st, i);
    const unsigned type = d.outMeta->getType(&st, i) & ~1u;
    switch (type) {
      case SQL_TEXT: {
        const unsigned len = d.outMeta->getLength(&st, i);
        if (d.outMeta->getCharSet(&st, i) == 1) {  // OCTETS: raw bytes (e.g. RDB$DB_KEY)
          values.emplace_back(QByteArray(reinterpret_cast<const char*>(p), int(len)));
          break;
        }
        // CHAR values come padded with blanks, which are stripped; VARYING values keep their
        // trailing blanks.
        QString s = QString::fromLatin1(reinterpret_cast<const char*>(p), len);
        while (s.endsWith(' ')) s.chop(1);
        values.emplace_back(s);
        break;
      }
      case SQL_VARYING: {
        std::uint16_t len;
        std::memcpy(&len, p, 2);
        values.emplace_back(QString::fromLatin1(reinterpret_cast<const char*>(p + 2), len));
        break;
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        const int scale = d.outMeta->getScale(&st, i);
        const std::int64_t m = readInt(p, type);
        // A scaled integer becomes a Decimal with the scale negated: 123.45 in NUMERIC(15,2)
        // arrives as 12345 with scale -2 and becomes Decimal(12345, 2).
        if (scale == 0) values.emplace_back((long long)m);
        else values.emplace_back(Decimal(m, -scale));
        break;
      }
      case SQL_FLOAT: { float x; std::memcpy(&x, p, 4); values.emplace_back(double(x)); break; }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: { double x; std::memcpy(&x, p, 8); values.emplace_back(x); break; }
      case SQL_TYPE_DATE: { ISC_DATE x; std::memcpy(&x, p, 4); values.emplace_back(iscDate(x)); break; }
      case SQL_TYPE_TIME: { ISC_TIME x; std::memcpy(&x, p, 4); values.emplace_back(iscTime(x)); break; }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, 8);
        values.emplace_back(QDateTime(iscDate(x.timestamp_date), iscTime(x.timestamp_time)));
        break;
      }
      case SQL_BOOLEAN: values.emplace_back(bool(*p)); break;
      case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        const QByteArray bytes = readBlob(d, st, id);
        // Subtype 1 (text) is read as ISO 8859-1; any other subtype stays raw bytes.
        if (d.outMeta->getSubType(&st, i) == 1) values.emplace_back(QString::fromLatin1(bytes));
        else values.emplace_back(bytes);
        break;
      }
      default: values.emplace_back(); break;
    }
  }
  return Row(d.cols, std::move(values));
}

}  // namespace

Query::Query(Database& db, const QString& sql) : d_(std::make_unique<Impl>(db)), sql_(sql) {}

Query::Query(Transaction& tx, const QString& sql)
    : d_(std::make_unique<Impl>(tx.database())), sql_(sql) {
  d_->explicitTx = &tx;
}

// An own transaction still open, such as one behind a partly read cursor, is committed. A failing
// commit is ignored, because an exception leaving a destructor would end the program.
Query::~Query() {
  d_->freeStatement();
  try {
    d_->finishOwn(true);
  } catch (...) {
  }
}

// Takes effect at tx()'s next choice; an own write transaction that is already open is still
// reused.
Query& Query::readOnly() {
  d_->readOnlyOwn = true;
  return *this;
}

Query& Query::bind(const QString& name, const Value& value) {
  d_->values.insert(name.toUpper(), value);
  return *this;
}

Query& Query::bindList(const QString& name, const QStringList& values) {
  const QString key = name.toUpper();
  // Only a new length changes the prepared text; with the same length the values are just
  // replaced. Entries left from a longer earlier list stay in values, but no '?' refers to them.
  if (d_->listSizes.value(key, -1) != int(values.size())) {
    close();
    d_->freeStatement();  // the text changes with the list's length
    d_->listSizes.insert(key, int(values.size()));
  }
  for (int k = 0; k < values.size(); ++k) d_->values.insert(key + "#" + QString::number(k), values[k]);
  return *this;
}

int Query::exec() {
  close();
  throwIfInterrupted();
  prepare(*d_, sql_);
  int affected = 0;
  try {
    engine::run(
        [&](engine::Status& st) {
          IMessageMetadata* meta = buildInput(*d_, st, sql_);
          fillInput(*d_, st, meta, sql_);
          const bool hasOut = d_->stmtType == isc_info_sql_stmt_exec_procedure &&
                              d_->outMeta->getCount(&st) > 0;
          if (d_->stmtType == isc_info_sql_stmt_select ||
              d_->stmtType == isc_info_sql_stmt_select_for_upd) {
            // A select run through exec(): keep its first row, as EXECUTE PROCEDURE does.
            IResultSet* rs = d_->stmt->openCursor(&st, d_->tx(), meta, d_->inBuf.data(),
                                                  d_->outMeta, 0);
            if (rs->fetchNext(&st, d_->outBuf.data()) == IStatus::RESULT_OK)
              row_ = decodeRow(*d_, st);
            rs->close(&st);
          } else {
            d_->stmt->execute(&st, d_->tx(), meta, d_->inBuf.data(),
                              hasOut ? d_->outMeta : nullptr, hasOut ? d_->outBuf.data() : nullptr);
            if (hasOut) row_ = decodeRow(*d_, st);
            // The affected count is read only on this path; a select run through exec() returns 0.
            affected = int(d_->stmt->getAffectedRecords(&st));
          }
          meta->release();
          return 0;
        },
        sql_);
  } catch (...) {
    try { d_->finishOwn(false); } catch (...) {}
    throw;
  }
  d_->finishOwn(true);
  return affected;
}

bool Query::next() {
  throwIfInterrupted();
  // The first call opens the cursor with the current bindings; later calls only fetch, so bindings
  // changed in between take effect only once the cursor is closed.
  if (!d_->cursor) {
    prepare(*d_, sql_);
    try {
      engine::run(
          [&](engine::Status& st) {
            IMessageMetadata* meta = buildInput(*d_, st, sql_);
            fillInput(*d_, st, meta, sql_);
            d_->cursor = d_->stmt->openCursor(&st, d_->tx(), meta, d_->inBuf.data(), d_->outMeta, 0);
            meta->release();
            return 0;
          },
          sql_);
    } catch (...) {
      try { d_->finishOwn(false); } catch (...) {}
      throw;
    }
  }
  const bool got = engine::run(
      [&](engine::Status& st) {
        if (d_->cursor->fetchNext(&st, d_->outBuf.data()) != IStatus::RESULT_OK) return false;
        row_ = decodeRow(*d_, st);
        return true;
      },
      sql_);
  // Reaching the end closes the cursor and commits its own transaction.
  if (!got) close();
  return got;
}

std::optional<Row> Query::first() {
  // Closing before and after abandons any cursor left open by next(), and the statement's own
  // transaction ends after the single row is read.
  close();
  std::optional<Row> r;
  if (next()) r = row_;
  close();
  return r;
}

Value Query::scalar() {
  auto r = first();
  return r && r->size() > 0 ? (*r)[0] : Value();
}

void Query::close() noexcept {
  d_->closeCursor();
  try {
    d_->finishOwn(true);
  } catch (...) {
  }
}

// Prepares without running, so no bound values are needed; list parameters must have their lengths
// set first, or each one counts as a single value.
QStringList Query::columnNames() {
  prepare(*d_, sql_);
  return d_->cols->names;
}

// Runs text without parameters or preparation, in the Database's active transaction or else in one
// of its own. That own transaction commits inside the same run, so a failing commit also rolls it
// back.
void executeRaw(Database& db, const QString& sql) {
  throwIfInterrupted();
  const QByteArray bytes = engine::toLatin1(sql);
  Transaction* active = db.activeTransaction();
  ITransaction* own = active ? nullptr : startTransaction(db);
  ITransaction* tra = active ? active->handle() : own;
  try {
    engine::run(
        [&](engine::Status& st) {
          db.handle()->execute(&st, tra, 0, bytes.constData(), 3, nullptr, nullptr, nullptr, nullptr);
          if (own) own->commit(&st);
          return 0;
        },
        sql);
  } catch (...) {
    if (own) {
      try {
        engine::run([&](engine::Status& st) { own->rollback(&st); return 0; });
      } catch (...) {
      }
    }
    throw;
  }
}

}  // namespace db
