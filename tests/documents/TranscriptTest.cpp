// The transcript: its computations as tables, and whole transcripts of the sample read back from
// the PDF, with the verification code found again in the register.
#include "documents/Issue.h"
#include "documents/Register.h"
#include "documents/TranscriptRules.h"
#include "DocumentsFixture.h"
#include "ui/Maintenance.h"

#include <gtest/gtest.h>

using namespace documents;
using documents_test::DocumentsClient;
using documents_test::pdfText;

// Each case runs a list of record situations through hoursCount and sums only the hours it
// accepts. The test then checks the sum and creditsText of that sum. The expected credit strings
// match the hours divided by 15, written with a comma: 45 gives 3, 60 gives 4 and 50 gives
// 3,33333333333333, kept to fourteen places.
TEST(TranscriptRules, HoursAndCreditsBySituation) {
  struct Case {
    QStringList situations;
    std::vector<int> hours;
    double total;
    QString credits;
  } cases[] = {
      {{"MAT", "MAT"}, {30, 45}, 0, "0"},                      // only enrolled: nothing completed
      {{"APR", "REP", "MAT"}, {45, 30, 60}, 45, "3"},          // failed and enrolled do not count
      {{"DSP", "APC", "APR"}, {15, 15, 20}, 50, "3,33333333333333"},  // waived and transferred count; fraction kept
      {{"TRM", "APR"}, {30, 60}, 60, "4"},
  };
  for (const Case& c : cases) {
    double total = 0;
    // The hours are indexed in step with the situations, so each case needs two lists of the same
    // length.
    for (int i = 0; i < c.situations.size(); ++i)
      if (hoursCount(c.situations[i])) total += c.hours[size_t(i)];
    // The joined situations go into the failure message, so a failing case names itself.
    EXPECT_EQ(total, c.total) << c.situations.join(",").toStdString();
    EXPECT_EQ(creditsText(total), c.credits) << c.situations.join(",").toStdString();
  }
}

// legendLine lists each situation once, in the order it first appears, and pads after each entry.
// An empty list yields an empty string, not padding.
TEST(TranscriptRules, LegendInFirstSeenOrderOnce) {
  EXPECT_EQ(legendLine({"MAT", "APR", "MAT", "REP", "APR"}),
            "MAT: matriculado        APR: aprovado        REP: reprovado    ");
  EXPECT_EQ(legendLine({"DSP", "APC", "COC", "TRM"}),
            "DSP: dispensado    APC: aproveitamento de crédito    COC: crédito obtido em convênio    "
            "TRM: trancamento de disciplina    ");
  EXPECT_EQ(legendLine({}), "");
}

TEST(TranscriptRules, GradesProgramLinesAndActs) {
  // A blank or missing grade prints as three dashes; any other value passes through unchanged.
  EXPECT_EQ(gradeText(QVariant(" ")), "---");
  EXPECT_EQ(gradeText(QVariant()), "---");
  EXPECT_EQ(gradeText(QVariant("A")), "A");

  struct P {
    QString code, nivel, line, label;
  } programs[] = {
      {"06200001", "2", " Mestrado em Física", "MESTRADO"},
      {"06200001", "6", " Mestrado Profissional em Física", "MESTRADO PROFISSIONAL"},
      {"06200001", "A", " Mestrado Nacional Profissional em Física", "MESTRADO NACIONAL PROFISSIONAL"},
      {"06300001", "3", " Doutorado em Física", "DOUTORADO"},
      {"06700001", "7", "  Residência Médica  em Física", "RESIDÊNCIA MÉDICA"},
      {"06800001", "8", " Residência Multiprofissional em Física", "RESIDÊNCIA MULTIPROFISSIONAL"},
  };
  // Programs that share the code 06200001 are told apart by nivel alone and get three different
  // lines and labels. The area name passed in ends each expected line.
  for (const P& p : programs) {
    const ProgramLine l = programLine(p.code, p.nivel, "Física");
    EXPECT_EQ(l.line, p.line);
    EXPECT_EQ(l.label, p.label);
  }
  // The two codes differ only in their third character, the same position the doctoral query
  // further down filters on.
  EXPECT_TRUE(doctoralLayout("06300001"));
  EXPECT_FALSE(doctoralLayout("06200001"));

  // No id, or -1, falls back to the course texts. A positive id with its own acts uses those acts.
  // A positive id without them leaves the parecer as dashes and a space.
  const ActLines own{"CNE 12/2010", "MEC 34/2011", "5"};
  EXPECT_EQ(actLines(std::nullopt, std::nullopt, "Res 1", "Port 2").parecer, "Parecer Nº Res 1");
  EXPECT_EQ(actLines(-1, std::nullopt, "Res 1", "Port 2").portaria, "Portaria Nº Port 2");
  EXPECT_EQ(actLines(7, own, "Res 1", "Port 2").parecer, "Parecer Nº CNE 12/2010");
  EXPECT_EQ(actLines(7, own, "Res 1", "Port 2").conceito, "5");
  EXPECT_EQ(actLines(7, std::nullopt, "Res 1", "Port 2").parecer, "Parecer Nº --- ");
  EXPECT_EQ(workGradeText("APD"), "Aprovado com Distinção");
}

// With a defence date, that date decides. Without one, the year leading the RGA decides, unless
// the student is still enrolled this year. The cases sit on both sides of the turn from 2005 to
// 2006.
TEST(TranscriptRules, EndorsementByDefenceOrIntakeYear) {
  struct Case {
    std::optional<QDate> defence;
    QString rga;
    bool enrolledThisYear, prints;
  } cases[] = {
      {QDate(2005, 12, 31), "2004106200001001", false, true},
      {QDate(2006, 1, 2), "2004106200001001", false, false},
      {QDate(2006, 1, 2), "2005106200001001", false, false},  // the defence decides, not the RGA
      {std::nullopt, "2005206200001001", false, true},
      {std::nullopt, "2005206200001001", true, false},        // still enrolled this year
      {std::nullopt, "2006106200001001", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(endorsementApplies(c.defence, c.rga, c.enrolledThisYear), c.prints) << c.rga.toStdString();
}

TEST(Register, CodesAreGroupedFromTheUnambiguousAlphabet) {
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString c = newVerificationCode();
    ASSERT_EQ(c.size(), 19);
    EXPECT_TRUE(QRegularExpression("^[2-9A-HJ-NP-Z]{4}(-[2-9A-HJ-NP-Z]{4}){3}$").match(c).hasMatch()) << c.toStdString();
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 200);
  // normaliseCode uppercases and accepts a space as a group separator. It returns empty for a
  // character outside the alphabet or for too few characters.
  EXPECT_EQ(normaliseCode("abcd efgh-jkmn pqrs"), "ABCD-EFGH-JKMN-PQRS");
  EXPECT_EQ(normaliseCode("ABCD-EFGH-JKMN-PQR0"), "");  // 0 is never in a code
  EXPECT_EQ(normaliseCode("ABCD-EFGH"), "");
}

class TranscriptPdf : public ::testing::Test, public DocumentsClient {};

// Hours in this test: 45 passed plus 5 waived make 50. The 30 failed hours are left out. The 50
// hours give 3,33333333333333 credits, as in the table test.
TEST_F(TranscriptPdf, PrintedTotalsLegendGradeAndCodeReadBack) {
  const QString rga = masterStudent();
  ASSERT_FALSE(rga.isEmpty());
  // three records made known: passed 45 h, failed 30 h (not counted), waived 5 h with a blank grade
  std::vector<QString> discs;
  // The record disciplines are read in year, semester, code order, so discs[0..2] are stable. The
  // updates below need at least three of them.
  db::Query records(db(), "select hst_disc from hist where hst_rga = :r order by hst_ano, hst_sem, hst_disc");
  records.bind("r", rga);
  while (records.next()) discs.push_back(records.row()[0].trimmed());
  // Every record first becomes enrolled with zero hours, so records beyond the three set below add
  // nothing to the totals.
  exec("update hist set hst_tiposit = 'MAT', hst_ch = 0 where hst_rga = :r", {{"r", rga}});
  exec("update hist set hst_tiposit = 'APR', hst_ch = 45, hst_conceito = 'A' where hst_rga = :r and hst_disc = :d",
       {{"r", rga}, {"d", discs[0]}});
  exec("update hist set hst_tiposit = 'REP', hst_ch = 30, hst_conceito = 'D' where hst_rga = :r and hst_disc = :d",
       {{"r", rga}, {"d", discs[1]}});
  exec("update hist set hst_tiposit = 'DSP', hst_ch = 5, hst_conceito = ' ' where hst_rga = :r and hst_disc = :d",
       {{"r", rga}, {"d", discs[2]}});
  // a second issuing body with the same abbreviation must not double the lines
  exec("insert into orgdoc (od_sigla, od_nome, od_sigla2) values ('SSPX', 'Outra', 'SSP')");

  TranscriptOptions o;
  o.printDate = QDate(2024, 3, 5);
  auto students = readTranscripts(db(), session, {.rga = rga}, o);
  ASSERT_EQ(students.size(), 1u);
  const TranscriptStudent& st = students.front();
  EXPECT_EQ(st.hours, 50);
  EXPECT_EQ(st.credits, "3,33333333333333");
  int recordLines = 0;
  // Record lines are told from the header row by column C5 holding something other than the
  // caption Sit. Each record prints one line, whether its hours count or not.
  for (const auto& l : st.lines)
    if (l.contains("C5") && l.value("C5").toString() != "Sit.") ++recordLines;
  EXPECT_EQ(recordLines, int(discs.size()));

  testing_support::TempDir dir;
  const QString pdf = dir.path("historico.pdf");
  const IssueResult issued = issuePdf(db(), session, transcriptDocument(students, "Histórico"), students,
                                      "Histórico Escolar", pdf);
  ASSERT_EQ(issued.documents.size(), 1u);
  // U+FB01 is the fi ligature. Replacing it lets plain searches match words spelled with fi.
  const QString text = pdfText(pdf).replace(QChar(0xFB01), "fi");
  EXPECT_TRUE(text.contains("Histórico Escolar de Pós-Graduação Stricto Sensu"));
  EXPECT_TRUE(text.contains(dottedRga(rga)));
  EXPECT_TRUE(QRegularExpression("Carga Horária Cursada:\\s+50\\s+Nº de Créditos Cursados:\\s+3,33333333333333").match(text).hasMatch()) << text.toStdString();
  EXPECT_TRUE(text.contains("---"));
  EXPECT_TRUE(text.contains("MAT: matriculado"));
  // The legend entry must occur exactly once in the whole printed text.
  EXPECT_EQ(text.count("APR: aprovado"), 1);
  // The print date set in the options appears spelled out in Portuguese.
  EXPECT_TRUE(text.contains("05 de março de 2024"));
  // The stored code follows the caption on the page, so it can be typed back into verifyDocument.
  EXPECT_TRUE(text.contains(QString(kCodeCaption) + " " + st.code)) << text.toStdString();

  // the register: the printed code is found, the file is the one issued; a changed file is not
  Verification v = verifyDocument(db(), st.code, pdf);
  // Given a file path, verification also compares the file. The untouched file matches, and the
  // register keeps the student and the issuing account.
  EXPECT_EQ(v.outcome, Verification::Outcome::FileMatches) << v.text.toStdString();
  EXPECT_EQ(v.doc->rga, rga);
  EXPECT_EQ(v.doc->account, session.loginUsuario);
  {
    QFile f(pdf);
    // Appending a few bytes changes the file, which must now be reported as differing.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\n% changed\n");
  }
  EXPECT_EQ(verifyDocument(db(), st.code, pdf).outcome, Verification::Outcome::FileDiffers);
  // A well-formed code that was never issued is Unknown, not an error.
  EXPECT_EQ(verifyDocument(db(), "2222-3333-4444-5555").outcome, Verification::Outcome::Unknown);

  // cancelling: refused to a clerk, then done by an administrator with a reason, and logged
  data::Session clerk = session;
  // A level 2 session is refused, and so is a blank reason. The cancellation that follows shows
  // its reason in the verification text and leaves one log row keyed by the code.
  clerk.nivelUsuario = 2;
  EXPECT_THROW(cancelIssued(db(), clerk, st.code, "erro de digitação"), ui::Refusal);
  EXPECT_THROW(cancelIssued(db(), session, st.code, " "), ui::Refusal);
  cancelIssued(db(), session, st.code, "erro de digitação");
  v = verifyDocument(db(), st.code);
  EXPECT_EQ(v.outcome, Verification::Outcome::Cancelled);
  EXPECT_TRUE(v.text.contains("erro de digitação"));
  EXPECT_EQ(count("select count(*) from log where log_chave = :c", {{"c", st.code}}), 1);
}

TEST_F(TranscriptPdf, ActFallbackAndDoctoralBlock) {
  const QString rga = masterStudent();
  // Clearing the student's recognition id makes the acts come from the course texts set next.
  exec("update academic set acd_reconhecimento_id = null where acd_rga = :r", {{"r", rga}});
  exec("update est_curso set ecr_mec = 'Resolução 77/2001', ecr_portaria = 'Portaria 88/2002' where ecr_curso = "
       "(select acd_curso from academic where acd_rga = :r)",
       {{"r", rga}});
  TranscriptOptions o;
  o.test = true;  // a test print gets no code
  auto st = readTranscripts(db(), session, {.rga = rga}, o).front();
  EXPECT_EQ(st.acts.parecer, "Parecer Nº Resolução 77/2001");
  EXPECT_EQ(st.acts.portaria, "Portaria Nº Portaria 88/2002");
  EXPECT_TRUE(st.code.isEmpty());
  bool master = false;
  // A master's student's transcript has no master's-conclusion line; the doctoral student below
  // must have one.
  for (const auto& l : st.lines) master |= l.value("B").toString() == "Conclusão do Mestrado";
  EXPECT_FALSE(master);

  // Finds a regular student with records in a course whose third code character is 3. The same
  // options are reused, so this is again a test print.
  const QString doctor = db::Query(db(), "select first 1 a.acd_rga from academic a where a.acd_especial = 'R' and "
                                         "substring(a.acd_curso from 3 for 1) = '3' and exists (select 1 from hist "
                                         "where hst_rga = a.acd_rga) order by a.acd_rga")
                             .scalar()
                             .trimmed();
  ASSERT_FALSE(doctor.isEmpty());
  st = readTranscripts(db(), session, {.rga = doctor}, o).front();
  bool doctoral = false, heading = false;
  for (const auto& l : st.lines) {
    doctoral |= l.value("B").toString() == "Conclusão do Mestrado";
    heading |= l.value("H").toString() == "DOUTORADO";
  }
  EXPECT_TRUE(doctoral);
  EXPECT_TRUE(heading);
}

TEST_F(TranscriptPdf, OutsideTheScopeOrLatoSensuFindsNothing) {
  const QString rga = masterStudent();
  // Picks any course other than the student's, so the secretary's course list leaves the student
  // out.
  const QString other = db::Query(db(), "select first 1 cur_cod from curso where cur_cod <> (select acd_curso from "
                                        "academic where acd_rga = :r)")
                            .bind("r", rga)
                            .scalar()
                            .trimmed();
  data::Session secretary = session;
  secretary.nivelUsuario = 3;
  secretary.cursosUsuario = {other};
  // A student out of scope is not an empty result but a refusal with this message.
  try {
    readTranscripts(db(), secretary, {.rga = rga}, {});
    FAIL() << "a student outside the course list was printed";
  } catch (const ui::Refusal& r) {
    EXPECT_EQ(r.text, "Nenhum Histórico foi Selecionado !");
  }
  const QString lato = db::Query(db(), "select first 1 acd_rga from academic a where exists (select 1 from hist "
                                       "where hst_rga = a.acd_rga) and substring(acd_curso from 3 for 1) = '1'")
                           .scalar()
                           .trimmed();
  // Lato sensu students, third code character 1, are refused too. The check runs only when the
  // sample holds such a student with records.
  if (!lato.isEmpty()) EXPECT_THROW(readTranscripts(db(), session, {.rga = lato}, {}), ui::Refusal);
}
