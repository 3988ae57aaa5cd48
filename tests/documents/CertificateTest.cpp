// Certificates: the act line and signatures as tables, and printing that follows the finance
// release of the intake class.
#include "app/Screens.h"
#include "documents/CertificateRelease.h"
#include "ui/Batch.h"
#include "documents/CertificateRules.h"
#include "documents/TranscriptRules.h"
#include "DocumentsFixture.h"
#include "ui/Maintenance.h"

#include <gtest/gtest.h>

using namespace documents;

// Every row shares the act number "12/2010" and the ordinance "P 3/2011", so only the course code,
// the act kind ("0" or "1") and consFed change the line. With an empty consFed the line ends in a
// period. With "Educação" it goes on with the ordinances clause instead. Codes 51100001 and
// 56500003 word the opening differently: "acordo com a Resolução" versus "autorizado pela
// resolução".
TEST(CertificateRules, ActLineByKindOfAct) {
  struct Case {
    QString code, tipo, consFed, line;
  } cases[] = {
      {"51100001", "0", "", "acordo com a Resolução nº 12/2010 do Conselho Federal de Educação."},
      {"51100001", "1", "", "acordo com a Resolução nº 12/2010 da Câmara de Educação Superior do Conselho Nacional de Educação."},
      {"51100001", "0", "Educação",
       "acordo com a Resolução nº 12/2010 do Conselho Federal de Educação, autorizado pelas Portarias nºs P 3/2011do "
       "Conselho Federal de Educação"},
      {"51100001", "1", "Educação",
       "acordo com a Resolução nº 12/2010 da Câmara de Educação Superior do Conselho Nacional de Educação, autorizado pelas "
       "Portarias nºs P 3/2011do Conselho Federal de Educação"},
      {"56500003", "1", "",
       "autorizado pela resolução nº 12/2010 do Conselho de Ensino, Pesquisa, Extensão e Cultura da Universidade Federal de Lomira."},
      {"56500003", "0", "", "autorizado pela resolução nº 12/2010 do Conselho Federal de Educação."},
  };
  // The course code is streamed on failure to point at the row, but rows sharing a code are told
  // apart only by the expected text.
  for (const Case& c : cases)
    EXPECT_EQ(certificateActLine(c.code, "12/2010", c.tipo, c.consFed, "P 3/2011"), c.line) << c.code.toStdString();
  // The title depends on the course code alone: 56500003 gets the improvement-course title and
  // 51100001 the specialist one.
  EXPECT_EQ(certificateTitle("56500003"), "CERTIFICADO DE CURSO DE APERFEIÇOAMENTO");
  EXPECT_EQ(certificateTitle("51100001"), "CERTIFICADO DE ESPECIALISTA");
}

// The third argument is the typed signatory text and the fourth a flag; the expected lists show
// which of the three or four slots each combination fills.
TEST(CertificateRules, SignaturesByCourseAndCompletionDate) {
  const QString typed = "Pró-Reitora de Pós-Graduação";
  // Course 51100001, completed 2010-05-01, flag false: the typed text fills the third slot.
  EXPECT_EQ(certificateSignatures("51100001", QDate(2010, 5, 1), typed, false),
            (QStringList{"Presidente da TAMBRE", "Especialista", typed}));
  // The same course completed 2005-12-31 puts a fixed text in the third slot instead of the typed
  // one, so the completion date decides that slot.
  EXPECT_EQ(certificateSignatures("51100001", QDate(2005, 12, 31), typed, false),
            (QStringList{"Presidente da TAMBRE", "Especialista", "Pró-Reitoria de Estudos Avançados"}));
  // With the flag true the list grows to four entries and the typed text appears in none of them.
  EXPECT_EQ(certificateSignatures("51100001", QDate(2010, 5, 1), typed, true),
            (QStringList{"Reitor - VELUMIRA", "Reitor - RUVA", "Especialista", "Reitor"}));
  // Course 56500003 in 2010 gives three fixed texts and ignores the typed one.
  EXPECT_EQ(certificateSignatures("56500003", QDate(2010, 5, 1), typed, false),
            (QStringList{"Coordenador do Curso", "Titular do certificado", "Pró-Reitor de Estudos Avançados"}));
  // Course 56500001 keeps the typed text but has other first two slots than 56500003, so the full
  // code matters, not just a shared prefix.
  EXPECT_EQ(certificateSignatures("56500001", QDate(2010, 5, 1), typed, false),
            (QStringList{"Presidente da TAMBRA", "Titular do Certificado", typed}));
  // Course 56500003 completed in 2005 yields exactly the list of 56500001 in 2010, so for this
  // course the date chooses between the two sets.
  EXPECT_EQ(certificateSignatures("56500003", QDate(2005, 5, 1), typed, false),
            (QStringList{"Presidente da TAMBRA", "Titular do Certificado", typed}));
}

// The fixture adds the DocumentsClient helpers, such as exec, to a gtest test. The sample client
// supplies the connection and session.
class Certificates : public ::testing::Test, public documents_test::DocumentsClient {};

TEST_F(Certificates, PrintOnlyWhileFinanceReleasesTheClass) {
  // The query takes, by lowest RGA, a student with occurrence 'EDI' and special flag 'R' on a
  // course whose third character is '1'. The test stops at the assertion below if the sample has
  // none.
  auto r = db::Query(db(), "select first 1 acd_rga, acd_curso, acd_anoturma, acd_semturma, acd_turma from academic where "
                           "acd_ocor = 'EDI' and acd_especial = 'R' and substring(acd_curso from 3 for 1) = '1' "
                           "order by acd_rga")
               .first();
  ASSERT_TRUE(r);
  const QString rga = (*r)[0].trimmed(), course = (*r)[1].trimmed();
  const int year = (*r)[2].toInt(), sem = (*r)[3].toInt(), sub = (*r)[4].toInt();
  // Setting tur_bloqueio to 'S' blocks the student's class for that course, year and semester, so
  // the first read below must be refused.
  exec("update turma_curso set tur_bloqueio = 'S' where tur_curso = :c and tur_ano = :a and tur_sem = :s",
       {{"c", course}, {"a", year}, {"s", sem}});
  CertificateOptions o;
  // The filter is built from the student's own academic row, so the student belongs to this class.
  const CertificateFilter byClass{.course = course, .year = year, .semester = sem, .subclass = sub};
  try {
    // Reaching FAIL means the read returned rows for a blocked class instead of throwing
    // ui::Refusal.
    readCertificates(db(), session, byClass, o);
    FAIL() << "a blocked class printed";
  } catch (const ui::Refusal& e) {
    EXPECT_EQ(e.text, QString::fromUtf8(kNoCertificate));
  }
  // a test print ignores the block
  o.test = true;
  // A test print returns rows even though the class is still blocked.
  EXPECT_FALSE(readCertificates(db(), session, byClass, o).empty());
  // The flag is turned off again so every later read follows the real block state.
  o.test = false;

  // Each step either succeeds, when refusal is empty, or must throw exactly that text. Blocking
  // the already blocked class is refused, the first unblock succeeds, and a second unblock is
  // refused.
  struct Step {
    bool block;
    QString refusal;
  } steps[] = {{true, "Certificado já está Bloqueado!"}, {false, ""}, {false, "Certificado já está DesBloqueado!"}};
  for (const Step& s : steps) {
    try {
      setCertificatesBlocked(db(), session, course, year, sem, s.block);
      EXPECT_TRUE(s.refusal.isEmpty());
    } catch (const ui::Refusal& e) {
      EXPECT_EQ(e.text, s.refusal);
    }
  }
  // Exactly one release log row is expected after the three steps, so the two refused steps must
  // not log.
  EXPECT_EQ(count("select count(*) from log where log_obs = 'Liberou certificado!'"), 1);
  // With the class released, the same filter now returns rows, and the chosen student must be
  // among them.
  const auto rows = readCertificates(db(), session, byClass, o);
  bool found = false;
  for (const auto& row : rows) found |= row.value("ACD_RGA").toString() == rga;
  EXPECT_TRUE(found);
  // Indexing rows[0] relies on found being true, which proves rows is not empty.
  EXPECT_FALSE(rows[0].value("CODIGO").toString().isEmpty());
  // the sub-class filters the sub-class, the semester the semester
  EXPECT_THROW(readCertificates(db(), session, {.course = course, .year = year, .semester = sem, .subclass = sub + 5}, o),
               ui::Refusal);
  // 3 - sem maps semester 1 to 2 and 2 to 1, so this filter names the other semester of the same
  // year and must find nothing and refuse.
  EXPECT_THROW(readCertificates(db(), session, {.course = course, .year = year, .semester = 3 - sem, .subclass = sub}, o),
               ui::Refusal);

  // front and back: two pages per student, one code
  o.side = CertificateSide::FrontAndBack;
  // Filtering by RGA alone with FrontAndBack gives one row per side for the single student.
  const auto both = readCertificates(db(), session, {.rga = rga}, o);
  ASSERT_EQ(both.size(), 2u);
  // Both sides must carry the same verification code.
  EXPECT_EQ(both[0].value("CODIGO"), both[1].value("CODIGO"));
  // The back row carries its own B:-prefixed fields, here the course line.
  EXPECT_TRUE(both[1].value("B:COURSE").toString().startsWith("Curso de"));

  // the lato sensu transcript of the same student
  TranscriptOptions t;
  // The transcript is read as lato sensu and as a test print.
  t.latoSensu = true;
  t.test = true;
  const auto st = readTranscripts(db(), session, {.rga = rga}, t);
  ASSERT_EQ(st.size(), 1u);
  bool title = false;
  // Any line whose H field starts with the heading text counts, so the heading may sit on any line
  // of the transcript.
  for (const auto& l : st[0].lines) title |= l.value("H").toString().startsWith("Histórico Escolar de");
  EXPECT_TRUE(title);
}

// The finance clerk opens the release screen on a class from the course chooser, sees its account and
// releases its certificates.
TEST_F(Certificates, ReleaseScreenShowsTheClassAndReleasesIt) {
  // Screens are registered before the spec lookup below, whose result is dereferenced without a
  // check.
  app::registerAllScreens();
  // The query takes the first class, by course and year, of a course whose third character is '1'.
  auto r = db::Query(db(), "select first 1 tur_curso, tur_ano, tur_sem from turma_curso where substring(tur_curso "
                           "from 3 for 1) = '1' order by tur_curso, tur_ano")
               .first();
  ASSERT_TRUE(r);
  const QString course = (*r)[0].trimmed();
  const int year = (*r)[1].toInt(), sem = (*r)[2].toInt();
  // The class is blocked first, so the screen must show 'S' and refuse a second block.
  exec("update turma_curso set tur_bloqueio = 'S' where tur_curso = :c and tur_ano = :a and tur_sem = :s",
       {{"c", course}, {"a", year}, {"s", sem}});
  // The helper answers the message boxes the screen raises and keeps their texts, read back with
  // last().
  testing_support::AnswerEveryMessage answers;
  // The context passes course, year and semester as strings, which opens the screen on that class.
  ui::BatchScreen s(*ui::findBatchSpec("TFrmLiberaCertificado"),
                    ctx({}, {{"curso", course}, {"ano", QString::number(year)}, {"semestre", QString::number(sem)}}));
  s.show();
  QApplication::processEvents();
  // The "conta" grid must hold exactly one row, the chosen class's account.
  ASSERT_EQ(s.rows("conta").size(), 1u);
  EXPECT_EQ(s.rows("conta")[0]["TUR_BLOQUEIO"].trimmed(), "S");
  // Blocking an already blocked class raises the same refusal text that setCertificatesBlocked
  // gives.
  s.runAction("&Bloquear");
  EXPECT_EQ(answers.last(), "Certificado já está Bloqueado!");
  // Unblocking changes both the shown row, now 'N', and the stored state that certificatesReleased
  // reads.
  s.runAction("&Desbloquear");
  EXPECT_EQ(s.rows("conta")[0]["TUR_BLOQUEIO"].trimmed(), "N");
  EXPECT_TRUE(certificatesReleased(db(), course, year, sem));
}

// The settings file is written by hand, and applyPrinterPreset reads its [Impressoras] section.
TEST(CertificateRules, PrinterPresetsOfTheSettingsReplaceTheTypedMargins) {
  testing_support::TempDir dir;
  const QString ini = dir.path("zepo.ini");
  {
    // as an operator types it, a decimal comma unquoted
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each entry holds three space-separated numbers, with "7,5" written with a decimal comma.
    // "Brother" starts with the non-number "abc".
    f.write("[Impressoras]\nXerox DocuPrint P8e=18 7,5 12\nBrother=abc 1\n");
  }
  // Each case gives the preset as chosen in the list, with its numeric prefix, whether it applies,
  // and the margins expected afterwards.
  struct Case {
    QString preset;
    bool applied;
    double left, top, right;
  } cases[] = {
      {"2.Xerox DocuPrint P8e", true, 18, 7.5, 12},
      {"1.Personalizado", false, 25, 10, 10},
      {"3.Laser Jet 5L", false, 25, 10, 10},  // not in the file
      {"6.Brother", false, 25, 10, 10},       // not a number
  };
  // Every case starts from left 25 and top 10, and right is never set here. So 10 in the unapplied
  // rows is the options' own starting value, left untouched.
  for (const Case& c : cases) {
    CertificateOptions o;
    o.paper.left = 25;
    o.paper.top = 10;
    // For the Xerox entry, "18 7,5 12" becomes left 18, top 7.5 and right 12, with the comma read
    // as a decimal point. The numeric prefix "2." is not part of the looked-up name.
    EXPECT_EQ(applyPrinterPreset(ini, c.preset, o), c.applied) << c.preset.toStdString();
    EXPECT_EQ(o.paper.left, c.left);
    EXPECT_EQ(o.paper.top, c.top);
    EXPECT_EQ(o.right, c.right);
  }
}
