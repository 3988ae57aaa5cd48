// Scientific production of the sample: some professors and students (those with a CPF) become
// authors, each with one to three productions of the registered types and collaborations. Codes
// come from the production generator, as the screen takes them. Fixed choices only.
#include "app/admin/SampleParts.h"

#include "db/Query.h"

#include <QDate>
#include <QStringList>

namespace admin::sample {

namespace {
// A production takes kTitles[k % 5] and kPlaces[(k + 2) % 5], so title and place pairs repeat
// every five productions.
const char* const kPlaces[] = {"Revista Brasileira de Ciências", "Congresso Nacional de Pós-Graduação",
                               "Simpósio Regional de Pesquisa", "Editora Universitária",
                               "Journal of Applied Studies"};
const char* const kTitles[] = {"Estudo comparativo de métodos de análise", "Uma revisão sistemática da literatura",
                               "Aplicações em contexto regional", "Resultados preliminares de campo",
                               "Modelagem e simulação de processos"};
}  // namespace

// Writes each author's row and then its productions; each production's code is drawn by gen_id
// inside the insert itself.
QString writeProductionExtras(db::Database& db) {
  QStringList types, collaborations;
  for (const db::Row& r : db::Query(db, "select tprod_cod from tipoprod order by tprod_cod")) types << r[0].trimmed();
  for (const db::Row& r : db::Query(db, "select col_cod from colaboracao order by col_cod"))
    collaborations << r[0].trimmed();
  // Both lists are indexed by k modulo their size below, so an empty one would mean a modulo by
  // zero; the part writes nothing instead.
  if (types.isEmpty() || collaborations.isEmpty()) return QStringLiteral("produções: nenhuma (sem tipos)");

  struct Author {
    QString cpf, rgaCpf, kind;
  };
  std::vector<Author> authors;
  {
    db::Query q(db, "select first 6 doc_cpf from docente where doc_cpf is not null order by doc_cpf");
    for (const db::Row& r : q) authors.push_back({r[0].trimmed(), r[0].trimmed(), "D"});
  }
  {
    // One student row per person: the first RGA of each CPF.
    db::Query q(db, "select first 10 acd_cpf, min(acd_rga) from academic where acd_cpf is not null and acd_cpf <> '' "
                    "and acd_cpf not in (select doc_cpf from docente) group by acd_cpf order by 2");
    // Students whose CPF is also a professor's are left out, so no CPF is written as two authors;
    // rgaCpf holds the student's lowest RGA, while a professor's holds the CPF itself.
    for (const db::Row& r : q) authors.push_back({r[0].trimmed(), r[1].trimmed(), "A"});
  }
  db::Query author(db, "insert into autor (at_cpf, at_rgacpf, at_docdisc) values (:cpf, :rga, :k)");
  db::Query production(db, "insert into prodcient (pc_cod, pc_cpf, pc_tipo, pc_titulo, pc_local, pc_data, "
                           "pc_colaboracao) values (gen_id(gen_prodcient, 1), :cpf, :tipo, :titulo, :local, :data, :col)");
  int written = 0;
  for (size_t i = 0; i < authors.size(); ++i) {
    const Author& a = authors[i];
    author.bind("cpf", a.cpf).bind("rga", a.rgaCpf).bind("k", a.kind).exec();
    // i % 3 gives one, two or three productions per author in turn.
    const int n = 1 + int(i % 3);
    for (int j = 0; j < n; ++j) {
      // k = i * 3 + j never repeats: author 4's second production has k = 13, so title 3, place 0,
      // type 13 % types.size(), year 2022, month 2, day 14; days stay within 1 to 27 so every
      // month gives a valid date.
      const size_t k = i * 3 + size_t(j);
      production.bind("cpf", a.cpf)
          .bind("tipo", types[int(k % size_t(types.size()))])
          .bind("titulo", QString::fromUtf8(kTitles[k % 5]))
          .bind("local", QString::fromUtf8(kPlaces[(k + 2) % 5]))
          .bind("data", QDate(2021 + int(k % 4), 1 + int(k % 12), 1 + int(k % 27)))
          .bind("col", collaborations[int(k % size_t(collaborations.size()))])
          .exec();
      ++written;
    }
  }
  return QStringLiteral("produções: %1 autores, %2 produções").arg(authors.size()).arg(written);
}

}  // namespace admin::sample
