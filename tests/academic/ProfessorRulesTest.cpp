// Professors' rules as tables of cases.
#include "academic/professors/ProfessorRules.h"

#include <gtest/gtest.h>

using namespace academic::professors;

TEST(ProfessorRules, SupplierAndCpf) {
  // Both the edit and the remove rules refuse this CPF with their own message, and an ordinary CPF
  // gets no edit refusal.
  EXPECT_EQ(*editRefusal("00000000000"), "Fornecedor não pode ser alterado!");
  EXPECT_EQ(*removeRefusal("00000000000"), "Fornecedor não pode ser excluído!");
  EXPECT_FALSE(editRefusal("11144477735").has_value());
  struct Case { const char* cpf; bool foreign; bool ok; };
  // Changing only the last digit of an accepted CPF makes it refused. With the foreign flag set, a
  // non-numeric document is accepted.
  const Case cases[] = {{"11144477735", false, true}, {"11144477736", false, false}, {"AB123456", true, true}};
  for (const Case& c : cases) EXPECT_EQ(cpfAccepted(c.cpf, c.foreign), c.ok) << c.cpf;
}

TEST(ProfessorRules, RequiredInOrder) {
  ui::Record r;
  // Only the first missing field is reported. With CPF and name filled in, the next message is
  // about sex.
  EXPECT_EQ(*missingProfessorField(r), "CPF deve ser informado !");
  r.insert("DOC_CPF", "11144477735");
  r.insert("DOC_NOME", "X");
  EXPECT_EQ(*missingProfessorField(r), "Sexo deve ser informado !");
}

TEST(ProfessorRules, CoordinatorPeriods) {
  const std::vector<CoordinatorPeriod> existing = {{1, QDate(2020, 3, 1)}, {2, QDate(2021, 3, 1)}};
  // A start after both existing starts passes, and so does any valid date against an empty list. A
  // null date is refused even when there are no existing periods.
  EXPECT_FALSE(coordinatorOverlap(existing, QDate(2022, 1, 1)).has_value());
  EXPECT_TRUE(coordinatorOverlap(existing, QDate(2021, 3, 1)).has_value());  // same start
  EXPECT_TRUE(coordinatorOverlap(existing, QDate(2020, 6, 1)).has_value());  // inside a later one's
  EXPECT_TRUE(coordinatorOverlap({}, QDate()).has_value());
  EXPECT_FALSE(coordinatorOverlap({}, QDate(2020, 1, 1)).has_value());
}
