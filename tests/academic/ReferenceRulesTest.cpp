// The checks of departments, centre / area links, cities and signatories against a scratch
// database.
#include "academic/reference/ReferenceRules.h"
#include "db/Query.h"
#include "support/Rows.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
}  // namespace

// Each case is one department save. The refusal text and the column the cursor goes to are
// compared, and both are empty when the save is accepted.
TEST(ReferenceRules, DepartmentChecks) {
  ScratchDb s;
  exec(s.db, "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'CIENCIAS EXATAS')");
  exec(s.db, "insert into centro (cent_cod, cent_sigla, cent_nome) values ('07', 'CCBS', 'CIENCIAS BIOLOGICAS')");
  // Department 0601 already exists under centre 06, so inserting 0601 again is a duplicate.
  exec(s.db, "insert into depto (dep_cent, dep_cod, dep_sigla) values ('06', '0601', 'DMAT')");
  // A blank abbreviation (" ") is refused as missing. Code 0703 is refused under centre 06 but
  // accepted under 07, so the code is checked against the centre it is filed under.
  struct Case {
    QString centre, code, abbreviation;
    bool inserting;
    QString refusal;  // empty: accepted
    QString field;    // where the cursor goes
  } cases[] = {
      {"", "0602", "DFIS", true, "Centro deve ser informado!", "DEP_CENT"},
      {"99", "9902", "DFIS", true, "Centro Inválido!", "DEP_CENT"},
      {"06", "0602", " ", true, "Sigla do Departamento deve ser informada !", "DEP_SIGLA"},
      {"06", "0601", "DMAT", true, "O código desse departamento já foi inserido!", "DEP_COD"},
      {"06", "0703", "DBIO", true, "O código do departamento não pode ser inserido nesse centro!", "DEP_COD"},
      {"07", "0703", "DBIO", true, "", ""},
      {"06", "0602", "DFIS", true, "", ""},
      {"06", "0601", "DMAT", false, "", ""},  // a change keeps its own code
  };
  for (const Case& c : cases) {
    // value_or turns an acceptance (nullopt) into a Refusal with empty text and column, so one
    // pair of comparisons covers both accepted and refused cases.
    const auto r = academic::departmentRefusal(s.db, c.centre, c.code, c.abbreviation, c.inserting)
                       .value_or(academic::Refusal(QString()));
    // On failure, the message names the case by centre and code.
    EXPECT_EQ(r.text, c.refusal) << c.centre.toStdString() << "/" << c.code.toStdString();
    EXPECT_EQ(r.column, c.field) << c.centre.toStdString() << "/" << c.code.toStdString();
  }
}

TEST(ReferenceRules, CentreAreaMustBelongToTheGreatArea) {
  ScratchDb s;
  // 010000003 has area part 00, so it is the row of great area 01 itself; 010200002 is area 02
  // inside great area 01.
  exec(s.db, "insert into area (area_cod, area_garea, area_area, area_sarea, area_lpesq)"
             " values ('010000003', '01', '00', '00', '00')");
  exec(s.db, "insert into area (area_cod, area_garea, area_area, area_sarea, area_lpesq)"
             " values ('010200002', '01', '02', '00', '00')");
  const QString refused = "Área não pertence à grande área!";
  // An area of great area 01 is refused when paired with great area 03.
  EXPECT_EQ(academic::centreAreaRefusal(s.db, "03", "010200002").value_or(academic::Refusal(QString())).text, refused);
  // nullopt means the link is accepted.
  EXPECT_EQ(academic::centreAreaRefusal(s.db, "01", "010200002"), std::nullopt);
  EXPECT_EQ(academic::centreAreaRefusal(s.db, "01", "010000003").value_or(academic::Refusal(QString())).text, refused);  // not an area
  // An empty great area is refused rather than matching any area.
  EXPECT_EQ(academic::centreAreaRefusal(s.db, "", "010200002").value_or(academic::Refusal(QString())).text, refused);
}

TEST(ReferenceRules, CityCodesKeepCountingPastTwoDigits) {
  ScratchDb s;
  // Clears the scratch rows so the numbering starts from an empty table, which gives "01": two
  // digits, zero-padded.
  exec(s.db, "delete from cidade");
  EXPECT_EQ(academic::nextCityCode(s.db), "01");
  exec(s.db, "insert into cidade (cid_cod, cid_desc) values ('09', 'A')");
  // After 09 comes 10.
  EXPECT_EQ(academic::nextCityCode(s.db), "10");
  exec(s.db, "insert into cidade (cid_cod, cid_desc) values ('99', 'B')");
  // X1 is not a number and sorts above 99 as text. The expected "100" shows that X1 is skipped and
  // codes are compared as numbers, growing past two digits.
  exec(s.db, "insert into cidade (cid_cod, cid_desc) values ('X1', 'C')");
  EXPECT_EQ(academic::nextCityCode(s.db), "100");  // a text maximum would give 99 + 1 again
}

TEST(ReferenceRules, SignatoryCourse) {
  ScratchDb s;
  exec(s.db, "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'CIENCIAS EXATAS')");
  exec(s.db, "insert into depto (dep_cent, dep_cod, dep_sigla) values ('06', '0601', 'DMAT')");
  exec(s.db, "insert into depto (dep_cent, dep_cod, dep_sigla) values ('06', '0602', 'DFIS')");
  exec(s.db, "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area)"
             " values ('MATEMATICA', '06200001', '06', '0601', '3', '00', '000000000')");
  exec(s.db, "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area)"
             " values ('FISICA', '06200002', '06', '0602', '3', '00', '000000000')");
  // open is a default session with no course list; restricted, at level 3, may keep only 06200002.
  data::Session open, restricted;
  restricted.nivelUsuario = 3;
  restricted.cursosUsuario = {"06200002"};
  using academic::signatoryCourseRefusal;
  EXPECT_EQ(signatoryCourseRefusal(s.db, open, "").value_or(academic::Refusal(QString())).text, "Curso deve ser informado!");
  EXPECT_EQ(signatoryCourseRefusal(s.db, open, "06209999").value_or(academic::Refusal(QString())).text, "Curso não cadastrado!");
  EXPECT_EQ(signatoryCourseRefusal(s.db, open, "06200001"), std::nullopt);
  // The refusal quotes the code it refuses.
  EXPECT_EQ(signatoryCourseRefusal(s.db, restricted, "06200001").value_or(academic::Refusal(QString())).text,
            "O curso 06200001 existe, mas não está entre os cursos deste usuário!");
  EXPECT_EQ(signatoryCourseRefusal(s.db, restricted, "06200002"), std::nullopt);
  // On this scratch database the first signatory sequence is 1.
  EXPECT_EQ(academic::nextSignatorySeq(s.db), 1);
}
