#pragma once
// One SQL statement with ":name" parameters. Values are always bound, never pasted into the text.
//
//   db::Query q(db, "select cur_nome from curso where cur_nivel = :nivel");
//   q.bind("nivel", nivel);
//   for (const db::Row& r : q) names << r["CUR_NOME"].text();
//
// Built on a Database, the statement joins the Database's active Transaction, or else runs in a
// transaction of its own that commits when the statement ends (for a select: when the cursor is
// closed or the Query destroyed). Prepared once; bind again and exec() again to reuse it.
// Every method may throw db::Error; a text parameter longer than 65 535 bytes is refused, never cut.
#include "db/Row.h"

#include <QStringList>
#include <iterator>
#include <memory>
#include <optional>

namespace db {

class Database;
class Transaction;

class Query {
public:
  Query(Database& db, const QString& sql);
  Query(Transaction& tx, const QString& sql);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // For a cursor that may stay open a long time (a browse's grid): the statement reads in a
  // read-only, read-committed transaction of its own, even while a Transaction is active, so an
  // open cursor never holds back the engine's garbage collection. Call before it runs.
  Query& readOnly();

  // Binds every occurrence of :name.
  Query& bind(const QString& name, const Value& value);
  // Expands every occurrence of :name into one parameter per value ("in (:cursos)");
  // an empty list becomes a single null, which matches nothing.
  Query& bindList(const QString& name, const QStringList& values);

  // Runs a statement that returns no rows, or EXECUTE PROCEDURE (its outputs in row()).
  // Returns the number of rows inserted, changed or removed.
  int exec();
  // Opens the cursor on first call; moves to the next row. False at the end (cursor closed).
  bool next();
  const Row& row() const { return row_; }
  // Opens, reads the first row, closes. Empty when there is none.
  std::optional<Row> first();
  // The first column of the first row (null when there is no row).
  Value scalar();
  void close() noexcept;
  QStringList columnNames();
  const QString& sql() const { return sql_; }

  class iterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = const Row*;
    using reference = const Row&;
    iterator() = default;
    explicit iterator(Query* q) : q_(q) { advance(); }
    const Row& operator*() const { return q_->row(); }
    const Row* operator->() const { return &q_->row(); }
    iterator& operator++() { advance(); return *this; }
    bool operator==(const iterator& o) const { return q_ == o.q_; }

  private:
    void advance() { if (q_ && !q_->next()) q_ = nullptr; }
    Query* q_ = nullptr;
  };
  iterator begin() { close(); return iterator(this); }
  iterator end() { return iterator(); }

  struct Impl;

private:
  std::unique_ptr<Impl> d_;
  QString sql_;
  Row row_;
};

// Runs one statement with no parameters exactly as written (DDL, procedure bodies with
// ":variables"), inside the Database's active transaction or on its own.
void executeRaw(Database& db, const QString& sql);

}  // namespace db
