/*
 * Seeds the web database with sample candidates for the most recent classes in the main database.
 * It reads the class list first, then opens one web transaction and inserts six candidates for
 * each class that has none yet. Every field comes from the class and a running number, so the same
 * classes always give the same candidates. The return value is a one-line count of candidates
 * written and classes filled.
 */
#include "app/admin/SampleCandidates.h"

#include "db/Query.h"
#include "db/Transaction.h"

#include <QDate>
#include <vector>

namespace admin::sample {

namespace {
const char* const kFirst[] = {"ANA", "BRUNO", "CARLA", "DANIEL", "ELISA", "FERNANDO", "GABRIELA", "HUGO",
                              "ISABEL", "JOÃO"};
const char* const kLast[] = {"SOUZA", "OLIVEIRA", "PEREIRA", "LIMA", "CARVALHO", "ALMEIDA", "RIBEIRO"};
const char* const kDegrees[] = {"BIOLOGIA", "QUÍMICA", "ENGENHARIA CIVIL", "HISTÓRIA", "MATEMÁTICA"};

// A valid CPF from nine digits (the two check digits computed).
QString cpfFrom(qint64 base) {
  QString d = QString::number(base % 1000000000).rightJustified(9, '0');
  // Appends two check digits to the nine-digit string, each using weights from length+1 down to 2.
  // For example, base 200000000 gives 2×10=20, and 200 mod 11=2 makes 2000000002; then
  // 2×11+2×2=26, and 260 mod 11=7 makes 20000000027.
  for (int round = 0; round < 2; ++round) {
    int sum = 0;
    for (int i = 0; i < d.size(); ++i) sum += d[i].digitValue() * (d.size() + 1 - i);
    const int r = (sum * 10) % 11;
    d += QString::number(r == 10 ? 0 : r);
  }
  return d;
}
}  // namespace

QString writeSampleCandidates(db::Database& main, db::Database& web) {
  struct Klass {
    QString curso, depto;
    int ano, sem;
  };
  std::vector<Klass> classes;
  {
    // The query orders by newest year and semester, then by course code, so at most six classes
    // ever get candidates.
    db::Query q(main, "select first 6 tur_curso, cur_depto, tur_ano, tur_sem from turma_curso, curso "
                      "where tur_curso = cur_cod order by tur_ano desc, tur_sem desc, tur_curso");
    for (const db::Row& r : q) classes.push_back({r[0].trimmed(), r[1].trimmed(), r[2].toInt(), r[3].toInt()});
  }
  db::Transaction tx(web);
  db::Query exists(web, "select count(*) from candidato where cand_curso = :c and cand_turano = :a and cand_tursem = :s");
  db::Query insert(web,
                   "insert into candidato (cand_rgc, cand_cent, cand_nivel, cand_nome, cand_estciv, cand_sexo, "
                   "cand_dtnasc, cand_natcid, cand_natuf, cand_nac, cand_end, cand_num, cand_cep, cand_bairro, "
                   "cand_cidade, cand_uf, cand_telres, cand_email, cand_rgnum, cand_rgesp, cand_rgexp, cand_cpf, "
                   "cand_dtinscricao, cand_depto, cand_curso, cand_seqocor, cand_areac, cand_instituicao, "
                   "cand_aprovado, cand_ano, cand_transf, cand_turano, cand_tursem, cand_ies, cand_iescrs, "
                   "cand_iesano, cand_iescid, cand_iesuf, cand_iespais, cand_especial, cand_internet, "
                   "cand_lib_listai) values (:rgc, :cent, :nivel, :nome, :estciv, :sexo, :nasc, 'CUIABÁ', 'MT', "
                   "'BRA', :end, :num, '78000000', 'CENTRO', 'CUIABÁ', 'MT', '6536150000', :email, :rg, '000', "
                   "'0000', :cpf, :dt, :depto, :curso, 1, '01', '1', :aprovado, :ano, 'N', :turano, :tursem, "
                   "'UNIVERSIDADE FEDERAL', :iescrs, :iesano, 'CUIABÁ', 'MT', 'BRA', 'R', :internet, 'S')");
  int written = 0, classesWritten = 0;
  for (size_t k = 0; k < classes.size(); ++k) {
    const Klass& c = classes[k];
    // A class that already holds any candidate is skipped whole, which keeps a rerun from
    // duplicating its registrations.
    if (exists.bind("c", c.curso).bind("a", c.ano).bind("s", c.sem).scalar().toInt() > 0) continue;
    ++classesWritten;
    for (int i = 0; i < 6; ++i) {
      // n counts from the class's position in the list even when earlier classes were skipped, so
      // each class gets the same values on every run.
      const int n = int(k) * 6 + i;
      // The registration key is year, semester, course and a three-digit index: ano 2023, sem 1
      // and i=0 give "20231", then the course, then "001".
      const QString rgc = QString::number(c.ano) + QString::number(c.sem) + c.curso +
                          QString::number(i + 1).rightJustified(3, '0');
      // For example, n=7 gives HUGO PEREIRA CARVALHO.
      const QString nome = QString::fromUtf8(kFirst[n % 10]) + " " + QString::fromUtf8(kLast[(n / 3) % 7]) + " " +
                           QString::fromUtf8(kLast[(n + 4) % 7]);
      // Centre and level are the first two characters and the third character of the course code.
      // The birth day stays within 1–28, so every month is valid. The first three of each six are
      // approved.
      insert.bind("rgc", rgc).bind("cent", c.curso.left(2)).bind("nivel", c.curso.mid(2, 1)).bind("nome", nome)
          .bind("estciv", n % 4 ? "Solteiro" : "Casado").bind("sexo", n % 2 ? "M" : "F")
          .bind("nasc", QDate(1985 + n % 12, 1 + n % 12, 1 + n % 28)).bind("end", QStringLiteral("RUA %1").arg(n + 1))
          .bind("num", QString::number(10 + n)).bind("email", QStringLiteral("candidato%1@example.org").arg(n + 1))
          .bind("rg", QString::number(1000000 + n * 37)).bind("cpf", cpfFrom(200000000 + qint64(n) * 7919))
          .bind("dt", QDate(c.ano, c.sem == 1 ? 1 : 6, 5 + i)).bind("depto", c.depto).bind("curso", c.curso)
          .bind("aprovado", i < 3 ? "S" : "N").bind("ano", QString::number(c.ano)).bind("turano", c.ano)
          .bind("tursem", c.sem).bind("iescrs", QString::fromUtf8(kDegrees[n % 5]))
          .bind("iesano", QString::number(2010 + n % 10)).bind("internet", i % 3 == 2 ? "N" : "S");
      insert.exec();
      ++written;
    }
  }
  // Nothing reaches the web database before this commit.
  tx.commit();
  return QStringLiteral("candidatos: %1 inscrições em %2 turmas").arg(written).arg(classesWritten);
}

}  // namespace admin::sample
