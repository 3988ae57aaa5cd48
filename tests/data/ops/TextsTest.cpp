// Text functions of the printed documents.
#include "data/ops/Texts.h"

#include "Fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace data::ops;

TEST(Texts, NomeProprio) {
  const QString acute(QChar(0x00B4));
  struct { QString in, out; } cases[] = {
      {"MARIA DA SILVA E SOUZA", "Maria da Silva e Souza"},
      {"mestrado mba em gestão", "Mestrado MBA em Gestão"},
      {"  JOÃO  DOS SANTOS-NETO (FILHO) ", "João  dos Santos-Neto (Filho)"},   // blanks inside kept
      {"ÂNGELA À MODA DE ÉVORA", "Ângela à Moda de Évora"},
      {"E O RESTO", "e o Resto"},                    // a particle stays lower case even first
      {"MARIA-DA-GLÓRIA", "Maria-Da-Glória"},        // "da-" is not the particle "da"
      {"ANA SANT" + acute + "ANA", "Ana Sant" + acute + "Ana"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NomeProprio(c.in), c.out) << c.in.toStdString();
}

TEST(Texts, DataPorExtenso) {
  struct { QDate date; QString out; } cases[] = {
      {QDate(2019, 3, 5), "05 de março de 2019"},
      {QDate(2020, 12, 31), "31 de dezembro de 2020"},
      {QDate(2021, 1, 1), "01 de janeiro de 2021"},
      {QDate(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DataPorExtenso(c.date), c.out);
}

TEST(Texts, SoNumerosAndCompletaZeros) {
  EXPECT_TRUE(SoNumeros(""));
  EXPECT_TRUE(SoNumeros("0123456789"));
  for (const char* bad : {" 1", "12a", "1.2", "-1", "١٢"}) EXPECT_FALSE(SoNumeros(QString::fromUtf8(bad))) << bad;

  struct { int width; QString in, out; } cases[] = {
      {4, "7", "0007"}, {4, " 7 ", "0007"}, {2, "123", "123"}, {3, "  12345 ", "12345"}, {3, "", "000"},
  };
  for (const auto& c : cases) EXPECT_EQ(CompletaZeros(c.width, c.in), c.out) << c.in.toStdString();
}

TEST(Texts, DigitoArea) {
  struct { QString in, out; } cases[] = {
      {"01000000", "010000003"},    // 1 x 8 = 8 -> 11 - 8
      {"10010000", "100100007"},    // first area under great area 10: 9 + 6 = 15, remainder 4
      {"10020000", "100200001"},    // the next one: 9 + 12 = 21, remainder 10
      {"10101010", "101010109"},    // 9 + 7 + 5 + 3 = 24, remainder 2
      {"00000000", "000000000"},    // remainder 0 gives 0
      {"00000006", "000000060"},    // 6 x 2 = 12, remainder 1 gives 0
      {"00000100", "000001007"},    // 1 x 4
      {"100000000", "1000000009"},  // a ninth digit from the end weighs 2 again
  };
  for (const auto& c : cases) EXPECT_EQ(DigitoArea(c.in), c.out) << c.in.toStdString();
  EXPECT_THROW(DigitoArea(""), std::invalid_argument);
  EXPECT_THROW(DigitoArea("1001.000"), std::invalid_argument);
}
