/*
 * Guards finance writes against closed accountability periods. checkOpen reads the class's closing
 * day, tests both the new and the stored date against it, and throws Refusal with a message built
 * from that day.
 */
#include "finance/Closing.h"

#include "data/ops/ClassLookups.h"

namespace finance {

QDate closingDate(db::Database& db, const ClassKey& k) {
  return data::ops::FimPrestacaoContas(db, k.curso, k.ano, k.sem);
}

bool isClosed(const QDate& closing, const QDate& day) {
  // An invalid closing or day is never closed; with closing 31/03, day 31/03 is closed and 01/04
  // is open.
  return closing.isValid() && day.isValid() && day <= closing;
}

QString paymentClosedText(const QDate& closing) {
  return "Não é possivel realizar o pagamento!\nAs contas até o dia " + closing.toString("dd/MM/yyyy") +
         " estão fechadas!";
}

QString removalClosedText(const QDate& closing) {
  return "Não é possivel excluir o pagamento!\nAs contas até o dia " + closing.toString("dd/MM/yyyy") +
         " estão fechadas!";
}

QString feeClosedText() {
  return QStringLiteral("Não é possível realizar a operação, pois já houve prestação de contas para a data informada!");
}

void checkOpen(db::Database& db, const ClassKey& k, const QDate& day, const QDate& stored,
               QString (*text)(const QDate&)) {
  const QDate closing = closingDate(db, k);
  if (isClosed(closing, day) || isClosed(closing, stored)) throw Refusal(text(closing));
}

}  // namespace finance
