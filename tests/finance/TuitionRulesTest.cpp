// Payment runs and their undoing on a real database: interest, repeats, the closing guard, a
// payment of the same month from another workstation at the same moment, and the change log.
#include "FinanceFixture.h"
#include "db/Transaction.h"
#include "finance/accounts/AccountsRules.h"
#include "finance/tuition/TuitionRules.h"

#include <gtest/gtest.h>

using namespace finance;
using namespace finance_test;

namespace {
// Runs f and returns the text of the Refusal it throws, or an empty string when f returns. An
// expectation against a message therefore also fails when nothing is refused, and any other
// exception passes through.
QString refusalOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Refusal& r) {
    return r.text;
  }
  return {};
}

// Lists one student's payment keys in men_seq order, so front() is the earliest payment and back()
// the latest. The RGA is trimmed before it goes into the key.
std::vector<PaymentKey> paymentsOf(db::Database& db, const QString& rga) {
  std::vector<PaymentKey> out;
  db::Query q(db, "select men_rga, men_seq from mensalidade where men_rga = :r order by men_seq");
  q.bind("r", rga);
  for (const db::Row& r : q) out.push_back({r[0].trimmed(), r[1].toInt()});
  return out;
}
}  // namespace

TEST(TuitionPayment, PaysWithInterestAndRefusesARepeatOnly) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const data::Session session = clerk();
  // March paid in June (three months late after the 10th... 6 + 1 - 3 = 4 months).
  PaymentRun run{kClass, QDate(2024, 6, 11), 2024, 3, 10, {"2024100001", "2024100002", "2024100001"}};
  // The run names Ana twice. Her first entry is paid; the second finds the month already paid and
  // becomes the only refusal, while Bruno between them is still paid.
  const PaymentResult r = payTuition(s.db, session, run);
  EXPECT_EQ(r.paid, 2);
  EXPECT_EQ(r.refusals, QStringList{"Academico: ANA PAGADORA\nJá pagou o mês referido"});
  db::Query q(s.db, "select men_seq, men_valor, men_vrjuro, men_mesref, men_anoref, men_curso, men_anotur, men_semtur "
                    "from mensalidade where men_rga = '2024100002'");
  const auto row = q.first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].toInt(), 1);
  EXPECT_EQ((*row)[1].decimal().rescaled(2).toString(), "100.00");
  // 8.24 on 100.00 over four late months fits 2% a month compounded (100 × 1.02^4 ≈ 108.24). The
  // report test gets 8,00 for the same delay with makePaidClass(…, 1).
  EXPECT_EQ((*row)[2].decimal().rescaled(2).toString(), "8.24");
  EXPECT_EQ((*row)[3].trimmed(), "03");
  EXPECT_EQ((*row)[4].toInt(), 2024);
  // Each written payment adds one insert entry to the log under course;year;semester of the class,
  // so two payments give two entries.
  EXPECT_EQ(count(s.db, "select count(*) from log where log_tipo = 'I' and log_tabela = 'Mensalidade' "
                        "and log_chave = '54100001;2024;1'"), 2);

  // The next month of the same student takes the next sequence; a run paying April again refuses both.
  run.mesRef = 4;
  run.rgas = {"2024100002"};
  EXPECT_EQ(payTuition(s.db, session, run).paid, 1);
  EXPECT_EQ(paymentsOf(s.db, "2024100002").back().seq, 2);
  EXPECT_EQ(payTuition(s.db, session, run).refusals.size(), 1);
}

TEST(TuitionPayment, RefusesTheWholeRunBeforeWriting) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const data::Session session = clerk();
  // Days 0, 32 and -1 are each refused by a throw with the same message, not by a refusal in the
  // returned result.
  for (int day : {0, 32, -1})
    EXPECT_EQ(refusalOf([&] { payTuition(s.db, session, {kClass, QDate(2024, 4, 1), 2024, 3, day, {"2024100001"}}); }),
              "Dia de vencimento inválido!");
  // A closed period for the class whose end is stored with a 00:00 time on 30/04.
  exec(s.db, "insert into prestconta (pc_curso, pc_anoturma, pc_semturma, pc_seq, pc_dtini, pc_dtfim, pc_saldo) "
             "values ('54100001', 2024, 1, 1, '1990-01-01', '2024-04-30 00:00', 0)");
  // The end day is closed as a whole day.
  EXPECT_EQ(refusalOf([&] { payTuition(s.db, session, {kClass, QDate(2024, 4, 30), 2024, 3, 10, {"2024100001"}}); }),
            "Não é possivel realizar o pagamento!\nAs contas até o dia 30/04/2024 estão fechadas!");
  // Neither refused run wrote a row, so these checks come before any insert.
  EXPECT_EQ(count(s.db, "select count(*) from mensalidade"), 0);
  // The first day after the closing end is open again, and the payment goes through.
  EXPECT_EQ(payTuition(s.db, session, {kClass, QDate(2024, 5, 1), 2024, 3, 10, {"2024100001"}}).paid, 1);
}

TEST(TuitionPayment, SameMonthFromAnotherWorkstationIsRefusedForThatStudentOnly) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const data::Session session = clerk();
  db::Database other;
  // A second connection to the same scratch database plays the other workstation. Its transaction
  // stays open while the payment below runs.
  other.attach(s.params);
  {
    // The other workstation has just written Ana's March and not committed yet.
    db::Transaction t(other);
    db::Query(other, "insert into mensalidade (men_curso, men_anotur, men_semtur, men_rga, men_seq, men_mesref, "
                     "men_anoref, men_dtpag, men_valor, men_vrjuro) values ('54100001', 2024, 1, '2024100001', 7, "
                     "'03', 2024, '2024-03-05', 100, 0)").exec();
    // The expectation is that Ana's March counts as paid though the other insert is not committed
    // yet. She alone is refused, and Bruno in the same run is paid.
    const PaymentResult r = payTuition(s.db, session, {kClass, QDate(2024, 3, 5), 2024, 3, 10, {"2024100001", "2024100002"}});
    EXPECT_EQ(r.paid, 1);
    EXPECT_EQ(r.refusals, QStringList{"Academico: ANA PAGADORA\nJá pagou o mês referido"});
    t.commit();
  }
  // Ana ends with one row, the one the other connection committed, so the refused run added
  // nothing for her.
  EXPECT_EQ(count(s.db, "select count(*) from mensalidade where men_rga = '2024100001'"), 1);
  EXPECT_EQ(count(s.db, "select count(*) from mensalidade where men_rga = '2024100002'"), 1);
}

TEST(TuitionUndo, ChecksEveryPaymentBeforeRemovingAny) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const data::Session session = clerk();
  // March is paid on 05/03, before the due day 10, so it carries no interest. April is paid on
  // 05/05.
  payTuition(s.db, session, {kClass, QDate(2024, 3, 5), 2024, 3, 10, {"2024100001"}});
  payTuition(s.db, session, {kClass, QDate(2024, 5, 5), 2024, 4, 10, {"2024100001"}});
  // Closes the class up to 31/03, which takes in the March payment of 05/03 but not April's of
  // 05/05.
  exec(s.db, "insert into prestconta (pc_curso, pc_anoturma, pc_semturma, pc_seq, pc_dtini, pc_dtfim, pc_saldo) "
             "values ('54100001', 2024, 1, 1, '1990-01-01', '2024-03-31', 0)");
  // April's payment (May) comes first in the selection, March's (closed) second: nothing removed.
  auto marked = paymentsOf(s.db, "2024100001");
  // Reversed so the open April payment comes before the closed March one. A refusal that leaves
  // both rows shows every key is checked before any delete.
  std::reverse(marked.begin(), marked.end());
  EXPECT_EQ(refusalOf([&] { undoPayments(s.db, session, kClass, marked); }),
            "Não é possível desfazer o pagamento da mensalidade com datas inferiores a 31/03/2024");
  EXPECT_EQ(count(s.db, "select count(*) from mensalidade"), 2);
  // front() is April's payment, outside the closed days, so it alone is removed and one delete
  // entry is logged.
  undoPayments(s.db, session, kClass, {marked.front()});
  EXPECT_EQ(count(s.db, "select count(*) from mensalidade"), 1);
  EXPECT_EQ(count(s.db, "select count(*) from log where log_tipo = 'E' and log_tabela = 'Mensalidade' "
                        "and log_chave = '54100001;2024;1'"), 1);
}

TEST(Accounts, PeriodCycleCarriesTheBalanceAndClosesTheDays) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  const data::Session session = clerk();
  // Both students pay on 05/03, before the due day, so the tuition figure is 2 × 100.00 with no
  // interest.
  payTuition(s.db, session, {kClass, QDate(2024, 3, 5), 2024, 3, 10, {"2024100001", "2024100002"}});
  // Other revenue 3 x 33,33 (99,99), expense 1,5 x 2,33 (3,495 -> 3,50), fee paid 10 h x 50,00; a forecast never counts.
  exec(s.db, "insert into rec_des (rd_curso, rd_anoturma, rd_semturma, rd_seq, rd_data, rd_tipoelem, rd_qtde, rd_valor, "
             "rd_obs, rd_especificacao, rd_tipo) values ('54100001', 2024, 1, 1, '2024-03-31 18:00', '000002', 3, 33.33, "
             "'', 'TAXA', 'R')");
  exec(s.db, "insert into rec_des (rd_curso, rd_anoturma, rd_semturma, rd_seq, rd_data, rd_tipoelem, rd_qtde, rd_valor, "
             "rd_obs, rd_especificacao, rd_tipo) values ('54100001', 2024, 1, 2, '2024-03-15', '000001', 1.5, 2.33, "
             "'', 'PAPEL', 'D')");
  exec(s.db, "insert into prolabore (prol_curso, prol_turano, prol_tursem, prol_cpf, prol_seq, prol_disc, prol_ch, "
             "prol_vrch, prol_data, prol_prevdesp) values ('54100001', 2024, 1, '11111111111', 1, '54000000001', 10, 50, "
             "'2024-03-20', 'D')");
  exec(s.db, "insert into despprev (dp_curso, dp_anoturma, dp_semturma, dp_seq, dp_data, dp_tipoelem, dp_qtde, dp_valor, "
             "dp_especificacao, dp_tipo) values ('54100001', 2024, 1, 1, '2024-03-10', '000001', 1, 999, 'PREVISTO', 'D')");

  // With no closing yet, the start is the one checked next and the first closing will take
  // sequence 1.
  PeriodState st = periodState(s.db, kClass);
  EXPECT_EQ(st.inicio, QDate(1990, 1, 1));
  EXPECT_EQ(st.nextSeq, 1);
  // A period whose end equals its start is refused.
  EXPECT_EQ(refusalOf([&] { calculatePeriod(s.db, kClass, st.inicio, st.inicio); }),
            "A data final deve ser maior que a data inicial");
  const Figures f = calculatePeriod(s.db, kClass, st.inicio, QDate(2024, 3, 31));
  EXPECT_EQ(f.anterior.toString(), "0.00");
  EXPECT_EQ(f.mensalidade.toString(), "200.00");
  EXPECT_EQ(f.receita.toString(), "99.99");   // the 18:00 line of the end day counts
  EXPECT_EQ(f.despesa.toString(), "3.50");
  EXPECT_EQ(f.labore.toString(), "500.00");
  // total = anterior + mensalidade + receita − despesa − labore = 0 + 200.00 + 99.99 − 3.50 −
  // 500.00 = −203.51. The 999 line in despprev is left out.
  EXPECT_EQ(f.total.toString(), "-203.51");

  // Figures changed since "&Calcular": refused, nothing saved.
  Figures stale = f;
  stale.receita = db::Decimal(0, 2);
  // Figures with a receita of 0.00, against the 99.99 the data gives, are refused, and the count
  // below shows no closing was written.
  EXPECT_EQ(refusalOf([&] { savePeriod(s.db, session, kClass, st.inicio, QDate(2024, 3, 31), stale, QDate(2024, 4, 2)); }),
            "Os valores foram alterados. Calcule novamente.");
  EXPECT_EQ(count(s.db, "select count(*) from prestconta"), 0);
  // The first closing of the class gets sequence 1 and one insert log entry.
  EXPECT_EQ(savePeriod(s.db, session, kClass, st.inicio, QDate(2024, 3, 31), f, QDate(2024, 4, 2)), 1);
  EXPECT_EQ(count(s.db, "select count(*) from log where log_tabela = 'PrestConta' and log_tipo = 'I'"), 1);

  // The next period starts the day after and carries the balance.
  st = periodState(s.db, kClass);
  EXPECT_EQ(st.inicio, QDate(2024, 4, 1));
  payTuition(s.db, session, {kClass, QDate(2024, 4, 5), 2024, 4, 10, {"2024100001"}});
  // April's payment on 05/04 is before the due day, so g.total = −203.51 + 100.00 = −103.51.
  const Figures g = calculatePeriod(s.db, kClass, st.inicio, QDate(2024, 4, 30));
  EXPECT_EQ(g.anterior.toString(), "-203.51");
  EXPECT_EQ(g.total.toString(), "-103.51");
  // A start past the next day brings what moved in between into ANTERIOR.
  EXPECT_EQ(calculatePeriod(s.db, kClass, QDate(2024, 4, 10), QDate(2024, 4, 30)).anterior.toString(), "-103.51");
  // The second closing of the class gets sequence 2.
  EXPECT_EQ(savePeriod(s.db, session, kClass, st.inicio, QDate(2024, 4, 30), g, QDate(2024, 5, 2)), 2);

  // Only the last period may be undone.
  EXPECT_EQ(refusalOf([&] { undoPeriod(s.db, session, kClass, 1); }), "Só é possível desfazer a última prestação de conta");
  // Undoing sequence 2 makes the next start fall back to 01/04, the day after the first closing's
  // end.
  undoPeriod(s.db, session, kClass, 2);
  EXPECT_EQ(periodState(s.db, kClass).inicio, QDate(2024, 4, 1));
  EXPECT_EQ(count(s.db, "select count(*) from log where log_tabela = 'PrestConta' and log_tipo = 'E'"), 1);
}

namespace {
// March paid by Ana and Bruno on 05/04, April by Ana on 06/05; Carla paid nothing.
void payTwoMonths(db::Database& db, const data::Session& session) {
  // ASSERT_* in a void helper only returns from the helper; the calling test carries on after a
  // failure.
  ASSERT_EQ(payTuition(db, session, {kClass, QDate(2024, 4, 5), 2024, 3, 10, {"2024100001", "2024100002"}}).paid, 2);
  ASSERT_EQ(payTuition(db, session, {kClass, QDate(2024, 5, 6), 2024, 4, 10, {"2024100001"}}).paid, 1);
}
}  // namespace

TEST(TuitionLists, StudentsOfTheClassByEachFilter) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  payTwoMonths(s.db, clerk());
  // Builds the (year, month) reference a filter compares against. Filters that leave it empty do
  // not narrow by month, as the first case shows.
  auto ref = [](int y, int m) { return std::optional<std::pair<int, int>>({y, m}); };
  const struct {
    const char* what;
    StudentFilter filter;
    QStringList names;
  } cases[] = {
      {"none: the class only, by name", {}, {"ANA PAGADORA", "BRUNO ATRASADO", "CARLA ESPECIAL"}},
      {"part of the RGA", {.rga = "0002"}, {"BRUNO ATRASADO"}},
      {"part of the name", {.nome = "ATRAS"}, {"BRUNO ATRASADO"}},
      {"sub-class", {.subturma = 1}, {"ANA PAGADORA", "BRUNO ATRASADO", "CARLA ESPECIAL"}},
      {"another sub-class", {.subturma = 2}, {}},
      {"paid April", {.reference = ref(2024, 4), .paid = true}, {"ANA PAGADORA"}},
      {"did not pay April", {.reference = ref(2024, 4), .paid = false}, {"BRUNO ATRASADO", "CARLA ESPECIAL"}},
      {"paid March, by name", {.nome = "BRUNO", .reference = ref(2024, 3), .paid = true}, {"BRUNO ATRASADO"}},
      {"did not pay a month nobody paid", {.reference = ref(2025, 3), .paid = false},
       {"ANA PAGADORA", "BRUNO ATRASADO", "CARLA ESPECIAL"}},
  };
  // Names are compared in the order returned. With a reference and paid = false, a student stays
  // when no payment of that month exists, so a month nobody paid returns the whole class.
  for (const auto& c : cases) {
    QStringList names;
    for (const TuitionStudent& t : tuitionStudents(s.db, kClass, c.filter)) names << t.nome;
    EXPECT_EQ(names, c.names) << c.what;
  }
  // With no filter the list starts with Ana, the first by name, whose RGA ends in 0001.
  EXPECT_EQ(tuitionStudents(s.db, kClass).front().rga, "2024100001");
}

TEST(TuitionLists, PaymentsOfTheClassByEachFilterAndAStudentsMonths) {
  testing_support::ScratchDb s;
  makePaidClass(s.db);
  payTwoMonths(s.db, clerk());
  using Ref = std::optional<std::pair<int, int>>;
  const struct {
    const char* what;
    PaymentFilter filter;
    QStringList rows;  // "name mm/yyyy"
  } cases[] = {
      {"none: by name and month", {}, {"ANA PAGADORA 03/2024", "ANA PAGADORA 04/2024", "BRUNO ATRASADO 03/2024"}},
      {"part of the name", {.nome = "BRU"}, {"BRUNO ATRASADO 03/2024"}},
      {"the whole RGA", {.rga = "2024100001"}, {"ANA PAGADORA 03/2024", "ANA PAGADORA 04/2024"}},
      {"from April", {.from = Ref({2024, 4})}, {"ANA PAGADORA 04/2024"}},
      {"up to March", {.to = Ref({2024, 3})}, {"ANA PAGADORA 03/2024", "BRUNO ATRASADO 03/2024"}},
      {"March alone", {.from = Ref({2024, 3}), .to = Ref({2024, 3})}, {"ANA PAGADORA 03/2024", "BRUNO ATRASADO 03/2024"}},
      {"from a later year's January", {.from = Ref({2025, 1})}, {}},
      {"up to an earlier year's December", {.to = Ref({2023, 12})}, {}},
      {"from an earlier year's December", {.from = Ref({2023, 12})},
       {"ANA PAGADORA 03/2024", "ANA PAGADORA 04/2024", "BRUNO ATRASADO 03/2024"}},
      {"the payment day", {.day = QDate(2024, 5, 6)}, {"ANA PAGADORA 04/2024"}},
  };
  // from and to compare year and month together, so a December 2023 start keeps every 2024 row and
  // a December 2023 end keeps none. Rows come by name, then by month.
  for (const auto& c : cases) {
    QStringList rows;
    for (const PaymentRow& p : classPayments(s.db, kClass, c.filter))
      rows << p.nome + " " + p.mesRef + "/" + QString::number(p.anoRef);
    EXPECT_EQ(rows, c.rows) << c.what;
  }
  // A row's total is its value and interest; its key is what the undo takes.
  const PaymentRow april = classPayments(s.db, kClass, {.from = Ref({2024, 4})}).front();
  EXPECT_EQ(april.rga, "2024100001");
  EXPECT_EQ(april.seq, 2);
  // Both sides are rescaled to two places, so the comparison does not depend on the scale each
  // value carries.
  EXPECT_EQ(april.total.rescaled(2).toString(), (april.valor + april.juro).rescaled(2).toString());
  EXPECT_EQ(april.pagamento, QDate(2024, 5, 6));

  QStringList months;
  for (const PaidMonth& m : paidMonths(s.db, "2024100001"))
    months << m.mesRef + "/" + QString::number(m.anoRef) + " " + m.valor.rescaled(2).toString() + " " +
                  m.pagamento.toString("dd/MM/yyyy");
  // Ana's months come in reference order, each with its value and payment date.
  EXPECT_EQ(months, (QStringList{"03/2024 100.00 05/04/2024", "04/2024 100.00 06/05/2024"}));
  // An RGA with no payments gives an empty list, not an error.
  EXPECT_TRUE(paidMonths(s.db, "2024100003").empty());

  EXPECT_TRUE(tuitionCourseTitle(s.db, kClass.curso).startsWith("ESPECIALIZACAO EM FINANCAS - "));
  // An unknown course code comes back as the title itself.
  EXPECT_EQ(tuitionCourseTitle(s.db, "99999999"), "99999999");
}
