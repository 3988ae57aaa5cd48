// Works, their students and boards on a sample institution: the save checks in their order, work
// codes per intake class, the new work's rows, the board and its copy, the change of supervisor
// and the protection of students who already have their diploma.
#include "students/theses/ThesisRules.h"
#include "ThesisTestSupport.h"
#include "db/Error.h"
#include "support/Rows.h"

using testing_support::refusalOf;

using namespace thesis_support;
using namespace students::theses;

namespace {
students::Values workValues(const Intake& k, const QString& orientador) {
  // The area is left empty here; newWork fills it from an existing work.
  return {{"TRAB_CURSO", k.curso},      {"TRAB_ANOCUR", k.ano},        {"TRAB_SEMCUR", k.sem},
          {"TRAB_TIPO", QString("D")},  {"TRAB_DTDEFESA", QDate(2024, 6, 10)},
          {"TRAB_AREA", QString()},     {"TRAB_ORIENTADOR", orientador}, {"TRAB_DESC", QString("Um estudo")}};
}

// A new work of the class with its first student, as the screen's save writes it.
WorkKey newWork(SampleClient& c, const Intake& k, const QString& orientador, const QString& rga) {
  students::Values v = workValues(k, orientador);
  // An area that some stored work already uses, so the reference check accepts it.
  v.insert("TRAB_AREA", c.one("select first 1 trab_area from trabalho where trab_area is not null"));
  // The work, its student row and the rows insertWork adds are committed together by the commit
  // below.
  data::WriteBracket w(c.db(), c.session);
  insertWork(w, v, rga, "A");
  w.commit();
  // The key is read from v after insertWork has run on it.
  return keyOf(v);
}

QStringList boardCpfs(SampleClient& c, const WorkKey& k) {
  QStringList out;
  // Each member as "seq:cpf", in the order board returns them, e.g. "1:" followed by the
  // supervisor's CPF.
  for (const Member& m : board(c.db(), k)) out << QString::number(m.seq) + ":" + m.cpf;
  return out;
}

QString lastLog(SampleClient& c, const QString& table) {
  // Newest log row of the table: highest year first, then highest code.
  return c.one("select first 1 log_obs from log where log_tabela = :t order by log_ano desc, log_cod desc", {{"t", table}});
}

}  // namespace

TEST(ThesisChecks, WorkChecksStopAtTheFirstMissingValueInOrder) {
  // Every value the checks ask for; each case clears some of them.
  students::Values full = {{"TRAB_TIPO", QString("D")}, {"TRAB_DTDEFESA", QDate(2024, 1, 2)},
                           {"TRAB_AREA", QString("101010100")}, {"TRAB_ORIENTADOR", QString("12345678901")},
                           {"TRAB_DESC", QString("Título")}};
  const struct {
    QStringList cleared;
    bool inserting;
    QString rga;
    QString message;
  } cases[] = {
      {{"TRAB_TIPO", "TRAB_DESC"}, false, {}, "O tipo não foi informado!"},
      {{"TRAB_DTDEFESA", "TRAB_AREA"}, false, {}, "A data da defesa não foi informada!"},
      {{"TRAB_AREA", "TRAB_ORIENTADOR"}, false, {}, "A area não foi informada!"},
      {{"TRAB_ORIENTADOR", "TRAB_DESC"}, false, {}, "O orientador não foi informado!"},
      {{"TRAB_DESC"}, true, {}, "Descrição do trabalho deve ser informada!"},
      {{}, true, {}, "Informe o(s) aluno(s) participantes do trabalho!"},
      {{}, true, "2019106200001001", {}},
      {{}, false, {}, {}},
  };
  for (const auto& c : cases) {
    students::Values v = full;
    // A default db::Value stands for a cleared field.
    for (const QString& col : c.cleared) v.insert(col, db::Value());
    const auto r = checkWork(v, c.inserting, c.rga);
    EXPECT_EQ(r ? r->text : QString(), c.message) << c.cleared.join(",").toStdString();
  }
  // A student row needs its work, its RGA and its grade, in that order.
  EXPECT_EQ(checkStudentRow(false, {}, {}), "O trabalho do aluno deve ser informado!");
  // Arguments are whether the work is set, the RGA and the grade; a blank grade counts as missing.
  EXPECT_EQ(checkStudentRow(true, {}, {}), "O rga do aluno deve ser informado!");
  EXPECT_EQ(checkStudentRow(true, "2019106200001001", " "), "O conceito do aluno deve ser informado!");
  EXPECT_EQ(checkStudentRow(true, "2019106200001001", "A"), "");
  // The drop-down's two blanks are a work not graded yet (registered before its defence): accepted;
  // its first entry (nothing chosen) is not.
  EXPECT_EQ(gradeOptions().at(1), kNotGraded);
  // The entry of two blanks equals kNotGraded and is accepted; entry 0 is refused like a blank
  // grade.
  EXPECT_EQ(checkStudentRow(true, "2019106200001001", gradeOptions().at(1)), "");
  EXPECT_EQ(checkStudentRow(true, "2019106200001001", gradeOptions().at(0)), "O conceito do aluno deve ser informado!");
  // A stored grade is shown as its entry; an empty one as the two blanks.
  const struct {
    QString stored;
    int index;
  } shown[] = {{"", 1}, {"  ", 1}, {"A", 2}, {"Aprovado", 6}, {"APD", 8}};
  for (const auto& t : shown) EXPECT_EQ(gradeIndex(t.stored), t.index) << t.stored.toStdString();
}

// Another workstation changed the grade or the abstract after the clerk read it: nothing the
// clerk typed is written, and the refusal is the data set's "being changed" condition.
TEST(ThesisStore, GradeAndAbstractAreWrittenOnlyOverWhatTheClerkRead) {
  SampleClient c;
  const Intake k = masterIntake(c, 1);
  const QStringList p = professors(c, 1);
  const WorkKey w = newWork(c, k, p[0], k.free[0]);
  const QString rga = k.free[0];
  // Runs the step and returns the condition of the db::Error it throws, or -1 when it throws
  // nothing.
  auto conditionOf = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const db::Error& e) {
      return int(e.condition());
    }
    return -1;
  };
  auto grade = [&] { return c.one("select tra_conceito from trab_aluno where tra_rga = :r", {{"r", rga}}); };
  auto abstract = [&] {
    return c.one("select trab_resumo from trabalho where trab_curso = :c and trab_anocur = :a and trab_semcur = :s "
                 "and trab_codtrab = :t",
                 {{"c", w.curso}, {"a", w.ano}, {"s", w.sem}, {"t", w.cod}});
  };
  // Baseline for counting the log rows the accepted writes add.
  const int logs = c.count("select count(*) from log");

  // The clerk read "A"; meanwhile another workstation wrote "B".
  db::Query(c.db(), "update trab_aluno set tra_conceito = 'B' where tra_rga = :r").bind("r", rga).exec();
  // The clerk's read value A no longer matches the stored B, so the write is refused and B stays.
  EXPECT_EQ(conditionOf([&] { changeGrade(c.db(), c.session, w, rga, "C", {}, QString("A")); }),
            int(db::Condition::Changed));
  EXPECT_EQ(grade(), "B");
  // Over what is stored the change goes through.
  changeGrade(c.db(), c.session, w, rga, "C", {}, QString("B"));
  EXPECT_EQ(grade(), "C");

  // The abstract: read empty, another workstation wrote one meanwhile.
  db::Query(c.db(), "update trabalho set trab_resumo = 'Resumo da outra estação' where trab_curso = :c and "
                    "trab_anocur = :a and trab_semcur = :s and trab_codtrab = :t")
      .bind("c", w.curso).bind("a", w.ano).bind("s", w.sem).bind("t", w.cod).exec();
  // Read empty but stored text exists, so the save is refused and the stored text stays.
  EXPECT_EQ(conditionOf([&] { saveAbstract(c.db(), c.session, w, QString(), "Meu resumo"); }), int(db::Condition::Changed));
  EXPECT_EQ(abstract(), "Resumo da outra estação");
  // Only the grade change from B to C was logged; the refused writes added no log row.
  EXPECT_EQ(c.count("select count(*) from log"), logs + 1);  // the one change that went through
  saveAbstract(c.db(), c.session, w, "Resumo da outra estação", "Meu resumo");
  EXPECT_EQ(abstract(), "Meu resumo");
  EXPECT_EQ(c.count("select count(*) from log"), logs + 2);
  // A removed work is said so.
  EXPECT_EQ(conditionOf([&] {
              // A key whose code is 50 above the new work's names no stored work, and the save
              // reports it as removed.
              saveAbstract(c.db(), c.session, WorkKey{w.curso, w.ano, w.sem, w.cod + 50}, QString(), "x");
            }),
            int(db::Condition::Removed));
}

TEST(ThesisChecks, ChangeTextNamesWhatChanged) {
  students::Values a = {{"TRAB_TIPO", QString("D")}, {"TRAB_AREA", QString("1")}, {"TRAB_DESC", QString("x")},
                        {"TRAB_DTDEFESA", QDate(2024, 1, 2)}};
  students::Values b = a;
  // Equal values give empty text.
  EXPECT_EQ(workChangeText(a, b), "");
  b.insert("TRAB_TIPO", QString("T"));
  b.insert("TRAB_DESC", QString("y"));
  b.insert("TRAB_DTDEFESA", QDate(2024, 2, 3));
  // Type, description and defence date changed; the description is named without its values, and
  // the dates are shown day first.
  EXPECT_EQ(workChangeText(a, b),
            "Tipo de D para T.  Alterou descrição do trabalho Data de Defesa de 02/01/2024 para 03/02/2024. ");
}

TEST(ThesisStore, CodesPerIntakeClassAndTheNewWorksRows) {
  SampleClient c;
  const Intake k = masterIntake(c, 3);
  ASSERT_FALSE(k.curso.isEmpty());
  const QStringList p = professors(c, 3);
  // Read before any insert, so the two new works must take this code and the next.
  const int first = nextWorkCode(c.db(), k.curso, k.ano, k.sem);
  const WorkKey a = newWork(c, k, p[0], k.free[0]);
  const WorkKey b = newWork(c, k, p[1], k.free[1]);
  EXPECT_EQ(a.cod, first);
  EXPECT_EQ(b.cod, first + 1);
  // Another class of the same course counts on its own.
  const int other = c.count("select count(*) from trabalho where trab_curso = :c and trab_anocur = 1990", {{"c", k.curso}});
  EXPECT_EQ(other, 0);
  // A class of 1990 has no works, so its numbering starts at 1.
  EXPECT_EQ(nextWorkCode(c.db(), k.curso, 1990, 1), 1);

  // A new work: the student row and exactly one board member, the supervisor, as member 1.
  EXPECT_EQ(boardCpfs(c, a), QStringList{"1:" + p[0]});
  ASSERT_EQ(workStudents(c.db(), a).size(), 1u);
  EXPECT_EQ(workStudents(c.db(), a).front().rga, k.free[0]);
  // One log row for the work, keyed by its key text, and one for the board row, keyed by the key
  // text, " - " and the CPF.
  EXPECT_EQ(c.count("select count(*) from log where log_chave = :k and log_tabela in ('Trabalho')", {{"k", a.text()}}), 1);
  EXPECT_EQ(c.count("select count(*) from log where log_chave = :k and log_tabela = 'Banca'", {{"k", a.text() + " - " + p[0]}}),
            1);

  // The navigator's list: the class's works by code, the new ones last.
  const std::vector<WorkKey> works = classWorks(c.db(), k.curso, k.ano, k.sem);
  ASSERT_GE(works.size(), 2u);
  EXPECT_EQ(keyTexts(works[works.size() - 2]), keyTexts(a));
  EXPECT_EQ(keyTexts(works.back()), keyTexts(b));
  for (const WorkKey& w : works) EXPECT_EQ(QStringList({w.curso.trimmed(), QString::number(w.ano), QString::number(w.sem)}),
                                           QStringList({k.curso, QString::number(k.ano), QString::number(k.sem)}));
  // A class without works gives an empty list.
  EXPECT_TRUE(classWorks(c.db(), k.curso, 1990, 1).empty());
}

// The research area and the supervisor name rows that exist; other columns are not looked up.
TEST(ThesisChecks, AreaAndSupervisorMustNameARow) {
  SampleClient c;
  const QString area = c.one("select first 1 area_cod from area");
  const QString cpf = c.one("select first 1 doc_cpf from docente");
  ASSERT_FALSE(area.isEmpty());
  ASSERT_FALSE(cpf.isEmpty());
  const struct {
    const char* column;
    QString value;
    const char* refusal;
  } cases[] = {
      {"TRAB_AREA", area, ""},
      {"TRAB_AREA", "XXXXXXXXX", "Area de Pesquisa Inexistente!"},
      {"TRAB_AREA", "", "Area de Pesquisa Inexistente!"},
      {"TRAB_ORIENTADOR", cpf, ""},
      {"TRAB_ORIENTADOR", "XXXXXXXXXXX", "Orientador Inexistente!"},
      {"TRAB_ORIENTADOR", "", "Orientador Inexistente!"},
      {"TRAB_LOCAL", "XXXXXXXXXXX", ""},
  };
  for (const auto& k : cases) {
    const auto r = workReferenceRefusal(c.db(), k.column, k.value);
    EXPECT_EQ(r ? r->text : QString(), QString(k.refusal)) << k.column << " " << k.value.toStdString();
    if (r) {
      // The refusal names the column that was checked.
      EXPECT_EQ(r->column, QString(k.column));
    }
  }
}

TEST(ThesisStore, StudentsOfAnotherCourseOrClassSpecialsAndUnknownsAreRefused) {
  SampleClient c;
  const Intake k = masterIntake(c, 1);
  ASSERT_FALSE(k.curso.isEmpty());
  // One RGA for each refusal; any of them may be empty when the sample has no such student.
  const QString special = c.one("select first 1 acd_rga from academic where acd_especial = 'E' order by acd_rga");
  const QString otherCourse = c.one("select first 1 acd_rga from academic where acd_curso <> :c and acd_especial = 'R' "
                                    "and acd_ano = :a and acd_sem = :s order by acd_rga",
                                    {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}});
  const QString otherYear = c.one("select first 1 acd_rga from academic where acd_curso = :c and acd_especial = 'R' "
                                  "and acd_ano <> :a and acd_sem = :s order by acd_rga",
                                  {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}});
  const QString withWork = c.one("select first 1 tra_rga from trab_aluno, academic where tra_rga = acd_rga "
                                 "and acd_curso = :c and acd_ano = :a and acd_sem = :s",
                                 {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}});
  const QString courseName = c.one("select cur_nome from curso where cur_cod = :c", {{"c", k.curso}});
  const struct {
    QString rga;
    QString first;
  } cases[] = {
      {"2999199999999999", "RGA inexistente!"},
      {special, "Aluno especial não pode ter trabalho!"},
      {otherCourse, "Aluno não pertence ao curso :" + courseName},
      {otherYear, "Aluno não ingressou no ano :" + QString::number(k.ano)},
      {withWork, "Aluno já tem trabalho nesse curso!"},
      {k.free[0], ""},
  };
  for (const auto& t : cases) {
    if (t.rga.isEmpty()) continue;  // the sample has no such student at this scale
    // Only the first refusal is compared, which fixes the order of the checks: unknown RGA first,
    // then special student, other course, other intake year, existing work; a free student gives
    // none.
    const QStringList r = studentRefusals(c.db(), t.rga, k.curso, k.ano, k.sem);
    EXPECT_EQ(r.value(0), t.first) << t.rga.toStdString();
  }
}

TEST(ThesisStore, BoardMembersFollowTheLastAndDuplicatesAreRefused) {
  SampleClient c;
  const Intake k = masterIntake(c, 2);
  const QStringList p = professors(c, 4);
  const WorkKey w = newWork(c, k, p[0], k.free[0]);
  addMember(c.db(), c.session, w, p[1]);
  addMember(c.db(), c.session, w, p[2]);
  // New members take the next number after the last, after the supervisor's 1.
  EXPECT_EQ(boardCpfs(c, w), (QStringList{"1:" + p[0], "2:" + p[1], "3:" + p[2]}));
  EXPECT_EQ(refusalOf([&] { addMember(c.db(), c.session, w, p[1]); }), kAlreadyOnBoard.toStdString());
  EXPECT_EQ(refusalOf([&] { addMember(c.db(), c.session, w, ""); }), "O CPF do professor deve ser informado!");
  EXPECT_EQ(refusalOf([&] { addMember(c.db(), c.session, w, "00000000000"); }), "Docente não cadastrado!");
  removeMember(c.db(), c.session, w, p[1]);
  // Removing member 2 leaves a gap that is not closed.
  EXPECT_EQ(boardCpfs(c, w), (QStringList{"1:" + p[0], "3:" + p[2]}));
  addMember(c.db(), c.session, w, p[3]);
  // The next member follows the last number, 3, so it gets 4 and the gap stays.
  EXPECT_EQ(boardCpfs(c, w).last(), "4:" + p[3]);

  // The last student stays; a second one may go.
  EXPECT_EQ(refusalOf([&] { removeStudent(c.db(), c.session, w, k.free[0]); }), "Trabalho não pode ficar sem aluno!");
  addStudent(c.db(), c.session, w, k.free[1], "B");
  removeStudent(c.db(), c.session, w, k.free[0]);
  ASSERT_EQ(workStudents(c.db(), w).size(), 1u);
  EXPECT_EQ(workStudents(c.db(), w).front().rga, k.free[1]);
}

TEST(ThesisStore, CopyingThePreviousBoardSkipsMembersAlreadyThere) {
  SampleClient c;
  const Intake k = masterIntake(c, 2);
  const QStringList p = professors(c, 4);
  // The course's earliest board: nothing before it.
  const QString firstYear = c.one("select min(bnc_anocur) from banca where bnc_curso = :c", {{"c", k.curso}});
  if (!firstYear.isEmpty()) {
    // Code 0 with the course's earliest board year and semester: no board comes before it.
    const WorkKey earliest{k.curso, firstYear.toInt(),
                           c.one("select min(bnc_semcur) from banca where bnc_curso = :c and bnc_anocur = :a",
                                 {{"c", k.curso}, {"a", firstYear.toInt()}}).toInt(), 0};
    EXPECT_FALSE(previousBoard(c.db(), earliest).has_value());
  }
  const WorkKey a = newWork(c, k, p[0], k.free[0]);
  addMember(c.db(), c.session, a, p[1]);
  addMember(c.db(), c.session, a, p[2]);
  // The second work's supervisor already sat on the first board as member 2.
  const WorkKey b = newWork(c, k, p[1], k.free[1]);
  const auto prev = previousBoard(c.db(), b);
  ASSERT_TRUE(prev.has_value());
  EXPECT_EQ(prev->cod, a.cod);
  // Two are copied, p[0] and p[2], numbered after b's supervisor; p[1] is skipped as already
  // there.
  EXPECT_EQ(copyPreviousBoard(c.db(), c.session, b), 2);
  EXPECT_EQ(boardCpfs(c, b), (QStringList{"1:" + p[1], "2:" + p[0], "3:" + p[2]}));
  // Copying again adds nobody and refuses nothing.
  EXPECT_EQ(copyPreviousBoard(c.db(), c.session, b), 0);
  EXPECT_EQ(boardCpfs(c, b).size(), 3);

  // A course with no board at all.
  const WorkKey none{"99999999", 2020, 1, 1};
  EXPECT_EQ(refusalOf([&] { copyPreviousBoard(c.db(), c.session, none); }), "Não há banca anterior!");
}

TEST(ThesisStore, SupervisorChangeReplacesHisRowAndKeepsTheOthers) {
  SampleClient c;
  const Intake k = masterIntake(c, 2);
  const QStringList p = professors(c, 5);
  const WorkKey w = newWork(c, k, p[0], k.free[0]);
  addMember(c.db(), c.session, w, p[1]);
  addMember(c.db(), c.session, w, p[2]);
  // Same supervisor and unknown professor are refused before anything is written.
  EXPECT_EQ(refusalOf([&] { changeSupervisor(c.db(), c.session, w, p[0]); }),
            "Não houve alteração, pois o novo orientador é o mesmo!");
  EXPECT_EQ(refusalOf([&] { changeSupervisor(c.db(), c.session, w, "00000000000"); }), "Docente Inexistente!");
  changeSupervisor(c.db(), c.session, w, p[3]);
  // The new supervisor takes row 1 and the other members keep their numbers.
  EXPECT_EQ(boardCpfs(c, w), (QStringList{"1:" + p[3], "2:" + p[1], "3:" + p[2]}));
  EXPECT_EQ(c.one("select trab_orientador from trabalho where trab_curso = :c and trab_anocur = :a and trab_semcur = :s "
                  "and trab_codtrab = :t",
                  {{"c", w.curso}, {"a", w.ano}, {"s", w.sem}, {"t", w.cod}}),
            p[3]);
  EXPECT_EQ(lastLog(c, "Trabalho"), "Alterou Orientador de: " + p[0] + " p/: " + p[3]);
  EXPECT_EQ(lastLog(c, "Banca"), "Alterou Orientador");

  // A member becoming supervisor swaps places with the old supervisor: nobody lost, nobody twice.
  changeSupervisor(c.db(), c.session, w, p[2]);
  // p[2], member 3, becomes supervisor: p[2] moves to 1 and the old supervisor p[3] takes number
  // 3.
  EXPECT_EQ(boardCpfs(c, w), (QStringList{"1:" + p[2], "2:" + p[1], "3:" + p[3]}));

  // A board without its supervisor gets the new one as member 1.
  removeMember(c.db(), c.session, w, p[2]);
  // The board has no member 1 after removing p[2], so the new supervisor is added as member 1 and
  // the log says so.
  changeSupervisor(c.db(), c.session, w, p[4]);
  EXPECT_EQ(boardCpfs(c, w), (QStringList{"1:" + p[4], "2:" + p[1], "3:" + p[3]}));
  EXPECT_EQ(lastLog(c, "Banca"), "Incluiu Orientador");
}

TEST(ThesisStore, ConcludedStudentsFreezeTheWorkUnlessTheCourseIsExempt) {
  SampleClient c;
  db::Query q(c.db(), "select first 1 tra_curso, tra_anocur, tra_semcur, tra_codtrab, tra_rga, acd_nome from trab_aluno, "
                      "academic where tra_rga = acd_rga and acd_tipocor = 'EXC' and acd_ocor = 'EDI' order by tra_rga");
  const auto r = q.first();
  ASSERT_TRUE(r.has_value());
  const WorkKey w{(*r)[0].trimmed(), (*r)[1].toInt(), (*r)[2].toInt(), (*r)[3].toInt()};
  const QString rga = (*r)[4].trimmed(), name = (*r)[5].trimmed();
  const QString member = board(c.db(), w).back().cpf;
  const struct {
    std::function<void()> step;
    QString prefix;
  } cases[] = {
      {[&] { changeGrade(c.db(), c.session, w, rga, "B", {}); }, kFrozenGrade},
      {[&] { removeStudent(c.db(), c.session, w, rga); }, kFrozenStudent},
      {[&] { removeMember(c.db(), c.session, w, member); }, kFrozenMember},
      {[&] { copyPreviousBoard(c.db(), c.session, w); }, kFrozenBoard},
      {[&] { refuseWhenConcluded(c.db(), w, kFrozenWork); }, kFrozenWork},
  };
  // Each refusal is its prefix followed by the student's name and "!".
  for (const auto& t : cases) EXPECT_EQ(refusalOf(t.step), (t.prefix + name + "!").toStdString());
  const int before = int(board(c.db(), w).size());
  EXPECT_EQ(int(board(c.db(), w).size()), before);

  // The exempt course changes the grade, logged with the old and new grades; the rest stays frozen.
  const QString old = workStudents(c.db(), w).front().conceito;
  // The course is passed in the exempt list, so the grade change goes through for it.
  changeGrade(c.db(), c.session, w, rga, "C", {"00000000", w.curso});
  EXPECT_EQ(c.one("select tra_conceito from trab_aluno where tra_rga = :r", {{"r", rga}}), "C");
  EXPECT_EQ(lastLog(c, "Trab_Aluno"), "Conceito de " + old + " para C.");  // the log keeps the text; read back trimmed
  // The exemption covers only the grade change; removing the student is still refused.
  EXPECT_EQ(refusalOf([&] { removeStudent(c.db(), c.session, w, rga); }), (kFrozenStudent + name + "!").toStdString());
}

TEST(ThesisStore, RemovingAWorkTakesItsStudentsAndBoard) {
  SampleClient c;
  const Intake k = masterIntake(c, 1);
  const QStringList p = professors(c, 2);
  const WorkKey w = newWork(c, k, p[0], k.free[0]);
  addMember(c.db(), c.session, w, p[1]);
  {
    data::WriteBracket b(c.db(), c.session);
    // The student and board rows go first, then the work row itself, all committed together.
    removeWorkRows(b, w);
    b.exec("delete from trabalho where trab_curso = :c and trab_anocur = :a and trab_semcur = :s and trab_codtrab = :t",
           {{"c", w.curso}, {"a", w.ano}, {"s", w.sem}, {"t", w.cod}});
    b.commit();
  }
  EXPECT_TRUE(board(c.db(), w).empty());
  EXPECT_TRUE(workStudents(c.db(), w).empty());
  // One log row of type E for the work, keyed by its key text.
  EXPECT_EQ(c.count("select count(*) from log where log_chave = :k and log_tipo = 'E' and log_tabela = 'Trabalho'",
                    {{"k", w.text()}}),
            1);
}

TEST(ThesisSettings, CoursesWithAnOpenGradeComeFromTheSettingsFileAndAreNoneByDefault) {
  TempDir dir;
  const QString cfg = dir.path("zepo.ini");
  const QByteArray saved = qgetenv("ZEPO_CONFIG");
  // The settings are read from the file this variable names; its old value is restored at the end.
  qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
  const struct {
    QString written;  // the line as a clerk writes it (empty: no line)
    QStringList read;
  } cases[] = {
      {{}, {}},
      {"52100007", {"52100007"}},
      {"52100007, 06200001 ,", {"52100007", "06200001"}},
  };
  for (const auto& t : cases) {
    // Removed on every case, so the first case runs with no file at all.
    QFile::remove(cfg);
    if (!t.written.isEmpty()) {
      QFile f(cfg);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(("[Trabalhos]\nConceitoLivre=" + t.written + "\n").toUtf8());
    }
    // Values are split at commas and trimmed, and empty pieces are dropped: "52100007, 06200001 ,"
    // gives two codes.
    EXPECT_EQ(data::SiteConfig::load().gradeGuardExemptCourses(), t.read) << t.written.toStdString();
  }
  qputenv("ZEPO_CONFIG", saved);
}
