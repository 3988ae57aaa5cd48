#pragma once
// Tuition of a paid intake class: its fee settings, the payment run ("GERAR MENSALIDADES") and
// the undoing of payments. Every write goes through the write bracket with its change-log rows.
#include "data/Session.h"
#include "db/Database.h"
#include "finance/Closing.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace finance {

struct FeeSettings {
  int parcelas = 0;        // TUR_QTDEPARCELA
  db::Decimal valor;       // TUR_VRPARCELA
  db::Decimal juro;        // TUR_JURO, percent a month
  int formula = 2;         // TUR_FORMULA: 1 simple, anything else compound
  QDate inicio;            // TUR_DTINIPAG: its month is the first reference month
  bool found = false;
};
FeeSettings loadFeeSettings(db::Database& db, const ClassKey& k);
// The reference months "mm/yyyy", one per instalment from the first payment month on.
QStringList referenceMonths(const FeeSettings& s);

// The interest and total of one payment as the screen shows them.
struct Charge {
  db::Decimal valor, juros, total;
};
Charge charge(const FeeSettings& s, const QDate& pay, int refYear, int refMonth, int dueDay);

struct PaymentRun {
  ClassKey turma;
  QDate pagamento;
  int anoRef = 0, mesRef = 0;
  int diaVenc = 0;
  QStringList rgas;  // the students marked, in the grid's order (a repeat is refused as paid)
};
struct PaymentResult {
  int paid = 0;
  QStringList refusals;  // "Academico: " name "\nJá pagou o mês referido", one per student refused
};
// Pays the reference month for every student of the run in one transaction. Refuses the whole
// run (Refusal, nothing written) for a due day outside 1-31 or a payment date in a closed
// period. A student who already paid the month, here or from another workstation at the same
// moment, is refused and the others are still paid.
PaymentResult payTuition(db::Database& db, const data::Session& session, const PaymentRun& run);

struct PaymentKey {
  QString rga;
  int seq = 0;
};
// Removes the payments, all or none: any of them dated in a closed period refuses the whole
// undo before anything is removed. Each removal writes change-log "E" "Mensalidade".
void undoPayments(db::Database& db, const data::Session& session, const ClassKey& k,
                  const std::vector<PaymentKey>& payments);

// The screen's title after "Mensalidades": the course's name and its level's, "name - level";
// the code itself when no course has it.
QString tuitionCourseTitle(db::Database& db, const QString& curso);

// The students of the class the payment screen lists, by name. Each filter applies when given:
// part of the RGA, part of the name, the sub-class (ACD_TURMA), and a reference month (year,
// month) the student paid (`paid`) or did not pay.
struct StudentFilter {
  QString rga, nome;
  std::optional<int> subturma;
  std::optional<std::pair<int, int>> reference;
  bool paid = true;
};
struct TuitionStudent {
  QString rga, nome;
};
std::vector<TuitionStudent> tuitionStudents(db::Database& db, const ClassKey& k, const StudentFilter& f = {});

// The months a student paid, by reference year and month.
struct PaidMonth {
  QString mesRef;  // "03"
  int anoRef = 0;
  db::Decimal valor, juro;
  QDate pagamento;
};
std::vector<PaidMonth> paidMonths(db::Database& db, const QString& rga);

// The payments of the class by student name and reference month. Each filter applies when given:
// part of the name, the RGA, the reference months from and to (year, month; both included) and
// the payment day.
struct PaymentFilter {
  QString nome, rga;
  std::optional<std::pair<int, int>> from, to;
  QDate day;
};
struct PaymentRow {
  QString nome, rga;
  int seq = 0;
  QString mesRef;
  int anoRef = 0;
  db::Decimal valor, juro, total;
  QDate pagamento;
};
std::vector<PaymentRow> classPayments(db::Database& db, const ClassKey& k, const PaymentFilter& f = {});

// The change-log key of a payment: course ";" intake year ";" intake semester.
QString paymentLogKey(const ClassKey& k);

}  // namespace finance
