// The bulk corrections on the sample institution: RGA correction (numbering, rows carried along,
// refusals, a failure that leaves nothing), discipline substitution and the term change (offers,
// professors, timetables, enrolments and occurrences moved together), driven through the rules and
// through the screens as a clerk does.
#include "academic/structure/StoreHelpers.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "EnrolmentFixture.h"
#include "students/corrections/CorrectionRules.h"
#include "support/SampleInstitution.h"
#include "ui/Batch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace students::corrections;

namespace {

QString text(db::Database& db, const QString& sql, std::initializer_list<std::pair<QString, db::Value>> binds = {}) {
  db::Query q(db, sql);
  for (const auto& [k, v] : binds) q.bind(k, v);
  return q.scalar().trimmed();
}

// Copies a row with some columns changed (a class of the same course, a discipline row, ...).
void copyRow(db::Database& db, const QString& table, const QString& where, const academic::Values& changes,
             std::initializer_list<std::pair<QString, db::Value>> binds) {
  db::Query q(db, "select * from " + table + " where " + where);
  for (const auto& [k, v] : binds) q.bind(k, v);
  auto row = q.first();
  ASSERT_TRUE(row.has_value()) << table.toStdString();
  academic::Values v = academic::valuesOf(*row);
  for (auto it = changes.begin(); it != changes.end(); ++it) v[it.key()] = it.value();
  academic::insertRow(db, table, v);
}

// An intake class of the sample with at least two students still at their admission, and an
// empty class of the same course to move them to.
struct WrongClass {
  QString curso;
  int ano = 0, sem = 0;
  QStringList byName;  // its admitted students, by name
  int novoAno = 2031, novoSem = 2;
};

WrongClass wrongClass(db::Database& db, const QString& otherThanCentre = {}) {
  WrongClass w;
  // Three students of a class put back at their admission, with no enrolment holding them.
  db::Query q(db, "select first 1 acd_curso, acd_anoturma, acd_semturma from academic join curso on cur_cod = acd_curso "
                  "where cur_cent is distinct from :centre group by 1, 2, 3 having count(*) >= 3 order by 1, 2, 3");
  q.bind("centre", otherThanCentre.isEmpty() ? db::Value() : db::Value(otherThanCentre));
  const auto r = q.first();
  if (!r) return w;
  w.curso = (*r)[0].trimmed();
  w.ano = (*r)[1].toInt();
  w.sem = (*r)[2].toInt();
  db::Query three(db, "select first 3 acd_rga from academic where acd_curso = :c and acd_anoturma = :a "
                      "and acd_semturma = :s order by acd_nome");
  three.bind("c", w.curso).bind("a", w.ano).bind("s", w.sem);
  QStringList rgas;
  for (const db::Row& row : three) rgas << row[0].trimmed();
  for (const QString& rga : rgas) {
    db::Query(db, "delete from hist where hst_rga = :r").bind("r", rga).exec();
    db::Query(db, "update academic set acd_tipocor = 'ING' where acd_rga = :r").bind("r", rga).exec();
  }
  db::Query s(db, "select acd_rga from academic where acd_tipocor = 'ING' and acd_curso = :c and acd_anoturma = :a "
                  "and acd_semturma = :s order by acd_nome");
  s.bind("c", w.curso).bind("a", w.ano).bind("s", w.sem);
  for (const db::Row& row : s) w.byName << row[0].trimmed();
  copyRow(db, "turma_curso", "tur_curso = :c and tur_ano = :a and tur_sem = :s",
          {{"TUR_ANO", w.novoAno}, {"TUR_SEM", w.novoSem}}, {{"c", w.curso}, {"a", w.ano}, {"s", w.sem}});
  return w;
}

QString target(const WrongClass& w, int seq) {
  return QString::number(w.novoAno) + QString::number(w.novoSem) + w.curso + QString::number(seq).rightJustified(3, '0');
}

// An offered discipline of the sample with professors, timetable and enrolments, and another
// discipline of the course's curriculum that the class does not offer in that term.
struct Offered {
  QString curso, disc, nova;
  int turano = 0, tursem = 0, ano = 0, sem = 0;
};

Offered offered(db::Database& db) {
  Offered o;
  db::Query q(db, "select first 1 lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc "
                  "from lista_oferta l where exists (select 1 from horario where hor_curso = lsto_curso "
                  "and hor_turano = lsto_turano and hor_tursem = lsto_tursem and hor_ano = lsto_ano "
                  "and hor_sem = lsto_semestre and hor_disc = lsto_disc) and exists (select 1 from hist "
                  "where hst_curso = lsto_curso and hst_anocur = lsto_turano and hst_semcur = lsto_tursem "
                  "and hst_ano = lsto_ano and hst_sem = lsto_semestre and hst_disc = lsto_disc) "
                  "and exists (select 1 from est_disc e where e.est_curso = l.lsto_curso and not exists "
                  "(select 1 from lista_oferta x where x.lsto_curso = l.lsto_curso and x.lsto_turano = l.lsto_turano "
                  "and x.lsto_tursem = l.lsto_tursem and x.lsto_ano = l.lsto_ano "
                  "and x.lsto_semestre = l.lsto_semestre and x.lsto_disc = e.est_disc)) "
                  "order by 1, 2, 3, 4, 5, 6");
  const auto r = q.first();
  if (!r) return o;
  o.curso = (*r)[0].trimmed();
  o.turano = (*r)[1].toInt();
  o.tursem = (*r)[2].toInt();
  o.ano = (*r)[3].toInt();
  o.sem = (*r)[4].toInt();
  o.disc = (*r)[5].trimmed();
  db::Query n(db, "select first 1 est_disc from est_disc e where est_curso = :c and not exists (select 1 from "
                  "lista_oferta where lsto_curso = :c and lsto_turano = :ta and lsto_tursem = :ts and lsto_ano = :a "
                  "and lsto_semestre = :s and lsto_disc = e.est_disc) order by est_disc");
  n.bind("c", o.curso).bind("ta", o.turano).bind("ts", o.tursem).bind("a", o.ano).bind("s", o.sem);
  o.nova = n.scalar().trimmed();
  return o;
}

struct Counts {
  int offers, profs, timetable, enrolments;
  bool operator==(const Counts&) const = default;
};
Counts countsOf(SampleClient& c, const QString& curso, int turano, int tursem, int ano, int sem, const QString& disc) {
  const std::initializer_list<std::pair<QString, db::Value>> b = {
      {"c", curso}, {"ta", turano}, {"ts", tursem}, {"a", ano}, {"s", sem}, {"d", disc}};
  return {c.count("select count(*) from lista_oferta where lsto_curso = :c and lsto_turano = :ta and lsto_tursem = :ts "
                  "and lsto_ano = :a and lsto_semestre = :s and lsto_disc = :d", b),
          c.count("select count(*) from prof_disc where pdsc_curso = :c and pdsc_turano = :ta and pdsc_tursem = :ts "
                  "and pdsc_ano = :a and pdsc_semestre = :s and pdsc_disc = :d", b),
          c.count("select count(*) from horario where hor_curso = :c and hor_turano = :ta and hor_tursem = :ts "
                  "and hor_ano = :a and hor_sem = :s and hor_disc = :d", b),
          c.count("select count(*) from hist where hst_curso = :c and hst_anocur = :ta and hst_semcur = :ts "
                  "and hst_ano = :a and hst_sem = :s and hst_disc = :d", b)};
}

QStringList logTexts(SampleClient& c, const QString& table) {
  db::Query q(c.db(), "select log_obs from log where log_tabela = :t order by log_cod");
  q.bind("t", table);
  QStringList out;
  for (const db::Row& r : q) out << r[0].trimmed();
  return out;
}

struct Screen {
  std::unique_ptr<ui::BatchScreen> s;
  Screen(SampleClient& c, const char* cls) {
    app::registerAllScreens();
    ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    s = std::make_unique<ui::BatchScreen>(*ui::findBatchSpec(cls), ctx);
    s->show();
  }
  void type(const char* key, const QString& v) {
    QLineEdit* e = s->fieldEdit(key);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, v);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  void doubleClick(const char* grid, int row) {
    QTableView* v = s->grid(grid);
    const QRect r = v->visualRect(v->model()->index(row, 1));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
  }
};

}  // namespace

// The refusals of the RGA correction, in their order, before anything is written.
TEST(RgaCorrection, RefusalsInTheirOrder) {
  SampleClient c;
  const WrongClass w = wrongClass(c.db());
  ASSERT_FALSE(w.curso.isEmpty());
  const QString a = QString::number(w.ano), s = QString::number(w.sem);
  const struct {
    RgaTyped typed;
    QString message;
  } cases[] = {
      {{"", a, s, "2031", "2"}, "Informe o curso!"},
      {{"99999999", a, s, "2031", "2"}, "Curso não Cadastrado!"},
      {{w.curso, "", s, "2031", "2"}, "Informe o ano da Turma de Ingresso!"},
      {{w.curso, a, "", "2031", "2"}, "Informe o semestre da turma de Ingresso!"},
      {{w.curso, a, s, "", "2"}, "Informe o ano da Nova Turma de Ingresso!"},
      {{w.curso, a, s, "2031", ""}, "Informe o semestre da Nova turma de Ingresso!"},
      {{w.curso, a, s, "2040", "1"}, "A nova turma de ingresso não está cadastrada para o curso!"},
      {{w.curso, a, s, a, s}, "A nova turma de ingresso deve ser diferente da turma atual!"},
  };
  for (const auto& k : cases) {
    const auto r = checkRgaCorrection(c.db(), c.session, k.typed);
    EXPECT_EQ(r ? r->text : QString(), k.message);
  }
  EXPECT_FALSE(checkRgaCorrection(c.db(), c.session, {w.curso, a, s, "2031", "2"}).has_value());
}

// A clerk lists the class, marks two students and moves them to an empty class: they get 001 and
// 002 in the order of the list (by name), keep their occurrences, take their fees along, and the
// old rows are gone; the change log names both numbers.
TEST(RgaCorrection, ClerkMovesTwoStudentsWithTheirRows) {
  SampleClient c;
  AnswerEveryMessage answers;
  const WrongClass w = wrongClass(c.db());
  ASSERT_GE(w.byName.size(), 3);
  const QString first = w.byName[0], second = w.byName[1];
  const int firstOccurrences = c.count("select count(*) from ocorrenc where ocor_rga = :r", {{"r", first}});
  // A fee holds the second student (the sample's own, or one given here).
  if (c.count("select count(*) from mensalidade where men_rga = :r", {{"r", second}}) == 0)
    db::Query(c.db(), "insert into mensalidade (men_rga, men_seq, men_curso, men_anotur, men_semtur, men_valor, "
                      "men_mesref, men_anoref) values (:r, 1, :c, :a, :s, 100, '03', 2030)")
        .bind("r", second).bind("c", w.curso).bind("a", w.ano).bind("s", w.sem).exec();
  const int fees = c.count("select count(*) from mensalidade where men_rga = :r", {{"r", second}});
  Screen s(c, "TFrmTrocaRga");
  s.type("curso", w.curso);
  s.type("ano", QString::number(w.ano));
  s.type("sem", QString::number(w.sem));
  s.s->button("OK turma")->click();
  ASSERT_EQ(s.s->model("alunos")->rowCount(), w.byName.size());
  s.doubleClick("alunos", 1);
  s.doubleClick("alunos", 0);
  s.type("novoAno", QString::number(w.novoAno));
  s.type("novoSem", QString::number(w.novoSem));
  s.s->button("Substituir RGA")->click();
  ASSERT_TRUE(answers.texts.contains("Operação realizada com sucesso!")) << answers.all();

  EXPECT_EQ(c.count("select count(*) from academic where acd_rga in (:a, :b)", {{"a", first}, {"b", second}}), 0);
  EXPECT_EQ(text(c.db(), "select acd_rga from academic where acd_rga = :r", {{"r", target(w, 1)}}), target(w, 1));
  EXPECT_EQ(text(c.db(), "select acd_anoturma || '/' || acd_semturma || '/' || acd_ano || '/' || acd_sem "
                         "from academic where acd_rga = :r", {{"r", target(w, 2)}}),
            QString("%1/%2/%1/%2").arg(w.novoAno).arg(w.novoSem));
  EXPECT_EQ(c.count("select count(*) from ocorrenc where ocor_rga = :r", {{"r", target(w, 1)}}), firstOccurrences);
  EXPECT_EQ(c.count("select count(*) from ocorrenc where ocor_rga in (:a, :b)", {{"a", first}, {"b", second}}), 0);
  EXPECT_EQ(c.count("select count(*) from mensalidade where men_rga = :r", {{"r", target(w, 2)}}), fees);
  const QStringList log = logTexts(c, "Academic");
  EXPECT_TRUE(log.contains("Substituiu RGA " + first + " por " + target(w, 1)));
  EXPECT_TRUE(log.contains("Substituiu RGA " + second + " por " + target(w, 2)));
  // The list shows who is left in the wrong class.
  EXPECT_EQ(s.s->model("alunos")->rowCount(), w.byName.size() - 2);
}

// The run is one bracket: when the second student cannot move (an enrolment still holds the old
// RGA), the first keeps its number too, and the clerk is told that nothing was written.
TEST(RgaCorrection, FailureOnTheSecondStudentLeavesNothing) {
  SampleClient c;
  AnswerEveryMessage answers;
  const WrongClass w = wrongClass(c.db());
  ASSERT_GE(w.byName.size(), 2);
  const Offered o = offered(c.db());
  // An enrolment holding the second student's RGA: its old row cannot be removed.
  copyRow(c.db(), "hist", "hst_curso = :c and hst_disc = :d and hst_ano = :a and hst_sem = :s",
          {{"HST_RGA", w.byName[1]}}, {{"c", o.curso}, {"d", o.disc}, {"a", o.ano}, {"s", o.sem}});
  const int logs = c.count("select count(*) from log");

  Screen s(c, "TFrmTrocaRga");
  s.type("curso", w.curso);
  s.type("ano", QString::number(w.ano));
  s.type("sem", QString::number(w.sem));
  s.s->button("OK turma")->click();
  s.doubleClick("alunos", 0);
  s.doubleClick("alunos", 1);
  s.type("novoAno", QString::number(w.novoAno));
  s.type("novoSem", QString::number(w.novoSem));
  s.s->button("Substituir RGA")->click();
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_TRUE(answers.texts.last().startsWith("Falha na Operação!")) << answers.all();
  EXPECT_TRUE(answers.texts.last().endsWith(kNothingWritten)) << answers.all();
  EXPECT_EQ(c.count("select count(*) from academic where acd_rga in (:a, :b)", {{"a", w.byName[0]}, {"b", w.byName[1]}}), 2);
  EXPECT_EQ(c.count("select count(*) from academic where acd_anoturma = :a and acd_semturma = :s and acd_curso = :c",
                    {{"a", w.novoAno}, {"s", w.novoSem}, {"c", w.curso}}),
            0);
  EXPECT_EQ(c.count("select count(*) from log"), logs);
}

// A level-3 clerk sees the students of the centre's courses only. Another centre's course lists
// nobody, so its students cannot be marked; and students marked in the clerk's own class are not
// moved once the class fields name another class: the run reads every marked RGA again with the
// typed course and class, refuses, and nothing moves.
TEST(RgaCorrection, ALevelThreeClerkMovesOnlyTheCentresStudentsOfTheTypedClass) {
  SampleClient c;
  AnswerEveryMessage answers;
  const WrongClass other = wrongClass(c.db());
  ASSERT_GE(other.byName.size(), 3);
  const QString otherCentre = text(c.db(), "select cur_cent from curso where cur_cod = :c", {{"c", other.curso}});
  const WrongClass own = wrongClass(c.db(), otherCentre);
  ASSERT_GE(own.byName.size(), 3);
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = text(c.db(), "select cur_cent from curso where cur_cod = :c", {{"c", own.curso}});
  ASSERT_NE(c.session.centroUsuario, otherCentre);
  const int students = c.count("select count(*) from academic");
  const int logs = c.count("select count(*) from log");

  Screen s(c, "TFrmTrocaRga");
  s.type("curso", other.curso);
  s.type("ano", QString::number(other.ano));
  s.type("sem", QString::number(other.sem));
  s.s->button("OK turma")->click();
  EXPECT_EQ(s.s->model("alunos")->rowCount(), 0);
  EXPECT_TRUE(answers.texts.contains("Nenhum aluno foi encontrado!")) << answers.all();

  // The clerk's own class lists its students; two are marked, then the class fields are changed
  // to the empty class and the students' own class is given as the target.
  s.type("curso", own.curso);
  s.type("ano", QString::number(own.ano));
  s.type("sem", QString::number(own.sem));
  s.s->button("OK turma")->click();
  ASSERT_EQ(s.s->model("alunos")->rowCount(), own.byName.size());
  s.doubleClick("alunos", 0);
  s.doubleClick("alunos", 1);
  s.type("ano", QString::number(own.novoAno));
  s.type("sem", QString::number(own.novoSem));
  s.type("novoAno", QString::number(own.ano));
  s.type("novoSem", QString::number(own.sem));
  answers.texts.clear();
  s.s->button("Substituir RGA")->click();
  EXPECT_EQ(answers.texts, QStringList{kRgaNotInClass.arg(own.byName[0])}) << answers.all();
  EXPECT_EQ(c.count("select count(*) from academic where acd_rga in (:a, :b)", {{"a", own.byName[0]}, {"b", own.byName[1]}}),
            2);
  EXPECT_EQ(c.count("select count(*) from academic"), students);
  EXPECT_EQ(c.count("select count(*) from log"), logs);
}

// The run itself refuses what the session may not see or what is not of the typed class, still at
// its admission, before anything is written.
TEST(RgaCorrection, TheRunRefusesStudentsOutsideTheTypedClassOrTheScope) {
  SampleClient c;
  const WrongClass other = wrongClass(c.db());
  const QString otherCentre = text(c.db(), "select cur_cent from curso where cur_cod = :c", {{"c", other.curso}});
  const WrongClass own = wrongClass(c.db(), otherCentre);
  ASSERT_GE(own.byName.size(), 3);
  ASSERT_GE(other.byName.size(), 1);
  db::Query(c.db(), "update academic set acd_tipocor = 'MAT' where acd_rga = :r").bind("r", own.byName[2]).exec();
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = text(c.db(), "select cur_cent from curso where cur_cod = :c", {{"c", own.curso}});
  const struct {
    QString curso;
    int ano, sem;
    QString rga;
    bool accepted;
  } cases[] = {
      {own.curso, own.ano, own.sem, own.byName[0], true},
      {own.curso, own.ano, own.sem, other.byName[0], false},      // another centre's student
      {other.curso, other.ano, other.sem, other.byName[0], false},  // ... even with its own course typed
      {own.curso, own.novoAno, own.novoSem, own.byName[0], false},  // not of the typed class
      {own.curso, own.ano, own.sem, own.byName[2], false},          // enrolled already
  };
  for (const auto& k : cases) {
    const RgaCorrection run{k.curso, k.ano, k.sem, 2031, 1, {k.rga, own.byName[1]}};
    const auto r = checkRgaStudents(c.db(), c.session, run);
    EXPECT_EQ(r ? r->text : QString(), k.accepted ? QString() : kRgaNotInClass.arg(k.rga)) << k.rga.toStdString();
  }
  const int students = c.count("select count(*) from academic");
  EXPECT_THROW(correctRgas(c.db(), c.session, {own.curso, own.ano, own.sem, own.novoAno, own.novoSem,
                                               {own.byName[0], other.byName[0]}}),
               std::runtime_error);
  EXPECT_EQ(c.count("select count(*) from academic where acd_rga = :r", {{"r", own.byName[0]}}), 1);
  EXPECT_EQ(c.count("select count(*) from academic"), students);
}

// A student author's production follows the new RGA: the author row names it, the change log says
// so, and a campus that receives the course's authors is told the new RGA.
TEST(RgaCorrection, ProductionAuthorshipFollowsTheNewRga) {
  enrolment_testing::Course c;
  const QString rga = c.student(1, "ANA AUTORA");
  c.exec("insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_sit) values ('56200001', 2020, 2, '01')");
  c.exec("insert into autor (at_cpf, at_rgacpf, at_docdisc) values ('12345678909', :r, 'A')", {{"r", rga}});
  // A professor whose CPF happens to read like nothing of the student's stays as it is.
  c.exec("insert into autor (at_cpf, at_rgacpf, at_docdisc) values ('98765432100', '98765432100', 'D')");
  const auto moved = correctRgas(c.db(), c.session, {enrolment_testing::kCurso, 2020, 1, 2020, 2, {rga}});
  ASSERT_EQ(moved.size(), 1u);
  const QString novo = "20202" + enrolment_testing::kCurso + "001";
  EXPECT_EQ(moved.front().second, novo);
  EXPECT_EQ(c.text("select at_cpf, at_rgacpf, at_docdisc from autor order by at_cpf"),
            "12345678909/" + novo + "/A | 98765432100/98765432100/D");
  EXPECT_EQ(c.text("select log_tipo, log_obs, log_chave from log where log_tabela = 'AUTOR'"),
            "A/Substituiu RGA " + rga + " por " + novo + "/12345678909");
  const QString queued = c.text("select tipo, allcent, centro, chave, valorchave, campo, tipocampo, valorcampo "
                                "from atualiza where tabela = 'AUTOR'");
  const QStringList parts = queued.split('/');
  ASSERT_EQ(parts.size(), 8) << queued.toStdString();
  EXPECT_EQ(parts.mid(0, 3), QStringList({"2", "2", "56"}));
  // (a list may end with its separator)
  for (const auto& [i, v] : {std::pair{3, "AT_CPF"}, {4, "12345678909"}, {5, "AT_RGACPF"}, {6, "S"}})
    EXPECT_EQ(parts[i].chopped(parts[i].endsWith(';') ? 1 : 0), QString(v)) << queued.toStdString();
  EXPECT_EQ(parts[7].chopped(parts[7].endsWith(';') ? 1 : 0), novo);
}

// Substitution: the offer rows are copied whole but the discipline, professors and their
// timetables and the enrolments follow; hours equal to the old discipline's become the new one's,
// other hours stay; the change log names both codes.
TEST(DisciplineSwap, OffersProfessorsTimetablesAndEnrolmentsFollow) {
  SampleClient c;
  const Offered o = offered(c.db());
  ASSERT_FALSE(o.nova.isEmpty());
  db::Query(c.db(), "update lista_oferta set lsto_modulo = 7, lsto_ofertada = 'N' where lsto_curso = :c "
                    "and lsto_turano = :ta and lsto_tursem = :ts and lsto_ano = :a and lsto_semestre = :s and lsto_disc = :d")
      .bind("c", o.curso).bind("ta", o.turano).bind("ts", o.tursem).bind("a", o.ano).bind("s", o.sem).bind("d", o.disc)
      .exec();
  const QString odd = text(c.db(), "select first 1 hst_rga from hist where hst_curso = :c and hst_ano = :a and hst_sem = :s "
                                   "and hst_disc = :d order by hst_rga",
                           {{"c", o.curso}, {"a", o.ano}, {"s", o.sem}, {"d", o.disc}});
  db::Query(c.db(), "update hist set hst_ch = 999 where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s")
      .bind("r", odd).bind("d", o.disc).bind("a", o.ano).bind("s", o.sem).exec();
  const Counts before = countsOf(c, o.curso, o.turano, o.tursem, o.ano, o.sem, o.disc);

  const DisciplineSwap d{o.curso, QString::number(o.turano), QString::number(o.tursem), QString::number(o.ano),
                         QString::number(o.sem), o.disc, o.nova};
  ASSERT_FALSE(checkDisciplineSwap(c.db(), c.session, d).has_value());
  EXPECT_EQ(swapDiscipline(c.db(), c.session, d), before.offers);

  EXPECT_EQ(countsOf(c, o.curso, o.turano, o.tursem, o.ano, o.sem, o.disc), (Counts{0, 0, 0, 0}));
  EXPECT_EQ(countsOf(c, o.curso, o.turano, o.tursem, o.ano, o.sem, o.nova), before);
  EXPECT_EQ(text(c.db(), "select first 1 lsto_modulo || lsto_ofertada from lista_oferta where lsto_curso = :c "
                         "and lsto_ano = :a and lsto_semestre = :s and lsto_disc = :d",
                 {{"c", o.curso}, {"a", o.ano}, {"s", o.sem}, {"d", o.nova}}),
            "7N");
  const QString newHours = text(c.db(), "select disc_ch from disciplina where disc_cod = :d", {{"d", o.nova}});
  EXPECT_EQ(text(c.db(), "select hst_ch from hist where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s",
                 {{"r", odd}, {"d", o.nova}, {"a", o.ano}, {"s", o.sem}}),
            "999");
  EXPECT_EQ(c.count("select count(*) from hist where hst_curso = :c and hst_ano = :a and hst_sem = :s and hst_disc = :d "
                    "and hst_rga <> :r and hst_ch is distinct from :h",
                    {{"c", o.curso}, {"a", o.ano}, {"s", o.sem}, {"d", o.nova}, {"r", odd}, {"h", newHours.toInt()}}),
            0);
  EXPECT_TRUE(logTexts(c, "Disciplina")
                  .contains(QString("Substituiu a disciplina %1 por %2 Turma: %3/%4 ano: %5/%6")
                                .arg(o.disc, o.nova).arg(o.turano).arg(o.tursem).arg(o.ano).arg(o.sem)));
}

TEST(DisciplineSwap, RefusalsAndATermWithoutTheDiscipline) {
  SampleClient c;
  const Offered o = offered(c.db());
  const QString ta = QString::number(o.turano), ts = QString::number(o.tursem), a = QString::number(o.ano),
                s = QString::number(o.sem);
  const QString foreign = text(c.db(), "select first 1 disc_cod from disciplina d where not exists (select 1 from "
                                       "est_disc where est_curso = :c and est_disc = d.disc_cod)",
                               {{"c", o.curso}});
  const struct {
    DisciplineSwap d;
    QString message;
  } cases[] = {
      {{"", ta, ts, a, s, o.disc, o.nova}, "Informe o curso!"},
      {{o.curso, ta, ts, "", s, o.disc, o.nova}, "Informe o ano do curso!"},
      {{o.curso, ta, ts, a, "", o.disc, o.nova}, "Informe o semestre!"},
      {{o.curso, "", ts, a, s, o.disc, o.nova}, "Informe o ano da Turma de Ingresso!"},
      {{o.curso, ta, "", a, s, o.disc, o.nova}, "Informe o semestre da turma de Ingresso!"},
      {{o.curso, ta, ts, a, s, "", o.nova}, "Informe a disciplina quer será substituída!"},
      {{o.curso, ta, ts, a, s, o.disc, ""}, "Informe a nova disciplina!"},
      {{o.curso, ta, ts, a, s, o.disc, o.disc}, "Não é possível realizar a operação, pois as disciplinas são iguais..."},
      {{o.curso, ta, ts, a, s, o.disc, foreign}, "A disciplina " + foreign + " não faz parte da estrutura do curso!"},
  };
  for (const auto& k : cases) {
    const auto r = checkDisciplineSwap(c.db(), c.session, k.d);
    EXPECT_EQ(r ? r->text : QString(), k.message);
  }
  // A term in which the discipline is not offered: nothing changes, nothing is said.
  const int logs = c.count("select count(*) from log");
  EXPECT_EQ(swapDiscipline(c.db(), c.session, {o.curso, ta, ts, "2039", "1", o.disc, o.nova}), 0);
  EXPECT_EQ(c.count("select count(*) from log"), logs);
}

// The term change through its screen: one discipline moves with professors, timetables and
// enrolments; the students' enrolment occurrence of the old term follows when nothing else of
// theirs is left in it; a second move onto a term that holds the discipline is refused.
TEST(TermChange, ClerkMovesOneDisciplineToAnotherTerm) {
  SampleClient c;
  AnswerEveryMessage answers;
  const Offered o = offered(c.db());
  const Counts before = countsOf(c, o.curso, o.turano, o.tursem, o.ano, o.sem, o.disc);
  const int novoAno = 2033, novoSem = 1;

  Screen s(c, "TFrmTrocaAno");
  s.type("curso", o.curso);
  s.type("turAno", QString::number(o.turano));
  s.type("turSem", QString::number(o.tursem));
  s.type("ano", QString::number(o.ano));
  s.type("sem", QString::number(o.sem));
  s.s->button("&Consultar")->click();
  EXPECT_GT(s.s->model("ofertas")->rowCount(), 0);
  s.type("novoAno", QString::number(novoAno));
  s.type("novoSem", QString::number(novoSem));
  s.type("disciplina", o.disc);
  s.s->button("Alterar Ano e Semestre para a Disciplina")->click();
  ASSERT_TRUE(answers.texts.contains(QString("Operação Realizada com Sucesso! Total: %1").arg(before.offers)))
      << answers.all();
  EXPECT_EQ(countsOf(c, o.curso, o.turano, o.tursem, o.ano, o.sem, o.disc), (Counts{0, 0, 0, 0}));
  EXPECT_EQ(countsOf(c, o.curso, o.turano, o.tursem, novoAno, novoSem, o.disc), before);
  EXPECT_EQ(c.count("select count(*) from hist h where hst_curso = :c and hst_ano = :a and hst_sem = :s and hst_disc = :d "
                    "and not exists (select 1 from hist x where x.hst_rga = h.hst_rga and x.hst_ano = :oa and x.hst_sem = :os) "
                    "and not exists (select 1 from ocorrenc where ocor_rga = h.hst_rga and ocor_tipsit = 'MAT' "
                    "and ocor_sit = 'CRD' and ocor_ano = :a and ocor_sem = :s)",
                    {{"c", o.curso}, {"a", novoAno}, {"s", novoSem}, {"d", o.disc}, {"oa", o.ano}, {"os", o.sem}}),
            0);
  EXPECT_FALSE(logTexts(c, "Lista_oferta").isEmpty());

  // Moving it back onto a term that now holds it again is refused.
  copyRow(c.db(), "lista_oferta",
          "lsto_curso = :c and lsto_turano = :ta and lsto_tursem = :ts and lsto_ano = :a and lsto_semestre = :s "
          "and lsto_disc = :d",
          {{"LSTO_ANO", o.ano}, {"LSTO_SEMESTRE", o.sem}},
          {{"c", o.curso}, {"ta", o.turano}, {"ts", o.tursem}, {"a", novoAno}, {"s", novoSem}, {"d", o.disc}});
  const auto r = checkTermChange(c.db(), c.session,
                                 {o.curso, QString::number(o.turano), QString::number(o.tursem), QString::number(novoAno),
                                  QString::number(novoSem), QString::number(o.ano), QString::number(o.sem), o.disc});
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->text.startsWith("Já existe oferta da disciplina " + o.disc));
}
