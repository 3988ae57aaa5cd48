// The term's enrolment spreadsheet over the two small courses: who is listed and in what order,
// the course bound (a quote is only a value), the user's scope, the proposed term, and the
// fourteen columns read back from the .xlsx with openpyxl.
#include "ListingFixture.h"
#include "listings/EnrolmentSheet.h"
#include "report/Files.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace listings_testing;

namespace {
QStringList names(const std::vector<report::Row>& rows) {
  QStringList out;
  for (const report::Row& r : rows) out << r.value("ACD_NOME").toString();
  return out;
}
}  // namespace

TEST(EnrolmentSheet, ListsTheTermsEnrolmentsInTheUsersScope) {
  Courses f;
  data::Session centre = f.session;
  centre.nivelUsuario = 3;
  centre.centroUsuario = "57";
  const struct {
    const data::Session* session;
    ui::ReportValues values;
    QStringList names;
  } cases[] = {
      // every course, by course name: the doctorate first; DIEGO's situation has no row of its own
      {&f.session, {{"ano", "2024"}, {"sem", "2"}}, {"DIEGO PRADO", "ANA LIMA", "BRUNO MOTA"}},
      {&f.session, {{"ano", "2024"}, {"sem", "2"}, {"curso", kMaster}}, {"ANA LIMA", "BRUNO MOTA"}},
      {&f.session, {{"ano", "2024"}, {"sem", "2"}, {"curso", "5720'001"}}, {}},
      {&f.session, {{"ano", "2024"}, {"sem", "1"}}, {}},
      {&centre, {{"ano", "2024"}, {"sem", "2"}}, {"ANA LIMA", "BRUNO MOTA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringList(c.values.values()).join(",").toStdString());
    EXPECT_EQ(names(listings::readEnrolmentSheet(f.db(), c.values, *c.session)), c.names);
  }
}

TEST(EnrolmentSheet, ProposesTheCurrentTerm) {
  const struct {
    QDate today;
    int year, sem;
  } cases[] = {{QDate(2026, 1, 10), 2026, 1}, {QDate(2026, 6, 30), 2026, 1}, {QDate(2026, 7, 1), 2026, 2},
               {QDate(2026, 12, 31), 2026, 2}};
  for (const auto& c : cases) EXPECT_EQ(listings::proposedTerm(c.today), std::make_pair(c.year, c.sem));
}

TEST(EnrolmentSheet, WritesTheFourteenColumnsWithCodesAndDatesAsText) {
  Courses f;
  const ui::ReportSpec decl = listings::enrolmentSheetDeclaration();
  const ui::ReportRun run(decl, f.session);
  const QString xlsx = f.scratch.dir.path("seguro.xlsx");
  run.writeTable(0, run.rows(f.db(), 0, {{"ano", "2024"}, {"sem", "2"}, {"curso", kMaster}}), xlsx);
  const QJsonObject sheet = testfiles::readWith("openpyxl", "read_table.py", {xlsx});
  ASSERT_FALSE(sheet.isEmpty());
  const QJsonObject cells = sheet["cells"].toObject();
  const QStringList header = {"Curso", "Nivel", "Acadêmico", "CPF", "RGA", "Data de Ingresso", "Tipo de matricula",
                              "Ocorrência Atual", "Data ocorrência atual", "Nome ocorrência atual",
                              "Data de matricula no periodo", "Data de Nascimento", "Turma de ingresso",
                              "Ultima ocorrência no periodo selecionado"};
  for (int i = 0; i < header.size(); ++i)
    EXPECT_EQ(cells[QString(QChar('A' + i)) + "1"].toObject()["value"].toString(), header[i]);
  EXPECT_FALSE(cells.contains("O1"));
  const QStringList ana = {"Mestrado em Química", "", "ANA LIMA", "07200001001"
                           , kAna, "01/03/2024", "R", "CRD", "05/08/2024", "CURSANDO DISCIPLINAS", "05/08/2024",
                           "17/05/1990", "2024-1", "CURSANDO DISCIPLINAS"};
  for (int i = 0; i < ana.size(); ++i) {
    if (i == 1) continue;  // the level's name as the office's table has it
    const QJsonObject cell = cells[QString(QChar('A' + i)) + "2"].toObject();
    SCOPED_TRACE(header[i].toStdString());
    EXPECT_EQ(cell["value"].toString(), ana[i]);
    EXPECT_EQ(cell["type"].toString(), "s");
  }
  EXPECT_TRUE(cells.contains("C3"));
  EXPECT_FALSE(cells.contains("A4"));
}
