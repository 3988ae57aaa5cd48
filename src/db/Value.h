#pragma once
// One typed value read from or bound to a statement: null, text, integer, exact decimal, floating
// number, date, time, timestamp, boolean or binary. Getters convert where it is unambiguous and
// throw db::Error (Usage) where it is not.
#include "db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <variant>

namespace db {

class Value {
public:
  using Storage = std::variant<std::monostate, QString, std::int64_t, Decimal, double, QDate, QTime,
                               QDateTime, bool, QByteArray>;
  Value() = default;
  Value(std::nullptr_t) {}
  Value(const QString& s) : v_(s) {}
  Value(const char* s) : v_(QString::fromUtf8(s)) {}
  Value(int i) : v_(std::int64_t(i)) {}
  Value(long i) : v_(std::int64_t(i)) {}
  Value(long long i) : v_(std::int64_t(i)) {}
  Value(const Decimal& d) : v_(d) {}
  Value(double d) : v_(d) {}
  Value(const QDate& d) : v_(d.isValid() ? Storage(d) : Storage()) {}
  Value(const QTime& t) : v_(t.isValid() ? Storage(t) : Storage()) {}
  Value(const QDateTime& t) : v_(t.isValid() ? Storage(t) : Storage()) {}
  Value(bool b) : v_(b) {}
  Value(const QByteArray& b) : v_(b) {}
  static Value fromVariant(const QVariant& v);

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  // Text of any value: "" for null, decimals as "12.50", dates as dd/MM/yyyy.
  QString text() const;
  // The text with trailing blanks removed (CHAR columns come back padded).
  QString trimmed() const { return text().trimmed(); }
  std::int64_t toInt64() const;  // null is 0
  int toInt() const { return int(toInt64()); }
  Decimal decimal() const;       // null is 0
  double toDouble() const;
  QDate date() const;            // null is an invalid date
  QDateTime dateTime() const;
  QTime time() const;
  bool toBool() const;
  QByteArray bytes() const;
  QVariant toVariant() const;
  const Storage& storage() const { return v_; }
  bool operator==(const Value& o) const { return v_ == o.v_; }

private:
  Storage v_;
};

}  // namespace db
