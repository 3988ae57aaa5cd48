// Checks that screens run before they write.
#include "data/ops/Checks.h"
#include "support/ScratchDb.h"
#include "Fixture.h"

#include <gtest/gtest.h>

using namespace data::ops;
using namespace ops_fixture;

namespace {
const QString A = "06200001", RGA = "2019106200001001";

// Inserts an offer of one discipline for course A, for the intake class of turAno, semester 1, in
// the 2019/2 period as class '1'. The default turAno of 2019 matches the class that structure()
// creates, so default offers fall inside the course's only class.
void offer(db::Database& db, const QString& disc, int turAno = 2019) {
  exec(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
           "lsto_turma) values (:c, :ta, 1, 2019, 2, :d, '1')",
       {{"c", A}, {"ta", turAno}, {"d", disc}});
}

// Records the student RGA in one discipline in 2019/2, for class '1' of the course's 2019/1
// intake, with 60 hours; areac and sit give the area and the situation code.
void enrol(db::Database& db, const QString& disc, const QString& areac, const QString& sit) {
  exec(db, "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, hst_turma, "
           "hst_areac, hst_tiposit, hst_ch) values (:r, :d, 2019, 2, :c, 2019, 1, '1', :a, :s, 60)",
       {{"r", RGA}, {"d", disc}, {"c", A}, {"a", areac}, {"s", sit}});
}

// Course A with areas 00 and 01; D1 in both areas, D2 and D3 in area 00; D1 and D2 offered;
// the student enrolled in D1 under area 01.
void structure(db::Database& db) {
  centre(db, "06", "Centro");
  department(db, "06", "0601", "Departamento", "DEP");
  course(db, A, "0601", "Curso A");
  student(db, RGA, A, "06", "0601");
  intakeClass(db, A, 2019, 1);
  area(db, A, "00");
  area(db, A, "01");
  // Each discipline code is A followed by a three-digit suffix, so discipline() takes its course
  // from the first eight characters and sets it to A.
  for (const char* d : {"001", "002", "003"}) discipline(db, A + d, "0601");
  inStructure(db, A, "00", A + "001");
  inStructure(db, A, "01", A + "001");
  inStructure(db, A, "00", A + "002");
  inStructure(db, A, "00", A + "003");
  offer(db, A + "001");
  offer(db, A + "002");
  // Only D1 is enrolled, and only under area 01 with situation MAT. TemMatricula and
  // MatriculadoNoPeriodo in YesNoChecks depend on this single row.
  enrol(db, A + "001", "01", "MAT");
}
}  // namespace

TEST(Checks, PodeRemoverDiscEstrutura) {
  testing_support::ScratchDb s;
  structure(s.db);
  // An empty message means removal is allowed. For D1 in area 01 the enrolment message is expected
  // even though D1 is also offered, so the enrolment check answers first. D3 is neither offered
  // nor enrolled.
  struct { QString disc, area, message; } cases[] = {
      {"001", "01", "Disciplina não pode ser removida porque tem aluno matriculado na mesma."},
      {"001", "00", ""},  // offered, but still in area 01
      {"002", "00", "Disciplina não pode ser removida porque está na lista de Oferta."},
      {"003", "00", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PodeRemoverDiscEstrutura(s.db, A, A + c.disc, c.area), c.message) << c.disc.toStdString();
}

TEST(Checks, VerificaOcorrencia) {
  testing_support::ScratchDb s;
  structure(s.db);
  // The stored occurrence has type MAT and situation CRD in 2019/2. Only a call that repeats the
  // situation, the type and the period is refused; changing the period or the situation returns an
  // empty string.
  exec(s.db, "insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_ano, ocor_sem) "
             "values (:r, 2, 'MAT', 'CRD', 2019, 2)", {{"r", RGA}});
  EXPECT_EQ(VerificaOcorrencia(s.db, RGA, "CRD", "MAT", 2019, 2), "Aluno já está com essa situação!");
  EXPECT_EQ(VerificaOcorrencia(s.db, RGA, "CRD", "MAT", 2020, 1), "");
  EXPECT_EQ(VerificaOcorrencia(s.db, RGA, "ELD", "MAT", 2019, 2), "");
}

TEST(Checks, ReleasesOnTheWeb) {
  testing_support::ScratchDb s;
  // The 2019 class is released ("S") and the 2020 class is not ("N"). Each gets a course-level row
  // and an offer-level row for period year/2.
  for (const auto& [year, lib] : {std::pair(2019, "S"), std::pair(2020, "N")}) {
    exec(s.db, "insert into liberacurso (libc_curso, libc_turano, libc_tursem, libc_liberado) values (:c, :y, 1, :l)",
         {{"c", A}, {"y", year}, {"l", lib}});
    exec(s.db, "insert into liberaoferta (libo_curso, libo_turano, libo_tursem, libo_ano, libo_sem, libo_liberado, "
               "libo_espreg) values (:c, :y, 1, :y, 2, :l, 'R')",
         {{"c", A}, {"y", year}, {"l", lib}});
  }
  const QString curso = "Turma Liberada na Internet para Inscrição On-line";
  const QString oferta = "Não é possível fazer matrícula pelo ZEPO!\nEssa turma está com matrícula liberada na Internet!";
  EXPECT_EQ(VerificaLiberacaoCurso(s.db, A, 2019, 1), curso);
  EXPECT_EQ(VerificaLiberacaoCurso(s.db, A, 2020, 1), "");
  EXPECT_EQ(VerificaLiberacaoCurso(s.db, A, 2020, 1, "N"), "");  // found, but only "S" refuses
  EXPECT_EQ(VerificaLiberacaoCurso(s.db, A, 0, 0), curso);       // any class of the course
  // Both rows come back whatever their release flag.
  EXPECT_EQ(BuscaLiberacaoCurso(s.db, A).size(), 2u);
  EXPECT_EQ(VerificaLiberacaoOferta(s.db, A, 2019, 1, 2019, 2), oferta);
  // The 2019 class has no offer row for 2020/2, so nothing refuses.
  EXPECT_EQ(VerificaLiberacaoOferta(s.db, A, 2019, 1, 2020, 2), "");
  // The row for the 2020 class is found, but its flag is "N".
  EXPECT_EQ(VerificaLiberacaoOferta(s.db, A, 2020, 1, 2020, 2), "");
  // With zero class year, semester and period semester, the released 2019 row matches.
  EXPECT_EQ(VerificaLiberacaoOferta(s.db, A, 0, 0, 2019, 0), oferta);
  // The zeros leave course and semester 2 as the filters, and the "N" flag leaves only the 2020
  // row.
  EXPECT_EQ(BuscaLiberacaoOferta(s.db, A, 0, 0, 0, 2, "N").size(), 1u);
}

TEST(Checks, YesNoChecks) {
  testing_support::ScratchDb s;
  structure(s.db);
  EXPECT_TRUE(TemMatricula(s.db, RGA, "MAT"));
  EXPECT_FALSE(TemMatricula(s.db, RGA, "REP"));
  EXPECT_TRUE(MatriculadoNoPeriodo(s.db, A, RGA, 2019, 2));
  EXPECT_FALSE(MatriculadoNoPeriodo(s.db, A, RGA, 2019, 1));
  EXPECT_FALSE(MatriculadoNoPeriodo(s.db, "07200001", RGA, 2019, 2));
  EXPECT_TRUE(DiscOfertada(s.db, A, 2019, 2));
  EXPECT_FALSE(DiscOfertada(s.db, A, 2020, 1));
  EXPECT_TRUE(AlunosNaEstrutura(s.db, A, 2019, 1));
  // student() stores situation CRD for every student, so filtering by CRD still finds the student,
  // and EDI does not.
  EXPECT_TRUE(AlunosNaEstrutura(s.db, A, 2019, 1, "CRD"));
  EXPECT_FALSE(AlunosNaEstrutura(s.db, A, 2019, 1, "EDI"));
  EXPECT_FALSE(AlunosNaEstrutura(s.db, A, 2020, 1));
  EXPECT_TRUE(AlunosNaTurma(s.db, A, 2019, 1));
  // Only the 2019/1 intake class exists.
  EXPECT_FALSE(AlunosNaTurma(s.db, A, 2019, 2));
}
