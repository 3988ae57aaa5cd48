#pragma once
// The money rules of the finance screens, the same as the database's (FN_JUROS,
// FN_MESES_ATRASO, PRESTARCONTA): exact decimals only, lines rounded half-up to cents before
// they are added.
#include "core/Refusal.h"
#include "db/Decimal.h"

#include <QDate>
#include <QString>
#include <stdexcept>

namespace finance {

// A refusal of a finance rule, in the system's words.
using core::Refusal;

// One intake class.
struct ClassKey {
  QString curso;
  int ano = 0;
  int sem = 0;
};

// Months late of a payment made on `pay` for reference month `refMonth`/`refYear` with due day
// `dueDay`: the payment month, one more when paid after the due day, twelve per year when the
// reference year is earlier, less the reference month; a reference year later than the payment
// year is never late (a large negative number).
int monthsLate(const QDate& pay, int refYear, int refMonth, int dueDay);

// Late-payment interest on `valor` at `taxa` percent a month for `meses` months. Nothing below
// 1 month or from 100 on. Formula 1: simple interest, round(meses x taxa/100 x valor); any
// other: compounded month by month, each month's increment cut to 9 decimals, the interest
// being the grown amount less the value, rounded half-up to cents.
// Bounds, the same as FN_JUROS's: a value from 0,00 to 9.999.999.999.999,99 and a rate from
// 0,00 to 999,99 (else Refusal kInterestInputRefusal, whatever the months), and a value
// with its interest that still fits 9.999.999.999.999,99 (else kInterestTotalRefusal).
db::Decimal juros(const db::Decimal& valor, const db::Decimal& taxa, int formula, int meses);
// The refusals of the interest rule, word for word those of FN_JUROS.
extern const QString kInterestInputRefusal;
extern const QString kInterestTotalRefusal;

// A line's value: quantity x unit value (or hours x rate), rounded half-up to cents.
db::Decimal lineValue(const db::Decimal& quantidade, const db::Decimal& unitario);

// "mm/yyyy" of a reference month, and its parts from such a text (false when it is none).
QString referenceText(int year, int month);
bool parseReference(const QString& text, int& year, int& month);

}  // namespace finance
