// Removing the term-enrolment occurrence: the row goes, the change log and (for centre 56) the
// campus queue record it.
#include "data/ops/Occurrences.h"
#include "data/WriteBracket.h"
#include "support/ScratchDb.h"
#include "Fixture.h"

#include <gtest/gtest.h>

using namespace data::ops;
using namespace ops_fixture;

namespace {
// Binds :r only when an rga is passed, so queries with no :r, such as the plain counts of log and
// atualiza, run unbound; the single scalar comes back as an int.
int count(db::Database& db, const QString& sql, const QString& rga = {}) {
  db::Query q(db, sql);
  if (!rga.isEmpty()) q.bind("r", rga);
  return q.scalar().toInt();
}

// Derives the whole chain from the course code: for "56100001" the centre is "56" and the
// department "5601". Of the four occurrences, only seq 2 (2019 term 1) and seq 3 (2019 term 2) are
// MAT with CRD; seq 4 is MAT with ELD.
void studentWithOccurrences(db::Database& db, const QString& curso, const QString& rga) {
  centre(db, curso.left(2), "Centro " + curso.left(2));
  department(db, curso.left(2), curso.left(2) + "01", "Departamento", "DEP");
  course(db, curso, curso.left(2) + "01", "Curso " + curso);
  student(db, rga, curso, curso.left(2), curso.left(2) + "01");
  const struct { int seq; const char* tipo; const char* sit; int ano, sem; } occ[] = {
      {1, "ING", "ISE", 2019, 1}, {2, "MAT", "CRD", 2019, 1}, {3, "MAT", "CRD", 2019, 2}, {4, "MAT", "ELD", 2020, 1}};
  for (const auto& o : occ)
    exec(db, "insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_ano, ocor_sem) "
             "values (:r, :q, :t, :s, :a, :m)",
         {{"r", rga}, {"q", o.seq}, {"t", o.tipo}, {"s", o.sit}, {"a", o.ano}, {"m", o.sem}});
}
}  // namespace

TEST(Occurrences, RemovesTheTermsEnrolmentOccurrenceWithLogAndQueue) {
  testing_support::ScratchDb s;
  const QString rga56 = "2019156100001001", rga06 = "2019106200001001";
  studentWithOccurrences(s.db, "56100001", rga56);
  studentWithOccurrences(s.db, "06200001", rga06);
  const data::Session ana = session(2);

  // Term 1 of 2019 matches only seq 2, so exactly one row goes and seqs 1, 3 and 4 stay.
  EXPECT_EQ(RemoveOcorrenciaMatricula(s.db, ana, "56100001", rga56, 1, 2019), 1);
  EXPECT_EQ(count(s.db, "select count(*) from ocorrenc where ocor_rga = :r and ocor_seq = 2", rga56), 0);
  EXPECT_EQ(count(s.db, "select count(*) from ocorrenc where ocor_rga = :r", rga56), 3);

  // LOG_OBS joins the removed row's type and situation with " - ", and LOG_CHAVE joins rga and seq
  // the same way, giving rga56 + " - 2".
  auto log = db::Query(s.db, "select * from log").first();
  ASSERT_TRUE(log);
  EXPECT_EQ((*log)["LOG_TIPO"].text(), "E");
  EXPECT_EQ((*log)["LOG_TABELA"].text(), "Ocorrenc");
  EXPECT_EQ((*log)["LOG_OBS"].text(), "MAT - CRD");
  EXPECT_EQ((*log)["LOG_CHAVE"].text(), rga56 + " - 2");
  EXPECT_EQ((*log)["LOG_LOGIN"].text(), "ANA");

  // The student's course is under centre 56, so one atualiza row is written; VALORCHAVE lists the
  // key values in the order CHAVE names the columns, separated by ";".
  auto queued = db::Query(s.db, "select * from atualiza").first();
  ASSERT_TRUE(queued);
  EXPECT_EQ((*queued)["TIPO"].text(), "3");
  EXPECT_EQ((*queued)["ALLCENT"].toInt(), 2);
  EXPECT_EQ((*queued)["CENTRO"].text(), "56");
  EXPECT_EQ((*queued)["TABELA"].text(), "ocorrenc");
  EXPECT_EQ((*queued)["CHAVE"].text(), "ocor_rga;ocor_seq");
  EXPECT_EQ((*queued)["TIPOCHAVE"].text(), "SI");
  EXPECT_EQ((*queued)["VALORCHAVE"].text(), rga56 + ";2");
  EXPECT_EQ((*queued)["RECEBIDO"].text(), "N");

  // another centre: logged, not queued
  EXPECT_EQ(RemoveOcorrenciaMatricula(s.db, ana, "06200001", rga06, 2, 2019), 1);
  // Term 2 of 2019 matches seq 3 of the second student only.
  EXPECT_EQ(count(s.db, "select count(*) from ocorrenc where ocor_rga = :r and ocor_seq = 3", rga06), 0);
  EXPECT_EQ(count(s.db, "select count(*) from log"), 2);
  EXPECT_EQ(count(s.db, "select count(*) from atualiza"), 1);

  // nothing to remove: no log row
  EXPECT_EQ(RemoveOcorrenciaMatricula(s.db, ana, "06200001", rga06, 1, 2020), 0);  // ELD is not CRD
  // For 2020 term 1 the only occurrence is seq 4, whose situation is ELD, so nothing matches, 0 is
  // returned and the log count stays at 2.
  EXPECT_EQ(count(s.db, "select count(*) from log"), 2);
}

TEST(Occurrences, RemovalInsideACallersBracketGoesWithItsRollback) {
  testing_support::ScratchDb s;
  const QString rga = "2019106200001001";
  studentWithOccurrences(s.db, "06200001", rga);
  const data::Session ana = session(2);
  {
    // The bracket is opened first, so the removal's delete and its log row are written inside it;
    // leaving the scope without a commit undoes both.
    data::WriteBracket outer(s.db, ana);
    EXPECT_EQ(RemoveOcorrenciaMatricula(s.db, ana, "06200001", rga, 1, 2019), 1);
  }  // the caller never commits
  EXPECT_EQ(count(s.db, "select count(*) from ocorrenc where ocor_rga = :r", rga), 4);
  EXPECT_EQ(count(s.db, "select count(*) from log"), 0);
}
