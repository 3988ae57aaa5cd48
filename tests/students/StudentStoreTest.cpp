// Students on a sample institution: RGA numbers of real classes, the session scope on the browse
// and on a typed RGA, the occurrence screen's rules and mirror, removal guards, the history browse.
#include "support/ClerkSteps.h"
#include "app/Screens.h"
#include "app/admin/Sample.h"
#include "data/Rga.h"
#include "data/ops/Occurrences.h"
#include "db/Query.h"
#include "students/OccurrenceScreen.h"
#include "students/StudentScreen.h"
#include "students/StudentStore.h"
#include "support/SampleInstitution.h"
#include "ui/Browse.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace students;

namespace {
// The sample institution, opened as the student screens of a regular student are.
struct StudentClient : testing_support::SampleClient {
  // Every screen in these tests opens through this: it fixes the first argument of
  // SampleClient::ctx at "R" and passes any args on, so values such as "rga", "nome" or "especial"
  // reach the screen.
  ui::OpenContext ctx(const QVariantMap& args = {}) { return testing_support::SampleClient::ctx("R", args); }
};

// Runs a query that yields a single value and returns it trimmed, so results compare against plain
// strings; :rga is bound only when rga is non-empty, so a query with no placeholder can use the
// default.
QString one(db::Database& db, const QString& sql, const QString& rga = {}) {
  db::Query q(db, sql);
  if (!rga.isEmpty()) q.bind("rga", rga);
  return q.scalar().trimmed();
}

using Answers = AnswerEveryMessage;

// If tipo is not an item, findText gives -1 and the combo is left with no selection. activated is
// emitted by hand because setCurrentIndex alone does not emit it, and whatever the screen connects
// to a clerk's pick must also run.
void chooseType(ui::MaintenanceScreen& s, const QString& tipo) {
  auto* c = static_cast<QComboBox*>(s.fieldWidget("OCOR_TIPSIT"));
  c->setCurrentIndex(c->findText(tipo));
  emit c->activated(c->currentIndex());
}
// The screen is activated first so focus and key events reach the line edit inside the OCOR_SIT
// field. The code is then typed key by key and Return is pressed, as a clerk would. If activation
// fails, ASSERT_NO_FATAL_FAILURE returns from the helper before any typing.
void typeSit(ui::MaintenanceScreen& s, const QString& sit) {
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  auto* e = s.fieldWidget("OCOR_SIT")->findChild<QLineEdit*>();
  e->setFocus();
  e->clear();
  QTest::keyClicks(e, sit);
  QTest::keyClick(e, Qt::Key_Return);
}
// Reads the copy of the latest occurrence kept on the academic row as "type/situation/sequence",
// for example "MAT/CRD/7". The occurrence test compares it after each save and each removal.
QString mirror(db::Database& db, const QString& rga) {
  return one(db, "select acd_tipocor || '/' || acd_ocor || '/' || acd_seqocor from academic where acd_rga = :rga", rga);
}
}  // namespace

// The year, semester and course are taken from the class, not from the number of students it has.
// A class with no student starts at 001, the next number follows the highest sequence in use, and
// a class that has used 999 is refused with kRgaFull.
TEST(StudentStore, RgaPerClassAndTheThousandthRefused) {
  StudentClient c;
  db::Database& db = c.db();
  // Only the course code is needed here: the lowest course with an intake class gives a code that
  // exists in the sample.
  db::Query q(db, "select first 1 tur_curso, tur_ano from turma_curso order by tur_curso, tur_ano");
  const db::Row k = *q.first();
  const QString curso = k[0].trimmed();
  const int ano = k[1].toInt();
  // A class with no student yet starts at 001, per semester.
  for (int sem : {1, 2}) {
    // "update or insert" makes the 1990 class exist for each semester whether or not the sample
    // already has it, so nextRga has a class to number.
    db::Query(db, "update or insert into turma_curso (tur_curso, tur_ano, tur_sem) values (:c, 1990, :s)")
        .bind("c", curso).bind("s", sem).exec();
    // For semester 2 the expected RGA is "19902", then the course code, then "001": year,
    // semester, course and a three-digit sequence.
    EXPECT_EQ(nextRga(db, 1990, sem, curso), "1990" + QString::number(sem) + curso + "001");
  }
  // This statement is prepared once and reused. The first execution stores sequence 041; the
  // second only rebinds rga, so cent, niv and c keep their earlier values.
  db::Query ins(db, "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma) "
                    "values (:rga, :cent, :niv, :c, 1990, 1)");
  // The centre is the first two characters of the course code and the level is the third, matching
  // how these course codes are laid out in this test.
  ins.bind("rga", "19901" + curso + "041").bind("cent", curso.left(2)).bind("niv", curso.mid(2, 1)).bind("c", curso).exec();
  // There is only one student in the class, yet the next number is 042, not 002: numbering follows
  // the highest sequence in use, not a count of students.
  EXPECT_EQ(nextRga(db, 1990, 1, curso), "19901" + curso + "042");
  EXPECT_EQ(nextRga(db, 1990, 2, curso), "19902" + curso + "001");  // the other semester is its own class
  // With 999 in use the next number would be 1000, which does not fit the three-digit sequence.
  ins.bind("rga", "19901" + curso + "999").exec();
  // nextRga must throw. Returning normally counts as a failure, and the thrown message must equal
  // kRgaFull exactly.
  try {
    nextRga(db, 1990, 1, curso);
    ADD_FAILURE() << "a 1000th student was numbered";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(QString::fromStdString(e.what()), kRgaFull);
  }
  (void)ano;
}

// The same student is checked three ways for each session: studentInScope by RGA, courseInScope by
// course, and the TFrmConAcd browse filtered on that RGA. All three must agree with the expected
// result.
TEST(StudentStore, ScopeOnTheBrowseAndOnATypedRga) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  // The first student, joined with its course, gives the centre, department and course level the
  // cases are built from.
  db::Query q(db, "select first 1 acd_rga, cur_cod, cur_cent, cur_depto, cur_nivel from academic, curso "
                  "where cur_cod = acd_curso order by acd_rga");
  const db::Row s = *q.first();
  const QString rga = s[0].trimmed(), curso = s[1].trimmed(), cent = s[2].trimmed(), depto = s[3].trimmed(),
                niv = s[4].trimmed();
  // A centre, a department and a course that differ from the student's, for the cases that must
  // not see it.
  const QString otherCent = one(db, "select first 1 cent_cod from centro where cent_cod <> '" + cent + "'");
  const QString otherDepto = one(db, "select first 1 dep_cod from depto where dep_cod <> '" + depto + "'");
  const QString otherCurso = one(db, "select first 1 cur_cod from curso where cur_cod <> '" + curso + "'");
  // level, nivCurso, centre, dept and list go into the session's nivelUsuario, nivCursoUsuario,
  // centroUsuario, deptoUsuario and cursosUsuario. sees is the expected result of all three
  // checks.
  struct Case {
    int level;
    const char* nivCurso;
    QString centre, dept;
    QStringList list;
    bool sees;
  } cases[] = {
      {0, "0", {}, {}, {}, true},
      {2, "0", {}, {}, {}, true},
      {2, niv == "2" ? "3" : "2", {}, {}, {}, false},  // another course level
      {3, "0", cent, {}, {}, true},
      {3, "0", otherCent, {}, {}, false},
      {4, "0", cent, depto, {}, true},
      {4, "0", cent, otherDepto, {}, false},
      {3, "0", otherCent, {}, {curso}, true},       // the course list decides alone
      {4, "0", cent, depto, {otherCurso}, false},
  };
  // Every session field is written in each case, so nothing from an earlier case carries over.
  for (const Case& k : cases) {
    c.session.nivelUsuario = k.level;
    c.session.nivCursoUsuario = k.nivCurso;
    c.session.centroUsuario = k.centre;
    c.session.deptoUsuario = k.dept;
    c.session.cursosUsuario = k.list;
    // A label that names the failing case in the test output.
    const std::string what = "level " + std::to_string(k.level) + " " + k.centre.toStdString() + " " +
                             k.dept.toStdString() + " " + k.list.join(",").toStdString();
    EXPECT_EQ(studentInScope(db, c.session, rga), k.sees) << what;
    EXPECT_EQ(courseInScope(db, c.session, curso), k.sees) << what;
    // A fresh context and browse are built after the session fields are set, so each query is
    // filtered by this case's session.
    ui::OpenContext ctx = c.ctx();
    ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConAcd"), ctx);
    // At level 3 the RGA is typed in the dotted form that data::dottedRga produces; elsewhere it
    // is typed bare. The filter must find the same student either way.
    b.filterEdit("RGA")->setText(k.level == 3 ? data::dottedRga(rga) : rga);  // typed as shown, or bare
    // none collects the texts of the messages the screens show; the out-of-scope case checks its
    // last one.
    Answers none;
    b.runQuery();
    EXPECT_EQ(b.model()->loadedRows(), k.sees ? 1 : 0) << what;
    // The student screen refuses to load a student out of scope for a change or a removal.
    if (!k.sees) {
      StudentScreen screen(c.ctx());
      ASSERT_TRUE(screen.load({rga}));
      screen.button("&Editar")->click();
      EXPECT_EQ(screen.state(), StudentScreen::State::Browse) << what;
      EXPECT_EQ(none.last(), "Aluno não Cadastrado!") << what;
    }
  }
}

// An occurrence save or removal must keep the mirror on the academic row in step. The credit rule
// blocks completion while enrolments are open, a "Não" answer leaves everything as it was, and
// only the latest occurrence other than the admission may be removed.
TEST(StudentStore, OccurrencesOnlyTheLastChangesAndTheMirrorFollows) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  // A student still in the course, with an open enrolment.
  const QString rga = one(db, "select first 1 acd_rga from academic where acd_tipocor <> 'EXC' and exists "
                              "(select 1 from hist where hst_rga = acd_rga) order by acd_rga");
  ASSERT_FALSE(rga.isEmpty());
  const QString original = mirror(db, rga);
  // seq(n) names the n-th occurrence added after the current last one; if the last is 3, seq(1) is
  // "4" and seq(2) is "5".
  const int last = one(db, "select acd_seqocor from academic where acd_rga = :rga", rga).toInt();
  auto seq = [&](int n) { return QString::number(last + n); };
  // Every enrolment of the student is set to MAT, so all of them are open for the credit check and
  // all of them are touched by the EXC/DES save.
  db::Query(db, "update hist set hst_tiposit = 'MAT' where hst_rga = :rga").bind("rga", rga).exec();
  const int enrolments = one(db, "select count(*) from hist where hst_rga = :rga", rga).toInt();
  Answers answers;
  // The screen is opened for this student by the "rga" and "nome" arguments.
  OccurrenceScreen s(c.ctx({{"rga", rga}, {"nome", "ALUNO"}}));

  // Presses "&Novo", picks the type, types the situation and returns what gravar reports, with
  // messages collected in answers.
  auto add = [&](const QString& tipo, const QString& sit) {
    s.button("&Novo")->click();
    chooseType(s, tipo);
    typeSit(s, sit);
    return s.gravar();
  };
  // On failure the output shows every message the screen gave, joined by "|".
  ASSERT_TRUE(add("MAT", "CRD")) << answers.texts.join("|").toStdString();
  EXPECT_EQ(mirror(db, rga), "MAT/CRD/" + seq(1));
  // Completion needs every credit: this student has open enrolments.
  EXPECT_FALSE(add("EXC", "EXD"));
  EXPECT_EQ(answers.last(), "O aluno não cursou todos os créditos obrigatórios!");
  // The unsaved occurrence is dropped, so the next "&Novo" starts clean.
  s.cancelar();
  // Leaving after "Não" keeps everything.
  answers.no = true;
  EXPECT_FALSE(add("EXC", "DES"));
  s.cancelar();
  EXPECT_EQ(one(db, "select count(*) from hist where hst_rga = :rga", rga).toInt(), enrolments);
  answers.no = false;
  // Answered yes, EXC/DES is saved as seq(2). No enrolment of the student remains MAT, and the log
  // holds as many hist rows keyed by this RGA as there were enrolments.
  ASSERT_TRUE(add("EXC", "DES"));
  EXPECT_EQ(mirror(db, rga), "EXC/DES/" + seq(2));
  EXPECT_EQ(one(db, "select count(*) from hist where hst_rga = :rga and hst_tiposit = 'MAT'", rga), "0");
  EXPECT_EQ(one(db, "select count(*) from log where log_tabela = 'hist' and log_chave starting with :rga", rga).toInt(),
            enrolments);

  // Only the last may change, never the admission.
  const struct {
    QString seq;
    const char* message;
  } refused[] = {{"1", "Operação Inválida!\rEsta Ocorrência não pode ser excluída."},
                 {seq(1), "Operação Inválida !\rSomente é permitido excluir a Última Ocorrência."}};
  for (const auto& r : refused) {
    ASSERT_TRUE(s.load({rga, r.seq}));
    EXPECT_FALSE(s.excluir());
    EXPECT_EQ(answers.last(), QString::fromUtf8(r.message).replace('\r', '\n'));
  }
  // Removing seq(2) brings the mirror back to MAT/CRD/seq(1). Removing that one then restores the
  // mirror read before the test, so the mirror always follows the remaining latest occurrence.
  ASSERT_TRUE(s.load({rga, seq(2)}));
  EXPECT_TRUE(s.excluir());
  EXPECT_EQ(mirror(db, rga), "MAT/CRD/" + seq(1));
  ASSERT_TRUE(s.load({rga, seq(1)}));
  EXPECT_TRUE(s.excluir());
  EXPECT_EQ(mirror(db, rga), original);
}

// A student with enrolments cannot be removed, while one who has only the admission occurrence
// can, and both its occurrence rows and its academic row go.
TEST(StudentStore, RemovalRefusedWhileSomethingHoldsTheStudent) {
  StudentClient c;
  db::Database& db = c.db();
  // Any student with enrolment rows; removalRefusal must name those enrolments in its text.
  const QString held = one(db, "select first 1 acd_rga from academic where exists (select 1 from hist where hst_rga = acd_rga)");
  EXPECT_TRUE(removalRefusal(db, held).contains("matrículas em disciplinas")) << removalRefusal(db, held).toStdString();
  // A student admitted and nothing more: the admission occurrence only.
  const QString curso = one(db, "select acd_curso from academic where acd_rga = :rga", held);
  // RGA 001 of the 1990 first-semester class of that student's course.
  const QString freeRga = "19901" + curso + "001";
  db::Query(db, "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma, acd_nome) "
                "values (:rga, :cent, :niv, :c, 1990, 1, 'ALUNO SEM VINCULOS')")
      .bind("rga", freeRga).bind("cent", curso.left(2)).bind("niv", curso.mid(2, 1)).bind("c", curso).exec();
  // The admission occurrence, sequence 1, is the only thing tied to the new student.
  db::Query(db, "insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit) values (:rga, 1, 'ING', 'ISE')")
      .bind("rga", freeRga).exec();
  ASSERT_FALSE(freeRga.isEmpty());
  // An empty refusal means nothing holds the student.
  EXPECT_EQ(removalRefusal(db, freeRga), QString());
  Answers answers;
  StudentScreen s(c.ctx());
  ASSERT_TRUE(s.load({held}));
  // The screen reports the same refusal for the held student and does not remove it.
  EXPECT_FALSE(s.excluir());
  EXPECT_TRUE(answers.last().startsWith("O aluno não pode ser excluído"));
  ASSERT_TRUE(s.load({freeRga}));
  // On failure the output lists every message shown.
  EXPECT_TRUE(s.excluir()) << answers.texts.join("|").toStdString();
  EXPECT_EQ(one(db, "select count(*) from ocorrenc where ocor_rga = :rga", freeRga), "0");
  EXPECT_EQ(one(db, "select count(*) from academic where acd_rga = :rga", freeRga), "0");
}

// A change too long for one log text is split over several log rows and several queue rows, and no
// text is cut.
TEST(StudentStore, LongChangeWritesEveryLogAndQueueRow) {
  StudentClient c;
  db::Database& db = c.db();
  // A student of a course whose changes go to the campus queue (centre "54" and above).
  db::Query(db, "insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO 54')").exec();
  db::Query(db, "insert into depto (dep_cent, dep_cod, dep_nome) values ('54', '5401', 'DEPTO 5401')").exec();
  db::Query(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                "select first 1 '54200001', 'CURSO 54', '54', '5401', '2', cur_garea, cur_area from curso").exec();
  // The RGA is year 2020, semester 1, course 54200001, sequence 001.
  const QString rga = "2020154200001001";
  db::Query(db, "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma, acd_nome) "
                "values (:rga, '54', '2', '54200001', 2020, 1, 'ALUNO DO CAMPUS')")
      .bind("rga", rga).exec();
  const Values before = loadStudent(db, rga);
  Values after = before;
  // The lengths 120, 120, 60 and 80 make the change text long enough that studentChange must split
  // it; the assertion below requires at least two texts.
  after["ACD_NOME"] = QString(120, 'N');
  after["ACD_OBSHIST"] = QString(120, 'O');
  after["ACD_PAI"] = QString(60, 'P');
  after["ACD_MIES"] = QString(80, 'M');
  // studentChange only computes the log texts and queue entries for the difference; the writing is
  // done by logStudent.
  const StudentChange change = studentChange(before, after);
  ASSERT_GE(change.texts.size(), 2);
  // Counts taken before writing, so only the rows this change adds are measured.
  const int logs = one(db, "select count(*) from log").toInt(), queued = one(db, "select count(*) from atualiza").toInt();
  {
    // The bracket is committed before it goes out of scope, so the counts read afterwards include
    // its rows.
    data::WriteBracket w(db, c.session);
    logStudent(w, 'A', before, after);
    w.commit();
  }
  // One log row for each text and one atualiza row for each queue entry.
  EXPECT_EQ(one(db, "select count(*) from log").toInt() - logs, change.texts.size());
  ASSERT_GE(change.queues.size(), 2u);
  EXPECT_EQ(one(db, "select count(*) from atualiza").toInt() - queued, int(change.queues.size()));
  // Nothing was cut: the rows hold the whole text, in order.
  QStringList stored;
  // The student's Academic log rows are read in log_ano, log_cod order. The last texts.size() of
  // them, joined, must equal the texts joined, which shows each row kept its whole text in order.
  db::Query q(db, "select log_obs from log where log_chave = :rga and log_tabela = 'Academic' order by log_ano, log_cod");
  q.bind("rga", rga);
  for (const db::Row& r : q) stored << r[0].text();
  EXPECT_EQ(stored.mid(stored.size() - change.texts.size()).join(""), change.texts.join(""));
}

// Removing a term's enrolment occurrence reaches the campus of every replicated course (centre
// "54" and above), not of one centre only; the other centres' removals stay in the office.
TEST(StudentStore, TermOccurrenceRemovalIsQueuedForEveryReplicatedCourse) {
  // Only centre "53" must not queue; "54" to "57" each must queue exactly one row.
  StudentClient c;
  db::Database& db = c.db();
  const struct {
    const char* centre;
    bool queued;
  } cases[] = {{"53", false}, {"54", true}, {"55", true}, {"56", true}, {"57", true}};
  for (const auto& k : cases) {
    // For centre "55" the course is "55200001" and the RGA "2020155200001001". Each centre gets
    // its own course and student, so the cases do not interfere.
    const QString centre = k.centre, curso = centre + "200001", rga = "20201" + curso + "001";
    db::Query(db, "update or insert into centro (cent_cod, cent_nome) values (:c, 'CENTRO ' || :c)").bind("c", centre).exec();
    db::Query(db, "update or insert into depto (dep_cent, dep_cod, dep_nome) values (:c, :d, 'DEPTO')")
        .bind("c", centre).bind("d", centre + "01").exec();
    db::Query(db, "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
                  "select first 1 :cod, 'CURSO ' || :cod, :c, :d, '2', cur_garea, cur_area from curso")
        .bind("cod", curso).bind("c", centre).bind("d", centre + "01").exec();
    db::Query(db, "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma, acd_nome) "
                  "values (:rga, :c, '2', :curso, 2020, 1, 'ALUNO DO CENTRO')")
        .bind("rga", rga).bind("c", centre).bind("curso", curso).exec();
    // An ING/ISE admission at sequence 1 and a MAT/CRD enrolment occurrence at sequence 2, both in
    // 2021 term 1.
    for (const auto& [seq, tipo, sit] : {std::tuple{1, "ING", "ISE"}, std::tuple{2, "MAT", "CRD"}})
      db::Query(db, "insert into ocorrenc (ocor_rga, ocor_seq, ocor_tipsit, ocor_sit, ocor_ano, ocor_sem) "
                    "values (:rga, :q, :t, :s, 2021, 1)")
          .bind("rga", rga).bind("q", seq).bind("t", tipo).bind("s", sit).exec();
    const int queued = one(db, "select count(*) from atualiza").toInt();
    // Removing the 2021 term-1 enrolment occurrence reports one removal and deletes sequence 2, in
    // every centre.
    EXPECT_EQ(data::ops::RemoveOcorrenciaMatricula(db, c.session, curso, rga, 1, 2021), 1) << k.centre;
    EXPECT_EQ(one(db, "select count(*) from ocorrenc where ocor_rga = :rga and ocor_seq = 2", rga), "0") << k.centre;
    // The queue grows by one row for replicated centres and by none for the others.
    EXPECT_EQ(one(db, "select count(*) from atualiza").toInt() - queued, k.queued ? 1 : 0) << k.centre;
    if (!k.queued) continue;
    // The newest queue row, by ano then seq descending, is the one just written; its columns are
    // compared with the values this removal is expected to produce, and its key must start with
    // the RGA and sequence 2.
    const db::Row q = *db::Query(db, "select first 1 tipo, allcent, centro, tabela, valorchave from atualiza "
                                     "order by ano desc, seq desc").first();
    EXPECT_EQ(q[0].trimmed(), "3") << k.centre;
    EXPECT_EQ(q[1].toInt(), 2) << k.centre;
    EXPECT_EQ(q[2].trimmed(), centre);
    EXPECT_EQ(q[3].trimmed(), "ocorrenc") << k.centre;
    EXPECT_TRUE(q[4].trimmed().startsWith(rga + ";2")) << q[4].trimmed().toStdString();
  }
}

// For every student, the mirror on the academic row must match its occurrence with the highest
// sequence. The query counts students with no such matching occurrence, which also counts a
// student with no occurrence at all, and expects zero.
TEST(StudentStore, SampleOccurrencesAgreeWithTheMirror) {
  StudentClient c;
  EXPECT_EQ(one(c.db(), "select count(*) from academic a where not exists (select 1 from ocorrenc o where "
                        "o.ocor_rga = a.acd_rga and o.ocor_seq = a.acd_seqocor and o.ocor_tipsit = a.acd_tipocor "
                        "and o.ocor_sit = a.acd_ocor and not exists (select 1 from ocorrenc n where "
                        "n.ocor_rga = o.ocor_rga and n.ocor_seq > o.ocor_seq))"),
            "0");
}

// Each history filter used alone must narrow the rows to some but not all enrolments. Typed quotes
// and percent signs are matched as text, and a level-3 session sees only its centre's enrolments.
TEST(HistoryBrowse, EachFilterAloneAndTypedQuotesChangeOnlyTheResult) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  // The first three students' enrolments are flagged "S", so the WEB filter has rows to find.
  db::Query(db, "update hist set hst_internet = 'S' where hst_rga in (select first 3 acd_rga from academic order by acd_rga)").exec();
  // One flagged enrolment, with its student, discipline and course level, gives the value typed
  // into or chosen in each filter.
  const db::Row h = *db::Query(db, "select first 1 hist.*, acd_nome, acd_anoturma, acd_semturma, acd_tipocor, "
                                   "acd_turma, disc_nome, cur_nivel from hist, academic, disciplina, curso "
                                   "where hst_rga = acd_rga and hst_disc = disc_cod and hst_curso = cur_cod "
                                   "and hst_internet = 'S'").first();
  const int total = one(db, "select count(*) from hist").toInt();
  ui::OpenContext ctx = c.ctx();
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConMat"), ctx);
  // With no filter the built SQL carries a plan by student name; any filter set below must drop
  // that plan.
  EXPECT_TRUE(b.builtSql().contains("plan join (academic order ix_academic_nome"));
  Answers answers;
  // Where column or expected is empty, only the row count is checked for that case.
  struct Case {
    const char* key;
    QString value;  // typed, or the option chosen
    const char* column;
    QString expected;  // what every row holds in that column
  } cases[] = {
      {"ANO", h["ACD_ANOTURMA"].text(), "", {}},
      {"CURSO", h["HST_CURSO"].trimmed(), "HST_CURSO", h["HST_CURSO"].trimmed()},
      {"RGA", h["HST_RGA"].trimmed(), "HST_RGA", h["HST_RGA"].trimmed()},
      {"NOME1", h["ACD_NOME"].trimmed().section(' ', 0, 0), "", {}},
      {"SITALUNO", h["ACD_TIPOCOR"].trimmed(), "ACD_TIPOCOR", h["ACD_TIPOCOR"].trimmed()},
      {"TIPOSIT", h["HST_TIPOSIT"].trimmed(), "HST_TIPOSIT", h["HST_TIPOSIT"].trimmed()},
      {"DISC", h["DISC_NOME"].trimmed().left(10).toUpper(), "", {}},
      {"HANO", h["HST_ANO"].text(), "HST_ANO", h["HST_ANO"].text()},
      {"WEB", "S", "HST_INTERNET", "S"},
      {"WEB", "N", "HST_INTERNET", "N"},
      {"NIVEL", h["CUR_NIVEL"].trimmed(), "NIVC_NOME", {}},
  };
  for (const Case& k : cases) {
    // All filters are cleared before each case, so only the case's own filter is active.
    for (const char* key : {"ANO", "CURSO", "RGA", "NOME1", "DISC", "HANO"}) b.filterEdit(key)->clear();
    for (const char* key : {"SITALUNO", "TIPOSIT", "WEB", "NIVEL"}) b.filterCombo(key)->setCurrentIndex(0);
    // A combo item is chosen if its text equals the value or starts with the value and a space, as
    // in "MAT - ...". Any other filter is typed into its edit box.
    if (QComboBox* combo = b.filterCombo(k.key)) {
      for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == k.value || combo->itemText(i).startsWith(k.value + " ")) combo->setCurrentIndex(i);
    } else {
      b.filterEdit(k.key)->setText(k.value);
    }
    ASSERT_EQ(b.filterValue(k.key), k.value) << k.key;
    EXPECT_FALSE(b.builtSql().contains(" plan ")) << k.key;
    b.runQuery();
    while (b.model()->canFetchMore({})) b.model()->fetchMore({});
    const int rows = b.model()->loadedRows();
    EXPECT_GT(rows, 0) << k.key;
    EXPECT_LT(rows, total) << k.key;
    // The per-row check runs only for cases that name both a column and its expected value.
    if (QString(k.column).isEmpty() || k.expected.isEmpty()) continue;
    for (int i = 0; i < rows; ++i)
      ASSERT_EQ(b.model()->rowAt(i)[k.column].trimmed(), k.expected) << k.key << " row " << i;
  }
  // A quote or a percent sign is a character of the name, never SQL.
  for (const char* typed : {"O'", "%", "' OR '1'='1"}) {
    for (const char* key : {"ANO", "CURSO", "RGA", "DISC", "HANO"}) b.filterEdit(key)->clear();
    for (const char* key : {"SITALUNO", "TIPOSIT", "WEB", "NIVEL"}) b.filterCombo(key)->setCurrentIndex(0);
    b.filterEdit("NOME1")->setText(typed);
    // Cleared so last() reflects only this query's message.
    answers.texts.clear();
    b.runQuery();
    EXPECT_EQ(b.model()->loadedRows(), 0) << typed;
    EXPECT_EQ(answers.last(), "Nenhum Aluno foi Selecionado!") << typed;
  }
  EXPECT_EQ(one(db, "select count(*) from hist").toInt(), total);

  // A centre's secretariat sees the enrolments of its centre's courses only, whatever the filters.
  const QString centre = one(db, "select first 1 cur_cent from curso where cur_cod = '" + h["HST_CURSO"].trimmed() + "'");
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = centre;
  ui::OpenContext secretariat = c.ctx();
  ui::BrowseScreen s(*ui::findBrowseSpec("TFrmConMat"), secretariat);
  s.runQuery();
  while (s.model()->canFetchMore({})) s.model()->fetchMore({});
  const int inCentre = one(db, "select count(*) from hist, curso where cur_cod = hst_curso and cur_cent = '" + centre + "'").toInt();
  EXPECT_EQ(s.model()->loadedRows(), inCentre);
  EXPECT_LT(inCentre, total);
}

// The year and semester typed decide the RGA's class and sequence, a year with no class is
// refused, the class gives the curriculum version, and the next new student continues the class
// shown.
TEST(StudentScreenRga, TypedClassDecidesTheRgaAndANewStudentInheritsIt) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  // A course that has an area entry and a class with a curriculum version set; k[1] and k[2] are
  // that version's year and semester.
  const db::Row k = *db::Query(db, "select first 1 tur_curso, tur_estanocur, tur_estsemcur from turma_curso "
                                   "where exists (select 1 from curso_areac where cra_curso = tur_curso) "
                                   "and tur_estanocur is not null order by tur_curso").first();
  const QString curso = k[0].trimmed();
  const QString area = one(db, "select first 1 cra_areac from curso_areac where cra_curso = '" + curso + "'");
  // The 1990 classes for both semesters copy that version and get an areacest row, which the
  // screen needs to accept them as classes.
  for (int sem : {1, 2}) {
    db::Query(db, "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_estanocur, tur_estsemcur) "
                  "values (:c, 1990, :s, :ea, :es)")
        .bind("c", curso).bind("s", sem).bind("ea", k[1]).bind("es", k[2]).exec();
    db::Query(db, "insert into areacest (ace_curso, ace_ano, ace_sem, ace_areac) values (:c, 1990, :s, :a)")
        .bind("c", curso).bind("s", sem).bind("a", area).exec();
  }
  Answers answers;
  StudentScreen s(c.ctx());
  // Shown because typing into the fields needs an active window.
  s.show();
  // Finds the line edit inside the field, or the field itself if it is a line edit. Select-all and
  // delete empty it, then the text is typed and Return pressed to trigger the field's handling.
  auto type = [&](const char* column, const QString& text) {
    QApplication::setActiveWindow(&s);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    auto* e = s.fieldWidget(column)->findChild<QLineEdit*>();
    if (!e) e = qobject_cast<QLineEdit*>(s.fieldWidget(column));
    e->setFocus();
    e->selectAll();
    e->del();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
  };
  // The RGA shown with dots removed, so it compares with the bare form.
  auto rga = [&] { return s.fieldText("ACD_RGA").remove('.').trimmed(); };
  s.button("&Novo")->click();
  // Typing the course alone already gives an RGA that contains the course code.
  type("ACD_CURSO", curso);
  EXPECT_TRUE(rga().contains(curso)) << rga().toStdString();

  struct Case {
    const char* ano;
    const char* sem;
    QString expected;  // empty: refused and cleared
  } cases[] = {
      {"1990", "1", "19901" + curso + "001"},
      {"1990", "2", "19902" + curso + "001"},  // another semester is another class
      {"1900", "2", ""},
      {"1990", "2", "19902" + curso + "001"},
  };
  for (const Case& t : cases) {
    answers.texts.clear();
    type("ACD_ANOTURMA", t.ano);
    type("ACD_SEMTURMA", t.sem);
    EXPECT_EQ(rga(), t.expected) << t.ano << "/" << t.sem;
    if (t.expected.isEmpty()) {
      EXPECT_EQ(answers.last(), "Turma de Ingresso não cadastrada!");
      EXPECT_EQ(s.fieldText("ACD_ANOTURMA"), "");
    }
  }
  type("ACD_NOME", "ALUNO DA TURMA ANTIGA");
  for (auto* b : s.fieldWidget("ACD_SEXO")->findChildren<QRadioButton*>())
    if (b->text() == "Masculino") b->click();
  // The other fields gravar needs. Dates are typed as digits, ddMMyyyy.
  type("ACD_CPF", "52998224725");
  type("ACD_DTNASC", "02031970");
  type("ACD_DTINGRESSO", "01031990");
  ASSERT_TRUE(s.gravar()) << answers.texts.join("|").toStdString();
  // The saved student's completion year and semester must equal the class's curriculum version.
  EXPECT_EQ(one(db, "select acd_anoconc || '/' || acd_semconc from academic where acd_rga = :rga", "19902" + curso + "001"),
            k[1].text() + "/" + k[2].text());  // the class decides the curriculum version
  // The next new student joins the class shown and gets the next number at once.
  s.button("&Novo")->click();
  // After a save, "&Novo" keeps the course and class, so the next number, 002, is shown at once.
  EXPECT_EQ(rga(), "19902" + curso + "002");
  EXPECT_EQ(s.fieldText("ACD_CURSO"), curso);
  s.cancelar();
  // A class that used the sequence 999 takes no one else.
  db::Query(db, "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma) "
                "values (:rga, :cent, :niv, :c, 1990, 2)")
      .bind("rga", "19902" + curso + "999").bind("cent", curso.left(2)).bind("niv", curso.mid(2, 1)).bind("c", curso).exec();
  answers.texts.clear();
  s.button("&Novo")->click();
  EXPECT_EQ(s.state(), StudentScreen::State::Browse);
  EXPECT_EQ(answers.last(), kRgaFull);
}

// A student marked 'S' in acd_especial counts as special: the browse opened with especial "E"
// finds it, and with "R" does not.
TEST(StudentBrowse, ModeFilterAnswersForTheLegacySpecialMark) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  const QString rga = one(db, "select first 1 acd_rga from academic order by acd_rga");
  db::Query(db, "update academic set acd_especial = 'S' where acd_rga = :rga").bind("rga", rga).exec();
  EXPECT_TRUE(isSpecial("S"));
  Answers answers;
  for (const auto& [mode, rows] : {std::pair{"E", 1}, std::pair{"R", 0}}) {
    ui::OpenContext ctx = c.ctx({{"especial", mode}});
    ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConAcd"), ctx);
    b.filterEdit("RGA")->setText(rga);
    b.runQuery();
    EXPECT_EQ(b.model()->loadedRows(), rows) << mode;
  }
}

// The clerk picks the order with the "Ordenado por" radio; rows already shown follow at once.
TEST(StudentBrowse, OrderRadioReordersTheRows) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  // A course with students of more than one intake class.
  const QString curso = one(db, "select first 1 acd_curso from academic group by acd_curso "
                                "having count(distinct acd_anoturma * 10 + acd_semturma) > 1 and count(*) > 3");
  ASSERT_FALSE(curso.isEmpty());
  Answers answers;
  ui::OpenContext ctx = c.ctx();
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConAcd"), ctx);
  // All three order radios exist, and "Nome" is checked before any query.
  for (const char* caption : {"Nome", "Rga", "Turma de ingresso"}) ASSERT_TRUE(b.orderButton(caption)) << caption;
  EXPECT_TRUE(b.orderButton("Nome")->isChecked());
  b.filterEdit("CURSO")->setText(curso);
  // The query runs by clicking "&Consultar", as a clerk would.
  for (auto* button : b.findChildren<QPushButton*>())
    if (button->text() == "&Consultar") button->click();
  const int n = b.model()->loadedRows();
  ASSERT_GT(n, 3);
  auto column = [&](const char* name) {
    QStringList out;
    for (int i = 0; i < b.model()->loadedRows(); ++i) out << b.model()->rowAt(i)[name].trimmed();
    return out;
  };
  // Clicking a radio reorders the rows already loaded; the row count must stay n.
  b.orderButton("Rga")->click();
  ASSERT_EQ(b.model()->loadedRows(), n);
  const QStringList rgas = column("ACD_RGA"), namesByRga = column("ACD_NOME");
  QStringList sortedRgas = rgas;
  std::sort(sortedRgas.begin(), sortedRgas.end());
  EXPECT_EQ(rgas, sortedRgas);

  // Rows must be sorted by the year*10+semester class key. The first and last must differ, which
  // the chosen course guarantees.
  b.orderButton("Turma de ingresso")->click();
  ASSERT_EQ(b.model()->loadedRows(), n);
  std::vector<int> classes;
  for (int i = 0; i < n; ++i)
    classes.push_back(b.model()->rowAt(i)["ACD_ANOTURMA"].toInt() * 10 + b.model()->rowAt(i)["ACD_SEMTURMA"].toInt());
  EXPECT_TRUE(std::is_sorted(classes.begin(), classes.end()));
  EXPECT_NE(classes.front(), classes.back());

  // Back to the name: the rows follow the name (ties in any order).
  b.orderButton("Nome")->click();
  ASSERT_EQ(b.model()->loadedRows(), n);
  QStringList shownNames = column("ACD_NOME");
  QStringList expectedNames;
  {
    db::Query q(db, "select acd_nome from academic where acd_curso = :c order by acd_nome");
    q.bind("c", curso);
    for (const db::Row& r : q) expectedNames << r[0].trimmed();
  }
  EXPECT_EQ(shownNames, expectedNames);
  EXPECT_NE(shownNames, namesByRga);  // the order really changed
}

// The occurrence-code list offers only the situations of the chosen occurrence type.
TEST(StudentBrowse, OccurrenceCodesFollowTheChosenType) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  Answers answers;
  ui::OpenContext ctx = c.ctx();
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConAcd"), ctx);
  // TOCOR holds the occurrence type and OCOR the code list that depends on it.
  QComboBox* tipo = b.filterCombo("TOCOR");
  QComboBox* ocor = b.filterCombo("OCOR");
  ASSERT_TRUE(tipo && ocor);
  EXPECT_EQ(ocor->count(), 1);  // no type chosen: only the empty entry
  // For each type, OCOR must offer the empty entry followed by "sigla - nome" from tiposit, in
  // sigla order, and at least one real code.
  for (const char* type : {"MAT", "EXC", "AFA", "ING"}) {
    tipo->setCurrentIndex(tipo->findText(type));
    QStringList expected{""};
    db::Query q(db, "select ts_sigla, ts_nome from tiposit where ts_tipo = :t order by ts_sigla");
    q.bind("t", type);
    for (const db::Row& r : q) expected << r[0].trimmed() + " - " + r[1].trimmed();
    QStringList offered;
    for (int i = 0; i < ocor->count(); ++i) offered << ocor->itemText(i);
    EXPECT_EQ(offered, expected) << type;
    EXPECT_GT(offered.size(), 1) << type;
  }
  // A code of the chosen type finds only students whose latest occurrence is that one.
  const auto [tocor, code] = [&] {
    db::Query q(db, "select first 1 acd_tipocor, acd_ocor from academic where acd_tipocor <> 'ING' "
                    "group by acd_tipocor, acd_ocor order by count(*) desc");
    const db::Row r = *q.first();
    return std::pair{r[0].trimmed(), r[1].trimmed()};
  }();
  tipo->setCurrentIndex(tipo->findText(tocor));
  // The item is found by its "code - " prefix, since items carry the name after the code.
  const int i = ocor->findText(code + " - ", Qt::MatchStartsWith);
  ASSERT_GE(i, 0) << code.toStdString();
  ocor->setCurrentIndex(i);
  b.runQuery();
  ASSERT_GT(b.model()->loadedRows(), 0);
  // Every row found must have both the chosen type and the chosen code as its latest occurrence.
  for (int r = 0; r < b.model()->loadedRows(); ++r) {
    EXPECT_EQ(b.model()->rowAt(r)["ACD_TIPOCOR"].trimmed(), tocor);
    EXPECT_EQ(b.model()->rowAt(r)["ACD_OCOR"].trimmed(), code);
  }
  // Changing the type drops the code chosen for the other type.
  tipo->setCurrentIndex(0);
  EXPECT_EQ(b.filterValue("OCOR"), "");
}

// The grade of the recognition act follows the act chosen in the drop-down, and a loaded student
// shows the grade of its stored act.
TEST(StudentScreenEdit, RecognitionGradeShownBesideTheChosenAct) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  const QString rga = one(db, "select first 1 acd_rga from academic where acd_tipocor <> 'EXC' order by acd_rga");
  const QString curso = one(db, "select acd_curso from academic where acd_rga = :rga", rga);
  QStringList ids;
  // Two recognition acts for the student's course, with different grades. Each id is the highest
  // rec_id for its year, which is the act just inserted.
  for (const auto& [ano, grade] : {std::pair{2030, "CONCEITO CINCO"}, std::pair{2031, "CONCEITO SEIS"}}) {
    db::Query(db, "insert into reconhecimento_curso (rec_ano, rec_curso, rec_reconhecimento, rec_portaria, "
                  "rec_conceito) values (:a, :c, 'PARECER', 'PORTARIA', :g)")
        .bind("a", ano).bind("c", curso).bind("g", QString(grade)).exec();
    ids << db::Query(db, "select max(rec_id) from reconhecimento_curso where rec_curso = :c and rec_ano = :a")
               .bind("c", curso).bind("a", ano).scalar().trimmed();
  }
  Answers answers;
  {
    StudentScreen s(c.ctx());
    ASSERT_TRUE(s.load({rga}));
    s.button("&Editar")->click();
    ASSERT_EQ(s.state(), StudentScreen::State::Edit) << answers.texts.join("|").toStdString();
    // The act combo and the label beside it that shows the chosen act's grade.
    auto* acts = qobject_cast<QComboBox*>(s.fieldWidget("ACD_RECONHECIMENTO_ID"));
    ASSERT_TRUE(acts);
    QLabel* grade = s.nameLabel("ACD_RECONHECIMENTO_ID");
    ASSERT_TRUE(grade);
    // Each pick is an act index and the grade it must show. -1 picks item 0, which has no act and
    // shows an empty label. Picking act 1 again after that shows its grade anew.
    const std::pair<int, QString> picks[] = {{0, "CONCEITO CINCO"}, {1, "CONCEITO SEIS"}, {-1, ""}, {1, "CONCEITO SEIS"}};
    for (const auto& [which, expected] : picks) {
      const int i = which < 0 ? 0 : acts->findText(ids[which] + " - ", Qt::MatchStartsWith);
      ASSERT_GE(i, 0);
      acts->setCurrentIndex(i);
      // Emitted by hand because setCurrentIndex does not emit activated, and the grade label
      // follows a clerk's pick.
      emit acts->activated(i);
      EXPECT_EQ(grade->text(), expected) << which;
    }
    // Saved with act 1 chosen; a fresh screen loading the student must show that act's grade from
    // the stored value.
    ASSERT_TRUE(s.gravar()) << answers.texts.join("|").toStdString();
  }
  StudentScreen again(c.ctx());
  ASSERT_TRUE(again.load({rga}));
  EXPECT_EQ(again.nameLabel("ACD_RECONHECIMENTO_ID")->text(), "CONCEITO SEIS");
}

TEST(StudentScreenEdit, ConcludedStudentsExamsChangeOnlyWithTheirOperation) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  const QString rga = one(db, "select first 1 acd_rga from academic order by acd_rga");
  // The student is marked EXC/EDI, so it counts as concluded.
  db::Query(db, "update academic set acd_tipocor = 'EXC', acd_ocor = 'EDI' where acd_rga = :rga").bind("rga", rga).exec();
  Answers answers;
  // Without permissions the exam fields stay disabled; with ALTEXAME they open. The address is
  // editable either way, and the course is not.
  for (const auto& [permissions, open] : {std::pair{QStringList{}, false}, std::pair{QStringList{"ALTEXAME"}, true}}) {
    c.session.permissions = permissions;
    StudentScreen s(c.ctx());
    ASSERT_TRUE(s.load({rga}));
    s.button("&Editar")->click();
    ASSERT_EQ(s.state(), StudentScreen::State::Edit) << answers.texts.join("|").toStdString();
    for (const char* column : {"ACD_LINGUA1", "ACD_LOBS2", "ACD_LDATA2"})
      EXPECT_EQ(s.fieldWidget(column)->isEnabled(), open) << column;
    EXPECT_TRUE(s.fieldWidget("ACD_END")->isEnabled());
    EXPECT_FALSE(s.fieldWidget("ACD_CURSO")->isEnabled());  // the course and intake class stay
    s.cancelar();
  }
}

TEST(StudentScreenEdit, SavingWithoutChangesWritesNoLogAndKeepsEveryValue) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  // A student with a research line and a recognition act is preferred, so those columns are also
  // compared; otherwise the first student is used.
  const QString rga = one(db, "select first 1 acd_rga from academic where acd_linhapesq is not null "
                              "and acd_reconhecimento_id is not null order by acd_rga");
  const QString any = rga.isEmpty() ? one(db, "select first 1 acd_rga from academic order by acd_rga") : rga;
  const Values stored = loadStudent(db, any);
  const int logs = one(db, "select count(*) from log").toInt();
  Answers answers;
  StudentScreen s(c.ctx());
  ASSERT_TRUE(s.load({any}));
  s.button("&Editar")->click();
  // Saving with nothing changed must add no log row and leave each editable column as stored,
  // compared trimmed.
  ASSERT_TRUE(s.gravar()) << answers.texts.join("|").toStdString();
  EXPECT_EQ(one(db, "select count(*) from log").toInt(), logs);
  const Values now = loadStudent(db, any);
  for (const QString& column : editableColumns())
    EXPECT_EQ(now.value(column).trimmed(), stored.value(column).trimmed()) << column.toStdString();
}

TEST(StudentScreenEdit, FieldRulesWhileTyping) {
  app::registerAllScreens();
  StudentClient c;
  db::Database& db = c.db();
  const QString rga = one(db, "select first 1 acd_rga from academic order by acd_rga");
  Answers answers;
  StudentScreen s(c.ctx());
  // Shown so typed keys reach the fields.
  s.show();
  ASSERT_TRUE(s.load({rga}));
  s.button("&Editar")->click();
  struct Case {
    const char* column;
    QString typed;
    QString message;  // empty: none
    QString kept;     // the field's value afterwards
  } cases[] = {
      {"ACD_CPF", "12345678900", "CPF inválido!", "12345678900"},  // kept, to be corrected
      {"ACD_CPF", "52998224725", "", "52998224725"},
      {"ACD_NAC", "ZZZ", "", "000"},      // unknown country: not informed
      {"ACD_RGEXP", "", "", "0000"},      // empty organ: not informed
      {"ACD_DTNASC", QDate::currentDate().addDays(2).toString("ddMMyyyy"), "Data de Nascimento Inválida ! ",
       QDate::currentDate().addDays(2).toString("dd/MM/yyyy")},  // a warning only
  };
  for (const Case& k : cases) {
    answers.texts.clear();
    clerk_steps::typeInto(s, k.column, k.typed);
    // The short wait lets queued field reactions and messages run before they are checked.
    QTest::qWait(60);
    EXPECT_EQ(answers.last(), k.message) << k.column;
    // Dots and dashes are removed on both sides, so the field's display mask does not affect the
    // comparison.
    EXPECT_EQ(s.fieldText(k.column).remove('.').remove('-').trimmed(), QString(k.kept).remove('.').remove('-'))
        << k.column;
  }
}

// A country or document code left empty or naming no row becomes "not informed"; a known code
// stays as typed; other columns are not reference codes.
TEST(StudentStore, ReferenceCodesKeepKnownCodesAndOtherwiseAreNotInformed) {
  StudentClient c;
  db::Database& db = c.db();
  // Codes known to exist other than the "not informed" values, which are "000" for country and
  // species and "0000" for issuer.
  const QString country = one(db, "select first 1 pais_sigla from pais where pais_sigla <> '000'");
  const QString species = one(db, "select first 1 ed_sigla from espdoc where ed_sigla <> '000'");
  const QString issuer = one(db, "select first 1 od_sigla from orgdoc where od_sigla <> '0000'");
  ASSERT_FALSE(country.isEmpty() || species.isEmpty() || issuer.isEmpty());
  const struct {
    const char* column;
    QString typed;
    QString kept;
  } cases[] = {
      {"ACD_NAC", country, country},   {"ACD_NAC", "ZZZ", "000"},         {"ACD_NAC", "", "000"},
      {"ACD_PLOCAL", country, country}, {"ACD_MIESPAIS", "ZZZ", "000"},  {"ACD_RGESP", species, species},
      {"ACD_MILESP", "", "000"},        {"ACD_RGEXP", issuer, issuer},    {"ACD_RGEXP", "ZZZZ", "0000"},
      {"ACD_MILEXP", "", "0000"},       {"ACD_NAC", "000", "000"},
  };
  for (const auto& k : cases) {
    EXPECT_TRUE(isReferenceCodeColumn(k.column)) << k.column;
    EXPECT_EQ(referenceCode(db, k.column, k.typed), k.kept) << k.column << " " << k.typed.toStdString();
  }
  // A column that is not a reference code is returned exactly as typed.
  EXPECT_FALSE(isReferenceCodeColumn("ACD_NOME"));
  EXPECT_EQ(referenceCode(db, "ACD_NOME", "ZZZ"), "ZZZ");

  // An occurrence situation belongs to its type only.
  const QString tipo = one(db, "select first 1 ts_tipo from tiposit where ts_tipo = 'MAT'");
  // A situation of MAT that is not also a situation of EXC, so its absence under EXC shows the
  // check takes the type into account.
  const QString sit = one(db, "select first 1 ts_sigla from tiposit where ts_tipo = 'MAT' and ts_sigla not in "
                              "(select ts_sigla from tiposit where ts_tipo = 'EXC')");
  ASSERT_FALSE(tipo.isEmpty() || sit.isEmpty());
  EXPECT_TRUE(situationExists(db, "MAT", sit));
  EXPECT_FALSE(situationExists(db, "EXC", sit));
  EXPECT_FALSE(situationExists(db, "MAT", "ZZZ"));
}
