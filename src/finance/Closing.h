#pragma once
// The closing of an intake class's accounts: once an accountability period is saved, nothing
// dated up to its end (the whole end day included) may be written, changed or removed.
#include "finance/Money.h"
#include "db/Database.h"

#include <QDate>
#include <stdexcept>

namespace finance {

// End day of the last closed period (invalid when none was closed).
QDate closingDate(db::Database& db, const ClassKey& k);
// True when the day falls in a closed period.
bool isClosed(const QDate& closing, const QDate& day);

// The texts of the closing guard.
QString paymentClosedText(const QDate& closing);  // "Não é possivel realizar o pagamento!" ...
QString removalClosedText(const QDate& closing);  // "Não é possivel excluir o pagamento!" ...
QString feeClosedText();                          // "Não é possível realizar a operação, ..."

// Refuses a write of a line dated `day`, and a change of a line whose stored date `stored` is in
// a closed period (a line cannot be moved out of it). `text` builds the message from the date.
void checkOpen(db::Database& db, const ClassKey& k, const QDate& day, const QDate& stored,
               QString (*text)(const QDate&));

}  // namespace finance
