#include "db/Decimal.h"

#include "db/Error.h"

#include <cstdlib>

namespace db {
namespace {
std::int64_t pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
// Both values brought to the larger scale.
std::pair<std::int64_t, std::int64_t> aligned(const Decimal& a, const Decimal& b, int& scale) {
  scale = std::max(a.scale(), b.scale());
  return {a.mantissa() * pow10(scale - a.scale()), b.mantissa() * pow10(scale - b.scale())};
}
}  // namespace

Decimal Decimal::parse(const QString& text) {
  QString t = text.trimmed();
  t.replace(',', '.');
  bool neg = t.startsWith('-');
  if (neg || t.startsWith('+')) t = t.mid(1);
  const int dot = t.indexOf('.');
  const QString whole = dot < 0 ? t : t.left(dot);
  const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
  bool ok = !t.isEmpty() && (whole.size() + frac.size()) > 0 && whole.size() + frac.size() <= 18;
  for (QChar c : whole + frac) ok = ok && c.isDigit();
  if (!ok) throw Error(Condition::Usage, QStringLiteral("Número inválido: \"%1\"").arg(text));
  std::int64_t m = (whole + frac).isEmpty() ? 0 : (whole + frac).toLongLong();
  return Decimal(neg ? -m : m, int(frac.size()));
}

Decimal Decimal::rescaled(int scale) const {
  if (scale >= scale_) return Decimal(m_ * pow10(scale - scale_), scale);
  const std::int64_t div = pow10(scale_ - scale);
  std::int64_t q = m_ / div, r = m_ % div;
  if (std::llabs(r) * 2 >= div) q += (m_ < 0 ? -1 : 1);
  return Decimal(q, scale);
}

QString Decimal::toString() const {
  const std::int64_t a = std::llabs(m_);
  QString digits = QString::number(a);
  if (scale_ > 0) {
    if (digits.size() <= scale_) digits = QString(scale_ - digits.size() + 1, '0') + digits;
    digits.insert(digits.size() - scale_, '.');
  }
  return (m_ < 0 ? "-" : "") + digits;
}

double Decimal::toDouble() const { return double(m_) / double(pow10(scale_)); }

Decimal Decimal::operator+(const Decimal& o) const {
  int s;
  auto [a, b] = aligned(*this, o, s);
  return Decimal(a + b, s);
}
Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }
Decimal Decimal::operator*(const Decimal& o) const { return Decimal(m_ * o.m_, scale_ + o.scale_); }

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
  int s;
  auto [a, b] = aligned(*this, o, s);
  return a <=> b;
}

}  // namespace db
