/*
 * Checks the text helpers (left zero padding, CPF check, blank tests) and salted password hashing
 * against small tables of cases, each failure printing its input.
 */
#include "data/Password.h"
#include "data/Utilities.h"

#include <gtest/gtest.h>

using namespace data;

TEST(Utilities, ZeroEsquerda) {
  // Padding never cuts: "12345" at width 3 comes back whole, and a blank counts as a character, so
  // " 7" at width 4 gets only three zeros.
  struct { int width; QString text, expected; } cases[] = {
      {4, "7", "0007"}, {2, "123", "123"}, {4, " 7", "000 7"}, {8, "", "00000000"}, {3, "12345", "12345"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZeroEsquerda(c.width, c.text), c.expected) << c.text.toStdString();
}

TEST(Utilities, ValidaCPF) {
  // Blank input passes, and dots and dash are ignored; a ten-digit number or a wrong last check
  // digit fails.
  struct { QString cpf; bool valid; } cases[] = {
      {"", true}, {"   ", true}, {"529.982.247-25", true}, {"52998224725", true},
      {"00000000000", true}, {"5299822472", false}, {"52998224724", false}, {"529982247250", true},
      {"111.444.777-35", true}, {"111.444.777-53", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidaCPF(c.cpf), c.valid) << c.cpf.toStdString();
}

TEST(Utilities, Vazio) {
  EXPECT_TRUE(Vazio("  \t"));
  EXPECT_FALSE(Vazio(" a "));
  EXPECT_TRUE(NaoVazio("x"));
}

TEST(Passwords, HashedSaltedAndVerified) {
  const QString a = hashPassword("abc123"), b = hashPassword("abc123");
  EXPECT_NE(a, b);  // salted
  EXPECT_FALSE(a.contains("abc123"));
  EXPECT_TRUE(verifyPassword(a, "abc123"));
  EXPECT_FALSE(verifyPassword(a, "abc124"));
  EXPECT_FALSE(verifyPassword("", ""));
  // Each of these inputs must be refused with std::runtime_error rather than hashed.
  for (const char* bad : {"", "123456789", "ab-12", "senhaçã"}) EXPECT_THROW(hashPassword(bad), std::runtime_error) << bad;
}
