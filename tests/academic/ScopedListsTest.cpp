// The lists and checks of the academic screens that follow the session, as tables of cases on a
// scratch database: which course a user may keep a class or a version of, which centres and
// departments a course may be given, and the parent lists of the knowledge-area tree.
#include "academic/courses/CourseStore.h"
#include "academic/reference/KnowledgeAreas.h"
#include "academic/structure/VersionStore.h"
#include "data/ops/CourseLookups.h"
#include "db/Query.h"
#include "data/ops/Fixture.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
using namespace ops_fixture;

// Two centres with two departments each, a great area held by centre 54 only, and three courses:
// 54200001 (54/5401, level 2), 54300002 (54/5402, level 3), 06200003 (06/0601, level 2).
void places(db::Database& db) {
  centre(db, "54", "CAMPUS 54");
  centre(db, "06", "CENTRO 06");
  for (const char* d : {"5401", "5402", "0601", "0602"}) department(db, QString(d).left(2), d, QString("DEPTO ") + d, d);
  exec(db, "insert into area (area_cod, area_garea, area_area, area_sarea, area_lpesq, area_desc) "
           "values ('100000000', '10', '00', '00', '00', 'EXATAS')");
  exec(db, "insert into centro_area (cga_centro, cga_garea, cga_area) values ('54', '10', '100000000')");
  course(db, "54200001", "5401", "CURSO 54200001");
  course(db, "54300002", "5402", "CURSO 54300002");
  course(db, "06200003", "0601", "CURSO 06200003");
}

// The session of a user of that level, centre and department, with a course list and a course
// level when given.
data::Session sessionOf(int level, const QString& centre = {}, const QString& depto = {},
                        const QStringList& courses = {}, const QString& courseLevel = "0") {
  return session(level, centre, depto, courseLevel, courses);
}

QStringList codes(const academic::courses::CodeNames& items) {
  QStringList out;
  for (const auto& [code, name] : items) out << code;
  return out;
}
}  // namespace

// A class or version may be kept only of a course the session sees; a department secretariat
// keeps versions of its own department only, also when the course list would let it see more.
TEST(ScopedLists, CourseInScopeAndVersionDepartment) {
  ScratchDb s;
  places(s.db);
  const struct Case {
    const char* what;
    data::Session session;
    const char* curso;
    const char* ownDepto;  // the version's department on screen
    bool inScope;
    const char* depto;     // the version's course department, "-" when refused
  } cases[] = {
      {"administrator, any course", sessionOf(0), "06200003", "", true, "0601"},
      {"unknown course", sessionOf(0), "99999999", "", false, "-"},
      {"centre secretariat, own centre", sessionOf(3, "54"), "54300002", "", true, "5402"},
      {"centre secretariat, other centre", sessionOf(3, "54"), "06200003", "", false, "-"},
      {"department secretariat, own department", sessionOf(4, "54", "5401"), "54200001", "5401", true, "5401"},
      {"department secretariat, other department", sessionOf(4, "54", "5401"), "54300002", "", false, "-"},
      {"course list holds it", sessionOf(1, {}, {}, {"54300002"}), "54300002", "", true, "5402"},
      {"course list lacks it", sessionOf(1, {}, {}, {"54300002"}), "54200001", "", false, "-"},
      {"course level narrows", sessionOf(1, {}, {}, {}, "3"), "54200001", "", false, "-"},
      {"list lets a level-4 user see another department's course, the version's own stays",
       sessionOf(4, "54", "5401", {"54300002"}), "54300002", "5401", true, "-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(data::ops::courseInScope(s.db, c.session, c.curso), c.inScope) << c.what;
    const auto dep = academic::structure::versionCourseDepartment(s.db, c.session, c.curso, c.ownDepto);
    EXPECT_EQ(dep.value_or("-"), QString(c.depto)) << c.what;
  }
  // a new class starts on the first course the session sees, by level and name
  EXPECT_EQ(data::ops::firstCourseInScope(s.db, sessionOf(0)), "06200003");
  EXPECT_EQ(data::ops::firstCourseInScope(s.db, sessionOf(3, "54")), "54200001");
  EXPECT_EQ(data::ops::firstCourseInScope(s.db, sessionOf(3, "77")), "");
  EXPECT_EQ(data::ops::courseName(s.db, " 54200001 "), "CURSO 54200001");
  EXPECT_EQ(data::ops::courseName(s.db, "99999999"), "");
}

// A course's centre is one holding its great area (the user's own centre above level 2); its
// department is one of the chosen centre, the secretariat's centre or the secretariat itself.
TEST(ScopedLists, CentresAndDepartmentsOfACourse) {
  ScratchDb s;
  places(s.db);
  using academic::courses::centresOfGreatArea;
  using academic::courses::courseDepartments;
  const struct Case {
    const char* what;
    data::Session session;
    const char* greatArea;
    const char* centre;  // chosen on screen
    QStringList centres, departments;
  } cases[] = {
      {"administrator", sessionOf(1), "10", "06", {"54"}, {"0601", "0602"}},
      {"administrator, no centre chosen", sessionOf(1), "10", "", {"54"}, {}},
      {"great area no centre holds", sessionOf(1), "20", "54", {}, {"5401", "5402"}},
      {"centre secretariat: its centre whatever is chosen", sessionOf(3, "54"), "10", "06", {"54"},
       {"5401", "5402"}},
      {"centre secretariat of a centre without the great area", sessionOf(3, "06"), "10", "06", {}, {"0601", "0602"}},
      {"department secretariat: its own department", sessionOf(4, "54", "5402"), "10", "06", {"54"}, {"5402"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codes(centresOfGreatArea(s.db, c.session, c.greatArea)), c.centres) << c.what;
    EXPECT_EQ(codes(courseDepartments(s.db, c.session, c.centre)), c.departments) << c.what;
  }
  EXPECT_EQ(courseDepartments(s.db, sessionOf(1), "54").front().second, "DEPTO 5401");
}

// Each parent drop-down lists the rows of its level under the parents chosen above it, and only
// the empty choice while a parent above is missing.
TEST(ScopedLists, KnowledgeAreaParents) {
  ScratchDb s;
  const struct {
    const char *cod, *desc;
  } rows[] = {{"100000000", "EXATAS"},  {"200000000", "BIOLOGICAS"}, {"100100000", "MATEMATICA"},
              {"100200000", "FISICA"},  {"200100000", "ZOOLOGIA"},   {"100101000", "ALGEBRA"},
              {"100102000", "ANALISE"}, {"100201000", "OPTICA"},     {"100101010", "GRUPOS"}};
  for (const auto& r : rows) {
    const QString c = r.cod;
    exec(s.db, QStringLiteral("insert into area (area_cod, area_garea, area_area, area_sarea, area_lpesq, area_desc) "
                              "values ('%1', '%2', '%3', '%4', '%5', '%6')")
                   .arg(c, c.mid(0, 2), c.mid(2, 2), c.mid(4, 2), c.mid(6, 2), r.desc));
  }
  const struct Case {
    int depth;
    QStringList parents;
    QStringList items;
  } cases[] = {
      {0, {}, {"", "10 - EXATAS", "20 - BIOLOGICAS"}},
      {1, {"10"}, {"", "01 - MATEMATICA", "02 - FISICA"}},
      {1, {"20"}, {"", "01 - ZOOLOGIA"}},
      {1, {""}, {""}},
      {2, {"10", "01"}, {"", "01 - ALGEBRA", "02 - ANALISE"}},
      {2, {"10", "02"}, {"", "01 - OPTICA"}},
      {2, {"20", "02"}, {""}},
      {2, {"10", ""}, {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(academic::parentItems(s.db, c.depth, c.parents), c.items) << c.depth << c.parents.join("/").toStdString();
}
