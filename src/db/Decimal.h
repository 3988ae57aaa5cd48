#pragma once
// Exact decimal numbers for NUMERIC columns (money, grades): a 64-bit mantissa and a scale.
// Never converted through double.
#include <QString>
#include <QMetaType>
#include <compare>
#include <cstdint>

namespace db {

class Decimal {
public:
  Decimal() = default;
  Decimal(std::int64_t mantissa, int scale) : m_(mantissa), scale_(scale) {}
  static Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
  // Parses "1234.56", "-0,5" (comma accepted), "12": digits 0 to 9 only, at most 18 of them.
  // Throws db::Error (Usage) on anything else.
  static Decimal parse(const QString& text);

  std::int64_t mantissa() const { return m_; }
  int scale() const { return scale_; }
  // The same value with the given number of decimals, rounded half away from zero.
  Decimal rescaled(int scale) const;
  QString toString() const;  // "1234.56"; always `scale` decimals
  double toDouble() const;   // for display and charts only

  Decimal operator+(const Decimal& o) const;
  Decimal operator-(const Decimal& o) const;
  Decimal operator*(const Decimal& o) const;  // exact; scale is the sum of the scales
  // The arithmetic and rescaled() throw db::Error instead of wrapping when a result does not fit
  // in 18 digits.
  Decimal operator-() const;
  bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }
  std::strong_ordering operator<=>(const Decimal& o) const;

private:
  std::int64_t m_ = 0;
  int scale_ = 0;
};

}  // namespace db
Q_DECLARE_METATYPE(db::Decimal)
