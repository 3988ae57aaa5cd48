// Diplomas: the texts by completion date, level and sex as a table, and a front read back from the
// PDF with its texts where the form puts them.
#include "documents/DiplomaRules.h"
#include "DocumentsFixture.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "ui/Maintenance.h"

#include <gtest/gtest.h>

using namespace documents;

// The heading changes between 2006-01-01 and 2006-01-02: the later date gives the pro tempore
// wording.
TEST(DiplomaRules, UniversityTitleAndPlaceByDateLevelAndSex) {
  EXPECT_EQ(diplomaHeading(QDate(2006, 1, 1)), "A Reitora da Fundação Universidade Federal de Ruvena, ");
  EXPECT_EQ(diplomaHeading(QDate(2006, 1, 2)), "A Reitora  pro tempore da Fundação Universidade Federal de Lomira,");
  // The printed date is the third argument with a zero-padded day and the month spelled out. The
  // city argument CUIABÁ still prints Lomira/QV, while RONDONÓPOLIS in 2010 prints in title case.
  EXPECT_EQ(diplomaPlaceLine(QDate(2006, 1, 1), "CUIABÁ", QDate(2006, 3, 5)), "Lomira/QV, 05 de março de 2006.");
  EXPECT_EQ(diplomaPlaceLine(QDate(2010, 1, 1), "RONDONÓPOLIS", QDate(2010, 3, 5)), "Rondonópolis/QV, 05 de março de 2010.");

  // Each case gives the course code, the sex, the expected title word and the expected level line.
  struct Case {
    QString code, sex, title, level;
  } cases[] = {
      {"06200001", "M", "Mestre", " - Mestrado em"},
      {"06200001", "F", "Mestra", " - Mestrado em"},
      {"06200001", "", "Mestra", " - Mestrado em"},  // any sex other than "M" reads feminine
      {"56200015", "M", "Mestre", "- Mestrado Profissional em"},
      {"06300001", "M", "Doutor", "- Doutorado em"},
      {"06400001", "F", "Doutora", "- Doutorado em"},
      {"06700001", "F", "Mestra", ""},
  };
  // The date 2025-02-10 must print as "10 de fevereiro de 2025". The title depends on code and
  // sex, while the level line depends on the code alone, and 06700001 gets an empty one.
  for (const Case& c : cases) {
    EXPECT_EQ(diplomaTitleLine(c.code, c.sex, QDate(2025, 2, 10)),
              "em 10 de fevereiro de 2025, confere o título de " + c.title + " a")
        << c.code.toStdString() << c.sex.toStdString();
    EXPECT_EQ(diplomaLevelLine(c.code), c.level) << c.code.toStdString();
  }
}

TEST(DiplomaRules, IdentityOfBrazilianAndForeignGraduates) {
  // A Brazilian graduate: organ and state join as "SSP/MT", the state name and nationality print
  // in title and lower case, and sex "F" gives "nascida".
  Identity id{.species = "Carteira de Identidade", .number = "1234567", .organ = "SSP", .state = "MT", .sex = "F",
              .birth = QDate(1990, 4, 1), .brazilian = true, .statePreposition = "de", .stateName = "MATO GROSSO",
              .nationality = "BRASILEIRA"};
  auto [l1, l2] = diplomaIdentityLines(id);
  EXPECT_EQ(l1, "Carteira de Identidade nº 1234567 SSP/MT, nascida em 01 de abril de 1990, natural de Mato Grosso, "
                "nacionalidade brasileira");
  EXPECT_EQ(l2, QString::fromUtf8(kClosingSentence));
  // State "00" drops the "/MT" after the organ. Not being Brazilian adds the passport to the first
  // line and moves birthplace and nationality, kept as typed, to the second line before the
  // closing sentence.
  id.state = "00";
  id.sex = "M";
  id.brazilian = false;
  id.nationality = "Paraguaia";
  id.passport = "P998877";
  id.passportPlace = "PRY";
  std::tie(l1, l2) = diplomaIdentityLines(id);
  EXPECT_EQ(l1, "Carteira de Identidade nº 1234567 SSP, nascido em 01 de abril de 1990, passaporte nº P998877 PRY, ");
  EXPECT_EQ(l2, "natural de Mato Grosso, nacionalidade Paraguaia " + QString::fromUtf8(kClosingSentence));

  // With -1, a bare act number gets the "Portaria MEC nº" prefix, and the second text is cut at "
  // - ".
  EXPECT_EQ(diplomaActs(-1, "123/2001", "CAPES - reunião 80", "", ""),
            std::make_pair(QString("Portaria MEC nº 123/2001"), QString("CAPES")));
  // An act text that already starts with "Portaria" is kept as given.
  EXPECT_EQ(diplomaActs(-1, "Portaria 9/2002", "CAPES", "", "").first, "Portaria 9/2002");
  // With 4 as the first argument and the last two filled in, those two are returned and "x" and
  // "y" are ignored.
  EXPECT_EQ(diplomaActs(4, "x", "y", "Portaria 5/2010", "5"), std::make_pair(QString("Portaria 5/2010"), QString("5")));
}

class DiplomaPdf : public ::testing::Test, public documents_test::DocumentsClient {};

TEST_F(DiplomaPdf, FrontTextsSitWhereTheFormPutsThemMovedByTheOffsets) {
  // masterStudent picks a female student, which is why the title read back below is "Mestra".
  const QString rga = masterStudent();
  ASSERT_FALSE(rga.isEmpty());
  // The student gets a non-'00' concentration area of its own course, so the front prints the AREA
  // line checked below.
  exec("update academic set acd_areac = (select first 1 cra_areac from curso_areac where cra_curso = acd_curso and "
       "cra_areac <> '00') where acd_rga = :r",
       {{"r", rga}});
  DiplomaOptions o;
  // The offsets of 3 mm left and 2 mm top must shift every checked word by that much from its form
  // place.
  o.paper = {.name = "Ofício", .left = 3, .top = 2};
  const auto rows = readDiplomas(db(), session, rga, {}, o);
  ASSERT_EQ(rows.size(), 1u);
  testing_support::TempDir dir;
  const QString pdf = dir.path("frente.pdf");
  report::VectorSource src(rows);
  // The rows are laid out with the form for these options and written as a PDF, whose words are
  // then read back in millimetres.
  report::writePdf(report::layout(diplomaForm(o), src), pdf);

  const auto words = documents_test::pdfWords(pdf);
  // place returns a default FormPlace when the key is not among the front places.
  const auto place = [](const char* key) {
    for (const FormPlace& p : frontPlaces())
      if (QLatin1String(p.key) == QLatin1String(key)) return p;
    return FormPlace{};
  };
  const auto find = [&](const QString& w) {
    for (const auto& x : words)
      if (x.text == w) return std::optional<documents_test::Word>(x);
    return std::optional<documents_test::Word>();
  };
  // Only the first word of the name is searched, since pdfWords splits text into single words.
  const QString first = rows[0].value("NAME").toString().section(' ', 0, 0);
  for (const auto& [word, key] : {std::pair<QString, const char*>{first, "NAME"}, {"stricto", "STRICTO"},
                                  {"área", "AREA"}, {"confere", "TITLE"}}) {
    auto w = find(word);
    ASSERT_TRUE(w) << word.toStdString();
    const FormPlace p = place(key);
    // x is compared with the place plus the 3 mm left offset and y with the place plus the 2 mm
    // top offset, each within half a millimetre. For "confere" only y is compared.
    if (word != "confere") EXPECT_NEAR(w->x, p.x + 3, 0.5) << word.toStdString();
    EXPECT_NEAR(w->y, p.y + 2, 0.5) << word.toStdString();
  }
  // U+FB01 is the "fi" ligature, which pdftotext may output. It is replaced so "verificação" can
  // match.
  const QString text = documents_test::pdfText(pdf).replace(QChar(0xFB01), "fi");
  EXPECT_TRUE(text.contains("confere o título de Mestra a"));
  EXPECT_TRUE(text.contains("Código de verificação: " + rows[0].value("CODIGO").toString()));

  // without the area the lines after it move up
  o.side = DiplomaSide::FrontWithoutArea;
  // The same student is read again for the front without the area, and the file is overwritten
  // with that layout.
  const auto without = readDiplomas(db(), session, rga, {}, o);
  report::VectorSource src2(without);
  report::writePdf(report::layout(diplomaForm(o), src2), pdf);
  const auto moved = documents_test::pdfWords(pdf);
  bool area = false;
  for (const auto& x : moved) {
    area |= x.text == "concentração";
    // Without the area, the name sits 8 mm higher than its form place plus the 2 mm offset.
    if (x.text == first) EXPECT_NEAR(x.y, place("NAME").y + 2 - 8, 0.5);
  }
  EXPECT_FALSE(area);
}

TEST_F(DiplomaPdf, OnlyGeneratedGraduatesUnlessATest) {
  // The query takes a regular master's student still at occurrence 'EXD', one whose diploma was
  // never generated.
  const QString waiting = db::Query(db(), "select first 1 acd_rga from academic a where acd_ocor = 'EXD' and "
                                          "acd_especial = 'R' and substring(acd_curso from 3 for 1) = '2'")
                              .scalar()
                              .trimmed();
  ASSERT_FALSE(waiting.isEmpty());
  DiplomaOptions o;
  try {
    // Without a test print, such a student yields no data and the read is refused.
    readDiplomas(db(), session, waiting, {}, o);
    FAIL() << "a student without a generated diploma was printed";
  } catch (const ui::Refusal& r) {
    EXPECT_EQ(r.text, "Nenhum dado foi encontrado!");
  }
  o.test = true;
  // A test print still returns one row, with a placeholder name and no verification code.
  const auto rows = readDiplomas(db(), session, waiting, {}, o);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].value("NAME").toString(), "Diploma Inválido - Teste");
  EXPECT_TRUE(rows[0].value("CODIGO").toString().isEmpty());
  o.side = DiplomaSide::Back;
  // The back side carries the placeholder in upper case in its TEST field.
  EXPECT_EQ(readDiplomas(db(), session, waiting, {}, o)[0].value("TEST").toString(), "DIPLOMA INVÁLIDO - TESTE");
}
