// The course register's rules as tables of cases.
#include "academic/courses/CourseRules.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace academic::courses;

// Each case gives the highest stored code, the centre and the level. A code is the two-digit
// centre, the level character and a five-digit sequence, e.g. "06" + "2" + "00001".
TEST(CourseRules, CodeGeneration) {
  struct Case { const char* highest; const char* centre; const char* level; const char* expected; };
  const Case cases[] = {
      {"", "06", "2", "06200001"},          // first of centre and level
      {"06200001", "06", "2", "06200002"},  // numeric successor
      {"", "6", "2", "06200001"},           // centre padded
      {"06200099", "06", "2", "06200100"},
      {"", "54", "A", "54A00001"},          // letter level: its own sequence
      {"54A00009", "54", "A", "54A00010"},
  };
  // << c.highest names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(nextCourseCode(c.highest, c.centre, c.level), c.expected) << c.highest;
  // a full sequence never spills into the next level's codes
  EXPECT_THROW(nextCourseCode("06299999", "06", "2"), std::runtime_error);
  EXPECT_THROW(nextCourseCode("54A99999", "54", "A"), std::runtime_error);
}

// Both an empty code and "00" give "01"; "99" has no successor and throws.
TEST(CourseRules, TwoDigitCodes) {
  EXPECT_EQ(nextTwoDigitCode(""), "01");
  EXPECT_EQ(nextTwoDigitCode("00"), "01");
  EXPECT_EQ(nextTwoDigitCode("09"), "10");
  EXPECT_THROW(nextTwoDigitCode("99"), std::runtime_error);
}

// 53 is outside the replicated range while 54 and 60 are inside it; an empty centre is never
// replicated.
TEST(CourseRules, ReplicationAndPermissions) {
  EXPECT_FALSE(isReplicated("06"));
  EXPECT_FALSE(isReplicated("53"));
  EXPECT_TRUE(isReplicated("54"));
  EXPECT_TRUE(isReplicated("60"));
  EXPECT_FALSE(isReplicated(""));
  struct Case { int level; bool central; bool insertOk; bool removeOk; };
  const Case cases[] = {{0, false, true, true}, {1, false, true, false}, {1, true, true, true},
                        {2, false, false, false}, {2, true, true, true}, {3, true, false, false}, {4, true, false, false}};
  for (const Case& c : cases) {
    // A refusal is an optional message, and having no value means the action is allowed.
    EXPECT_EQ(!insertRefusal(c.level, c.central).has_value(), c.insertOk) << c.level << c.central;
    EXPECT_EQ(!removeRefusal(c.level, c.central).has_value(), c.removeOk) << c.level << c.central;
  }
  EXPECT_EQ(*insertRefusal(3, true), "Somente a DAVEN pode incluir um novo curso!");
  // An empty configured name never matches, and "SRV" matches "srv", so the comparison ignores
  // case.
  EXPECT_FALSE(isCentralDatabase("srv", ""));  // not configured: never central
  EXPECT_TRUE(isCentralDatabase("SRV", "srv"));
}

// Only fields whose values differ are listed. A field missing from before counts as empty, which
// gives the two spaces in "Fone:  para 123".
TEST(CourseRules, ChangeTextAndRequiredFields) {
  Record before, after;
  before.insert("CUR_NOME", "A");
  after.insert("CUR_NOME", "B");
  before.insert("CUR_SITE", "x");
  after.insert("CUR_SITE", "x");
  after.insert("CUR_FONE", "123");
  const ChangeSet c = courseChanges(before, after);
  EXPECT_EQ(c.text, "Nome: A para B. Fone:  para 123. ");
  EXPECT_EQ(c.columns, QStringList({"Cur_nome", "Cur_fone"}));
  EXPECT_EQ(c.types, "SS");
  const auto missing = missingCourseFields(after);
  // after has a name, so four of the five required-field messages remain, with the centre first
  // and the department last.
  ASSERT_EQ(missing.size(), 4u);  // every missing field, in the save's order
  EXPECT_EQ(missing[0].second, "Centro do Curso deve ser preenchido!");
  EXPECT_EQ(missing[3].second, "Depto do Curso deve ser preenchido!");
}

// Area 00 can be neither edited nor removed. With no area at all, editing is refused with its own
// text.
TEST(CourseRules, AreaGuards) {
  EXPECT_TRUE(areaEditRefusal("00", 2).has_value());
  EXPECT_TRUE(areaRemoveRefusal("00", 2).has_value());
  EXPECT_EQ(*areaEditRefusal("", 0), "Não há área de concentração!");
  EXPECT_FALSE(areaRemoveRefusal("01", 2).has_value());
  EXPECT_TRUE(areaLastRefusal(1, false).has_value());
  EXPECT_FALSE(areaLastRefusal(1, true).has_value());
}
