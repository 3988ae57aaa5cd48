// Generation of diplomas: the refusals in their order, the rows one run writes, the variant
// without a final work and a run that fails part-way writing nothing.
#include "app/Screens.h"
#include "documents/Generation.h"
#include "documents/Register.h"
#include "documents/TranscriptRules.h"
#include "ui/Batch.h"
#include "ui/Report.h"
#include "DocumentsFixture.h"
#include "ui/Maintenance.h"

#include <gtest/gtest.h>

using namespace documents;

namespace {

struct GenerationClient : documents_test::DocumentsClient {
  // An intake class of a master's course with students awaiting their diploma.
  GenerationInput awaitingClass() {
    // The query groups waiting regular master's students by course, intake year and semester, and
    // completion year and semester, then takes the largest group. That gives the tests as many
    // students as the sample allows.
    auto r = db::Query(db(), "select first 1 a.acd_curso, a.acd_anoturma, a.acd_semturma, a.acd_anoconc, a.acd_semconc "
                             "from academic a where a.acd_ocor = 'EXD' and a.acd_especial = 'R' and "
                             "substring(a.acd_curso from 3 for 1) = '2' group by 1, 2, 3, 4, 5 order by count(*) desc")
                 .first();
    GenerationInput in;
    // When no class is found, the input keeps an empty course, which every test checks before
    // going on.
    if (!r) return in;
    in.course = (*r)[0].trimmed();
    in.year = (*r)[1].text();
    in.semester = (*r)[2].text();
    // The course structure version comes from the students' completion year and semester, not
    // their intake.
    in.versionYear = (*r)[3].text();
    in.versionSemester = (*r)[4].text();
    // Completion and diploma dates are equal, which the date check must accept, as
    // RefusalsInTheirOrder shows.
    in.completion = "10/02/2025";
    in.diploma = "10/02/2025";
    return in;
  }
  // Every record of the class's students awaiting their diploma passed, every work graded.
  void makeReady(const GenerationInput& in) {
    // Every record of the class's waiting students is passed with grade 'A', so no student is
    // skipped for a failed discipline unless a test sets one.
    exec("update hist set hst_tiposit = 'APR', hst_conceito = 'A' where hst_rga in (select acd_rga from academic "
         "where acd_curso = :c and acd_anoturma = :a and acd_semturma = :s and acd_ocor = 'EXD')",
         {{"c", in.course}, {"a", in.year.toInt()}, {"s", in.semester.toInt()}});
    exec("update trab_aluno set tra_conceito = 'A' where tra_rga in (select acd_rga from academic "
         "where acd_curso = :c and acd_anoturma = :a and acd_semturma = :s and acd_ocor = 'EXD')",
         {{"c", in.course}, {"a", in.year.toInt()}, {"s", in.semester.toInt()}});
    // This update is keyed by the structure's version year and semester rather than the intake
    // ones.
    exec("update est_curso set ecr_chruva = 30 where ecr_curso = :c and ecr_anoini = :a and ecr_semini = :s",
         {{"c", in.course}, {"a", in.versionYear.toInt()}, {"s", in.versionSemester.toInt()}});
  }
  // The helper turns generationList rows into trimmed (RGA, name) pairs, the form generateDiplomas
  // takes.
  std::vector<std::pair<QString, QString>> list(const GenerationInput& in) {
    std::vector<std::pair<QString, QString>> out;
    for (const db::Row& r : generationList(db(), session, in.course, in.year.toInt(), in.semester.toInt()))
      out.emplace_back(r["ACD_RGA"].trimmed(), r["ACD_NOME"].trimmed());
    return out;
  }
};

class Generation : public ::testing::Test, public GenerationClient {};

}  // namespace

// Each case clears the field under test and also the one checked after it. The expected message
// then proves the earlier check runs first: clearing year and semester must report the year.
TEST_F(Generation, RefusalsInTheirOrder) {
  const GenerationInput ok = awaitingClass();
  ASSERT_FALSE(ok.course.isEmpty());
  struct Case {
    std::function<void(GenerationInput&)> change;
    QString message, field;
  } cases[] = {
      {[](GenerationInput& i) { i.course.clear(); i.year.clear(); }, "informe o curso!", "curso"},
      {[](GenerationInput& i) { i.listCourse = "99999999"; i.year.clear(); },
       "O curso informado está diferente do curso do aluno!", "curso"},
      {[](GenerationInput& i) { i.year.clear(); i.semester.clear(); }, "informe o ano de ingresso do aluno!", "ano"},
      {[](GenerationInput& i) { i.semester.clear(); i.completion.clear(); }, "informe o semestre de ingresso do aluno!", "sem"},
      {[](GenerationInput& i) { i.completion.clear(); i.versionYear.clear(); }, "informe a data de conclusão do curso!", "conclusao"},
      {[](GenerationInput& i) { i.versionYear.clear(); i.versionSemester.clear(); }, "informe o ano da estrutura do curso!", "estano"},
      {[](GenerationInput& i) { i.versionSemester.clear(); i.diploma.clear(); }, "informe o semestre da estrutura do curso!", "estsem"},
      {[](GenerationInput& i) { i.diploma.clear(); }, "Data do diploma deve ser maior que a conclusão do cursoo!", "diploma"},
      {[](GenerationInput& i) { i.diploma = "09/02/2025"; }, "Data do diploma deve ser maior que a conclusão do cursoo!", "diploma"},
  };
  // Each case starts from a fresh copy of the valid input.
  for (const Case& c : cases) {
    GenerationInput in = ok;
    c.change(in);
    try {
      checkGeneration(db(), session, in);
      // ADD_FAILURE records the failure without leaving the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted, expected " << c.message.toStdString();
    } catch (const ui::Refusal& r) {
      // A refusal carries both its text and the column of the field it concerns.
      EXPECT_EQ(r.text, c.message);
      EXPECT_EQ(r.column, c.field) << c.message.toStdString();
    }
  }
  // equal dates pass the date check
  try {
    // The valid input may still be refused by a later check, but only with the "Operação não
    // concluída..." message. Any other text would mean the equal dates were rejected, and no
    // refusal at all also passes.
    checkGeneration(db(), session, ok);
  } catch (const ui::Refusal& r) {
    EXPECT_TRUE(r.text.startsWith("Operação não concluída...  ")) << r.text.toStdString();
  }
  // a course outside the clerk's list is refused as the course lookup refuses it
  data::Session secretary = session;
  // Level 3 with only "00000000" in the course list restricts this session, so the class's course
  // falls outside it.
  secretary.nivelUsuario = 3;
  secretary.cursosUsuario = {"00000000"};
  EXPECT_THROW(checkGeneration(db(), secretary, ok), ui::Refusal);
}

TEST_F(Generation, WritesOccurrenceMirrorDatesLogAndQueueOncePerStudent) {
  GenerationInput in = awaitingClass();
  makeReady(in);
  auto students = list(in);
  // At least two students are needed: the first is made to fail and the second to keep its
  // completion date.
  ASSERT_GE(students.size(), 2u);
  const QString failed = students[0].first, keeps = students[1].first;
  // one student with a failed discipline is refused and skipped
  exec("update hist set hst_tiposit = 'REP' where hst_rga = :r and hst_disc = (select first 1 hst_disc from hist "
       "where hst_rga = :r)",
       {{"r", failed}});
  // one student whose completion date is already set keeps it
  exec("update academic set acd_dtconc = '2024-12-01', acd_dtdiploma = null where acd_rga = :r", {{"r", keeps}});
  // a second "EXD" occurrence never makes a student conclude twice
  exec("insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_data) values (:r, 90, 'EXC', 'EXD', "
       "'2024-12-01')",
       {{"r", keeps}});
  // The list is read again after the setup changes, and keeps must appear exactly once.
  students = list(in);
  int appear = 0;
  for (const auto& s : students) appear += s.first == keeps;
  EXPECT_EQ(appear, 1);

  const int logsBefore = count("select count(*) from log");
  QStringList shown;
  // The callback collects every message shown during the run, which must be one per skipped
  // student.
  const GenerationResult res =
      generateDiplomas(db(), session, in, students, {}, [&](const QString& m) { shown << m; });
  EXPECT_EQ(shown.size(), res.skipped.size());
  EXPECT_TRUE(shown.join("|").contains("tem reprovação!")) << shown.join("|").toStdString();
  // Every listed student is either generated or skipped, so generated plus skipped equals the list
  // size.
  EXPECT_EQ(res.generated, int(students.size()) - int(res.skipped.size()));
  EXPECT_EQ(res.summary, QString("Operação finalizada com sucesso! %1 certificados/Diplomas foram gerados.").arg(res.generated))
      << res.skipped.join("|").toStdString();

  // The refused student gets no 'EDI' occurrence.
  EXPECT_EQ(count("select count(*) from ocorrenc where ocor_rga = :r and ocor_sit = 'EDI'", {{"r", failed}}), 0);
  auto occ = db::Query(db(), "select ocor_seq, ocor_data, ocor_ano, ocor_sem, ocor_tipsit from ocorrenc where ocor_rga = :r "
                             "and ocor_sit = 'EDI'")
                 .bind("r", keeps)
                 .first();
  ASSERT_TRUE(occ);
  // The new occurrence takes seq 91, right after the 90 inserted above, and year 2025 and semester
  // 1 match the February 2025 date.
  EXPECT_EQ((*occ)[0].toInt(), 91);
  EXPECT_EQ((*occ)[1].date(), QDate(2025, 2, 10));
  EXPECT_EQ((*occ)[2].toInt(), 2025);
  EXPECT_EQ((*occ)[3].toInt(), 1);
  auto acd = db::Query(db(), "select acd_ocor, acd_tipocor, acd_seqocor, acd_dtconc, acd_dtdiploma from academic "
                             "where acd_rga = :r")
                 .bind("r", keeps)
                 .first();
  // The academic row points at the new occurrence: 'EDI', 'EXC' and seq 91.
  EXPECT_EQ((*acd)[0].trimmed(), "EDI");
  EXPECT_EQ((*acd)[1].trimmed(), "EXC");
  EXPECT_EQ((*acd)[2].toInt(), 91);
  EXPECT_EQ((*acd)[3].date(), QDate(2024, 12, 1));  // kept
  EXPECT_EQ((*acd)[4].date(), QDate(2025, 2, 10));  // was empty
  // Exactly one log row is written per generated student. Its key is the RGA, " - " and the
  // occurrence seq, here keeps + " - 91".
  EXPECT_EQ(count("select count(*) from log") - logsBefore, res.generated);
  EXPECT_EQ(count("select count(*) from log where log_obs = 'Gerou Diploma/Certificado!' and log_chave = :k",
                  {{"k", keeps + " - 91"}}),
            1);
  // Only for course codes whose first two characters compare at or above "54" as strings is an
  // atualiza row expected, listing the changed academic columns.
  if (in.course.left(2) >= "54") {
    auto q = db::Query(db(), "select campo, valorcampo from atualiza where tabela = 'academic' and valorchave = :r")
                 .bind("r", keeps)
                 .first();
    ASSERT_TRUE(q);
    EXPECT_EQ((*q)[0].trimmed(), "acd_ocor;acd_tipocor;acd_seqocor;acd_dtdiploma;");
  }
  // the generated students leave the list
  EXPECT_EQ(list(in).size(), res.skipped.size());
}

TEST_F(Generation, AllOrNothingAndWithoutWork) {
  GenerationInput in = awaitingClass();
  makeReady(in);
  auto students = list(in);
  ASSERT_GE(students.size(), 2u);
  // a write that fails for the last student rolls back the ones before it
  const QString last = students.back().first;
  // A database exception and a before-update trigger on academic make the run fail at the last
  // student, after the earlier ones were already written.
  exec("create exception zepo_teste_falha 'falha'");
  exec(QString("create trigger zepo_teste_falha for academic before update as begin if (new.acd_rga = '%1') then "
               "exception zepo_teste_falha; end").arg(last));
  const int edi = count("select count(*) from ocorrenc where ocor_sit = 'EDI'");
  const int logs = count("select count(*) from log");
  try {
    // The last two arguments take their defaults here.
    generateDiplomas(db(), session, in, students);
    ADD_FAILURE() << "the run went through";
  } catch (const ui::Refusal& r) {
    // The whole run is refused, and the counts below show none of the earlier students'
    // occurrences or logs remain.
    EXPECT_EQ(r.text, "Falha na Operação!");
  }
  EXPECT_EQ(count("select count(*) from ocorrenc where ocor_sit = 'EDI'"), edi);
  EXPECT_EQ(count("select count(*) from log"), logs);
  // The trigger is dropped so the generations below can write. The exception itself stays defined.
  exec("drop trigger zepo_teste_falha");

  // without the waiver a student without a work is skipped; with it, concludes, logged as such
  const QString noWork = students[0].first;
  // Deleting the student's trab_aluno rows leaves it without a final work.
  exec("delete from trab_aluno where tra_rga = :r", {{"r", noWork}});
  // The run covers only this one student, so its skip is the only possible outcome.
  auto res = generateDiplomas(db(), session, in, {students[0]});
  EXPECT_EQ(res.generated, 0);
  EXPECT_EQ(res.summary, "Nenhum Certificado/Diploma foi gerado");
  EXPECT_TRUE(res.skipped.value(0).contains("está sem trabalho!")) << res.skipped.join("|").toStdString();
  // The waiver lets the same student conclude, and the log records it with a distinct text.
  in.withoutWork = true;
  res = generateDiplomas(db(), session, in, {students[0]});
  EXPECT_EQ(res.generated, 1) << res.skipped.join("|").toStdString();
  EXPECT_EQ(count("select count(*) from log where log_obs = :t and log_chave starting with :r",
                  {{"t", "Gerou Diploma/Certificado .... mesmo sem trabalho de conclusão!"}, {"r", noWork}}),
            1);
}

// The office's walk: diplomas generated for an intake class on the screen (one student refused for
// a failed discipline), then the graduate's transcript saved as PDF on the report screen, read
// back, and its printed code found in the register.
TEST_F(Generation, WalkGenerateThenPrintTheTranscriptAndCheckItsCode) {
  // Screens are registered before both spec lookups below, whose results are dereferenced without
  // a check.
  app::registerAllScreens();
  GenerationInput in = awaitingClass();
  makeReady(in);
  const auto students = list(in);
  ASSERT_GE(students.size(), 2u);
  const QString failed = students[0].first;
  // One student is made to fail a discipline so that exactly one refusal shows on the screen.
  exec("update hist set hst_tiposit = 'REP' where hst_rga = :r and hst_disc = (select first 1 hst_disc from hist "
       "where hst_rga = :r)",
       {{"r", failed}});
  testing_support::AnswerEveryMessage answers;
  {
    ui::BatchScreen s(*ui::findBatchSpec("TFrmGeraDip"), ctx());
    s.show();
    s.fieldEdit("curso")->setText(in.course);
    s.fieldEdit("ano")->setText(in.year);
    s.fieldEdit("sem")->setText(in.semester);
    // "OK" loads the class, and the screen's "alunos" grid must match the helper's list.
    s.runAction("OK");
    ASSERT_EQ(s.rows("alunos").size(), students.size());
    s.fieldEdit("conclusao")->setText("10/02/2025");
    // Here the diploma date is later than the completion date, unlike the equal dates used
    // elsewhere.
    s.fieldEdit("diploma")->setText("20/02/2025");
    s.fieldEdit("estano")->setText(in.versionYear);
    s.fieldEdit("estsem")->setText(in.versionSemester);
    s.runAction("&Gerar");
  }
  EXPECT_TRUE(answers.texts.join("|").contains("tem reprovação!")) << answers.all();
  // The summary counts every listed student but the refused one.
  EXPECT_EQ(answers.last(), QString("Operação finalizada com sucesso! %1 certificados/Diplomas foram gerados.")
                                .arg(students.size() - 1))
      << answers.all();
  const QString graduate = students[1].first;
  EXPECT_EQ(count("select count(*) from academic where acd_rga = :r and acd_ocor = 'EDI'", {{"r", graduate}}), 1);

  ui::ReportScreen r(*ui::findReportSpec("TFrmRelDiploma"), ctx());
  r.show();
  r.setKind(0);
  r.fieldEdit("rga")->setText(graduate);
  r.fieldEdit("dtimp")->setText("05/03/2025");
  // The PDF goes to the sample client's scratch directory.
  const QString pdf = scratch.dir.path("historico.pdf");
  ASSERT_TRUE(r.run(ui::ReportScreen::Output::Pdf, pdf)) << answers.all();
  const QString text = documents_test::pdfText(pdf).replace(QChar(0xFB01), "fi");
  EXPECT_TRUE(text.contains(dottedRga(graduate)));
  EXPECT_TRUE(text.contains("05 de março de 2025"));
  // The printed code is matched as 19 characters of upper-case letters, digits and hyphens.
  const auto m = QRegularExpression("Código de verificação: ([A-Z0-9-]{19})").match(text);
  ASSERT_TRUE(m.hasMatch()) << text.toStdString();
  // verifyDocument must find the printed code in the register as a valid document of the graduate.
  const Verification v = verifyDocument(db(), m.captured(1));
  EXPECT_EQ(v.outcome, Verification::Outcome::Valid) << v.text.toStdString();
  EXPECT_EQ(v.doc->rga, graduate);

  // the operator checks the printed code with zepo-admin once the client has left the file
  connections.reset();
  QProcess admin;
  // The admin tool is started by a path relative to the test binary's directory, given the code,
  // the PDF and the database.
  admin.start(QCoreApplication::applicationDirPath() + "/../../src/app/zepo-admin",
              {"documento", "verificar", m.captured(1), pdf, "--db", scratch.params.database});
  ASSERT_TRUE(admin.waitForFinished(60000));
  const QString said = QString::fromUtf8(admin.readAllStandardOutput());
  // The tool must exit with 0 and print both the valid message and the graduate's dotted RGA.
  EXPECT_EQ(admin.exitCode(), 0) << said.toStdString() << admin.readAllStandardError().toStdString();
  EXPECT_TRUE(said.contains("Documento válido.")) << said.toStdString();
  EXPECT_TRUE(said.contains(dottedRga(graduate))) << said.toStdString();
}
