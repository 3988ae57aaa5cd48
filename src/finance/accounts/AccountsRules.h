#pragma once
// Accountability periods of an intake class ("Prestação de Contas"): consecutive periods, each
// closing the accounts up to its end day. Figures come from the database's PRESTARCONTA.
#include "data/Session.h"
#include "db/Database.h"
#include "finance/Closing.h"

namespace finance {

struct Figures {
  db::Decimal anterior, mensalidade, receita, despesa, labore, total;
  bool operator==(const Figures&) const = default;
};
// PRESTARCONTA for the class from `ini` to `fim` (both days whole).
Figures prestarconta(db::Database& db, const ClassKey& k, const QDate& ini, const QDate& fim);

struct PeriodState {
  QDate inicio;   // the day after the last period's end, or 01/01/1990 for the first period
  int nextSeq = 1;
  int lastSeq = 0;  // 0 when none was saved
};
PeriodState periodState(db::Database& db, const ClassKey& k);

// "&Calcular": refuses an end not after the start ("A data final deve ser maior que a data
// inicial"); an invalid end counts as 01/01/1990.
Figures calculatePeriod(db::Database& db, const ClassKey& k, const QDate& ini, const QDate& fim);

// "&Gravar": recomputes the figures inside the save's transaction and refuses when they are not
// those shown ("Os valores foram alterados. Calcule novamente."), or when another workstation
// saved a period meanwhile. Appends the period with PC_SALDO = TOTAL and writes change-log "I"
// "PrestConta". Returns the saved sequence.
int savePeriod(db::Database& db, const data::Session& session, const ClassKey& k, const QDate& ini,
               const QDate& fim, const Figures& shown, const QDate& today);

// "Desfazer": only the last period ("Só é possível desfazer a última prestação de conta");
// writes change-log "E" "PrestConta".
void undoPeriod(db::Database& db, const data::Session& session, const ClassKey& k, int seq);

}  // namespace finance
