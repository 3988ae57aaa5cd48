// Rows of a listing turned into spreadsheet cells.
#include "data/ops/Spreadsheet.h"
#include "data/Rga.h"

#include "Fixture.h"

#include <gtest/gtest.h>

using namespace data::ops;

namespace {
// The three rows share one Columns, whose index map lets cells be found by name. The third row has
// a short non-RGA key, a grade held as text "0" and a null CONCEITO.
std::vector<db::Row> listing() {
  auto cols = std::make_shared<db::Columns>();
  cols->names = {"ACD_RGA", "ACD_NOME", "HST_NOTA", "CONCEITO"};
  for (int i = 0; i < cols->names.size(); ++i) cols->index[cols->names[i]] = i;
  return {
      db::Row(cols, {QString("2019106200001001"), QString("Ana"), db::Decimal::parse("0.00"), QString("A")}),
      db::Row(cols, {QString("2019106200001002"), QString("Bia"), db::Decimal::parse("7.50"), QString("0")}),
      db::Row(cols, {QString("123"), QString("Caio"), QString("0"), db::Value()}),
  };
}
}  // namespace

TEST(Spreadsheet, HeaderThenOneRowOfTextsPerRecord) {
  const std::vector<SheetColumn> columns = {
      {"RGA", "ACD_RGA"}, {"Nome", "ACD_NOME"}, {"Nota", "HST_NOTA"}, {"Conceito", "CONCEITO"}};
  // The first row of the matrix is the headers; each record becomes one row of texts in the order
  // of the columns.
  const MatrizTextos m = MatrizPlanilha(listing(), columns);
  const MatrizTextos expected = {
      {"RGA", "Nome", "Nota", "Conceito"},
      {"2019.1.06200001.001", "Ana", "", "A"},   // grade zero leaves the cell empty
      {"2019.1.06200001.002", "Bia", "7.50", "0"},  // "0" is kept outside the grade column
      {"123", "Caio", "", ""},                   // not an RGA: unchanged
  };
  EXPECT_EQ(m, expected);
}

TEST(Spreadsheet, ColumnsWithoutKeyAreTheRecordsFirstColumns) {
  // Columns with an empty key take the record's columns by position, here ACD_RGA and ACD_NOME.
  const MatrizTextos m = MatrizPlanilha(listing(), {{"Rga", ""}, {"Aluno", ""}});
  // One header row plus three records.
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0], (std::vector<QString>{"Rga", "Aluno"}));
  EXPECT_EQ(m[2], (std::vector<QString>{"2019.1.06200001.002", "Bia"}));
}

TEST(Spreadsheet, NoRecordsGiveNothing) {
  // No records give an empty matrix, without even a header row.
  EXPECT_TRUE(MatrizPlanilha({}, {{"RGA", "ACD_RGA"}}).empty());
}

TEST(Spreadsheet, RgaDotsOnlyOnAFullRga) {
  // A sixteen-digit RGA is split 4, 1, 8 and 3 digits with dots; an already dotted value and a
  // short one are returned unchanged.
  EXPECT_EQ(data::dottedRga(QStringLiteral("2019106200001001")), QStringLiteral("2019.1.06200001.001"));
  EXPECT_EQ(data::dottedRga(QStringLiteral("2019.1.06200001.001")), QStringLiteral("2019.1.06200001.001"));
  EXPECT_EQ(data::dottedRga(QStringLiteral("20191")), QStringLiteral("20191"));
}
