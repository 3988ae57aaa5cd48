/*
 * Implements exact decimals as a 64-bit mantissa and a decimal scale. Sums, differences and
 * comparisons first align both operands to the larger scale in 128-bit integers. Arithmetic
 * results and upward rescaling pass through checked, so a value beyond 64 bits throws the overflow
 * error instead of wrapping. Conversions to double and QString are registered with Qt's meta-type
 * system.
 */
#include "db/Decimal.h"

#include "db/Error.h"

#include <cstdint>
#include <cstdlib>

namespace db {
namespace {
// Reports and exports read values as QVariant: a decimal converts to a number for totals and
// spreadsheet cells, and to its text, like the built-in numeric types.
const bool kConvertersRegistered = [] {
  // Registering during static initialisation lets QVariant convert stored Decimals to double or
  // text with no setup by the callers.
  QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
  QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
  return true;
}();

[[noreturn]] void overflow() {
  throw Error(Condition::Other,
              QStringLiteral("O resultado do cálculo é grande demais para ser guardado (mais de 18 "
                             "algarismos). Nada foi alterado."));
}

std::int64_t checked(__int128 v) {
  if (v > INT64_MAX || v < INT64_MIN) overflow();
  return std::int64_t(v);
}

// Powers above 10^18 do not fit in int64, so any larger scale difference counts as overflow.
std::int64_t pow10(int n) {
  if (n < 0 || n > 18) overflow();
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Both values brought to the larger scale, exactly (128 bits cannot overflow here).
std::pair<__int128, __int128> aligned(const Decimal& a, const Decimal& b, int& scale) {
  // Example: 1.5 (15, scale 1) and 0.25 (25, scale 2) become 150 and 25 at scale 2.
  scale = std::max(a.scale(), b.scale());
  return {__int128(a.mantissa()) * pow10(scale - a.scale()),
          __int128(b.mantissa()) * pow10(scale - b.scale())};
}
}  // namespace

Decimal Decimal::parse(const QString& text) {
  QString t = text.trimmed();
  t.replace(',', '.');
  // Example: "-1,25" becomes "1.25" with neg set, whole "1" and frac "25"; the three digits give
  // mantissa 125, and the result is -125 at scale 2.
  bool neg = t.startsWith('-');
  if (neg || t.startsWith('+')) t = t.mid(1);
  const int dot = t.indexOf('.');
  const QString whole = dot < 0 ? t : t.left(dot);
  const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
  bool ok = !t.isEmpty() && (whole.size() + frac.size()) > 0 && whole.size() + frac.size() <= 18;
  // Only the digits 0 to 9: other scripts' digits are not numbers here.
  for (QChar c : whole + frac) ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!ok) throw Error(Condition::Usage, QStringLiteral("Número inválido: \"%1\"").arg(text));
  std::int64_t m = (whole + frac).isEmpty() ? 0 : (whole + frac).toLongLong();
  return Decimal(neg ? -m : m, int(frac.size()));
}

Decimal Decimal::rescaled(int scale) const {
  if (scale >= scale_) return Decimal(checked(__int128(m_) * pow10(scale - scale_)), scale);
  const std::int64_t div = pow10(scale_ - scale);
  std::int64_t q = m_ / div, r = m_ % div;
  // Half away from zero: 1.25 (125) to one decimal gives q 12 and r 5; 10 >= 10, so q becomes 13
  // (1.3). For -1.25, q is -12 and r is -5, giving -13.
  if (std::llabs(r) * 2 >= div) q += (m_ < 0 ? -1 : 1);
  return Decimal(q, scale);
}

QString Decimal::toString() const {
  const std::int64_t a = std::llabs(m_);
  QString digits = QString::number(a);
  if (scale_ > 0) {
    // Pads so a digit precedes the point: 5 at scale 2 becomes "005", then "0.05".
    if (digits.size() <= scale_) digits = QString(scale_ - digits.size() + 1, '0') + digits;
    digits.insert(digits.size() - scale_, '.');
  }
  return (m_ < 0 ? "-" : "") + digits;
}

double Decimal::toDouble() const { return double(m_) / double(pow10(scale_)); }

Decimal Decimal::operator+(const Decimal& o) const {
  int s;
  auto [a, b] = aligned(*this, o, s);
  return Decimal(checked(a + b), s);
}
Decimal Decimal::operator-(const Decimal& o) const {
  int s;
  auto [a, b] = aligned(*this, o, s);
  return Decimal(checked(a - b), s);
}
Decimal Decimal::operator*(const Decimal& o) const {
  // Checked before multiplying, because the product's scale is the sum of the scales and must stay
  // within 18.
  if (scale_ + o.scale_ > 18) overflow();
  return Decimal(checked(__int128(m_) * o.m_), scale_ + o.scale_);
}
Decimal Decimal::operator-() const {
  // Negating INT64_MIN has no 64-bit result.
  if (m_ == INT64_MIN) overflow();
  return Decimal(-m_, scale_);
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const {
  int s;
  auto [a, b] = aligned(*this, o, s);
  return a <=> b;
}

}  // namespace db
