/*
 * Tuition rules of one intake class: loading its fee settings, working out a payment's charge,
 * recording a payment run for many students, undoing marked payments, and the queries behind the
 * payment screens. payTuition and undoPayments write inside a data::WriteBracket. Each insert or
 * delete is logged under paymentLogKey, and the bracket commits only at the end, so a thrown
 * refusal or database error leaves nothing committed. Both check the class's closing date before
 * writing.
 */
#include "finance/tuition/TuitionRules.h"

#include "data/WriteBracket.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QHash>

namespace finance {

// Without a class row, found stays false and the other fields keep their FeeSettings defaults. A
// null formula is read as 2.
FeeSettings loadFeeSettings(db::Database& db, const ClassKey& k) {
  db::Query q(db, "select tur_qtdeparcela, tur_vrparcela, tur_juro, tur_formula, tur_dtinipag from turma_curso "
                  "where tur_curso = :c and tur_ano = :a and tur_sem = :s");
  q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
  FeeSettings s;
  if (const auto r = q.first()) {
    s.found = true;
    s.parcelas = int((*r)[0].toInt());
    s.valor = (*r)[1].decimal().rescaled(2);
    s.juro = (*r)[2].decimal().rescaled(2);
    s.formula = (*r)[3].isNull() ? 2 : int((*r)[3].toInt());
    s.inicio = (*r)[4].date();
  }
  return s;
}

// One reference per instalment, starting from the month of the first payment date. For example, a
// start in November 2023 with 3 instalments gives 11/2023, 12/2023 and 1/2024. An invalid start,
// or zero instalments, gives an empty list.
QStringList referenceMonths(const FeeSettings& s) {
  QStringList out;
  if (!s.inicio.isValid()) return out;
  int m = s.inicio.month(), y = s.inicio.year();
  for (int i = 0; i < s.parcelas; ++i) {
    out << referenceText(y, m);
    // Past December, the month wraps to 1 and the year goes up by one.
    if (++m > 12) m = 1, ++y;
  }
  return out;
}

// Interest is charged only for a valid payment date, using the class rate and formula over the
// months late. Otherwise interest is zero at two decimals. The total is value plus interest.
Charge charge(const FeeSettings& s, const QDate& pay, int refYear, int refMonth, int dueDay) {
  Charge c;
  c.valor = s.valor;
  c.juros = pay.isValid() ? juros(s.valor, s.juro, s.formula, monthsLate(pay, refYear, refMonth, dueDay))
                          : db::Decimal(0, 2);
  c.total = c.valor + c.juros;
  return c;
}

// Course, year and semester joined by semicolons, e.g. X;2023;2. The same key is used for both
// payments and undos, so their log entries group by class.
QString paymentLogKey(const ClassKey& k) {
  return QStringLiteral("%1;%2;%3").arg(k.curso).arg(k.ano).arg(k.sem);
}

namespace {
QString alreadyPaid(const QString& nome) { return "Academico: " + nome + "\nJá pagou o mês referido"; }
}  // namespace

PaymentResult payTuition(db::Database& db, const data::Session& session, const PaymentRun& run) {
  // These checks run before anything is read or written.
  if (run.diaVenc < 1 || run.diaVenc > 31) throw Refusal(QStringLiteral("Dia de vencimento inválido!"));
  if (!run.pagamento.isValid()) throw Refusal(QStringLiteral("Data inválida!"));
  const QDate closing = closingDate(db, run.turma);
  // A payment dated in the closed period refuses the whole run.
  if (isClosed(closing, run.pagamento)) throw Refusal(paymentClosedText(closing));
  const FeeSettings fees = loadFeeSettings(db, run.turma);
  // A single charge is worked out for the run, so every student in it gets the same value and
  // interest.
  const Charge ch = charge(fees, run.pagamento, run.anoRef, run.mesRef, run.diaVenc);
  // The month is padded to two digits, e.g. 3 becomes "03", to match the text stored in
  // men_mesref.
  const QString mes = QStringLiteral("%1").arg(run.mesRef, 2, 10, QChar('0'));

  PaymentResult result;
  data::WriteBracket w(db, session);
  // What the run needs of the class's students, read once: names, the highest sequence and
  // whether the month is paid already (a student from outside the class is read on its own).
  struct Student { QString nome; int lastSeq = 0; bool paid = false; };
  QHash<QString, Student> known;
  {
    db::Query names(db, "select acd_rga, acd_nome from academic where acd_curso = :c and acd_anoturma = :a "
                        "and acd_semturma = :s");
    names.bind("c", run.turma.curso).bind("a", run.turma.ano).bind("s", run.turma.sem);
    // Each class student starts with sequence 0 and not paid until the next query fills them in.
    for (const db::Row& r : names) known.insert(r[0].trimmed(), {r[1].trimmed()});
    // Driven by the class's students, each student's payments found by its key: the class's
    // payments are never read by walking every payment of the office.
    db::Query seqs(db, "select acd_rga, (select max(men_seq) from mensalidade where men_rga = acd_rga), "
                       "(select count(*) from mensalidade where men_rga = acd_rga and men_anoref = :ano "
                       "and men_mesref = :mes) from academic where acd_curso = :c and acd_anoturma = :a "
                       "and acd_semturma = :s");
    seqs.bind("ano", run.anoRef).bind("mes", mes).bind("c", run.turma.curso).bind("a", run.turma.ano)
        .bind("s", run.turma.sem);
    // Rows whose RGA is not among the names read above are skipped.
    for (const db::Row& r : seqs) {
      auto it = known.find(r[0].trimmed());
      if (it == known.end()) continue;
      it->lastSeq = r[1].toInt();
      it->paid = r[2].toInt() > 0;
    }
  }
  // These queries are prepared once and rebound only for students from outside the class.
  db::Query name(db, "select acd_nome from academic where acd_rga = :rga");
  db::Query paid(db, "select men_rga from mensalidade where men_rga = :rga and men_anoref = :ano and men_mesref = :mes");
  db::Query seq(db, "select max(men_seq) from mensalidade where men_rga = :rga");
  db::Query ins(db, "insert into mensalidade (men_curso, men_anotur, men_semtur, men_rga, men_seq, men_mesref, "
                    "men_anoref, men_dtpag, men_valor, men_vrjuro) values (:curso, :ano, :sem, :rga, :seq, :mes, "
                    ":anoref, :dtpag, :valor, :juro)");
  for (const QString& rga : run.rgas) {
    // A student from outside the class is read on its own, then cached, so a later repeat of the
    // same RGA uses the updated state.
    if (!known.contains(rga)) {
      Student st;
      name.bind("rga", rga);
      st.nome = name.scalar().trimmed();
      paid.bind("rga", rga).bind("ano", run.anoRef).bind("mes", mes);
      st.paid = paid.first().has_value();
      seq.bind("rga", rga);
      st.lastSeq = seq.scalar().toInt();
      known.insert(rga, st);
    }
    Student& st = known[rga];
    // An already-paid month adds a refusal line and skips the student; the rest of the run goes
    // on.
    if (st.paid) {
      result.refusals << alreadyPaid(st.nome);
      continue;
    }
    // The new sequence is one past the student's highest, e.g. 5 after payments 1 to 4. The
    // payment is stamped at midnight of its day.
    ins.bind("curso", run.turma.curso).bind("ano", run.turma.ano).bind("sem", run.turma.sem).bind("rga", rga)
        .bind("seq", st.lastSeq + 1).bind("mes", mes).bind("anoref", run.anoRef)
        .bind("dtpag", QDateTime(run.pagamento, QTime(0, 0))).bind("valor", ch.valor).bind("juro", ch.juros);
    try {
      // Any other database error is rethrown, leaving the bracket uncommitted.
      ins.exec();
    } catch (const db::Error& e) {
      // Another workstation paid the same month a moment ago (committed or not yet): the
      // unique key of the student's reference month refuses this row only.
      if (!e.mentions("UQ_MENSALIDADE_MES")) throw;
      // Marked paid so a repeated RGA in the run is refused without trying the insert again.
      st.paid = true;
      result.refusals << alreadyPaid(st.nome);
      continue;
    }
    // The cached state follows the insert, so a repeated RGA in the same run is refused as already
    // paid.
    st.paid = true;
    ++st.lastSeq;
    w.log('I', "Mensalidade", QStringLiteral("RGA: %1 Mês/Ano: %2").arg(rga, referenceText(run.anoRef, run.mesRef)),
          paymentLogKey(run.turma));
    ++result.paid;
  }
  // A single commit covers every insert and log entry. The result counts the inserts and lists the
  // refusals.
  w.commit();
  return result;
}

void undoPayments(db::Database& db, const data::Session& session, const ClassKey& k,
                  const std::vector<PaymentKey>& payments) {
  const QDate closing = closingDate(db, k);
  data::WriteBracket w(db, session);
  db::Query row(db, "select men_dtpag, men_mesref, men_anoref from mensalidade where men_rga = :rga and men_seq = :seq "
                    "and men_curso = :c and men_anotur = :a and men_semtur = :s");
  struct Found { PaymentKey key; QString ref; };
  std::vector<Found> found;
  // Every marked payment is checked before any is removed.
  for (const PaymentKey& p : payments) {
    row.bind("rga", p.rga).bind("seq", p.seq).bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
    const auto r = row.first();
    // A marked payment not found in this class is skipped without refusal.
    if (!r) continue;
    // One payment in the closed period refuses the whole undo, before any delete.
    if (isClosed(closing, (*r)[0].date()))
      throw Refusal("Não é possível desfazer o pagamento da mensalidade com datas inferiores a " +
                           closing.toString("dd/MM/yyyy"));
    // The reference is kept as "month/year" text for the log entry.
    found.push_back({p, (*r)[1].trimmed() + "/" + (*r)[2].text()});
  }
  for (const Found& f : found) {
    // The delete matches only RGA and sequence; the class was already checked by the select above.
    w.exec("delete from mensalidade where men_rga = :rga and men_seq = :seq", {{"rga", f.key.rga}, {"seq", f.key.seq}});
    w.log('E', "Mensalidade", QStringLiteral("RGA: %1 Mês/Ano: %2").arg(f.key.rga, f.ref), paymentLogKey(k));
  }
  w.commit();
}

QString tuitionCourseTitle(db::Database& db, const QString& curso) {
  db::Query q(db, "select cur_nome, nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :c");
  q.bind("c", curso);
  const auto course = q.first();
  // Falls back to the bare code when the course or its level is missing.
  return course ? (*course)[0].trimmed() + " - " + (*course)[1].trimmed() : curso;
}

std::vector<TuitionStudent> tuitionStudents(db::Database& db, const ClassKey& k, const StudentFilter& f) {
  QString sql;
  // The optional conditions use the database's CONTAINING, a substring match on RGA and name.
  if (!f.rga.isEmpty()) sql += "and acd_rga containing :par1 ";
  if (!f.nome.isEmpty()) sql += "and acd_nome containing :par2 ";
  if (f.subturma) sql += "and acd_turma = :turma ";
  // reference is (year, month); paid chooses between students who have paid that month and those
  // who have not.
  if (f.reference)
    sql += QString("and acd_rga %1 (select men_rga from mensalidade where men_mesref = :par3 and men_anoref = :par4) ")
               .arg(f.paid ? "in" : "not in");
  db::Query q(db,
              "select acd_rga, acd_nome from academic where acd_curso = :curso and acd_anoturma = :ano "
              "and acd_semturma = :sem " + sql + " order by acd_nome");
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem);
  if (!f.rga.isEmpty()) q.bind("par1", f.rga);
  if (!f.nome.isEmpty()) q.bind("par2", f.nome);
  if (f.subturma) q.bind("turma", *f.subturma);
  // The month is padded to two digits to match men_mesref.
  if (f.reference) q.bind("par3", QStringLiteral("%1").arg(f.reference->second, 2, 10, QChar('0'))).bind("par4", f.reference->first);
  std::vector<TuitionStudent> out;
  for (const db::Row& r : q) out.push_back({r[0].trimmed(), r[1].trimmed()});
  return out;
}

// Every payment of the student, whatever the class, ordered by reference year and then month text.
std::vector<PaidMonth> paidMonths(db::Database& db, const QString& rga) {
  db::Query q(db, "select men_mesref, men_anoref, men_valor, men_vrjuro, men_dtpag from mensalidade "
                  "where men_rga = :aluno order by men_anoref, men_mesref");
  q.bind("aluno", rga);
  std::vector<PaidMonth> out;
  for (const db::Row& r : q) out.push_back({r[0].trimmed(), r[1].toInt(), r[2].decimal(), r[3].decimal(), r[4].date()});
  return out;
}

std::vector<PaymentRow> classPayments(db::Database& db, const ClassKey& k, const PaymentFilter& f) {
  QString sql = "select acd_nome, mensalidade.*, (men_valor + men_vrjuro) as total from mensalidade, academic "
                "where men_curso = :curso and men_anotur = :ano and men_semtur = :sem and men_rga = acd_rga ";
  if (!f.nome.isEmpty()) sql += " and acd_nome containing :nome ";
  if (!f.rga.isEmpty()) sql += " and men_rga = :rga ";
  // from and to are (year, month) pairs. Separate placeholder names let both bounds be bound at
  // once.
  if (f.from) sql += " and ((men_anoref > :anoref) or (men_anoref = :anoref and cast(men_mesref as integer) >= :mesref))";
  if (f.to) sql += " and ((men_anoref < :anoref2) or (men_anoref = :anoref2 and cast(men_mesref as integer) <= :mesref2))";
  // Only the date part of men_dtpag is compared with the chosen day.
  if (f.day.isValid()) sql += " and cast(men_dtpag as date) = :dtpag ";
  db::Query q(db, sql + " order by acd_nome, men_anoref, men_mesref");
  q.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem);
  if (!f.nome.isEmpty()) q.bind("nome", f.nome);
  if (!f.rga.isEmpty()) q.bind("rga", f.rga);
  if (f.from) q.bind("anoref", f.from->first).bind("mesref", f.from->second);
  if (f.to) q.bind("anoref2", f.to->first).bind("mesref2", f.to->second);
  if (f.day.isValid()) q.bind("dtpag", f.day);
  std::vector<PaymentRow> out;
  for (const db::Row& r : q)
    out.push_back({r["ACD_NOME"].trimmed(), r["MEN_RGA"].trimmed(), r["MEN_SEQ"].toInt(), r["MEN_MESREF"].trimmed(),
                   r["MEN_ANOREF"].toInt(), r["MEN_VALOR"].decimal(), r["MEN_VRJURO"].decimal(), r["TOTAL"].decimal(),
                   r["MEN_DTPAG"].date()});
  return out;
}

}  // namespace finance
