// The scoped lookups: what each kind of account sees.
#include "data/ops/CourseLookups.h"
#include "support/ScratchDb.h"
#include "Fixture.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace data::ops;
using namespace ops_fixture;

namespace {

// Three courses: A (centre 06, department 0601, master's), B (centre 06, department 0602,
// specialisation), C (centre 07, department 0701, master's); one student, discipline, curriculum
// version and intake class each.
const QString A = "06200001", B = "06100001", C = "07200001";

// The level is the third character of each code: A and C give '2' and B gives '1'. Each student's
// RGA is "20191"+code+"001".
void threeCourses(db::Database& db) {
  centre(db, "06", "Centro de Ciências Exatas");
  centre(db, "07", "Centro de Saúde");
  department(db, "06", "0601", "Departamento de Matemática", "DMAT");
  department(db, "06", "0602", "Departamento de Física", "DFIS");
  department(db, "07", "0701", "Departamento de Medicina", "DMED");
  const std::pair<QString, QString> courses[] = {{A, "0601"}, {B, "0602"}, {C, "0701"}};
  for (const auto& [cod, depto] : courses) {
    course(db, cod, depto, "Curso " + cod);
    student(db, "20191" + cod + "001", cod, cod.left(2), depto);
    discipline(db, cod + "001", depto);
    version(db, cod, depto, 2019, 1);
    intakeClass(db, cod, 2019, 1);
  }
}

// Values are trimmed, so the comparison uses the bare code.
QSet<QString> codes(const std::vector<db::Row>& rows, const char* column) {
  QSet<QString> out;
  for (const auto& r : rows) out << r[column].trimmed();
  return out;
}

}  // namespace

TEST(CourseLookups, EachLookupKeepsToTheSessionsScope) {
  testing_support::ScratchDb s;
  threeCourses(s.db);
  struct Case {
    const char* name;
    data::Session session;
    QSet<QString> courses;   // courses, disciplines, versions and classes seen
    QSet<QString> students;  // courses of the students seen (no course-level part)
  } cases[] = {
      {"administrator sees everything", session(0), {A, B, C}, {A, B, C}},
      {"level filter", session(1, {}, {}, "2"), {A, C}, {A, B, C}},
      {"level filter, other level", session(2, {}, {}, "1"), {B}, {A, B, C}},
      {"centre secretariat", session(3, "06", "0601"), {A, B}, {A, B}},
      {"centre secretariat with a level", session(3, "06", "0601", "2"), {A}, {A, B}},
      {"department secretariat", session(4, "06", "0602"), {B}, {B}},
      {"course list replaces the centre", session(3, "06", "0601", "0", {C}), {C}, {C}},
      {"course list replaces the department", session(4, "06", "0601", "0", {B, C}), {B, C}, {B, C}},
      {"course list replaces the level", session(2, {}, {}, "1", {C}), {C}, {C}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codes(BuscaCurso(s.db, c.session), "CUR_COD"), c.courses);
    EXPECT_EQ(codes(BuscaDisciplina(s.db, c.session), "DISC_CURSO"), c.courses);
    EXPECT_EQ(codes(BuscaEstruturas(s.db, c.session), "ECR_CURSO"), c.courses);
    EXPECT_EQ(codes(BuscaTurmas(s.db, c.session), "TUR_CURSO"), c.courses);
    QSet<QString> byCode, versions, students;
    // The single-code lookups must agree with the list lookups. For each visible course, both the
    // course and its discipline "001" are found.
    for (const QString& cod : {A, B, C}) {
      if (!BuscaCurso(s.db, c.session, cod).empty()) byCode << cod;
      if (!BuscaDisciplina(s.db, c.session, cod, cod + "001").empty()) byCode << cod + "/disc";
      if (BuscaEstrutura(s.db, c.session, cod, 2019, 1)) versions << cod;
      // The student lookup also brings the course name, which is checked against "Curso "+code.
      if (auto st = BuscaAluno(s.db, c.session, "20191" + cod + "001")) {
        students << (*st)["ACD_CURSO"].trimmed();
        EXPECT_EQ((*st)["CUR_NOME"].text(), "Curso " + cod);
      }
    }
    QSet<QString> expectedByCode = c.courses;
    // The "/disc" marker keeps discipline hits apart from course hits in the same set.
    for (const QString& cod : c.courses) expectedByCode << cod + "/disc";
    EXPECT_EQ(byCode, expectedByCode);
    EXPECT_EQ(versions, c.courses);
    EXPECT_EQ(students, c.students);
  }
}

TEST(CourseLookups, CoursesComeWithTheirLevelNameInLevelAndNameOrder) {
  testing_support::ScratchDb s;
  threeCourses(s.db);
  const auto rows = BuscaCurso(s.db, session(0));
  ASSERT_EQ(rows.size(), 3u);
  // B has level 1 and sorts first. A comes before C because both are level 2 and "Curso 06200001"
  // sorts before "Curso 07200001".
  EXPECT_EQ(rows[0]["CUR_COD"].text(), B);  // level 1 first
  EXPECT_EQ(rows[0]["NIVC_NOME"].text(), "Especialização");
  EXPECT_EQ(rows[1]["CUR_COD"].text(), A);
  EXPECT_TRUE(BuscaCurso(s.db, session(0), "99999999").empty());
  EXPECT_FALSE(BuscaAluno(s.db, session(0), "2019199999999001"));
}

TEST(CourseLookups, VersionsAndClassesEndWithTheLatest) {
  testing_support::ScratchDb s;
  threeCourses(s.db);
  // Versions and classes are inserted out of order, so ending with 2021 and 2022 shows the rows
  // are sorted with the latest last.
  version(s.db, A, "0601", 2021, 1);
  version(s.db, A, "0601", 2020, 2);
  intakeClass(s.db, A, 2022, 1);
  intakeClass(s.db, A, 2021, 2);
  const auto versions = BuscaEstruturas(s.db, session(0), A);
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions.back()["ECR_ANOINI"].toInt(), 2021);
  const auto classes = BuscaTurmas(s.db, session(0), A);
  ASSERT_EQ(classes.size(), 3u);
  EXPECT_EQ(classes.back()["TUR_ANO"].toInt(), 2022);
  // Course A has level 2, whose name is "Mestrado".
  EXPECT_EQ(classes.back()["NIVC_NOME"].text(), "Mestrado");
  // year and semester filter when given
  EXPECT_EQ(BuscaTurmas(s.db, session(0), A, 2021).size(), 1u);
  // An empty course with 2019/1 matches the 2019/1 intake class of all three courses.
  EXPECT_EQ(BuscaTurmas(s.db, session(0), {}, 2019, 1).size(), 3u);
  // Year 0 does not filter by year, so semester 2 leaves only version 2020/2.
  EXPECT_EQ(BuscaEstruturas(s.db, session(0), A, 0, 2).size(), 1u);
}
