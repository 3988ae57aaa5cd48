#include "finance/Money.h"

#include "db/Error.h"

#include <QRegularExpression>

namespace finance {

namespace {
using Wide = __int128;

// a / b rounded half away from zero (b > 0).
Wide roundDiv(Wide a, Wide b) {
  const Wide half = b / 2;
  return a >= 0 ? (a + half) / b : -((-a + half) / b);
}

std::int64_t cents(const db::Decimal& d) { return d.rescaled(2).mantissa(); }

db::Decimal fromCents(Wide c) {
  if (c > Wide(INT64_MAX) || c < Wide(INT64_MIN))
    throw db::Error(db::Condition::Usage, QStringLiteral("Valor grande demais"));
  return db::Decimal(std::int64_t(c), 2);
}
}  // namespace

int monthsLate(const QDate& pay, int refYear, int refMonth, int dueDay) {
  const int payYear = pay.year();
  return pay.month() + (pay.day() > dueDay ? 1 : 0) + (refYear < payYear ? 12 * (payYear - refYear) : 0) -
         (refYear > payYear ? 10000 : refMonth);
}

// Plain ASCII: the database raises the same texts through the engine's message.
const QString kInterestInputRefusal = QStringLiteral(
    "Valor da parcela ou taxa de juros fora dos limites (parcela de 0,00 a 9.999.999.999.999,99; "
    "taxa de 0,00 a 999,99)!");
const QString kInterestTotalRefusal = QStringLiteral("Valor com juros acima de 9.999.999.999.999,99!");

db::Decimal juros(const db::Decimal& valor, const db::Decimal& taxa, int formula, int meses) {
  constexpr Wide kMaxCents = 999'999'999'999'999;  // what a NUMERIC(15,2) column holds
  constexpr Wide kMaxRate = 99'999;                // 999,99 % a month
  const Wide v = cents(valor), t = cents(taxa);
  if (v < 0 || t < 0 || v > kMaxCents || t > kMaxRate) throw Refusal(kInterestInputRefusal);
  if (meses < 1 || meses >= 100) return db::Decimal(0, 2);
  Wide interest = 0;
  if (formula == 1) {
    // meses x taxa x valor is exact at 4 decimals; the percent is cut there, then rounded.
    const Wide scaled4 = Wide(meses) * t * v / 100;
    interest = roundDiv(scaled4, 100);
  } else {
    // Amount at 9 decimals; each month's increment A x taxa / 100 is cut to 9 decimals. Once the
    // amount would round above the limit it only grows: refused at once (nothing overflows).
    const Wide start = v * 10'000'000;
    const Wide tooMuch = kMaxCents * 10'000'000 + 5'000'000;
    Wide a = start;
    for (int i = 0; i < meses; ++i) {
      a += a * t / 10'000;
      if (a >= tooMuch) throw Refusal(kInterestTotalRefusal);
    }
    interest = roundDiv(a - start, 10'000'000);
  }
  if (v + interest > kMaxCents) throw Refusal(kInterestTotalRefusal);
  return fromCents(interest);
}

db::Decimal lineValue(const db::Decimal& quantidade, const db::Decimal& unitario) {
  return fromCents(roundDiv(Wide(cents(quantidade)) * cents(unitario), 100));
}

QString referenceText(int year, int month) {
  return QStringLiteral("%1/%2").arg(month, 2, 10, QChar('0')).arg(year, 4, 10, QChar('0'));
}

bool parseReference(const QString& text, int& year, int& month) {
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{4})\\s*$"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return false;
  month = m.captured(1).toInt();
  year = m.captured(2).toInt();
  return month >= 1 && month <= 12;
}

}  // namespace finance
