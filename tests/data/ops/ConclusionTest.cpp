// Whether a student may conclude, and what a curriculum version lacks for the documents.
#include "data/ops/Conclusion.h"
#include "support/ScratchDb.h"
#include "Fixture.h"

#include <gtest/gtest.h>
#include <optional>

using namespace data::ops;
using namespace ops_fixture;

namespace {
// Both codes begin with "06" and have a '2' as their third character, so both courses fall under
// centre 06 at level 2 by the fixture's derivations.
const QString A = "06200001", B = "06200002";

// Course A: versions 2019/1 (360 required hours), 2019/2 (no required hours), 2020/1 (0 hours);
// disciplines 001..003 in its structure, 004 outside it. Course B's structure also holds A's
// discipline 001.
void courses(db::Database& db) {
  centre(db, "06", "Centro");
  department(db, "06", "0601", "Departamento", "DEP");
  course(db, A, "0601", "Curso A");
  course(db, B, "0601", "Curso B");
  version(db, A, "0601", 2019, 1);
  version(db, A, "0601", 2019, 2);
  version(db, A, "0601", 2020, 1);
  // There is no course filter, but only course A has versions, so only A's 2019/1 version gets 360
  // hours. Version 2019/2 keeps a null value, which is the "no required hours" case, and 2020/1
  // gets 0.
  exec(db, "update est_curso set ecr_chruva = 360 where ecr_anoini = 2019 and ecr_semini = 1");
  exec(db, "update est_curso set ecr_chruva = 0 where ecr_anoini = 2020");
  area(db, A, "00");
  area(db, B, "00");
  for (const char* d : {"001", "002", "003", "004"}) discipline(db, A + d, "0601");
  for (const char* d : {"001", "002", "003"}) inStructure(db, A, "00", A + d);
  // Putting A's discipline 001 into course B's structure is what lets the "counts once" case show
  // that a discipline is not summed twice.
  inStructure(db, B, "00", A + "001");
}

// One history row: the discipline suffix appended to A, the situation code and the hours.
struct Enrolment {
  const char* disc;
  const char* sit;
  int ch;
};

// anoIni and semIni select the curriculum version. skipWork is passed as the last argument, and
// "Ok" is the success answer.
struct Case {
  const char* name;
  std::vector<Enrolment> hist;
  std::optional<QString> work;  // the final work's grade; none: no final work
  int anoIni = 2019, semIni = 1;
  bool skipWork = false;
  QString expected;
};

}  // namespace

// The cases fix the order of the checks: version, required hours, failure (REP), open enrolment
// (MAT), final work present, grade blank, grade D, and then hours. Passed, waived and recognised
// rows (APR, DSP, APC) all count. Full sums 180+120+60 = 360, which exactly meets 2019/1. In
// "counts once", 180+90 = 270 falls short. With 0 required hours, even 360 fails. A blank " "
// grade counts as no grade.
TEST(Conclusion, VerificaConclusaoReportsTheFirstReasonInOrder) {
  testing_support::ScratchDb s;
  courses(s.db);
  const std::vector<Enrolment> full = {{"001", "APR", 180}, {"002", "DSP", 120}, {"003", "APC", 60}};
  const Case cases[] = {
      {"all hours passed, waived or recognised", full, "A", 2019, 1, false, "Ok"},
      {"no curriculum version", full, "A", 2018, 1, false, "Curso está sem estrutura!"},
      {"version without required hours comes before a failure",
       {{"001", "REP", 180}}, std::nullopt, 2019, 2, false, "Estrutura do Curso está sem carga horária da RUVA!"},
      {"a failure even with hours to spare",
       {{"001", "APR", 180}, {"002", "APR", 180}, {"003", "APR", 180}, {"004", "REP", 60}, {"004", "MAT", 60}},
       std::nullopt, 2019, 1, false, "Aluno Ana tem reprovação!"},
      {"still enrolled comes before the final work",
       {{"001", "APR", 180}, {"002", "MAT", 180}}, std::nullopt, 2019, 1, false,
       "Aluno Ana ainda está matriculado em alguma disciplina!"},
      {"no final work", full, std::nullopt, 2019, 1, false, "Aluno Ana está sem trabalho!"},
      {"final work without grade", full, " ", 2019, 1, false, "Aluno Ana está sem conceito no trabalho!"},
      {"final work graded D comes before the hours", {}, "D", 2019, 1, false, "Aluno Ana está com conceito D no trabalho!"},
      {"final work not asked for", full, std::nullopt, 2019, 1, true, "Ok"},
      {"hours short", {{"002", "APR", 180}}, "A", 2019, 1, false, "O aluno Ana não cumpriu todos os créditos!"},
      {"a discipline outside the structure does not count",
       {{"002", "APR", 180}, {"004", "APR", 180}}, "A", 2019, 1, false, "O aluno Ana não cumpriu todos os créditos!"},
      {"a discipline in two structures counts once",
       {{"001", "APR", 180}, {"002", "APR", 90}}, "A", 2019, 1, false, "O aluno Ana não cumpriu todos os créditos!"},
      {"0 required hours never suffice", full, "A", 2020, 1, false, "O aluno Ana não cumpriu todos os créditos!"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own student, so histories don't mix in the shared database. For example,
    // the first case builds "20191"+A+"001". The counter is padded to three digits, so case 12
    // ends in "012".
    const QString rga = QString("20191%1%2").arg(A).arg(++n, 3, 10, QChar('0'));
    student(s.db, rga, A, "06", "0601");
    int term = 0;
    for (const Enrolment& e : c.hist)
      exec(s.db, "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_areac, hst_tiposit, hst_ch) "
                 "values (:r, :d, :y, 1, '00', :s, :ch)",
           {{"r", rga}, {"d", A + e.disc}, {"y", 2019 + term++}, {"s", e.sit}, {"ch", e.ch}});
    // Without a grade, no trab_aluno row is written, which is the "no final work" case.
    if (c.work) exec(s.db, "insert into trab_aluno (tra_rga, tra_conceito) values (:r, :g)", {{"r", rga}, {"g", *c.work}});
    // "Ana" is the name passed in, and it reappears in the expected messages.
    EXPECT_EQ(VerificaConclusao(s.db, rga, "Ana", A, c.anoIni, c.semIni, c.skipWork), c.expected);
  }
}

// When several fields are empty, the message for the field checked last is expected. The version
// checks run recommendation after resolution and ordinance after duration. The class checks run
// resolution and duration after the process number, and end date after the situation. A
// whitespace-only resolution or an empty process number counts as missing.
TEST(Conclusion, AnalisaEstruturaReportsTheLastMissingField) {
  testing_support::ScratchDb s;
  centre(s.db, "06", "Centro");
  department(s.db, "06", "0601", "Departamento", "DEP");
  course(s.db, A, "0601", "Curso A");
  const QString resolucao = "Resolução da Ruva na Estrutura do curso está vazia...!";
  struct Case {
    const char* name;
    AnaliseEstrutura tipo;
    // Both updates are SQL fragments spliced into a SET clause and applied only to this case's
    // year.
    QString versionUpdate;  // clears fields of a complete version
    QString classUpdate;    // clears fields of a complete class
    QString expected;
  } cases[] = {
      {"complete version", AnaliseEstrutura::Estrutura, "", "", ""},
      {"resolution and recommendation missing", AnaliseEstrutura::Estrutura,
       "ecr_ruva = null, ecr_recomenda = ''", "", "Recomendação do curso na Estrutura do curso está vazia...!"},
      {"resolution missing", AnaliseEstrutura::Estrutura, "ecr_ruva = '  '", "", resolucao},
      {"duration missing", AnaliseEstrutura::Estrutura, "ecr_duracao = null", "",
       "Duração do curso na Estrutura do curso está vazio...!"},
      {"duration and ordinance missing", AnaliseEstrutura::Estrutura, "ecr_duracao = null, ecr_portaria = null", "",
       "Portaria do curso na Estrutura do curso está vazia...!"},
      {"recognition missing", AnaliseEstrutura::Estrutura, "ecr_mec = null", "",
       "Reconhecimento do curso na Estrutura do curso está vazio...!"},
      {"complete version and class", AnaliseEstrutura::ComTurma, "", "", ""},
      {"class not concluded", AnaliseEstrutura::ComTurma, "", "tur_sit = '01'",
       "Estrutura do Curso não está com a situação de conclusão...!"},
      {"resolution checked again after the process number", AnaliseEstrutura::ComTurma, "ecr_ruva = null",
       "tur_processo = null", resolucao},
      {"process number and duration missing", AnaliseEstrutura::ComTurma, "ecr_duracao = null",
       "tur_processo = null", "Duração do curso na Estrutura do curso está vazio...!"},
      {"process number missing", AnaliseEstrutura::ComTurma, "", "tur_processo = ''",
       "Número do processo na Estrutura do curso está vazio...!"},
      {"start date missing", AnaliseEstrutura::ComTurma, "", "tur_dtini = null",
       "Data início do curso, na turma, está vazia...!"},
      {"end date missing after a failed situation", AnaliseEstrutura::ComTurma, "", "tur_sit = '01', tur_dtfin = null",
       "Data Término do curso, na turma, está vazia...!"},
  };
  // Each case uses its own year, 2001 to 2013, so its version and class rows stay separate from
  // the others.
  int year = 2000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++year;
    exec(s.db, "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini, ecr_ruva, ecr_duracao, "
               "ecr_recomenda, ecr_mec, ecr_portaria) values (:c, '0601', :y, 1, 'Res. 10/2000', 24, 'Rec.', "
               "'Portaria MEC', 'Port. 5')",
         {{"c", A}, {"y", year}});
    // Situation '03' is the concluded state here, since '01' gives "not concluded". The class in
    // year/2 points to version year/1 through tur_estanocur and tur_estsemcur. It runs from 1
    // August of that year to 31 July two years later.
    exec(s.db, "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_estanocur, tur_estsemcur, tur_sit, "
               "tur_processo, tur_dtini, tur_dtfin) values (:c, :y, 2, :y, 1, '03', '123/2000', :ini, :fim)",
         {{"c", A}, {"y", year}, {"ini", QDate(year, 8, 1)}, {"fim", QDate(year + 2, 7, 31)}});
    if (!c.versionUpdate.isEmpty())
      exec(s.db, "update est_curso set " + c.versionUpdate + " where ecr_anoini = :y", {{"y", year}});
    if (!c.classUpdate.isEmpty())
      exec(s.db, "update turma_curso set " + c.classUpdate + " where tur_ano = :y", {{"y", year}});
    EXPECT_EQ(AnalisaEstrutura(s.db, A, year, 1, year, 2, c.tipo), c.expected);
  }
  // Nothing found reads as every field empty: the last check of each kind.
  EXPECT_EQ(AnalisaEstrutura(s.db, A, 1990, 1, 1990, 2, AnaliseEstrutura::Estrutura),
            "Portaria do curso na Estrutura do curso está vazia...!");
  // Version 2001/1 exists from the first case, but every class was written for semester 2. Class
  // 2001/1 is therefore not found, and the last class message is expected.
  EXPECT_EQ(AnalisaEstrutura(s.db, A, 2001, 1, 2001, 1, AnaliseEstrutura::ComTurma),
            "Data Término do curso, na turma, está vazia...!");
}
