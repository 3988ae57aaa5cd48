// The adjustments of student records on a sample institution: the class-wide change of curriculum
// version and diploma date, and the two transfers between a special-student row and the same
// person's regular row, each with its refusals and change-log rows.
#include "students/adjustments/AdjustmentRules.h"
#include "ThesisTestSupport.h"
#include "support/Rows.h"

using testing_support::refusalOf;

using namespace thesis_support;
using namespace students::adjustments;

namespace {

struct Klass {
  QString curso;
  int ano = 0, sem = 0;
  QStringList rgas;
  int estAno = 0, estSem = 0;  // the version the students follow
};
// A class with at least three students on the class's curriculum version (or, `concluded`, one
// with concluded students), and its students on that version.
Klass someClass(SampleClient& c, bool concluded = false) {
  // Takes the first class, ordered by course, year and semester, with at least :n students on the
  // class's own curriculum version. In `concluded` mode the appended clause also requires one
  // student of the class with a conclusion date.
  db::Query q(c.db(), QString("select first 1 tur_curso, tur_ano, tur_sem, tur_estanocur, tur_estsemcur from turma_curso t "
                              "where (select count(*) from academic where acd_curso = tur_curso and acd_ano = tur_ano and "
                              "acd_sem = tur_sem and acd_anoconc = tur_estanocur and acd_semconc = tur_estsemcur) >= :n ") +
                          (concluded ? "and exists (select 1 from academic where acd_curso = tur_curso and acd_ano = tur_ano "
                                       "and acd_sem = tur_sem and acd_dtconc is not null) "
                                     : "") +
                          "order by tur_curso, tur_ano, tur_sem");
  // A concluded class needs only one student on its version, because the diploma test picks its
  // concluded students by a separate query.
  q.bind("n", concluded ? 1 : 3);
  auto r = q.first();
  // With no such class the default Klass comes back with an empty `curso`, which each test asserts
  // against before using it.
  if (!r) return {};
  // The aggregate follows the field order: curso, ano, sem, rgas (filled below), estAno, estSem.
  // The course code is trimmed so padding does not reach later comparisons and binds.
  Klass k{(*r)[0].trimmed(), (*r)[1].toInt(), (*r)[2].toInt(), {}, (*r)[3].toInt(), (*r)[4].toInt()};
  // Only students already on the class's version are listed, ordered by RGA, so rgas[0], rgas[1]
  // and rgas[2] are the same rows on every run.
  k.rgas = c.column("select acd_rga from academic where acd_curso = :c and acd_ano = :a and acd_sem = :s "
                    "and acd_anoconc = :ea and acd_semconc = :es order by acd_rga",
                    {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}, {"ea", k.estAno}, {"es", k.estSem}});
  return k;
}

// Builds the change as the screen holds it, with every number as text. `listCourse` equals
// `curso`, so the check that the typed course matches the students' course passes unless a case
// edits it.
ClassChange change(const Klass& k, ClassChangeKind kind, const QStringList& rgas) {
  ClassChange c;
  c.curso = k.curso;
  c.listCourse = k.curso;
  c.ano = QString::number(k.ano);
  c.sem = QString::number(k.sem);
  c.estAno = QString::number(k.estAno);
  c.estSem = QString::number(k.estSem);
  c.kind = kind;
  c.rgas = rgas;
  return c;
}

// The sample's person with a special row (with disciplines) and a later regular row of the same
// CPF; the regular row lacks the father, the mother (blank) and the birth date.
struct Person {
  // Both are trimmed RGAs; both stay empty when the sample has no such pair.
  QString special, regular;
};
// Finds the first special/regular pair sharing a CPF. It then blanks three columns on the regular
// row so the personal-data transfer has gaps: father and birth date become null, and mother
// becomes an empty string, so both null and blank count as a gap.
Person samePerson(SampleClient& c) {
  db::Query q(c.db(), "select first 1 e.acd_rga, r.acd_rga from academic e, academic r where e.acd_cpf = r.acd_cpf "
                      "and e.acd_especial = 'E' and r.acd_especial = 'R' order by e.acd_rga");
  const auto r = q.first();
  if (!r) return {};
  const Person p{(*r)[0].trimmed(), (*r)[1].trimmed()};
  db::Query(c.db(), "update academic set acd_pai = null, acd_mae = '', acd_dtnasc = null where acd_rga = :r")
      .bind("r", p.regular)
      .exec();
  return p;
}
}  // namespace

// Each case edits a valid change, usually in two fields, so only the earlier check may answer. For
// example, clearing both `curso` and `ano` must report the course. The third case shows that the
// course-mismatch check runs before the year check and reports on `estAno`. The unedited last case
// expects no refusal.
TEST(AdjustmentChecks, ClassChangeChecksInTheirOrder) {
  SampleClient c;
  const Klass k = someClass(c);
  ASSERT_FALSE(k.curso.isEmpty());
  const struct {
    std::function<void(ClassChange&)> edit;
    QString message, field;
  } cases[] = {
      {[](ClassChange& x) { x.curso.clear(); x.ano.clear(); }, "informe o curso!", "curso"},
      {[](ClassChange& x) { x.curso = "99999999"; }, "Curso não Cadastrado!", "curso"},
      {[](ClassChange& x) { x.listCourse = "00000000"; x.ano.clear(); }, "O curso informado está diferente do curso do aluno!",
       "estAno"},
      {[](ClassChange& x) { x.ano = "20"; x.sem.clear(); }, "informe o ano de ingresso do aluno!", "ano"},
      {[](ClassChange& x) { x.sem.clear(); x.estAno.clear(); }, "informe o semestre de ingresso do aluno!", "sem"},
      {[](ClassChange& x) { x.estAno.clear(); x.estSem.clear(); }, "informe o ano da estrutura do curso!", "estAno"},
      {[](ClassChange& x) { x.estSem.clear(); }, "informe o semestre da estrutura do curso!", "estSem"},
      {[](ClassChange& x) { x.kind = ClassChangeKind::DiplomaDate; }, "informe a data do diploma!", "data"},
      {[](ClassChange& x) { x.kind = ClassChangeKind::DiplomaDate; x.diplomaDate = "31/02/2024"; }, "Data inválida!", "data"},
      {[](ClassChange&) {}, "", ""},
  };
  // A fresh change per case keeps one case's edits out of the next.
  for (const auto& t : cases) {
    ClassChange x = change(k, ClassChangeKind::Structure, k.rgas);
    t.edit(x);
    const auto r = checkClassChange(c.db(), c.session, x);
    // With no refusal both the text and the column compare as empty strings.
    EXPECT_EQ(r ? r->text : QString(), t.message);
    EXPECT_EQ(r ? r->column : QString(), t.field);
  }
  // The question's wording depends on the kind of change and on whether all students (true) or
  // only the marked ones are affected.
  EXPECT_EQ(classChangeQuestion(ClassChangeKind::Structure, true), "Deseja alterar a estrutura do curso para todos os alunos?");
  EXPECT_EQ(classChangeQuestion(ClassChangeKind::DiplomaDate, false),
            "Deseja alterar a data do diploma para os alunos selecionados?");
}

TEST(AdjustmentClass, VersionChangeCountsOnlyStudentsThatMoveAndLogsWhatChanged) {
  SampleClient c;
  const Klass k = someClass(c);
  ASSERT_GE(k.rgas.size(), 3);
  // Already on the typed version: nobody changes.
  EXPECT_EQ(applyClassChange(c.db(), c.session, change(k, ClassChangeKind::Structure, k.rgas)), 0);
  EXPECT_EQ(classChangeResult(0), "Nenhum aluno foi alterado");
  // No marked row: nothing changes.
  ClassChange none = change(k, ClassChangeKind::Structure, {});
  // Flips the semester: 1 becomes "2" and any other value becomes "1". The change still moves no
  // one, because no RGA is marked.
  none.estSem = k.estSem == 1 ? "2" : "1";
  EXPECT_EQ(applyClassChange(c.db(), c.session, none), 0);

  // Only the semester changes for the two marked students.
  ClassChange two = change(k, ClassChangeKind::Structure, k.rgas.mid(0, 2));
  // With only rgas[0] and rgas[1] marked, rgas[2] stays as the unchanged control.
  two.estSem = k.estSem == 1 ? "2" : "1";
  int reports = 0;
  // The progress callback gets a text, a position and the total. The total is the number of marked
  // rows (2), and it is called at least once per student.
  EXPECT_EQ(applyClassChange(c.db(), c.session, two, [&](const QString&, int, int total) {
              ++reports;
              EXPECT_EQ(total, 2);
            }),
            2);
  EXPECT_GE(reports, 2);
  EXPECT_EQ(classChangeResult(2), "Operação finalizada com sucesso! 2 alunos foram alterados.");
  EXPECT_EQ(c.one("select acd_semconc from academic where acd_rga = :r", {{"r", k.rgas[0]}}), two.estSem);
  // The unmarked third student keeps the class's original semester.
  EXPECT_EQ(c.one("select acd_semconc from academic where acd_rga = :r", {{"r", k.rgas[2]}}), QString::number(k.estSem));
  // The log names only what changed. The prefix ends in a space and each part of
  // structureChangeText starts with one, hence the two spaces before "sem"; the unchanged year
  // part is left out.
  EXPECT_EQ(c.one("select first 1 log_obs from log where log_chave = :r and log_tabela = 'Academic' order by log_cod desc",
                  {{"r", k.rgas[0]}}),
            "Estrutura do Curso:  sem de " + QString::number(k.estSem) + " para " + two.estSem);
  // When both year and semester change, both parts appear, year first.
  EXPECT_EQ(structureChangeText(2019, 1, 2020, 2), " ano de 2019 para 2020 sem de 1 para 2");
}

TEST(AdjustmentClass, DiplomaDateBeforeTheConclusionIsRefusedWholeAndALaterOneIsStored) {
  SampleClient c;
  const Klass k = someClass(c, true);
  // These are the class's students with a conclusion date, on any version.
  const QStringList concluded = c.column("select acd_rga from academic where acd_curso = :c and acd_ano = :a and "
                                         "acd_sem = :s and acd_dtconc is not null order by acd_rga",
                                         {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}});
  ASSERT_FALSE(concluded.isEmpty());
  // The conclusion is read back as dd/MM/yyyy text and parsed, so an unexpected format fails the
  // validity assertion instead of comparing garbage.
  const QDate done = QDate::fromString(c.one("select cast(acd_dtconc as date) from academic where acd_rga = :r",
                                             {{"r", concluded[0]}}), "dd/MM/yyyy");
  ASSERT_TRUE(done.isValid());
  const QString name = c.one("select acd_nome from academic where acd_rga = :r", {{"r", concluded[0]}});
  // The date is one day before the first concluded student's conclusion, applied to the whole
  // class.
  ClassChange early = change(k, ClassChangeKind::DiplomaDate, k.rgas);
  early.diplomaDate = done.addDays(-1).toString("dd/MM/yyyy");
  // The log is counted first so the refusal can be shown to have written nothing.
  const int logs = c.count("select count(*) from log");
  // The refusal names the student and the conclusion date in dd/MM/yyyy.
  EXPECT_EQ(refusalOf([&] { applyClassChange(c.db(), c.session, early); }),
            ("A data do diploma não pode ser anterior à data de conclusão do(a) aluno(a) " + name + " (" +
             done.toString("dd/MM/yyyy") + ")!").toStdString());
  EXPECT_EQ(c.count("select count(*) from log"), logs);

  // Only one concluded student is marked, so the expected count is exactly 1.
  ClassChange later = change(k, ClassChangeKind::DiplomaDate, concluded.mid(0, 1));
  later.diplomaDate = QDate(2030, 3, 4).toString("dd/MM/yyyy");
  EXPECT_EQ(applyClassChange(c.db(), c.session, later), 1);
  // The stored diploma date is read back through a date cast, giving 04/03/2030 for 4 March 2030.
  EXPECT_EQ(c.one("select cast(acd_dtdiploma as date) from academic where acd_rga = :r", {{"r", concluded[0]}}), "04/03/2030");
  EXPECT_EQ(c.one("select first 1 log_obs from log where log_chave = :r order by log_cod desc", {{"r", concluded[0]}}),
            "Alterou Data do Diploma");
}

// Each case runs both transfers on the same pair and compares their refusals. The wordings differ
// only for a CPF mismatch.
TEST(AdjustmentTransfer, BothTransfersRefuseTheWrongPairs) {
  SampleClient c;
  const Person p = samePerson(c);
  ASSERT_FALSE(p.regular.isEmpty());
  // Another regular row whose CPF differs from the special row's and which is not the person's own
  // regular row.
  const QString stranger = c.one("select first 1 acd_rga from academic where acd_especial = 'R' and acd_cpf <> "
                                 "(select acd_cpf from academic where acd_rga = :a) and acd_rga <> :b order by acd_rga",
                                 {{"a", p.special}, {"b", p.regular}});
  const struct {
    QString from, to;
    std::function<void()> prepare;
    std::string personal, disciplines;
  } cases[] = {
      {p.regular, p.regular, {}, "Operação Inválida!!! O aluno de origem é o mesmo aluno de destino!",
       "Operação Inválida!!! O aluno de origem é o mesmo aluno de destino!"},
      {"2999199999999999", p.regular, {}, "RGA inexistente!", "RGA inexistente!"},
      {p.special, stranger, {}, "Operação Abortada!!! Acadêmico com CFP diferente!", "Operação Inválida!!! Não é o mesmo aluno!"},
      // The regular row as the source is not special.
      {p.regular, p.special, {}, "Operação Inválida!!! O aluno de destino não é regular!",
       "Operação Inválida!!! O aluno de destino não é regular!"},
      // A target whose mark is blank or missing is not regular either.
      {p.special, p.regular,
       [&] { db::Query(c.db(), "update academic set acd_especial = ' ' where acd_rga = :r").bind("r", p.regular).exec(); },
       "Operação Inválida!!! O aluno de destino não é regular!", "Operação Inválida!!! O aluno de destino não é regular!"},
      {p.special, p.regular,
       [&] { db::Query(c.db(), "update academic set acd_especial = null where acd_rga = :r").bind("r", p.regular).exec(); },
       "Operação Inválida!!! O aluno de destino não é regular!", "Operação Inválida!!! O aluno de destino não é regular!"},
      {p.special, p.regular,
       [&] {
         // This restores the 'R' mark that the two previous cases blanked and nulled, so the only
         // remaining reason to refuse is the null CPF.
         db::Query(c.db(), "update academic set acd_cpf = null, acd_especial = 'R' where acd_rga = :r").bind("r", p.regular).exec();
       },
       "Operação Abortada!!! Acadêmico sem CPF!", "Operação Abortada!!! Acadêmico sem CPF!"},
  };
  // The cases run in order on one database. A prepare step is never undone, so each case sees the
  // edits of those before it.
  for (const auto& t : cases) {
    // An empty std::function tests false, so only cases with a prepare step change the rows.
    if (t.prepare) t.prepare();
    EXPECT_EQ(refusalOf([&] { transferPersonalData(c.db(), c.session, t.from, t.to); }), t.personal) << t.from.toStdString();
    EXPECT_EQ(refusalOf([&] { transferSpecialDisciplines(c.db(), c.session, t.from, t.to); }), t.disciplines)
        << t.from.toStdString();
  }
}

// A level-3 user whose centre matches no sample course sees both rows as nonexistent, not as
// forbidden.
TEST(AdjustmentTransfer, OutOfScopeStudentsDoNotExistForTheUser) {
  SampleClient c;
  const Person p = samePerson(c);
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = "00";  // no course of the sample
  EXPECT_EQ(refusalOf([&] { transferPersonalData(c.db(), c.session, p.special, p.regular); }), "RGA inexistente!");
  EXPECT_EQ(refusalOf([&] { transferSpecialDisciplines(c.db(), c.session, p.special, p.regular); }), "RGA inexistente!");
}

TEST(AdjustmentTransfer, PersonalDataFillsOnlyTheGapsAndIsLogged) {
  SampleClient c;
  const Person p = samePerson(c);
  // Name and CEP are captured before the transfer, to show that filled columns of the target are
  // kept.
  const QString nome = c.one("select acd_nome from academic where acd_rga = :r", {{"r", p.regular}});
  const QString cep = c.one("select acd_cep from academic where acd_rga = :r", {{"r", p.regular}});
  // This returns the number of columns filled. It is at least the three that samePerson blanked,
  // and more if the regular row had other gaps.
  const int filled = transferPersonalData(c.db(), c.session, p.special, p.regular);
  EXPECT_GE(filled, 3);
  // The mother was an empty string, not null, and is copied all the same.
  for (const char* col : {"acd_pai", "acd_mae"})
    EXPECT_EQ(c.one(QString("select %1 from academic where acd_rga = :r").arg(col), {{"r", p.regular}}),
              c.one(QString("select %1 from academic where acd_rga = :r").arg(col), {{"r", p.special}}))
        << col;
  // A date goes over as a date, never through its display text.
  EXPECT_EQ(c.one("select acd_dtnasc from academic where acd_rga = :r", {{"r", p.regular}}),
            c.one("select acd_dtnasc from academic where acd_rga = :r", {{"r", p.special}}));
  // A filled column of the target is never overwritten.
  EXPECT_EQ(c.one("select acd_cep from academic where acd_rga = :r", {{"r", p.regular}}), cep);
  EXPECT_EQ(c.one("select acd_nome from academic where acd_rga = :r", {{"r", p.regular}}), nome);
  // The latest log row for the regular RGA.
  const QString log = c.one("select first 1 log_obs from log where log_chave = :r order by log_cod desc", {{"r", p.regular}});
  // The log lists the copied columns after the source RGA, father and mother first.
  EXPECT_TRUE(log.startsWith("Dados pessoais copiados do RGA " + p.special + ": acd_pai, acd_mae")) << log.toStdString();
  // Nothing left to fill: nothing written.
  EXPECT_EQ(transferPersonalData(c.db(), c.session, p.special, p.regular), 0);
}

TEST(AdjustmentTransfer, SpecialDisciplinesGoOverAsCreditOnceEvenWhenFailed) {
  SampleClient c;
  const Person p = samePerson(c);
  // One of the special student's disciplines was failed.
  db::Query(c.db(), "update hist set hst_tiposit = 'REP', hst_conceito = 'D' where hst_rga = :r and hst_disc = "
                    "(select min(hst_disc) from hist where hst_rga = :r)")
      .bind("r", p.special)
      .exec();
  // The source count includes the failed row, which is still carried.
  const int source = c.count("select count(*) from hist where hst_rga = :r", {{"r", p.special}});
  const int before = c.count("select count(*) from hist where hst_rga = :r", {{"r", p.regular}});
  // The call returns how many rows it copied, here every source row.
  EXPECT_EQ(transferSpecialDisciplines(c.db(), c.session, p.special, p.regular), source);
  EXPECT_EQ(c.count("select count(*) from hist where hst_rga = :r", {{"r", p.regular}}), before + source);
  // Every copied row is credit ('APC') with hst_internet 'N'. Each matches a source row on
  // discipline, year, semester, concept and grade; "is not distinct from" lets a null grade match
  // a null.
  EXPECT_EQ(c.count("select count(*) from hist h where hst_rga = :r and hst_tiposit = 'APC' and hst_internet = 'N' and "
                    "exists (select 1 from hist s where s.hst_rga = :s and s.hst_disc = h.hst_disc and s.hst_ano = h.hst_ano "
                    "and s.hst_sem = h.hst_sem and s.hst_conceito is not distinct from h.hst_conceito "
                    "and s.hst_nota is not distinct from h.hst_nota)",
                    {{"r", p.regular}, {"s", p.special}}),
            source);
  // The source rows stay; the log names each discipline carried.
  EXPECT_EQ(c.count("select count(*) from hist where hst_rga = :r", {{"r", p.special}}), source);
  // There is one 'Hist' log row per discipline, keyed by a text starting with the regular RGA.
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Hist' and log_chave starting with :r", {{"r", p.regular}}),
            source);
  // Twice: no second copy.
  EXPECT_EQ(transferSpecialDisciplines(c.db(), c.session, p.special, p.regular), 0);
  // The second call adds nothing, so the count stays at before plus source.
  EXPECT_EQ(c.count("select count(*) from hist where hst_rga = :r", {{"r", p.regular}}), before + source);
}
