// Enrolment rules on a real database: the course-wide run (refused pairs, the term occurrence, the
// change log and the campus queue, a second run, section clashes, a run that fails midway), the
// removal guards and the student's situation after removals, the per-student checks and the
// thesis-preparation enrolment.
#include "EnrolmentFixture.h"
#include "app/admin/Sample.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "students/StudentStore.h"
#include "students/enrolment/EnrolmentRules.h"

#include <gtest/gtest.h>

using namespace enrolment_testing;
using namespace students::enrolment;

namespace {
// Renders each queue row as tipo:tabela:valorchave:campo:valorcampo in sequence order, with null
// fields as empty. An enrolment reads "1:Hist:<rga>;<disc>;2020;1::".
const QString kQueueSql = "select tipo || ':' || tabela || ':' || valorchave || ':' || coalesce(campo, '') || ':' || "
                          "coalesce(cast(valorcampo as varchar(200)), '') from atualiza order by seq";

// Returns the text of a std::runtime_error thrown by f, or an empty string when f returns
// normally. Other exceptions are not caught.
QString message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return QString::fromStdString(e.what());
  }
  return {};
}
}  // namespace

TEST(EnrolmentRules, SectionClashIsAnyRepeatedDiscipline) {
  const struct {
    std::vector<Offer> offers;
    bool clash;
  } cases[] = {
      {{{"D1", "A"}, {"D2", "A"}}, false},
      {{{"D1", "A"}, {"D1", "B"}}, true},
      {{{"D1", "A"}, {"D2", "A"}, {"D1", "B"}}, true},  // not next to each other
      {{{"D1", "A"}, {"D2", "A"}, {"D3", "B"}, {"D2 ", "B"}}, true},
      {{}, false},
  };
  for (const auto& k : cases) EXPECT_EQ(hasSectionClash(k.offers), k.clash) << k.offers.size();
}

// The run's one message: success only when something was recorded; each refusal once with the
// disciplines it held back, the list cut after its first lines.
TEST(EnrolmentRules, GenerationSummary) {
  // Each refusal has its own student and text, so none merge. Three more than kSummaryLines leaves
  // three beyond the cut.
  std::vector<RefusedPair> many;
  for (int i = 1; i <= kSummaryLines + 3; ++i)
    many.push_back({"ALUNO " + QString::number(i), "DISC", "Aluno(a) ALUNO " + QString::number(i) + " x!"});
  // The header starts with "\r", which leaves an empty line between the count part and the refused
  // list.
  const QString header = "\rPares aluno/disciplina não matriculados: ";
  const struct {
    int written;
    std::vector<RefusedPair> refused;
    QString text;
  } cases[] = {
      {3, {}, kDone + "\rMatrículas gravadas: 3"},
      {0, {}, kNothingEnrolled},
      {0,
       {{"ANA", "D1", "Aluno(a) ANA a!"}, {"ANA", "D2", "Aluno(a) ANA a!"}, {"BIA", "D1", "Aluno(a) BIA\rb!"},
        {"ANA", "D2", "Aluno(a) ANA a!"}},
       kNothingEnrolled + "\r" + header + "4\rAluno(a) ANA a! (D1; D2)\rAluno(a) BIA b! (D1)"},
      {1, {{"BIA", "D1", "b!"}}, kDone + "\rMatrículas gravadas: 1\r" + header + "1\rb! (D1)"},
  };
  for (const auto& k : cases) EXPECT_EQ(generationSummary(k.written, k.refused), k.text);
  const QStringList lines = generationSummary(0, many).split('\r');
  // The lines are the opening line, the empty line, the header, kSummaryLines refusals and the
  // "... e mais 3." tail.
  ASSERT_EQ(lines.size(), 3 + kSummaryLines + 1);
  EXPECT_EQ(lines[3], "Aluno(a) ALUNO 1 x! (DISC)");
  EXPECT_EQ(lines.last(), "... e mais 3.");
}

TEST(EnrolmentRules, RemovalGuardsInTheirOrder) {
  const struct {
    const char* conceito;
    db::Value nota;
    const char* sit;
    const char* tipocor;
    bool all;
    QString message;
  } cases[] = {
      {" ", {}, "MAT", "MAT", false, ""},
      {"A", 8.5, "APR", "EXC", false, "Disciplina não pode ser removida da matrícula, pois já tem conceito!"},
      {" ", 0, "MAT", "MAT", false, "Disciplina não pode ser removida da matrícula, pois já tem nota!"},
      {" ", 0, "MAT", "MAT", true, ""},  // removing all, a zero grade does not hold the row
      {" ", 4.0, "MAT", "MAT", true, "Disciplina não pode ser removida da matrícula, pois já tem nota!"},
      {" ", {}, "REP", "MAT", false,
       "Disciplina não pode ser removida da matrícula, pois sua situação está diferente de Matriculado!"},
      {" ", {}, "MAT", "EXC", true,
       "Disciplina não pode ser removida da matricula, pois está o aluno está com situação excluído!"},
  };
  for (const auto& k : cases) {
    const Values h{{"HST_CONCEITO", k.conceito}, {"HST_NOTA", k.nota}, {"HST_TIPOSIT", k.sit}};
    EXPECT_EQ(removalRefusal(h, k.tipocor, k.all), k.message) << k.conceito << k.sit << k.tipocor << k.all;
  }
}

TEST(EnrolmentRules, PerStudentGuards) {
  // Without a student the check fails first. A student in AFA is refused, and one in ING passes.
  EXPECT_EQ(newRefusal(false, "MAT"), kNoStudent);
  EXPECT_EQ(newRefusal(true, "AFA"), kNotEnrolled);
  EXPECT_EQ(newRefusal(true, "ING"), "");
  EXPECT_EQ(editRefusal("EXC", "EDI"),
            "Matricula não pode ser alterada, pois já foi gerado Diploma/Certificado para para o aluno!");
  EXPECT_EQ(editRefusal("EXC", "EXD"), "Matricula não pode ser alterada, pois está o aluno está com situação excluído!");
  EXPECT_EQ(editRefusal("AFA", "TRA"), "");
  EXPECT_EQ(studentRemovalRefusal("EXC", "EDI"),
            "Disciplina não pode ser removida da matricula, pois já foi gerado Diploma/Certificado para para o aluno!");
  const EnrolmentChange c = enrolmentChange({{"HST_OBS", "x"}, {"HST_TIPOSIT", "MAT"}, {"HST_TURMA", "A"}},
                                            {{"HST_OBS", "x"}, {"HST_TIPOSIT", "APR"}, {"HST_TURMA", "B"}});
  // Only columns whose values differ are reported, each as one text part, its lowercase column
  // name and one type letter; the equal HST_OBS is left out.
  EXPECT_EQ(c.text, "Situação de MAT para APR. Turma de A para B. ");
  EXPECT_EQ(c.columns, QStringList({"hst_tiposit", "hst_turma"}));
  EXPECT_EQ(c.types, "SI");
  // Identical rows give an empty text.
  EXPECT_TRUE(enrolmentChange({{"HST_OBS", "x"}}, {{"HST_OBS", "x"}}).text.isEmpty());
}

// Every student of the run against two disciplines: the refused pairs are reported and skipped,
// the others enrolled with their log and queue rows, and the term's occurrence added once.
TEST(EnrolmentGeneration, RefusedPairsAreSkippedAndTheRestEnrolled) {
  Course c;
  const QString a = c.student(1, "ANA REGULAR");
  const QString b = c.student(2, "BRUNO JA CURSANDO", "R", {{"ING", "ISE", 2020, 1}, {"MAT", "CRD", 2021, 1}});
  const QString af = c.student(3, "CAIO AFASTADO", "R", {{"ING", "ISE", 2020, 1}, {"AFA", "TRA", 2020, 2}});
  const QString ex = c.student(4, "DORA EXCLUIDA", "R", {{"ING", "ISE", 2020, 1}, {"EXC", "EXD", 2020, 2}});
  const QString late = c.student(5, "EVA INGRESSO POSTERIOR", "R", {{"ING", "ISE", 2022, 1}}, 2022);
  const QString esp = c.student(6, "FABIO ESPECIAL", "E", {{"ING", "IAE", 2020, 1}});
  std::vector<std::pair<QString, int>> seen;
  // Six students against two disciplines: Ana and Bruno pass and the other four are refused. Bruno
  // already holds a MAT occurrence for 2021/1 but no enrolment, so he is enrolled too, and 2×2 = 4
  // pairs are written.
  const auto r = generate(c.db(), c.session, c.run({a, b, af, ex, late, esp}, {{1, "A"}, {2, "A"}}),
                          [&](const QString& what, int done, int total) { seen.push_back({what, total}); (void)done; });
  EXPECT_EQ(r.written, 4);
  const QString d1 = "DISCIPLINA 01";
  // Each refused student appears once per discipline. The reasons are the AFA or EXC situation, an
  // intake year of 2022 against class 2020, and special status 'E'.
  EXPECT_EQ(r.refused, QStringList({
                           "Aluno(a) CAIO AFASTADO está com a situação de exclusão ou afastado: Não pode ser matrículado!",
                           "Aluno(a) CAIO AFASTADO está com a situação de exclusão ou afastado: Não pode ser matrículado!",
                           "Aluno(a) DORA EXCLUIDA está com a situação de exclusão ou afastado: Não pode ser matrículado!",
                           "Aluno(a) DORA EXCLUIDA está com a situação de exclusão ou afastado: Não pode ser matrículado!",
                           "Aluno(a) EVA INGRESSO POSTERIOR pertence a um ano de ingresso maior que o da lista de oferta!",
                           "Aluno(a) EVA INGRESSO POSTERIOR pertence a um ano de ingresso maior que o da lista de oferta!",
                           "Aluno(a) FABIO ESPECIAL é aluno(a) especial: Matrícula somente na tela Matrícula por Aluno!",
                           "Aluno(a) FABIO ESPECIAL é aluno(a) especial: Matrícula somente na tela Matrícula por Aluno!",
                       }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().first, "ANA REGULAR - " + d1);
  // The progress total is 6 students × 2 offers = 12, and it counts refused pairs too. The first
  // label is the first pair's student and discipline name.
  EXPECT_EQ(seen.front().second, 12);
  // The rows carry the class 2020/1, the term 2021/1, hours 30 and 45, a one-space grade letter, a
  // null grade (shown as -1) and 'N'.
  EXPECT_EQ(c.text("select hst_rga, hst_disc, hst_curso, hst_ano, hst_sem, hst_anocur, hst_semcur, hst_turma, "
                   "hst_areac, hst_ch, hst_tiposit, '[' || hst_conceito || ']', coalesce(hst_nota, -1), hst_internet "
                   "from hist where hst_rga = :r order by hst_disc", {{"r", a}}),
            a + "/" + Course::disc(1) + "/56200001/2021/1/2020/1/A/00/30/MAT/[ ]/-1.00/N | " + a + "/" + Course::disc(2) +
                "/56200001/2021/1/2020/1/A/00/45/MAT/[ ]/-1.00/N");
  // Ana gets the term's occurrence, Bruno keeps the one he had.
  EXPECT_EQ(c.text("select ocor_seq, ocor_tipsit, ocor_sit, ocor_ano, ocor_sem from ocorrenc where ocor_rga = :r "
                   "order by ocor_seq", {{"r", a}}), "1/ING/ISE/2020/1 | 2/MAT/CRD/2021/1");
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");
  EXPECT_EQ(c.count("select count(*) from ocorrenc where ocor_rga = :r", {{"r", b}}), 2);
  EXPECT_EQ(c.mirror(af), "AFA/TRA/2");
  // One insert log row per written pair, keyed by student, discipline and class year and semester
  // (2020 - 1).
  EXPECT_EQ(c.text("select log_tipo, log_tabela, log_obs, log_chave from log where log_tabela = 'Hist' order by log_cod"),
            "I/Hist/Matrícula por Curso/" + a + " - " + Course::disc(1) + " - 2020 - 1 | I/Hist/Matrícula por Curso/" + a +
                " - " + Course::disc(2) + " - 2020 - 1 | I/Hist/Matrícula por Curso/" + b + " - " + Course::disc(1) +
                " - 2020 - 1 | I/Hist/Matrícula por Curso/" + b + " - " + Course::disc(2) + " - 2020 - 1");
  // Ana's occurrence and situation rows are queued right after her first enrolment, before her
  // second. Bruno, who gets no new occurrence, queues only his two enrolments.
  EXPECT_EQ(c.text(kQueueSql),
            "1:Hist:" + a + ";" + Course::disc(1) + ";2020;1:: | 1:ocorrenc:" + a + ";2:: | 2:academic:" + a +
                ":acd_ocor;acd_tipocor;acd_seqocor;:CRD;MAT;2; | 1:Hist:" + a + ";" + Course::disc(2) + ";2020;1:: | 1:Hist:" +
                b + ";" + Course::disc(1) + ";2020;1:: | 1:Hist:" + b + ";" + Course::disc(2) + ";2020;1::");

  // The same run again adds nothing and reports each enrolled pair.
  const int logRows = c.count("select count(*) from log");
  // The rerun writes nothing and logs nothing. It reports four already-enrolled pairs and adds no
  // second occurrence for Ana.
  const auto again = generate(c.db(), c.session, c.run({a, b}, {{1, "A"}, {2, "A"}}));
  EXPECT_EQ(again.written, 0);
  ASSERT_EQ(again.refused.size(), 4);
  EXPECT_EQ(again.refused[0], "Aluno(a) ANA REGULAR já está matriculado(a) na disciplina \r" + d1 + "!");
  EXPECT_EQ(c.count("select count(*) from log"), logRows);
  EXPECT_EQ(c.count("select count(*) from ocorrenc where ocor_rga = :r", {{"r", a}}), 2);
}

// Each case is refused as a whole: a section clash, a missing year or a missing semester. The
// tables stay empty after all three.
TEST(EnrolmentGeneration, RefusesTheWholeRunBeforeWriting) {
  Course c;
  const QString a = c.student(1, "ANA REGULAR");
  const struct {
    std::vector<std::pair<int, QString>> offers;
    std::optional<int> ano, sem;
    QString message;
  } cases[] = {
      {{{1, "A"}, {2, "A"}, {1, "B"}}, 2021, 1, kSectionClash},
      {{{1, "A"}}, std::nullopt, 1, kNoYear},
      {{{1, "A"}}, 2021, std::nullopt, kNoSemester},
  };
  for (const auto& k : cases) {
    Generation g = c.run({a}, k.offers);
    g.ano = k.ano;
    g.sem = k.sem;
    EXPECT_EQ(message([&] { generate(c.db(), c.session, g); }), k.message);
  }
  EXPECT_EQ(c.count("select count(*) from hist"), 0);
  EXPECT_EQ(c.count("select count(*) from log"), 0);
}

// Three students in ten disciplines: the 30th insert meets a row another workstation holds and
// has not committed, so the run fails and nothing of it stays.
TEST(EnrolmentGeneration, AFailureOnTheThirtiethPairLeavesNothing) {
  Course c;
  const QString a = c.student(1, "ANA"), b = c.student(2, "BIA"), d = c.student(3, "DUDA");
  std::vector<std::pair<int, QString>> offers;
  // Three students × ten disciplines = 30 pairs. DUDA × discipline 10 is last, so the held row is
  // met on the 30th insert.
  for (int i = 1; i <= 10; ++i) offers.push_back({i, "A"});
  const int occurrences = c.count("select count(*) from ocorrenc");

  db::Database other;
  other.attach(c.scratch.params);
  db::Transaction held(other);
  db::Query(other, "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, "
                   "hst_turma, hst_tiposit) values (:r, :d, 2021, 1, '56200001', 2020, 1, 'A', 'MAT')")
      .bind("r", d).bind("d", Course::disc(10)).exec();

  int lastReported = 0;
  EXPECT_THROW(generate(c.db(), c.session, c.run({a, b, d}, offers),
                        [&](const QString&, int done, int) { lastReported = done; }),
               db::Error);
  // The progress callback last reported 29 done before the throw.
  EXPECT_EQ(lastReported, 29);  // 29 pairs written before the 30th
  // The other connection's row is rolled back first, so every count afterwards reflects only what
  // the failed run left.
  held.rollback();
  EXPECT_EQ(c.count("select count(*) from hist"), 0);
  EXPECT_EQ(c.count("select count(*) from ocorrenc"), occurrences);
  EXPECT_EQ(c.count("select count(*) from log"), 0);
  EXPECT_EQ(c.count("select count(*) from atualiza"), 0);
  EXPECT_EQ(c.mirror(a), "ING/ISE/1");
}

// Removing one of two enrolments keeps the term's occurrence; removing the last one removes it
// and the student's situation returns to the latest occurrence left, sent to the campuses.
TEST(EnrolmentRemoval, TheLastEnrolmentOfTheTermTakesTheOccurrence) {
  Course c;
  const QString a = c.student(1, "ANA REGULAR");
  // The enrolments' log and queue rows are cleared so that only the removal's rows are checked
  // below.
  generate(c.db(), c.session, c.run({a}, {{1, "A"}, {2, "A"}}));
  c.exec("delete from atualiza");
  c.exec("delete from log");
  removeOne(c.db(), c.session, {a, Course::disc(1), 2021, 1});
  EXPECT_EQ(c.count("select count(*) from ocorrenc where ocor_rga = :r", {{"r", a}}), 2);
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");
  removeOne(c.db(), c.session, {a, Course::disc(2), 2021, 1});
  EXPECT_EQ(c.count("select count(*) from hist where hst_rga = :r", {{"r", a}}), 0);
  EXPECT_EQ(c.text("select ocor_seq, ocor_sit from ocorrenc where ocor_rga = :r", {{"r", a}}), "1/ISE");
  EXPECT_EQ(c.mirror(a), "ING/ISE/1");
  // Removal log keys carry the term (2021 - 1), unlike the insert keys, which carry the class. The
  // occurrence's removal is logged under "MAT - CRD" with key rga - 2.
  EXPECT_EQ(c.text("select log_tipo, log_tabela, log_obs, log_chave from log order by log_cod"),
            "E/Hist/Matrícula por Curso/" + a + " - " + Course::disc(1) + " - 2021 - 1 | E/Hist/Matrícula por Curso/" + a +
                " - " + Course::disc(2) + " - 2021 - 1 | E/Ocorrenc/MAT - CRD/" + a + " - 2");
  // Deletions are queued with type 3. The situation update is queued with type 2 and the restored
  // values ISE, ING and 1.
  EXPECT_EQ(c.text(kQueueSql), "3:Hist:" + a + ";" + Course::disc(1) + ";2020;1:: | 3:Hist:" + a + ";" +
                                   Course::disc(2) + ";2020;1:: | 3:ocorrenc:" + a + ";2:: | 2:academic:" + a +
                                   ":acd_ocor;acd_tipocor;acd_seqocor;:ISE;ING;1;");
}

TEST(EnrolmentRemoval, RemoveAllStopsAtTheFirstGradedRowAndRemovesNothing) {
  Course c;
  const QString a = c.student(1, "ANA"), b = c.student(2, "BIA");
  generate(c.db(), c.session, c.run({a, b}, {{1, "A"}, {2, "A"}}));
  const std::vector<EnrolmentKey> keys = {{a, Course::disc(1), 2021, 1}, {a, Course::disc(2), 2021, 1},
                                          {b, Course::disc(1), 2021, 1}, {b, Course::disc(2), 2021, 1}};
  // A zero grade does not hold a row back when removing all, a positive one does.
  c.exec("update hist set hst_nota = 0 where hst_rga = :r and hst_disc = :d", {{"r", a}, {"d", Course::disc(2)}});
  c.exec("update hist set hst_nota = 7 where hst_rga = :r and hst_disc = :d", {{"r", b}, {"d", Course::disc(2)}});
  const int logRows = c.count("select count(*) from log");
  // BIA's grade of 7 refuses the whole removal, and all four rows, the log and Ana's situation are
  // left as they were.
  EXPECT_EQ(message([&] { removeAll(c.db(), c.session, keys); }),
            "Disciplina não pode ser removida da matrícula, pois já tem nota!");
  EXPECT_EQ(c.count("select count(*) from hist"), 4);
  EXPECT_EQ(c.count("select count(*) from log"), logRows);
  EXPECT_EQ(c.mirror(a), "MAT/CRD/2");
  // Removing one, the zero grade holds it.
  EXPECT_EQ(message([&] { removeOne(c.db(), c.session, keys[1]); }),
            "Disciplina não pode ser removida da matrícula, pois já tem nota!");
  c.exec("update hist set hst_nota = null where hst_rga = :r", {{"r", b}});
  // With BIA's grades cleared, all four rows go, Ana's zero-graded one included.
  EXPECT_EQ(removeAll(c.db(), c.session, keys), 4);
  EXPECT_EQ(c.count("select count(*) from hist"), 0);
  EXPECT_EQ(c.mirror(b), "ING/ISE/1");
}

TEST(EnrolmentPerStudent, SaveChecks) {
  Course c;
  const QString a = c.student(1, "ANA REGULAR");
  const QString e = c.student(2, "EDU ESPECIAL", "E", {{"ING", "IAE", 2020, 1}});
  const QString late = c.student(3, "LIA POSTERIOR", "R", {{"ING", "ISE", 2022, 1}}, 2022);
  generate(c.db(), c.session, c.run({a}, {{1, "A"}, {2, "A"}, {3, "A"}}));
  // The special student holds two disciplines of the term (one added here by hand).
  for (int i : {1, 2})
    c.exec("insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, hst_turma, "
           "hst_tiposit) values (:r, :d, 2021, 1, '56200001', 2020, 1, 'A', 'MAT')",
           {{"r", e}, {"d", Course::disc(i)}});
  const auto row = [](const QString& disc, const QString& turma) {
    return Values{{"HST_DISC", disc}, {"HST_TURMA", turma}, {"HST_ANO", 2021}, {"HST_SEM", 1}};
  };
  const struct {
    QString rga;
    Values row;
    bool inserting;
    QString message;
  } cases[] = {
      {a, row("", "A"), true, kNoDiscipline},
      {a, row(Course::disc(4), ""), true, kNoSection},
      {late, row(Course::disc(4), "A"), true,
       "Aluno(a) LIA POSTERIOR pertence a um ano de ingresso maior que o da lista de oferta!"},
      {e, row(Course::disc(3), "A"), true, kTwoAtMost},
      {e, row(Course::disc(1), "A"), false, ""},  // a change of one of the two
      {a, row(Course::disc(4), "A"), true, ""},   // a regular student has no such limit
      {a, row(Course::disc(1), "B"), true, kAlreadyEnrolled},  // the discipline once per term, any section
  };
  for (const auto& k : cases) {
    const Values student = students::loadStudent(c.db(), k.rga);
    EXPECT_EQ(message([&] { checkSave(c.db(), student, k.row, k.inserting); }), k.message) << k.rga.toStdString();
  }
  // Discipline 1 is offered in sections "A" and "B" for the class and term.
  EXPECT_EQ(sections(c.db(), kCurso, 2020, 1, 2021, 1, Course::disc(1)), QStringList({"A", "B"}));
  EXPECT_FALSE(situations(c.db()).join(",").contains("DSP"));
}

// Thesis preparation: each student gets the "MAT"/"ELD" occurrence of the term once, logged and
// sent to the campuses with the student's new situation.
TEST(EnrolmentThesis, AppendsTheOccurrenceOnceWithItsQueueRows) {
  Course c;
  const QString a = c.student(1, "ANA", "R", {{"ING", "ISE", 2020, 1}, {"MAT", "CRD", 2020, 1}});
  // Ana's last occurrence is MAT/CRD of 2020/1, while BIA already has MAT/ELD of 2021/2. Only Ana
  // gets the new occurrence, and a second call adds none.
  const QString b = c.student(2, "BIA", "R", {{"ING", "ISE", 2020, 1}, {"MAT", "ELD", 2021, 2}});
  ThesisPreparation t{kCurso, 2021, 2, QDate(2021, 8, 2), {a, b}};
  EXPECT_EQ(enrolThesisPreparation(c.db(), c.session, t), 1);
  EXPECT_EQ(c.text("select ocor_seq, ocor_tipsit, ocor_sit, ocor_ano, ocor_sem, cast(ocor_data as date) from ocorrenc "
                   "where ocor_rga = :r and ocor_seq = 3", {{"r", a}}),
            "3/MAT/ELD/2021/2/02/08/2021");
  EXPECT_EQ(c.mirror(a), "MAT/ELD/3");
  EXPECT_EQ(c.text("select log_tipo, log_tabela, log_obs, log_chave from log"),
            "I/Ocorrenc/Matriculou no trabalho!/" + a + " - 3");
  // The occurrence insert is queued with type 1, and the situation update with type 2 and the
  // values ELD, MAT and 3.
  EXPECT_EQ(c.text(kQueueSql), "1:ocorrenc:" + a + ";3:: | 2:academic:" + a +
                                   ":acd_ocor;acd_tipocor;acd_seqocor;:ELD;MAT;3;");
  EXPECT_EQ(enrolThesisPreparation(c.db(), c.session, t), 0);
}

// The sample's latest term: every regular student in course enrolled in it holds the term's
// enrolment occurrence, some of its disciplines are graded and the rest still open.
TEST(EnrolmentSample, LatestTermEnrolmentsHoldTheirOccurrenceAndSomeAreGraded) {
  testing_support::ClientOnScratch c;
  // buildSample runs with the password taken from this environment variable and a scale of 0.01.
  qputenv("ZEPO_SAMPLE_PASSWORD", "amostra1");
  admin::buildSample(c.db(), 0.01, {});
  const auto count = [&](const QString& sql) { return db::Query(c.db(), sql).scalar().toInt(); };
  // The latest offered term as year×10+semester; 2021/2 gives 20212, and the hist and ocorrenc
  // terms are compared the same way.
  const QString term = "(select first 1 lsto_ano * 10 + lsto_semestre from lista_oferta where lsto_ofertada = 'S' "
                       "order by lsto_ano desc, lsto_semestre desc)";
  // No regular student in situation ING or MAT may hold enrolments in that term without a MAT
  // occurrence for it.
  EXPECT_EQ(count("select count(*) from academic a where a.acd_especial = 'R' and a.acd_tipocor in ('ING', 'MAT') "
                  "and exists (select 1 from hist h where h.hst_rga = a.acd_rga and h.hst_ano * 10 + h.hst_sem = " + term +
                  ") and not exists (select 1 from ocorrenc o where o.ocor_rga = a.acd_rga and o.ocor_tipsit = 'MAT' "
                  "and o.ocor_ano * 10 + o.ocor_sem = " + term + ")"), 0);
  EXPECT_GT(count("select count(*) from hist where hst_tiposit in ('APR', 'REP') and hst_ano * 10 + hst_sem = " + term), 0);
  EXPECT_GT(count("select count(*) from hist where hst_tiposit = 'MAT' and hst_ano * 10 + hst_sem = " + term), 0);
  // Every APR or REP row's grade letter must be one of the course grade codes.
  EXPECT_EQ(count("select count(*) from hist where hst_tiposit in ('APR', 'REP') and hst_conceito not in "
                  "(select cc_cod from curso_conceito)"), 0);
}
