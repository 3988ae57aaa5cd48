// The finance of the sample's paid specialisation classes: fee settings, the students' monthly
// payments (some late, with the database's own interest rule), revenue, expense and forecast
// lines, professor fees, one closed accountability period per class and a few more scholarships.
// Fixed choices only, so the same core sample always gives the same rows.
#include "app/admin/SampleParts.h"

#include "db/Query.h"
#include "students/StudentRules.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <vector>

namespace admin::sample {

namespace {
// Payments dated after it are not written, and a closed period ends no later than the last day of
// the month before its month.
const QDate kToday(2025, 6, 30);  // the sample's "now": nothing is paid after it

// One paid intake class; inicio is the class's start date, or the tenth of March of its year when
// the row has none, so due dates always have a valid base.
struct Klass {
  QString curso;
  int ano = 0, sem = 0;
  QDate inicio;
};
}  // namespace

// Writes the expense elements first, since the lines below use their codes, then handles each
// level '1' class in the select's order: fees, payments, revenue, expense and forecast lines,
// professor fees, a closed period and a scholarship. The class's position i picks its fee figures.
QString writeFinanceExtras(db::Database& db) {
  db::Query elem(db, "update or insert into elemdesp (elem_cod, elem_desc, elem_tipo) values (:c, :d, :t)");
  for (const auto& [c, d, t] : std::vector<std::array<const char*, 3>>{
           {"000101", "Taxas de inscrição", "R"}, {"000102", "Convênios", "R"},
           {"000201", "Material de consumo", "D"}, {"000202", "Diárias", "D"},
           {"000203", "Passagens", "D"}, {"000204", "Serviços de terceiros", "D"}})
    elem.bind("c", c).bind("d", d).bind("t", t).exec();

  std::vector<Klass> classes;
  {
    // Ordering by course, year and semester fixes each class's index i, which the fee values below
    // depend on.
    db::Query q(db, "select tur_curso, tur_ano, tur_sem, tur_dtini from turma_curso, curso where tur_curso = cur_cod "
                    "and cur_nivel = '1' order by tur_curso, tur_ano, tur_sem");
    for (const db::Row& r : q)
      classes.push_back({r[0].trimmed(), r[1].toInt(), r[2].toInt(), r[3].date().isValid() ? r[3].date() : QDate(r[1].toInt(), 3, 10)});
  }
  db::Query fees(db, "update turma_curso set tur_pago = 'S', tur_qtdeparcela = 12, tur_vrparcela = :v, tur_juro = :j, "
                     "tur_formula = :f, tur_dtinipag = :ini where tur_curso = :c and tur_ano = :a and tur_sem = :s");
  db::Query students(db, "select acd_rga, acd_especial from academic where acd_curso = :c and acd_anoturma = :a "
                         "and acd_semturma = :s order by acd_rga");
  // Interest comes from the database: fn_meses_atraso from the payment date, reference year and
  // month and the literal 10 (the same due day first uses), then fn_juros from value, rate and
  // formula; :v is bound once and used twice.
  db::Query pay(db, "insert into mensalidade (men_curso, men_anotur, men_semtur, men_rga, men_seq, men_dtpag, men_valor, "
                    "men_mesref, men_anoref, men_vrjuro) values (:c, :a, :s, :rga, :seq, :dt, :v, :mes, :ano, "
                    "fn_juros(:v, :j, :f, fn_meses_atraso(:dt, :ano, :m, 10)))");
  db::Query line(db, "insert into rec_des (rd_curso, rd_anoturma, rd_semturma, rd_seq, rd_data, rd_tipoelem, rd_qtde, "
                     "rd_valor, rd_obs, rd_especificacao, rd_tipo) values (:c, :a, :s, :seq, :d, :e, :q, :v, :o, :esp, :t)");
  db::Query prev(db, "insert into despprev (dp_curso, dp_anoturma, dp_semturma, dp_seq, dp_data, dp_tipoelem, dp_qtde, "
                     "dp_valor, dp_especificacao, dp_tipo) values (:c, :a, :s, :seq, :d, :e, :q, :v, :esp, :t)");
  db::Query prof(db, "select first 1 docc_cpf from doccurso where docc_curso = :c order by docc_seq");
  db::Query disc(db, "select first 2 est_disc from est_disc where est_curso = :c order by est_disc");
  db::Query fee(db, "insert into prolabore (prol_curso, prol_turano, prol_tursem, prol_cpf, prol_seq, prol_disc, prol_ch, "
                    "prol_vrch, prol_data, prol_prevdesp) values (:c, :a, :s, :cpf, :seq, :d, :ch, :vr, :dt, :t)");
  db::Query figures(db, "select total from prestarconta(:c, :a, :s, :ini, :fim)");
  db::Query period(db, "insert into prestconta (pc_curso, pc_anoturma, pc_semturma, pc_seq, pc_dtini, pc_dtfim, pc_data, "
                       "pc_saldo) values (:c, :a, :s, 1, :ini, :fim, :data, :saldo)");
  // Next free sequence of the class, 1 when it has none, so the insert follows any scholarship
  // already there.
  db::Query bolSeq(db, "select coalesce(max(bol_seq), 0) + 1 from bolsista where bol_curso = :c and bol_ano = :a and bol_sem = :s");
  db::Query bol(db, "insert into bolsista (bol_curso, bol_ano, bol_sem, bol_rga, bol_seq, bol_dtini, bol_dtfim, bol_orgao, "
                    "bol_obs) values (:c, :a, :s, :rga, :seq, :ini, :fim, :org, :obs)");

  int payments = 0, lines = 0, periods = 0, grants = 0;
  // valor cycles 250.00, 300.00, 350.00, 400.00 with i % 4 (scale 2); juro is 1.50 when i % 3 ==
  // 0, else 2.00; formula is 2 for even i. For i = 5: 300.00, 2.00, formula 1.
  for (std::size_t i = 0; i < classes.size(); ++i) {
    const Klass& k = classes[i];
    // A class starting on the 3rd or the 25th of March gets its first due date on the 10th of
    // March either way.
    const QDate first(k.inicio.year(), k.inicio.month(), 10);
    const db::Decimal valor(25000 + 5000 * std::int64_t(i % 4), 2);
    const db::Decimal juro(i % 3 == 0 ? 150 : 200, 2);
    const int formula = i % 2 == 0 ? 2 : 1;
    fees.bind("v", valor).bind("j", juro).bind("f", formula).bind("ini", QDateTime(first, QTime(0, 0)))
        .bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).exec();

    students.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
    QStringList rgas, regular;  // every student pays; only a regular one may hold a scholarship
    for (const db::Row& r : students) {
      rgas << r[0].trimmed();
      if (!students::isSpecial(r[1].text())) regular << r[0].trimmed();
    }
    for (int j = 0; j < rgas.size(); ++j) {
      // j % 4 gives 12, 11, 10 or 9 instalments; student j = 6 pays 10.
      const int months = 12 - (j % 4);  // a few stop paying before the end
      int seq = 0;
      for (int m = 0; m < months; ++m) {
        const QDate ref = first.addMonths(m);
        // Most pay before the due day; every fifth instalment is paid 40 days late.
        const QDate dt = (j + m) % 5 == 0 ? ref.addDays(40) : ref.addDays(-5);
        // Stops at the first instalment dated after kToday, so recent classes get fewer payments.
        if (dt > kToday) break;
        pay.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("rga", rgas[j]).bind("seq", ++seq)
            .bind("dt", QDateTime(dt, QTime(0, 0))).bind("v", valor).bind("mes", QStringLiteral("%1").arg(ref.month(), 2, 10, QChar('0')))
            .bind("ano", ref.year()).bind("m", ref.month()).bind("j", juro).bind("f", formula).exec();
        ++payments;
      }
    }

    // Revenues, expenses and forecasts of the class's first months.
    struct L { int day; const char* e; int q100; int v100; const char* obs; const char* esp; const char* t; };
    // Only the registration fee varies, with i % 5, from 150.00 to 190.00.
    const L actual[] = {{15, "000101", 100, 15000 + int(i % 5) * 1000, "GRU", "Taxas de inscrição dos candidatos", "R"},
                        {60, "000102", 100, 120000, "Convênio", "Repasse do convênio", "R"},
                        {20, "000201", 350, 1233, "NF", "Papel e cartuchos", "D"},
                        {45, "000202", 250, 17750, "Diárias", "Diárias de professor visitante", "D"},
                        {75, "000204", 100, 80000, "NF", "Serviços de gráfica", "D"}};
    int seq = 0;
    for (const L& l : actual) {
      line.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("seq", ++seq)
          .bind("d", QDateTime(first.addDays(l.day), QTime(0, 0))).bind("e", l.e).bind("q", db::Decimal(l.q100, 2))
          .bind("v", db::Decimal(l.v100, 2)).bind("o", l.obs).bind("esp", l.esp).bind("t", l.t).exec();
      ++lines;
    }
    // Forecasts are all dated 30 days before the first due date, so day is unused here.
    const L forecast[] = {{0, "000101", 3000, 15000, "", "Inscrições previstas", "R"},
                          {0, "000201", 1000, 2500, "", "Material previsto", "D"},
                          {0, "000202", 800, 17750, "", "Diárias previstas", "D"}};
    seq = 0;
    for (const L& l : forecast) {
      prev.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("seq", ++seq)
          .bind("d", QDateTime(first.addDays(-30), QTime(0, 0))).bind("e", l.e).bind("q", db::Decimal(l.q100, 2))
          .bind("v", db::Decimal(l.v100, 2)).bind("esp", l.esp).bind("t", l.t).exec();
      ++lines;
    }

    // Professor fees: forecast and paid, for the course's first professor and disciplines.
    prof.bind("c", k.curso);
    const QString cpf = prof.scalar().trimmed();
    disc.bind("c", k.curso);
    QStringList discs;
    for (const db::Row& r : disc) discs << r[0].trimmed();
    // No professor fees when the course gives no professor CPF.
    if (!cpf.isEmpty()) {
      seq = 0;
      // Each discipline gets a "P" row and a "D" row, seq 1 to 4, with ch 30.00 and vr 90.00 for
      // the first and 95.00 for the second, dated 30 and 60 days after first.
      for (int d = 0; d < discs.size(); ++d)
        for (const char* t : {"P", "D"}) {
          fee.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("cpf", cpf).bind("seq", ++seq).bind("d", discs[d])
              .bind("ch", db::Decimal(3000, 2)).bind("vr", db::Decimal(9000 + 500 * d, 2))
              .bind("dt", QDateTime(first.addDays(30 + 30 * d), QTime(0, 0))).bind("t", t).exec();
          ++lines;
        }
    }

    // The first six months are closed (up to the end of the month before "now" for a new class).
    const QDate ini(1990, 1, 1);
    // The earlier of the end of the sixth month from first's month and the end of the month before
    // kToday's; first in March gives the end of August unless that is still ahead.
    const QDate fim = std::min(QDate(first.year(), first.month(), 1).addMonths(6).addDays(-1),
                               QDate(kToday.year(), kToday.month(), 1).addDays(-1));
    // A class whose first due date falls in kToday's month or later has fim before first and gets
    // no closed period.
    if (fim > first) {
      figures.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("ini", ini).bind("fim", fim);
      const db::Value saldo = figures.scalar();
      period.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("ini", QDateTime(ini, QTime(0, 0)))
          .bind("fim", QDateTime(fim, QTime(0, 0))).bind("data", QDateTime(fim.addDays(5), QTime(0, 0)))
          .bind("saldo", saldo).exec();
      ++periods;
    }

    // A scholarship from another funding body for the class's second regular student.
    if (regular.size() > 1) {
      bolSeq.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
      // regular[1] is the second regular student in RGA order; the grant runs to the day before
      // first plus 12 months, and bol_orgao cycles 1 to 4 with i.
      bol.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).bind("rga", regular[1]).bind("seq", bolSeq.scalar().toInt())
          .bind("ini", QDateTime(first, QTime(0, 0))).bind("fim", QDateTime(first.addMonths(12).addDays(-1), QTime(0, 0)))
          .bind("org", int(i % 4) + 1).bind("obs", "Bolsa de estudos da especialização").exec();
      ++grants;
    }
  }
  // classes.size() counts every class read, whether or not its fee update matched a row.
  return QStringLiteral("Finanças: %1 turmas pagas, %2 mensalidades, %3 lançamentos, %4 prestações de contas, %5 bolsas")
      .arg(classes.size()).arg(payments).arg(lines).arg(periods).arg(grants);
}

}  // namespace admin::sample
