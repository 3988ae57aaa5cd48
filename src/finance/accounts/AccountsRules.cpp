/*
 * Computes and stores the accountability periods of an intake class in the prestconta table.
 * periodState reads the latest saved period to get the next start day and sequence.
 * calculatePeriod checks the end date and takes the figures from the database's prestarconta
 * procedure. savePeriod and undoPeriod work inside a WriteBracket and read the state again first,
 * so a period saved or removed meanwhile is refused before anything is written. Each write logs
 * its key as curso;ano;sem;seq.
 */
#include "finance/accounts/AccountsRules.h"

#include "data/WriteBracket.h"
#include "db/Query.h"

namespace finance {

namespace {
// The start of a class's first period, and also the end used by calculatePeriod when the given end
// is invalid.
const QDate kFirstStart(1990, 1, 1);

// For example, curso "ADM", year 2020, semester 1 and seq 3 give "ADM;2020;1;3".
QString periodKey(const ClassKey& k, int seq) {
  return QStringLiteral("%1;%2;%3;%4").arg(k.curso).arg(k.ano).arg(k.sem).arg(seq);
}
QString periodText(const QDate& ini, const QDate& fim) {
  return "Período: " + ini.toString("dd/MM/yyyy") + " a " + fim.toString("dd/MM/yyyy");
}
}  // namespace

Figures prestarconta(db::Database& db, const ClassKey& k, const QDate& ini, const QDate& fim) {
  db::Query q(db, "select * from prestarconta(:curso, :ano, :sem, :dtini, :dtfim)");
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem).bind("dtini", ini).bind("dtfim", fim);
  Figures f;
  // Without a row every figure keeps its default. Each read figure is brought to 2 decimals, the
  // scale at which savePeriod compares them with the figures the clerk saw.
  if (const auto r = q.first()) {
    f.anterior = (*r)["ANTERIOR"].decimal().rescaled(2);
    f.mensalidade = (*r)["MENSALIDADE"].decimal().rescaled(2);
    f.receita = (*r)["RECEITA"].decimal().rescaled(2);
    f.despesa = (*r)["DESPESA"].decimal().rescaled(2);
    f.labore = (*r)["LABORE"].decimal().rescaled(2);
    f.total = (*r)["TOTAL"].decimal().rescaled(2);
  }
  return f;
}

PeriodState periodState(db::Database& db, const ClassKey& k) {
  db::Query q(db, "select first 1 pc_seq, pc_dtfim from prestconta where pc_curso = :c and pc_anoturma = :a "
                  "and pc_semturma = :s order by pc_seq desc");
  q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
  PeriodState st;
  st.inicio = kFirstStart;
  // Only the highest pc_seq is read. A last period with seq 4 ending 31/03/2021 gives start
  // 01/04/2021 and next seq 5. Without any row the defaults stay: start 01/01/1990, next 1, last
  // 0.
  if (const auto r = q.first()) {
    st.lastSeq = (*r)[0].toInt();
    st.nextSeq = st.lastSeq + 1;
    st.inicio = (*r)[1].date().addDays(1);
  }
  return st;
}

Figures calculatePeriod(db::Database& db, const ClassKey& k, const QDate& ini, const QDate& fim) {
  // An invalid end becomes 01/01/1990, which is refused whenever the start is 01/01/1990 or later.
  const QDate end = fim.isValid() ? fim : kFirstStart;
  if (end <= ini) throw Refusal(QStringLiteral("A data final deve ser maior que a data inicial"));
  return prestarconta(db, k, ini, end);
}

int savePeriod(db::Database& db, const data::Session& session, const ClassKey& k, const QDate& ini,
               const QDate& fim, const Figures& shown, const QDate& today) {
  // The bracket opens first so that the state read, the recomputation and the insert all fall
  // before the single commit below. A throw leaves before commit is reached.
  data::WriteBracket w(db, session);
  const PeriodState st = periodState(db, k);
  // A start other than the one computed now means another session saved or undid a period after
  // "&Calcular".
  if (st.inicio != ini) throw Refusal(QStringLiteral("Os valores foram alterados. Calcule novamente."));
  const Figures now = calculatePeriod(db, k, ini, fim);
  // All six figures are compared with those shown; any change to the period's data since then
  // refuses the save.
  if (!(now == shown)) throw Refusal(QStringLiteral("Os valores foram alterados. Calcule novamente."));
  // The dates are stored at midnight. pc_saldo takes the recomputed total, which the check above
  // made equal to the shown one.
  w.exec("insert into prestconta (pc_curso, pc_anoturma, pc_semturma, pc_seq, pc_dtini, pc_dtfim, pc_data, pc_saldo) "
         "values (:c, :a, :s, :seq, :ini, :fim, :data, :saldo)",
         {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"seq", st.nextSeq}, {"ini", QDateTime(ini, QTime(0, 0))},
          {"fim", QDateTime(fim, QTime(0, 0))}, {"data", QDateTime(today, QTime(0, 0))}, {"saldo", now.total}});
  w.log('I', "PrestConta", periodText(ini, fim), periodKey(k, st.nextSeq));
  w.commit();
  return st.nextSeq;
}

void undoPeriod(db::Database& db, const data::Session& session, const ClassKey& k, int seq) {
  data::WriteBracket w(db, session);
  const PeriodState st = periodState(db, k);
  // lastSeq 0 means no period exists. Any seq other than the latest is refused, so the remaining
  // periods stay consecutive.
  if (st.lastSeq == 0 || seq != st.lastSeq)
    throw Refusal(QStringLiteral("Só é possível desfazer a última prestação de conta"));
  // The dates are read before the delete only to describe the removed period in the log; a missing
  // row logs empty text.
  db::Query q(db, "select pc_dtini, pc_dtfim from prestconta where pc_curso = :c and pc_anoturma = :a "
                  "and pc_semturma = :s and pc_seq = :seq");
  q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("seq", seq);
  const auto r = q.first();
  w.exec("delete from prestconta where pc_curso = :c and pc_anoturma = :a and pc_semturma = :s and pc_seq = :seq",
         {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"seq", seq}});
  w.log('E', "PrestConta", r ? periodText((*r)[0].date(), (*r)[1].date()) : QString(), periodKey(k, seq));
  w.commit();
}

}  // namespace finance
