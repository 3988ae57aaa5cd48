// Intake classes: the rules as tables, the writes on a scratch database, and a class opened and
// found through the screens.
#include "academic/classes/ClassRules.h"
#include "academic/classes/ClassStore.h"
#include "academic/classes/CommitteeScreen.h"
#include "academic/classes/IntakeClassScreen.h"
#include "academic/classes/SituationScreen.h"
#include "app/Screens.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "support/Rows.h"
#include "ui/Browse.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace academic;
using namespace academic::classes;
using namespace testing_support;

namespace {

// The course's centre and department, unless the test made them already (their keys need them).
void ensurePlace(db::Database& db, const QString& centre, const QString& depto) {
  db::Query(db, "merge into centro using rdb$database on cent_cod = :c "
                "when not matched then insert (cent_cod, cent_nome) values (:c, 'CENTRO ' || :c)")
      .bind("c", centre).exec();
  // The department's centre is the first two digits of its code, so "5401" is filed under centre
  // "54"; like the centre, it is inserted only when it is missing.
  db::Query(db, "merge into depto using rdb$database on dep_cod = :d "
                "when not matched then insert (dep_cent, dep_cod, dep_nome) values (:c, :d, 'DEPTO ' || :d)")
      .bind("c", depto.left(2)).bind("d", depto).exec();
}

// Inserts a course whose code carries its centre in the first two characters and its level in the
// third (for "54200001", centre "54" and level "2"), all in department 5401, with each area active
// from 2020/1 and one curriculum version starting 2020/1.
void insertCourse(db::Database& db, const QString& cod, const QStringList& areas) {
  ensurePlace(db, cod.left(2), "5401");
  db::Query q(db,
              "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
              "values (:c, :n, :cent, '5401', :niv, '1', '000000000')");
  q.bind("c", cod).bind("n", "CURSO " + cod).bind("cent", cod.left(2)).bind("niv", cod.mid(2, 1));
  q.exec();
  for (const QString& a : areas) {
    db::Query qa(db, "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_sit, cra_ano, cra_semestre) "
                     "values (:c, :a, :n, 'S', 2020, 1)");
    qa.bind("c", cod).bind("a", a).bind("n", "AREA " + a);
    qa.exec();
  }
  // The version's start, 2020/1, is the one classValues names in TUR_ESTANOCUR and TUR_ESTSEMCUR.
  db::Query(db, "insert into est_curso (ecr_curso, ecr_depto, ecr_anoini, ecr_semini) values ('" + cod +
                    "', '5401', 2020, 1)").exec();
}

// A class row for 2021/1 on version 2020/1, in situation "01" and starting 1 March 2021, that
// passes checkClass for course "54200001"; the cases below blank one column of it to reach one
// refusal.
Values classValues(const QString& curso) {
  return {{"TUR_CURSO", curso}, {"TUR_ANO", 2021}, {"TUR_SEM", 1}, {"TUR_ESTANOCUR", 2020},
          {"TUR_ESTSEMCUR", 1}, {"TUR_SIT", "01"}, {"TUR_DTINI", QDate(2021, 3, 1)}};
}
}  // namespace

TEST(ClassRules, SaveChecksInOrder) {
  struct Case {
    const char* curso;
    const char* column;
    db::Value value;
    const char* message;
  } cases[] = {
      {"", "TUR_CURSO", db::Value(), "Código do Curso deve ser preenchido!"},
      {"54100001", "TUR_PROCESSO", db::Value(), "Informe o código do processo!"},
      {"54200001", "TUR_ANO", db::Value(), "Ano deve ser informado"},
      {"54200001", "TUR_ESTSEMCUR", 0, "Estrutura do Curso deve ser informada!"},
      {"54200001", "TUR_SIT", db::Value(), "Informe a situação do curso!"},
  };
  // The cases follow the order of the checks, so each blanked column gives the first refusal that
  // checkClass reports.
  for (const Case& c : cases) {
    Values v = classValues(c.curso);
    // TUR_ESTSEMCUR is set to 0 rather than null, so a zero semester counts as not informed.
    v[c.column] = c.value;
    auto r = checkClass(v);
    // An empty result means accepted; the message is printed only when no refusal came back.
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->text, QString::fromUtf8(c.message));
  }
  Values v = classValues("54100001");
  v["TUR_PROCESSO"] = "000123202001";
  EXPECT_FALSE(checkClass(v));
  EXPECT_FALSE(checkClass(classValues("54200001")));  // the process is asked of specialisation only
  // The process number is trimmed and left-padded with zeros to twelve characters: " 1232020 "
  // gives the seven digits "1232020" and five zeros; an empty one stays empty.
  EXPECT_EQ(padProcess(" 1232020 "), "000001232020");
  EXPECT_EQ(padProcess(""), "");
}

// classChange writes "Label: old para new. " for each changed column (the old values are empty
// because classValues has no TUR_VAGAS or TUR_DTFIN), lists the columns in that order, and gives
// one type letter per column, "I" for the number and "D" for the date.
TEST(ClassRules, ChangeTextAndQueue) {
  Values before = classValues("54200001"), after = before;
  after["TUR_VAGAS"] = 20;
  after["TUR_DTFIN"] = QDate(2022, 12, 15);
  const ClassChange c = classChange(before, after);
  EXPECT_EQ(c.text, "Vagas:  para 20. DtFim:  para 15/12/2022. ");
  EXPECT_EQ(c.columns, QStringList({"Tur_vagas", "Tur_dtfin"}));
  EXPECT_EQ(c.types, "ID");
  EXPECT_TRUE(classChange(before, before).empty());
  // For course "06200001" classQueue returns nothing, while areaQueue for "54200001" returns an
  // entry whose four key types follow its course, year, semester and area.
  EXPECT_FALSE(classQueue("1", "06200001", 2021, 1));
  auto e = areaQueue("1", "54200001", 2021, 1, "01");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->keyTypes, "SIIS");
  // The area log key is the course, one space, the year, two spaces and the area.
  EXPECT_EQ(areaLogKey("54200001", 2021, "01"), "54200001 2021  01");
  EXPECT_EQ(situationSaveQueue(3).allCent, 1);
}

TEST(ClassRules, AreasAndSituations) {
  // A class of a course without areas still gets area "00"; otherwise it takes the course's areas
  // as given.
  EXPECT_EQ(areasForNewClass({}), QStringList{"00"});
  EXPECT_EQ(areasForNewClass({"00", "01"}), QStringList({"00", "01"}));
  // Only a count of one refuses, so the last area of a class can never be removed.
  EXPECT_EQ(removeAreaRefusal(1), kLastArea);
  EXPECT_EQ(removeAreaRefusal(2), "");
  // Removing all keeps "00" and returns the rest sorted: {"02","00","01"} gives {"01","02"}, and a
  // class holding only "00" loses nothing.
  EXPECT_EQ(areasRemovedByRemoveAll({"02", "00", "01"}), QStringList({"01", "02"}));
  EXPECT_TRUE(areasRemovedByRemoveAll({"00"}).isEmpty());

  // Each case changes one field of an otherwise valid input, so each refusal is caused by that
  // field alone.
  const QDate mar1(2021, 3, 1), mar10(2021, 3, 10);
  struct Case {
    SituationInput in;
    QString refusal;
  } cases[] = {
      {{"02", mar10, mar1, "RES", {}, true}, kBadDate},               // ends before it starts
      {{"03", mar10, mar1, "RES", {}, true}, ""},                     // a conclusion needs no end after start
      {{"02", mar10, {}, "RES", mar10, true}, kBadDate},              // not after the previous start
      {{"02", mar10, {}, "RES", mar1, true}, ""},
      {{"02", mar10, {}, " ", mar1, true}, "A resolução do curso deve ser informada!"},
      {{"", mar10, {}, "RES", mar1, true}, "A Situação do curso deve ser informada!"},
      {{"02", mar10, {}, "RES", mar1, true, true}, "Este curso já foi concluído!"},
  };
  // The situation is printed so that a failing case can be told from the others.
  for (const Case& c : cases) EXPECT_EQ(checkSituation(c.in), c.refusal) << c.in.sit.toStdString();
  // The previous situation ends on the day before the new one starts: 10 March gives 9 March.
  EXPECT_EQ(previousSituationEnd(mar10), QDate(2021, 3, 9));
  // Reopening moves the end to year 9999 with the same day and month, except that 29 February
  // becomes 28 February because 9999 is not a leap year.
  EXPECT_EQ(reopenedEnd(QDate(2020, 2, 29)), QDate(9999, 2, 28));
  EXPECT_EQ(reopenedEnd(mar10), QDate(9999, 3, 10));
  // Of these argument sets only (3, 3, 3) is let through.
  EXPECT_EQ(removeSituationRefusal(1, 2, 2), kOnlyLastSituation);
  EXPECT_EQ(removeSituationRefusal(3, 3, 3), "");
  EXPECT_EQ(removeSituationRefusal(2, 3, 3), kOnlyLastSituation);  // not the last one
  EXPECT_EQ(removeSituationRefusal(2, 1, 2), kOnlyLastSituation);  // the only one
  // Members are asked for in order: with the president and member 1 filled in, member 2 is the
  // first one missing.
  EXPECT_EQ(checkCommittee({{"TURM_PRESIDENTE", "A"}, {"TURM_MEMBRO1", "B"}}), "Informe o nome do membro2");
}

// Writes through the store functions on a scratch database; the course without areas shows that a
// failed insert throws and leaves no class behind.
TEST(ClassStore, NewClassAreasSituationsAndRemoval) {
  ClientOnScratch c;
  db::Database& db = c.db();
  insertCourse(db, "54200001", {"00", "01"});
  insertCourse(db, "54200002", {});
  insertClass(db, c.session, classValues("54200001"));
  EXPECT_THROW(insertClass(db, c.session, classValues("54200002")), db::Error);
  EXPECT_EQ(classAreas(db, {"54200001", 2021, 1}), QStringList({"00", "01"}));
  // a course without areas gets "00" (the row of CURSO_AREAC it points at is missing: refused)
  EXPECT_EQ(count(db, "select count(*) from turma_curso where tur_curso = '54200002'"), 0);
  // A new class opens situation 1 with the class's own situation, "01".
  EXPECT_EQ(count(db, "select count(*) from sitturma where stur_curso = '54200001' and stur_cod = 1 and stur_sit = '01'"), 1);

  const ClassKey k{"54200001", 2021, 1};
  // Saving situation 2 from 10 March 2022 closes situation 1 on 9 March 2022 and copies "03" into
  // the class row.
  saveSituation(db, c.session, k, {2, "03", "RES 1", QDate(2022, 3, 10), {}}, true);
  EXPECT_EQ(db::Query(db, "select stur_dtfim from sitturma where stur_cod = 1").scalar().date(), QDate(2022, 3, 9));
  EXPECT_EQ(db::Query(db, "select tur_sit from turma_curso where tur_curso = '54200001'").scalar().text(), "03");
  // Removing situation 2 reopens situation 1: its end becomes reopenedEnd of its 1 March 2021
  // start, 9999-03-01, and the class falls back to "01".
  removeSituation(db, c.session, k, 2);
  EXPECT_EQ(db::Query(db, "select stur_dtfim from sitturma where stur_cod = 1").scalar().date(), QDate(9999, 3, 1));
  EXPECT_EQ(db::Query(db, "select tur_sit from turma_curso where tur_curso = '54200001'").scalar().text(), "01");
  // Situation 1 is now the only one, so its removal is refused with an exception.
  EXPECT_THROW(removeSituation(db, c.session, k, 1), std::runtime_error);

  // A student enrolled in the class (same course, year and semester) makes removeClass refuse;
  // once the students are deleted it goes through.
  db::Query(db, "insert into academic (acd_rga, acd_cent, acd_nivel, acd_curso, acd_anoturma, acd_semturma) "
                "values ('2021154200001001', '54', '2', '54200001', 2021, 1)").exec();
  EXPECT_THROW(removeClass(db, c.session, k), std::runtime_error);
  db::Query(db, "delete from academic").exec();
  removeClass(db, c.session, k);
  // The removal deletes both areas and the situation, queues one type '3' update for each of the
  // two areas, and logs one 'E' entry for the class.
  EXPECT_EQ(count(db, "select count(*) from areacest"), 0);
  EXPECT_EQ(count(db, "select count(*) from sitturma"), 0);
  EXPECT_EQ(count(db, "select count(*) from atualiza where tipo = '3' and tabela = 'AreaCEst'"), 2);
  EXPECT_EQ(count(db, "select count(*) from log where log_tipo = 'E' and log_tabela = 'turma_curso'"), 1);
}

TEST(IntakeClassScreens, ClassWithAreasCommitteeAndCoordinatorFoundInTheBrowse) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  db::Database& db = c.db();
  insertCourse(db, "54200001", {"00", "01", "02"});
  db::Query(db, "insert into docente (doc_cpf, doc_nome) values ('11111111111', 'MARIA DA SILVA')").exec();
  // The session date decides the default year of a new class, here 2021.
  c.session.dataSessao = QDate(2021, 2, 1);
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  IntakeClassScreen s(ctx);
  s.novo();
  ASSERT_EQ(s.state(), IntakeClassScreen::State::Insert);
  EXPECT_EQ(s.fieldText("TUR_CURSO"), "54200001");  // the first course the user may see
  EXPECT_EQ(s.fieldText("TUR_ANO"), "2021");
  EXPECT_EQ(s.fieldText("TUR_ESTANOCUR"), "2020");  // its latest version
  s.setFieldText("TUR_DTINI", "01/03/2021");
  s.setFieldText("TUR_COORDENADOR", "11111111111");
  s.setFieldText("TUR_VAGAS", "15");
  ASSERT_TRUE(s.gravar());
  // Besides the typed fields, the saved class has situation '01' and 'S' in tur_pago and
  // tur_bloqueio.
  EXPECT_EQ(count(db, "select count(*) from turma_curso where tur_curso = '54200001' and tur_ano = 2021 "
                      "and tur_sem = 1 and tur_sit = '01' and tur_pago = 'S' and tur_bloqueio = 'S' "
                      "and tur_coordenador = '11111111111'"), 1);
  // All three areas of the course are copied to the class.
  EXPECT_EQ(count(db, "select count(*) from areacest where ace_curso = '54200001'"), 3);
  EXPECT_EQ(count(db, "select count(*) from atualiza where tabela = 'turma_curso' and tipo = '1'"), 1);
  // The class log key joins course, year and semester with " - ", unlike the spaced key of
  // areaLogKey.
  EXPECT_EQ(count(db, "select count(*) from log where log_tabela = 'Turma_Curso' and log_chave = '54200001 - 2021 - 1'"), 1);
  // its coordinator is coordinator number 1 of the class
  EXPECT_EQ(count(db, "select count(*) from coordenador where cord_curso = '54200001' and cord_turano = 2021 "
                      "and cord_tursem = 1 and cord_cod = 1 and cord_cpf = '11111111111'"), 1);

  // the areas tab: removing all keeps one; the last one cannot go
  EXPECT_EQ(s.classGrid()->model()->rowCount(), 3);
  // Removing all areas keeps "00" and leaves "01" and "02" in the available grid.
  s.removeAllAreas();
  EXPECT_EQ(classAreas(db, {"54200001", 2021, 1}), QStringList{"00"});
  EXPECT_EQ(s.availableGrid()->model()->rowCount(), 2);
  // The available rows start marked, so toggling row 0 leaves only "02" marked.
  s.toggleMark(s.availableGrid(), 0);  // unmark "01": only "02" is added
  s.addMarkedAreas();
  EXPECT_EQ(classAreas(db, {"54200001", 2021, 1}), QStringList({"00", "02"}));
  s.addAllAreas();
  EXPECT_EQ(s.classGrid()->model()->rowCount(), 3);

  // a change: logged with its text, queued with its columns
  s.editar();
  // Only TUR_VAGAS changes, so the log text names just that column, in the format of classChange.
  s.setFieldText("TUR_VAGAS", "20");
  ASSERT_TRUE(s.gravar());
  EXPECT_EQ(db::Query(db, "select log_obs from log where log_tipo = 'A' and log_tabela = 'turma_curso'").scalar().text(),
            "Vagas: 15 para 20. ");
  EXPECT_EQ(count(db, "select count(*) from atualiza where tabela = 'turma_curso' and tipo = '2'"), 1);

  // committee through its screen
  ctx.args = {{"curso", "54200001"}, {"ano", 2021}, {"semestre", 1}};
  {
    CommitteeScreen m(ctx);
    m.novo();
    m.setFieldText("TURM_PRESIDENTE", "ANA");
    // The answer is armed before gravar because the refusal comes up as a modal box that would
    // otherwise wait for a click.
    modal.answer();
    EXPECT_FALSE(m.gravar());
    EXPECT_EQ(modal.texts.last(), "Informe o nome do membro1");
    for (const char* col : {"TURM_MEMBRO1", "TURM_MEMBRO2", "TURM_MEMBRO3"}) m.setFieldText(col, "X");
    ASSERT_TRUE(m.gravar());
    // The committee's insert is logged with a single space as its text.
    EXPECT_EQ(count(db, "select count(*) from log where log_tabela = 'TurMembro' and log_obs = ' '"), 1);
  }

  // the situation screen: a second situation closes the first one the day before
  {
    SituationScreen sit(ctx);
    // the class named above the fields, with its course's name read from the database
    ASSERT_TRUE(sit.findChild<QLabel*>("curso"));
    EXPECT_EQ(sit.findChild<QLabel*>("curso")->text(), "Curso: 54200001 - CURSO 54200001   Turma: 2021/1");
    // With a single situation, removal is not offered.
    EXPECT_FALSE(sit.button("E&xcluir")->isEnabled());
    sit.novo();
    sit.setFieldText("STUR_SIT", "03");
    sit.setFieldText("STUR_RESOLUCAO", "RES 9");
    sit.setFieldText("STUR_DTINI", "01/03/2021");
    modal.answer();
    // The typed start equals situation 1's start of 1 March 2021 and is not after it.
    EXPECT_FALSE(sit.gravar());  // not after the first one's start
    EXPECT_EQ(modal.texts.last(), kBadDate);
    sit.setFieldText("STUR_DTINI", "10/03/2022");
    ASSERT_TRUE(sit.gravar());
    EXPECT_EQ(db::Query(db, "select stur_dtfim from sitturma where stur_cod = 1").scalar().date(), QDate(2022, 3, 9));
    // Situation "03" concludes the class, so no further situation can be started.
    EXPECT_FALSE(sit.button("&Novo")->isEnabled());  // concluded
  }

  // found in the browse
  ui::OpenContext view = ctx;
  view.args.clear();
  // Armed before the browse is built, since it raises its message while opening.
  modal.answer();  // the browse opens on the classes in progress: none, the class is concluded
  ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConTurCur"), view);
  // The "03" option is picked by its prefix before running the query again.
  b.filterCombo("SIT")->setCurrentIndex(b.filterCombo("SIT")->findText("03", Qt::MatchStartsWith));
  b.runQuery();
  ASSERT_EQ(b.model()->loadedRows(), 1);
  EXPECT_EQ(b.model()->rowAt(0)["TUR_VAGAS"].toInt(), 20);
  EXPECT_EQ(b.model()->rowAt(0)["TUR_SIT"].text(), "03");

  // removal takes areas, coordinators and situations with it
  modal.answer(true);
  ASSERT_TRUE(s.excluir());
  EXPECT_EQ(count(db, "select count(*) from coordenador"), 0);
  EXPECT_EQ(count(db, "select count(*) from atualiza where tabela = 'Coordenador' and tipo = '3'"), 1);
  EXPECT_EQ(count(db, "select count(*) from turma_curso"), 0);
}

// A clerk on a new class: a course typed outside the user's centre is refused where it is typed;
// a course the user may keep brings its own version, CAPES concept and coordinator; the
// coordinator's name follows the code; an impossible start date is refused and nothing saved.
TEST(IntakeClassScreens, TypedCourseIsCheckedAndBringsItsOwnData) {
  app::registerAllScreens();
  ClientOnScratch c(3);
  ModalHandler modal;
  db::Database& db = c.db();
  insertCourse(db, "54200001", {"01"});
  insertCourse(db, "54300001", {"01"});
  insertCourse(db, "06200001", {"01"});  // another centre's course
  db::Query(db, "insert into docente (doc_cpf, doc_nome) values ('11111111111', 'MARIA DA SILVA')").exec();
  // An earlier class, 2019/1, of course "54300001" holds the CAPES concept '5' and the coordinator
  // that a new class of that course takes; it also stays the only class of that course until a
  // valid date is saved.
  db::Query(db, "insert into turma_curso (tur_curso, tur_ano, tur_sem, tur_concapes, tur_coordenador, "
                "tur_estanocur, tur_estsemcur) values ('54300001', 2019, 1, '5', '11111111111', 2020, 1)").exec();
  c.session.centroUsuario = "54";
  c.session.dataSessao = QDate(2021, 2, 1);
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  IntakeClassScreen s(ctx);
  // The screen is shown and made active so that the typed keys reach the focused field.
  s.show();
  QApplication::setActiveWindow(&s);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
  // The "..." button for the coordinator works only while inserting or editing.
  EXPECT_FALSE(s.dotsButton("TUR_COORDENADOR")->isEnabled());  // browse state
  s.button("&Novo")->click();
  EXPECT_TRUE(s.dotsButton("TUR_COORDENADOR")->isEnabled());
  ASSERT_EQ(s.fieldText("TUR_CURSO"), "54200001");
  EXPECT_EQ(s.fieldText("TUR_CONCAPES"), "");
  auto* course = s.fieldWidget("TUR_CURSO")->findChild<QLineEdit*>();

  // Another centre's course is named as outside the user's courses and stays typed; a code that
  // names no course is cleared.
  const struct {
    const char* typed;
    bool accepted;
    QString message;
    QString left;
  } cases[] = {{"06200001", false, "O curso 06200001 existe, mas não está entre os cursos deste usuário!", "06200001"},
               {"06299999", false, "Curso não encontrado!", ""},
               {"54300001", true, "", ""}};
  for (const auto& k : cases) {
    QApplication::setActiveWindow(&s);  // back from the last message box
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    course->setFocus();
    course->clear();
    QTest::keyClicks(course, k.typed);
    // A course that exists gets its name at once while it is typed, even one outside the user's
    // centre; an unknown code gets none.
    if (k.accepted || !k.left.isEmpty()) {
      EXPECT_TRUE(s.nameLabel("TUR_CURSO")->text().startsWith(QString("CURSO ") + k.typed)) << k.typed;  // at once
    }
    // The refusal is raised on Return, so the answer is armed just before it.
    if (!k.accepted) modal.answer();
    QTest::keyClick(course, Qt::Key_Return);
    if (!k.accepted) {
      ASSERT_FALSE(modal.texts.isEmpty()) << k.typed;
      EXPECT_EQ(modal.texts.last(), k.message);
      EXPECT_EQ(s.fieldText("TUR_CURSO"), k.left);
    } else {
      EXPECT_EQ(s.fieldText("TUR_CONCAPES"), "5");
      EXPECT_EQ(s.fieldText("TUR_COORDENADOR"), "11111111111");
      EXPECT_EQ(s.nameLabel("TUR_COORDENADOR")->text(), "MARIA DA SILVA");
      EXPECT_EQ(s.fieldText("TUR_ESTANOCUR"), "2020");
    }
  }

  auto* start = s.fieldWidget("TUR_DTINI")->findChild<QLineEdit*>();
  QApplication::setActiveWindow(&s);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
  start->setFocus();
  start->clear();
  start->setCursorPosition(0);
  // The date field adds its own separators, so the digits "31022024" show as "31/02/2024".
  QTest::keyClicks(start, "31022024");
  modal.answer();
  s.button("&Gravar")->click();
  // The impossible date is refused on saving; the typed text stays and no class is written.
  EXPECT_EQ(modal.texts.last(), "Data inválida!");
  EXPECT_EQ(start->text(), "31/02/2024");
  EXPECT_EQ(count(db, "select count(*) from turma_curso where tur_curso = '54300001'"), 1);
  start->clear();
  QTest::keyClicks(start, "01032021");
  // With a valid start the save goes through and the screen returns to browsing, and the
  // coordinator brought in by the typed course becomes coordinator 1 of the new class.
  s.button("&Gravar")->click();
  EXPECT_EQ(s.state(), IntakeClassScreen::State::Browse);
  EXPECT_EQ(count(db, "select count(*) from coordenador where cord_curso = '54300001' and cord_turano = 2021 "
                      "and cord_cod = 1 and cord_cpf = '11111111111'"), 1);
}
