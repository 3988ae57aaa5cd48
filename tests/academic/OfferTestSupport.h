#pragma once
// The offer tests work on the sample institution (small scale), copied for each test.
#include "db/Query.h"
#include "support/SampleInstitution.h"

namespace offer_testing {

using testing_support::SampleClient;
using testing_support::sampleTemplate;

// An intake class of the sample with two active disciplines of its course's structure, and a
// term in which it has no offer yet.
struct FreeTerm {
  QString curso;
  int turano = 0, tursem = 0;
  int ano = 2031, semestre = 1;
  QStringList discs;
};

inline FreeTerm freeTerm(db::Database& db, const QString& levelDigit = "2") {
  FreeTerm t;
  db::Query q(db, "select first 1 tur_curso, tur_ano, tur_sem from turma_curso where substring(tur_curso from 3 for 1) = :n "
                  "and (select count(distinct est_disc) from est_disc, disciplina where est_curso = tur_curso "
                  "and est_disc = disc_cod and disc_ativo <> 'I') >= 2 order by tur_curso, tur_ano desc");
  q.bind("n", levelDigit);
  const auto r = q.first();
  if (!r) return t;
  t.curso = (*r)[0].trimmed();
  t.turano = (*r)[1].toInt();
  t.tursem = (*r)[2].toInt();
  db::Query d(db, "select distinct est_disc from est_disc, disciplina where est_curso = :c and est_disc = disc_cod "
                  "and disc_ativo <> 'I' order by est_disc");
  d.bind("c", t.curso);
  for (const db::Row& row : d) t.discs << row[0].trimmed();
  return t;
}

}  // namespace offer_testing
