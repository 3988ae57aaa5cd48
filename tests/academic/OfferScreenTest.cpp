// The offer screen's class cycle and the recognition-act screen, driven as a clerk does, on the
// sample institution: numbering at save, the checks at entry, edits of vacancies and module only,
// the removal guards, and the medical-residency acts.
#include "academic/offers/OfferRules.h"
#include "academic/offers/OfferScreen.h"
#include "academic/offers/RecognitionScreen.h"
#include "app/Screens.h"
#include "db/Decimal.h"
#include "db/Query.h"
#include "OfferTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include "support/GuiHelpers.h"
#include <gtest/gtest.h>

using namespace academic::offers;
using namespace offer_testing;

namespace {
using Answers = testing_support::AnswerEveryMessage;

QLineEdit* lineOf(QWidget* w) {
  auto* e = qobject_cast<QLineEdit*>(w);
  return e ? e : w->findChild<QLineEdit*>();
}

void typeAndLeave(ui::MaintenanceScreen& s, const QString& column, const QString& text) {
  QLineEdit* e = lineOf(s.fieldWidget(column));
  e->setFocus();
  e->clear();
  QTest::keyClicks(e, text);
  emit e->editingFinished();
}

ui::OpenContext listContext(SampleClient& c, const FreeTerm& t) {
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "Oferta", {}, nullptr};
  ctx.args = {{"curso", t.curso},   {"ano", t.turano},        {"semestre", t.tursem},
              {"anoOferta", t.ano}, {"semOferta", t.semestre}, {"tipoLista", "S"}};
  return ctx;
}
}  // namespace

// The class code is counted when the class is saved: a T1 written meanwhile by another
// workstation makes this class T2, never a second T1.
TEST(OfferScreen, ClassNumberTakenAtSave) {
  app::registerAllScreens();
  SampleClient c;
  const FreeTerm t = freeTerm(c.db());
  Answers answers;
  OfferScreen s(listContext(c, t));
  s.show();
  s.button("&Novo")->click();
  typeAndLeave(s, "LSTO_DISC", t.discs[0]);
  db::Query(c.db(), "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
                    "lsto_turma, lsto_seq, lsto_prateorica, lsto_qtde, lsto_modulo, lsto_ofertada) "
                    "values (:c, :ta, :ts, :a, :s, :d, 'T1', 1, 'T', 5, 0, 'N')")
      .bind("c", t.curso).bind("ta", t.turano).bind("ts", t.tursem).bind("a", t.ano).bind("s", t.semestre)
      .bind("d", t.discs[0]).exec();
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(s.current().value("LSTO_TURMA").trimmed(), "T2");
  EXPECT_EQ(s.current().value("LSTO_SEQ").toInt(), 2);
}

// Leaving the discipline field checks it at once; a refused code is cleared.
TEST(OfferScreen, DisciplineCheckedWhenTyped) {
  app::registerAllScreens();
  SampleClient c;
  const FreeTerm t = freeTerm(c.db());
  const QString other = db::Query(c.db(), "select first 1 disc_cod from disciplina where not exists "
                                          "(select 1 from est_disc where est_disc = disc_cod and est_curso = :c)")
                            .bind("c", t.curso).scalar().trimmed();
  Answers answers;
  OfferScreen s(listContext(c, t));
  s.show();
  s.button("&Novo")->click();
  struct Case {
    QString typed;
    QString message;
  } cases[] = {{"123", "Disciplina não cadastrada!"}, {other, "Esta Disciplina não faz parte da estrutura do curso!"}};
  for (const Case& k : cases) {
    answers.texts.clear();
    typeAndLeave(s, "LSTO_DISC", k.typed);
    EXPECT_EQ(answers.texts, QStringList{k.message});
    EXPECT_TRUE(s.fieldText("LSTO_DISC").isEmpty());
  }
  // A valid code typed without its leading zeros is completed, and its name shown.
  typeAndLeave(s, "LSTO_DISC", QString::number(t.discs[0].toLongLong()));
  EXPECT_EQ(s.fieldText("LSTO_DISC"), t.discs[0]);
  EXPECT_FALSE(s.nameLabel("LSTO_DISC")->text().isEmpty());
  s.button("&Cancelar")->click();
}

// A specialisation course's class needs its module; an edit changes vacancies and module only,
// with their change-log text.
TEST(OfferScreen, ModuleRequiredForSpecialisationAndEditOfVacancies) {
  app::registerAllScreens();
  SampleClient c;
  const FreeTerm t = freeTerm(c.db(), "1");
  ASSERT_FALSE(t.curso.isEmpty());
  Answers answers;
  OfferScreen s(listContext(c, t));
  s.show();
  s.button("&Novo")->click();
  typeAndLeave(s, "LSTO_DISC", t.discs[0]);
  s.button("&Gravar")->click();
  EXPECT_EQ(answers.texts, QStringList{"Informe em qual módulo a disciplina será oferecida!"});
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Insert);
  typeAndLeave(s, "LSTO_MODULO", "2");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  const int qtde = s.current().value("LSTO_QTDE").toInt();

  s.button("&Editar")->click();
  for (const char* locked : {"LSTO_DISC", "LSTO_INSTITUICAO", "LSTO_PRATEORICA"})
    EXPECT_FALSE(s.fieldWidget(locked)->isEnabled()) << locked;
  EXPECT_FALSE(s.pageButton("No&vo")->isEnabled());  // professors wait for the class
  typeAndLeave(s, "LSTO_QTDE", QString::number(qtde + 3));
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Lista_Oferta' and log_tipo = 'A' and log_obs = :t",
                    {{"t", QString(" qtde Vagas de %1 para %2. ").arg(qtde).arg(qtde + 3)}}),
            1);
  // Saving again without a change writes no log row.
  s.button("&Editar")->click();
  s.button("&Gravar")->click();
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Lista_Oferta' and log_tipo = 'A'"), 1);
}

// A class is removed only after its professors; the professor goes with the timetable.
TEST(OfferScreen, ClassRemovedAfterItsProfessor) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  // A class of a free term with a professor and a timetable row.
  const FreeTerm t = freeTerm(db);
  const QString prof = db::Query(db, "select first 1 doc_cpf from docente order by doc_cpf").scalar().trimmed();
  db::Query(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
                "lsto_turma, lsto_seq, lsto_prateorica, lsto_qtde, lsto_modulo, lsto_ofertada) "
                "values (:c, :ta, :ts, :a, :s, :d, 'T1', 1, 'T', 5, 0, 'S')")
      .bind("c", t.curso).bind("ta", t.turano).bind("ts", t.tursem).bind("a", t.ano).bind("s", t.semestre)
      .bind("d", t.discs[0]).exec();
  addProfessor(db, c.session, {{t.curso, t.turano, t.tursem, t.ano, t.semestre, "S"}, t.discs[0], "T1"}, prof,
               db::Decimal(3000, 2));
  db::Query(db, "insert into horario (hor_curso, hor_turano, hor_tursem, hor_ano, hor_sem, hor_turma, hor_disc, hor_prof, "
                "hor_diasem, hor_horaini, hor_dtini) values (:c, :ta, :ts, :a, :s, 'T1', :d, :p, 'SEG', '08:00', :di)")
      .bind("c", t.curso).bind("ta", t.turano).bind("ts", t.tursem).bind("a", t.ano).bind("s", t.semestre)
      .bind("d", t.discs[0]).bind("p", prof).bind("di", QDate(t.ano, 3, 2)).exec();
  Answers answers;
  OfferScreen s(listContext(c, t));
  s.show();
  ASSERT_GT(s.grid()->model()->rowCount(), 0);
  s.grid()->selectRow(0);
  const ClassKey k{{t.curso, t.turano, t.tursem, t.ano, t.semestre, "S"}, s.current().value("LSTO_DISC").trimmed(),
                   s.current().value("LSTO_TURMA").trimmed()};
  ASSERT_GT(s.professorGrid()->model()->rowCount(), 0);
  EXPECT_GT(s.timetableGrid()->model()->rowCount(), 0);
  const int classes = s.grid()->model()->rowCount();
  s.button("E&xcluir")->click();
  EXPECT_TRUE(answers.texts.contains(kClassHasProfessors)) << answers.all();
  EXPECT_EQ(s.grid()->model()->rowCount(), classes);
  while (s.professorGrid()->model()->rowCount() > 0) ASSERT_TRUE(s.removeProfessor()) << answers.all();
  EXPECT_EQ(c.count("select count(*) from horario where hor_curso = :c and hor_ano = :a and hor_sem = :s and "
                    "hor_disc = :d and hor_turma = :t and hor_turano = :ta and hor_tursem = :ts",
                    {{"c", k.list.curso}, {"a", k.list.ano}, {"s", k.list.semestre}, {"d", k.disc}, {"t", k.turma},
                     {"ta", k.list.turano}, {"ts", k.list.tursem}}),
            0);
  s.button("E&xcluir")->click();
  EXPECT_EQ(s.grid()->model()->rowCount(), classes - 1) << answers.all();
}

// Medical residency acts keep only the year and the act; an act a student refers to stays.
TEST(OfferScreen, RecognitionActsOfResidencyAndRemovalGuard) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const QString residency = db::Query(db, "select first 1 cur_cod from curso where cur_nivel = '7'").scalar().trimmed();
  const QString masters = db::Query(db, "select first 1 cur_cod from curso where cur_nivel = '2'").scalar().trimmed();
  ASSERT_FALSE(residency.isEmpty());
  Answers answers;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  RecognitionScreen s(ctx);
  s.show();
  EXPECT_TRUE(s.courseCode()->text().isEmpty());
  s.showCourse(residency);
  EXPECT_TRUE(s.grid()->isColumnHidden(2));  // "Conceito"
  EXPECT_TRUE(s.grid()->isColumnHidden(4));  // "Portaria"
  const int acts = s.grid()->model()->rowCount();

  // Cancelling a new act leaves nothing behind, also when "&Novo" is pressed again.
  s.button("&Novo")->click();
  s.button("&Cancelar")->click();
  s.button("&Novo")->click();
  EXPECT_FALSE(s.fieldWidget("REC_PORTARIA")->isVisible());
  typeAndLeave(s, "REC_ANO", "2006");
  typeAndLeave(s, "REC_RECONHECIMENTO", "CREDENCIADO PELA CNRM");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(s.grid()->model()->rowCount(), acts + 1);
  const int id = s.current().value("REC_ID").toInt();
  const auto row = db::Query(db, "select rec_portaria, rec_conceito, rec_creditos from reconhecimento_curso where rec_id = :i")
                       .bind("i", id).first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].text(), ".");
  EXPECT_TRUE((*row)[1].isNull());
  EXPECT_EQ((*row)[2].toInt(), 0);

  // One student points to it: the removal is refused; pointed elsewhere, it goes.
  const QString rga = db::Query(db, "select first 1 acd_rga from academic").scalar().trimmed();
  db::Query(db, "update academic set acd_reconhecimento_id = :i where acd_rga = :r").bind("i", id).bind("r", rga).exec();
  s.button("E&xcluir")->click();
  EXPECT_TRUE(answers.texts.contains(kActInUse)) << answers.all();
  EXPECT_EQ(c.count("select count(*) from reconhecimento_curso where rec_id = :i", {{"i", id}}), 1);
  db::Query(db, "update academic set acd_reconhecimento_id = null where acd_rga = :r").bind("r", rga).exec();
  s.button("E&xcluir")->click();
  EXPECT_EQ(c.count("select count(*) from reconhecimento_curso where rec_id = :i", {{"i", id}}), 0);

  // Another level shows the two columns again.
  s.showCourse(masters);
  EXPECT_FALSE(s.grid()->isColumnHidden(2));
  EXPECT_FALSE(s.grid()->isColumnHidden(4));
}

// Without a chosen course "&Novo" and "&Editar" say so instead of being greyed out; a residency
// act stored with an empty ordinance can still be changed (the hidden field gets ".").
TEST(OfferScreen, RecognitionWithoutCourseAndResidencyActWithoutOrdinance) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const QString residency = db::Query(db, "select first 1 cur_cod from curso where cur_nivel = '7'").scalar().trimmed();
  ASSERT_FALSE(residency.isEmpty());
  Answers answers;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  RecognitionScreen s(ctx);
  s.show();
  for (const char* caption : {"&Novo", "&Editar"}) {
    SCOPED_TRACE(caption);
    answers.texts.clear();
    ASSERT_TRUE(s.button(caption)->isEnabled());
    s.button(caption)->click();
    EXPECT_EQ(answers.texts, QStringList{kNoCourseChosen});
    EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  }

  // an act of the residency course stored without its ordinance
  const int id = db::Query(db, "select coalesce(max(rec_id), 0) + 1000 from reconhecimento_curso").scalar().toInt();
  db::Query(db, "insert into reconhecimento_curso (rec_id, rec_curso, rec_ano, rec_reconhecimento, rec_portaria, "
                "rec_ch_cne, rec_creditos) values (:i, :c, 2010, 'CREDENCIADO', '', 0, 0)")
      .bind("i", id).bind("c", residency).exec();
  s.showCourse(residency);
  for (int r = 0; r < s.grid()->model()->rowCount(); ++r)
    if (s.grid()->model()->index(r, 0).data().toInt() == 2010) s.grid()->selectRow(r);
  ASSERT_EQ(s.current().value("REC_ID").toInt(), id);
  answers.texts.clear();
  s.button("&Editar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit);
  typeAndLeave(s, "REC_RECONHECIMENTO", "RECREDENCIADO PELA CNRM");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.all();
  const auto row = db::Query(db, "select rec_reconhecimento, rec_portaria from reconhecimento_curso where rec_id = :i")
                       .bind("i", id).first();
  ASSERT_TRUE(row);
  EXPECT_EQ((*row)[0].trimmed(), "RECREDENCIADO PELA CNRM");
  EXPECT_EQ((*row)[1].trimmed(), ".");
  EXPECT_TRUE(residencyOrdinance("7", " "));
  EXPECT_FALSE(residencyOrdinance("2", ""));
}
