// Lookups about intake classes and reference tables.
#include "data/ops/ClassLookups.h"
#include "data/ops/ReferenceLookups.h"
#include "data/ops/Texts.h"
#include "support/ScratchDb.h"
#include "Fixture.h"

#include <gtest/gtest.h>

using namespace data::ops;
using namespace ops_fixture;

namespace {
// Course code; its first two characters, "06", are the centre code the fixture helpers use.
const QString A = "06200001";

void oneCourse(db::Database& db) {
  centre(db, "06", "Centro de Ciências Exatas");
  department(db, "06", "0601", "Departamento de Matemática", "DMAT");
  course(db, A, "0601", "Mestrado em Matemática");
}

// Collects one named column from each row, trimmed, keeping row order, so the list comparisons
// below also check the lookups' ordering.
QStringList column(const std::vector<db::Row>& rows, const char* name) {
  QStringList out;
  for (const auto& r : rows) out << r[name].trimmed();
  return out;
}
}  // namespace

TEST(OtherLookups, AreasOfAClassAndTheLinesOfTheLastArea) {
  testing_support::ScratchDb s;
  oneCourse(s.db);
  intakeClass(s.db, A, 2019, 1);
  intakeClass(s.db, A, 2020, 1);
  for (const char* a : {"00", "01", "02"}) area(s.db, A, a);
  for (const char* line : {"02", "01"})
    exec(s.db, "insert into curso_pesquisa (crp_curso, crp_areac, crp_pesquisa, crp_nome) values (:c, '01', :p, 'L')",
         {{"c", A}, {"p", line}});
  exec(s.db, "insert into curso_pesquisa (crp_curso, crp_areac, crp_pesquisa) values (:c, '02', '01')", {{"c", A}});
  // Class 2019/1 offers areas 01 and 00, in that order; class 2020/1 offers only area 02.
  const std::pair<int, const char*> offered[] = {{2019, "01"}, {2019, "00"}, {2020, "02"}};
  for (const auto& [year, a] : offered)
    exec(s.db, "insert into areacest (ace_curso, ace_ano, ace_sem, ace_areac) values (:c, :y, 1, :a)",
         {{"c", A}, {"y", year}, {"a", a}});

  // The areas come back as 00 then 01, whatever the insertion order, and the lines are those of
  // 01, the last of those areas, ordered 01, 02.
  const AreasTurma turma = BuscaAreasTurma(s.db, A, 2019, 1);
  EXPECT_EQ(column(turma.areas, "ACE_AREAC"), QStringList({"00", "01"}));
  EXPECT_EQ(column(turma.areas, "CRA_NOME"), QStringList({"Área 00", "Área 01"}));
  EXPECT_EQ(column(turma.linhas, "CRP_PESQUISA"), QStringList({"01", "02"}));

  // Year 0, semester 0 and the final flag give the areas of every class, so all three appear; the
  // lines then belong to area 02, the last one, whose single line has CRP_AREAC 02.
  const AreasTurma todas = BuscaAreasTurma(s.db, A, 0, 0, true);
  EXPECT_EQ(column(todas.areas, "ACE_AREAC"), QStringList({"00", "01", "02"}));
  EXPECT_EQ(column(todas.linhas, "CRP_AREAC"), QStringList({"02"}));

  // No class 2021/1 offers any area, so both lists are empty.
  const AreasTurma nenhuma = BuscaAreasTurma(s.db, A, 2021, 1);
  EXPECT_TRUE(nenhuma.areas.empty());
  EXPECT_TRUE(nenhuma.linhas.empty());
}

TEST(OtherLookups, ProfessorsOfAGroupBelongToItsOwnIntakeClass) {
  testing_support::ScratchDb s;
  oneCourse(s.db);
  discipline(s.db, A + "001", "0601");
  exec(s.db, "insert into docente (doc_cpf, doc_nome) values ('11111111111', 'Beatriz')");
  exec(s.db, "insert into docente (doc_cpf, doc_nome) values ('22222222222', 'Carlos')");
  for (int year : {2019, 2020}) {
    intakeClass(s.db, A, year, 1);
    // Both intake classes offer the same discipline and group in 2020 term 2; each has its own
    // professor, Beatriz for 2019 and Carlos for 2020.
    exec(s.db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
               "lsto_turma) values (:c, :y, 1, 2020, 2, :d, '1')",
         {{"c", A}, {"y", year}, {"d", A + "001"}});
    exec(s.db, "insert into prof_disc (pdsc_curso, pdsc_turano, pdsc_tursem, pdsc_ano, pdsc_semestre, pdsc_disc, "
               "pdsc_turma, pdsc_prof, pdsc_ch) values (:c, :y, 1, 2020, 2, :d, '1', :p, 30)",
         {{"c", A}, {"y", year}, {"d", A + "001"}, {"p", year == 2019 ? "11111111111" : "22222222222"}});
  }
  // The key is course, class year, class semester, offer year, offer semester, discipline and
  // group; only the 2020/1 class matches, so Carlos alone is listed and Beatriz of the 2019 class
  // is left out. The load of 30 comes back as text with two decimals.
  const auto profs = ProfessoresDaOferta(s.db, {A, 2020, 1, 2020, 2, A + "001", "1"});
  EXPECT_EQ(column(profs, "DOC_NOME"), QStringList({"Carlos"}));
  EXPECT_EQ(profs[0]["PDSC_CH"].text(), "30.00");
}

TEST(OtherLookups, CoordinatorsInBothModes) {
  testing_support::ScratchDb s;
  oneCourse(s.db);
  intakeClass(s.db, A, 2019, 1);
  exec(s.db, "insert into docente (doc_cpf, doc_nome) values ('11111111111', 'Beatriz')");
  exec(s.db, "insert into docente (doc_cpf, doc_nome) values ('22222222222', 'Carlos')");
  // Coordinators are inserted with code 2 first, yet the result lists Beatriz, code 1, before
  // Carlos.
  for (const auto& [cod, cpf] : {std::pair(2, "22222222222"), std::pair(1, "11111111111")})
    exec(s.db, "insert into coordenador (cord_curso, cord_cod, cord_cpf, cord_turano, cord_tursem) "
               "values (:c, :n, :cpf, 2019, 1)", {{"c", A}, {"n", cod}, {"cpf", cpf}});
  const auto consulta = BuscaCoordenadores(s.db, A, 2019, 1);
  EXPECT_EQ(column(consulta, "DOC_NOME"), QStringList({"Beatriz", "Carlos"}));
  // The default mode returns no course name column; Cadastro mode adds CUR_NOME to every row.
  EXPECT_FALSE(consulta[0].has("CUR_NOME"));
  const auto cadastro = BuscaCoordenadores(s.db, A, 2019, 1, ModoCoordenadores::Cadastro);
  EXPECT_EQ(column(cadastro, "CUR_NOME"), QStringList({"Mestrado em Matemática", "Mestrado em Matemática"}));
  EXPECT_TRUE(BuscaCoordenadores(s.db, A, 2019, 2).empty());
}

TEST(OtherLookups, SituationsOfAClassAndEndOfTheAccounts) {
  testing_support::ScratchDb s;
  oneCourse(s.db);
  intakeClass(s.db, A, 2019, 1);
  // Situation codes are inserted as 2 then 1; the descriptions come from the situation table of
  // the scratch database.
  for (const auto& [cod, sit] : {std::pair(2, "03"), std::pair(1, "01")})
    exec(s.db, "insert into sitturma (stur_curso, stur_turano, stur_tursem, stur_cod, stur_sit) "
               "values (:c, 2019, 1, :n, :s)", {{"c", A}, {"n", cod}, {"s", sit}});
  EXPECT_EQ(column(BuscaSituacoesTurma(s.db, A, 2019, 1), "SCUR_DESCRICAO"), QStringList({"Andamento", "Concluído"}));
  // A trailing code, here 2, narrows the result to that situation row alone, whose situation is
  // "03".
  EXPECT_EQ(column(BuscaSituacoesTurma(s.db, A, 2019, 1, 2), "STUR_SIT"), QStringList({"03"}));

  // With no accounts rows the result is an invalid QDate rather than an error.
  EXPECT_FALSE(FimPrestacaoContas(s.db, A, 2019, 1).isValid());
  for (const auto& [seq, end] : {std::pair(2, QDate(2020, 12, 31)), std::pair(1, QDate(2020, 6, 30))})
    exec(s.db, "insert into prestconta (pc_curso, pc_anoturma, pc_semturma, pc_seq, pc_dtfim) "
               "values (:c, 2019, 1, :n, :d)", {{"c", A}, {"n", seq}, {"d", end}});
  // With no sequence given, the result is the date of seq 2, 2020-12-31, which is both the higher
  // sequence and the later end; passing 1 picks the row of that sequence.
  EXPECT_EQ(FimPrestacaoContas(s.db, A, 2019, 1), QDate(2020, 12, 31));
  EXPECT_EQ(FimPrestacaoContas(s.db, A, 2019, 1, 1), QDate(2020, 6, 30));
  EXPECT_FALSE(FimPrestacaoContas(s.db, A, 2019, 2).isValid());
}

TEST(OtherLookups, EnrolmentSituationsByType) {
  testing_support::ScratchDb s;
  // These situations come from the scratch database's reference rows; with an empty type and
  // Diferente, all five codes are returned.
  struct { QString tipo; Comparacao cmp; QStringList codes; } cases[] = {
      {"DSP", Comparacao::Igual, {"APC", "DSP"}},  // by description: Aproveitamento, Dispensado
      {"DSP", Comparacao::Diferente, {"APR", "MAT", "REP"}},
      {"", Comparacao::Diferente, {"APR", "APC", "DSP", "MAT", "REP"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(column(BuscaSituacoesDisc(s.db, c.tipo, c.cmp), "SDSC_COD"), c.codes) << c.tipo.toStdString();
}

TEST(OtherLookups, DepartmentsWithTheirCentre) {
  testing_support::ScratchDb s;
  oneCourse(s.db);
  department(s.db, "06", "0602", "Departamento de Física", "DFIS");
  // (a department of a centre that does not exist can no longer be saved: its key refuses it)
  EXPECT_EQ(BuscaFaculdade(s.db).size(), 2u);
  const auto one = BuscaFaculdade(s.db, "0602");
  ASSERT_EQ(one.size(), 1u);
  // Each row carries its centre's abbreviation, joined through the department's centre code.
  EXPECT_EQ(one[0]["CENT_SIGLA"].text(), "C06");
}

TEST(OtherLookups, AnAreaHasChildrenOnlyUnderItsOwnParents) {
  testing_support::ScratchDb s;
  // great area 10 with area 01 (sub-area 01) and area 02; great area 20 with area 02, its
  // sub-area 01 and a speciality 01 under that; great area 30 alone.
  for (const char* node : {"10000000", "10010000", "10010100", "10020000", "20000000", "20020000", "20020100",
                           "20020101", "30000000"}) {
    // Each eight-digit node is split into four two-digit levels (great area, area, sub-area,
    // line); the stored code is the node with DigitoArea's check digit appended.
    const QString n = node;
    exec(s.db, "insert into area (area_cod, area_garea, area_area, area_sarea, area_lpesq, area_desc) "
               "values (:c, :g, :a, :s, :l, 'x')",
         {{"c", DigitoArea(n)}, {"g", n.mid(0, 2)}, {"a", n.mid(2, 2)}, {"s", n.mid(4, 2)}, {"l", n.mid(6, 2)}});
  }
  // Each case is true only when a row exists below the node under the same parent codes; the same
  // area or sub-area number under another great area does not count.
  struct { const char* node; bool children; } cases[] = {
      {"10000000", true},  {"30000000", false},
      {"10010000", true},  {"10020000", false},  // area 02 of great area 20 has sub-areas, not this one
      {"10010100", false},                        // sub-area 01 of 20.02 has a speciality, not this one
      {"20020100", true},  {"20020101", false},   // a speciality is a leaf
  };
  for (const auto& c : cases) EXPECT_EQ(BuscaArea(s.db, DigitoArea(c.node)), c.children) << c.node;
}

TEST(OtherLookups, NomeUnidadeByLevel) {
  testing_support::ScratchDb s;
  oneCourse(s.db);
  // Level 0 ignores the department, levels 1 and 2 name the graduate office, level 3 names the
  // department's centre and level 4 the department with its abbreviation. A department that does
  // not exist, 0699, gives an empty name at levels 3 and 4.
  struct { int level; QString depto, name; } cases[] = {
      {0, "0601", "Administrador do Sistema"},
      {1, "0601", "Coordenadoria de Pós Graduação - Administrador"},
      {2, "", "Coordenadoria de Pós Graduação - TEV"},
      {3, "0601", "Centro de Ciências Exatas - Secretaria"},
      {4, "0601", "Departamento de Matemática - DMAT"},
      {4, "0699", ""},
      {3, "0699", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NomeUnidade(s.db, session(c.level), c.depto), c.name) << c.level;
}
