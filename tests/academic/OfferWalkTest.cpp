// A clerk on the sample institution: opens an offer list for an intake class and a term, adds two
// classes, gives one a professor and a timetable, approves the list by a resolution, writes the
// class's programme content, records a recognition act and a partial-report entry — and finds
// each again in its browse. Every step goes through the screens, offscreen.
#include "academic/offers/ContentScreens.h"
#include "academic/offers/OfferBrowses.h"
#include "academic/offers/OfferDialogs.h"
#include "academic/offers/OfferRules.h"
#include "academic/offers/OfferScreen.h"
#include "academic/offers/RecognitionScreen.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "ui/Browse.h"
#include "ui/Fields.h"
#include "OfferTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace academic::offers;
using namespace offer_testing;

namespace {

void typeInto(QWidget* w, const QString& text) {
  auto* e = qobject_cast<QLineEdit*>(w);
  if (!e) e = w->findChild<QLineEdit*>();
  ASSERT_TRUE(e);
  e->setFocus();
  e->clear();
  if (!e->inputMask().isEmpty()) return e->setText(text);  // a masked field (dates) takes the whole text
  QTest::keyClicks(e, text);
}

void leave(QWidget* w) {
  auto* e = qobject_cast<QLineEdit*>(w);
  if (!e) e = w->findChild<QLineEdit*>();
  emit e->editingFinished();
}

void choose(QComboBox* c, const QString& code) {
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).startsWith(code)) {
      c->setCurrentIndex(i);
      emit c->activated(i);
      return;
    }
  ADD_FAILURE() << "no option " << code.toStdString();
}

ui::OpenContext listContext(SampleClient& c, const FreeTerm& t, const QString& kind = "S") {
  ui::OpenContext ctx{*c.connections, c.session, nullptr, kind == "S" ? "Oferta" : "OfertaApc", {}, nullptr};
  ctx.args = {{"curso", t.curso}, {"ano", t.turano}, {"semestre", t.tursem}, {"anoOferta", t.ano},
              {"semOferta", t.semestre}, {"tipoLista", kind}, {"nomeCurso", "CURSO"}};
  return ctx;
}

// Adds a class through the screen as a clerk does: "&Novo", the discipline typed and left, "&Gravar".
bool addClass(OfferScreen& s, const QString& disc, const QString& kind = "T") {
  s.button("&Novo")->click();
  typeInto(s.fieldWidget("LSTO_DISC"), disc);
  leave(s.fieldWidget("LSTO_DISC"));
  if (kind != "T") choose(static_cast<QComboBox*>(s.fieldWidget("LSTO_PRATEORICA")), kind);
  s.button("&Gravar")->click();
  return s.state() == ui::MaintenanceScreen::State::Browse;
}
}  // namespace

TEST(OfferWalk, OfferListToRecognitionActOnTheSample) {
  app::registerAllScreens();
  // The chooser, the menu and later screens open these by name.
  for (const char* name : {"TFrmCadOferta", "TFrmCadHor", "TFrmCadResOferta", "TFrmCadCProg", "TFrmCadAtivExec",
                           "TfrmConReconhecimentoCurso", "TFrmConOferta", "TFrmConListOferta", "TFrmBscOferta"})
    EXPECT_TRUE(ui::ScreenRegistry::instance().has(name)) << name;
  SampleClient c;
  db::Database& db = c.db();
  const FreeTerm t = freeTerm(db);
  ASSERT_FALSE(t.curso.isEmpty());
  testing_support::AnswerEveryMessage modal;
  const ui::OpenContext ctx = listContext(c, t);
  const QString prof = db::Query(db, "select first 1 doc_cpf from docente order by doc_cpf").scalar().trimmed();

  // 1. Two classes of the offer list: T1 of the first discipline and T1 of the second.
  OfferScreen offer(ctx);
  offer.show();
  EXPECT_TRUE(offer.windowTitle().startsWith("Inclusão de disciplinas na lista de Oferta   -   "));
  ASSERT_TRUE(addClass(offer, t.discs[0])) << modal.all();
  const int vacancies = db::Query(db, "select tur_vagas from turma_curso where tur_curso = :c and tur_ano = :a and tur_sem = :s")
                            .bind("c", t.curso).bind("a", t.turano).bind("s", t.tursem).scalar().toInt();
  EXPECT_EQ(offer.current().value("LSTO_TURMA").trimmed(), "T1");
  EXPECT_EQ(offer.current().value("LSTO_QTDE").toInt(), vacancies);  // the intake class's vacancies
  EXPECT_EQ(offer.current().value("LSTO_MODULO").toInt(), 0);         // a master's class without a module
  ASSERT_TRUE(addClass(offer, t.discs[1])) << modal.all();
  EXPECT_EQ(offer.current().value("LSTO_TURMA").trimmed(), "T1");
  EXPECT_EQ(offer.grid()->model()->rowCount(), 2);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Lista_Oferta' and log_tipo = 'I' and log_chave starting with :k",
                    {{"k", t.curso + " - "}}),
            2);

  // 2. The first class gets a professor (its hours default to the discipline's workload).
  offer.grid()->selectRow(0);
  const QString disc = offer.current().value("LSTO_DISC").trimmed();
  offer.pageButton("Adicionar/Alterar  &Horário")->click();  // no professor yet
  EXPECT_TRUE(modal.texts.contains(kTimetableNeedsProfessor)) << modal.all();
  offer.pageButton("No&vo")->click();
  EXPECT_FALSE(offer.professorHours()->text().isEmpty());
  typeInto(offer.professorField(), prof);
  offer.pageButton("Gra&var Docente")->click();
  ASSERT_EQ(offer.professorGrid()->model()->rowCount(), 1) << modal.all();

  // 3. Its timetable, in the timetable dialog.
  bool timetableSaved = false;
  modal.drive = [&](QDialog* d) {
    auto* h = qobject_cast<TimetableScreen*>(d);
    ASSERT_TRUE(h);
    h->button("&Novo")->click();
    h->button("&Gravar")->click();  // no weekday
    choose(static_cast<QComboBox*>(h->fieldWidget("HOR_DIASEM")), "SEG");
    typeInto(h->fieldWidget("HOR_HORAINI"), "08:00");
    typeInto(h->fieldWidget("HOR_HORAFIN"), "10:00");
    h->button("&Gravar")->click();  // no start date
    typeInto(h->fieldWidget("HOR_DTINI"), QString("02/03/%1").arg(t.ano));
    typeInto(h->fieldWidget("HOR_LOCAL"), "SALA 12");
    h->button("&Gravar")->click();
    timetableSaved = h->state() == ui::MaintenanceScreen::State::Browse;
    h->reject();
  };
  offer.pageButton("Adicionar/Alterar  &Horário")->click();
  ASSERT_TRUE(timetableSaved) << modal.all();
  EXPECT_TRUE(modal.texts.contains("Informe o dia da Semana!")) << modal.all();
  EXPECT_TRUE(modal.texts.contains("Informe a data de início da aula!")) << modal.all();
  EXPECT_EQ(offer.timetableGrid()->model()->rowCount(), 1);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Horario' and log_tipo = 'I'"), 1);

  // 4. A class with a professor is not removed.
  modal.texts.clear();
  offer.button("E&xcluir")->click();
  EXPECT_TRUE(modal.texts.contains(kClassHasProfessors)) << modal.all();
  EXPECT_EQ(offer.grid()->model()->rowCount(), 2);

  // 5. The list approved by a resolution.
  bool approved = false;
  modal.drive = [&](QDialog* d) {
    auto* r = qobject_cast<ResolutionScreen*>(d);
    ASSERT_TRUE(r);
    r->button("&Novo")->click();
    typeInto(r->fieldWidget("INFO_RESOLUCAO"), "RES 12/2031");
    typeInto(r->fieldWidget("INFO_DTRESOLUCAO"), "10/02/2031");
    typeInto(r->fieldWidget("INFO_DTAPRCOLEG"), "05/02/2031");
    r->button("&Gravar")->click();
    approved = r->state() == ui::MaintenanceScreen::State::Browse && r->hasRecord();
    EXPECT_FALSE(r->button("&Novo")->isEnabled());  // one resolution per list
    r->reject();
  };
  offer.pageButton("Aprovação da Lista")->click();
  ASSERT_TRUE(approved) << modal.all();
  EXPECT_EQ(c.count("select count(*) from info_oferta where info_curso = :c and info_ano = :a and info_sem = :s "
                    "and info_resolucao = 'RES 12/2031'",
                    {{"c", t.curso}, {"a", t.ano}, {"s", t.semestre}}),
            1);
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'Info_Oferta' and log_tipo = 'I'"), 1);

  // 6. The programme content of the first class; a vacancy change made meanwhile elsewhere stays.
  {
    ui::OpenContext pc = ctx;
    pc.mode = "ConteudoProgramatico";
    ProgrammeContentScreen plan(pc);
    plan.show();
    ASSERT_EQ(plan.grid()->model()->rowCount(), 2);
    EXPECT_FALSE(plan.button("&Novo")->isEnabled());
    int row = -1;
    for (int i = 0; i < 2; ++i)
      if (plan.grid()->model()->index(i, 0).data().toString().trimmed() == disc) row = i;
    ASSERT_GE(row, 0);
    plan.grid()->selectRow(row);
    plan.button("&Editar")->click();
    auto* content = qobject_cast<QPlainTextEdit*>(plan.fieldWidget("LSTO_CONTPROG"));
    ASSERT_TRUE(content);
    EXPECT_EQ(plan.focusWidget(), content);
    QTest::keyClicks(content, "UNIDADE 1: FUNDAMENTOS");
    QTest::keyClicks(qobject_cast<QPlainTextEdit*>(plan.fieldWidget("LSTO_EMENTA")), "EMENTA DA TURMA");
    db::Query(db, "update lista_oferta set lsto_qtde = 77 where lsto_curso = :c and lsto_ano = :a and lsto_disc = :d")
        .bind("c", t.curso).bind("a", t.ano).bind("d", disc).exec();
    plan.button("&Gravar")->click();
    ASSERT_EQ(plan.state(), ui::MaintenanceScreen::State::Browse) << modal.all();
  }
  const auto plan = db::Query(db, "select lsto_contprog, lsto_ementa, lsto_qtde, lsto_objetivo from lista_oferta "
                                  "where lsto_curso = :c and lsto_ano = :a and lsto_semestre = :s and lsto_disc = :d")
                        .bind("c", t.curso).bind("a", t.ano).bind("s", t.semestre).bind("d", disc).first();
  ASSERT_TRUE(plan);
  EXPECT_EQ((*plan)[0].text(), "UNIDADE 1: FUNDAMENTOS");
  EXPECT_EQ((*plan)[1].text(), "EMENTA DA TURMA");
  EXPECT_EQ((*plan)[2].toInt(), 77);
  EXPECT_TRUE((*plan)[3].isNull());

  // 7. A recognition act of the course, chosen with "...".
  {
    ui::OpenContext rc{*c.connections, c.session, nullptr, {}, {}, nullptr};
    rc.viewOnly = true;  // the menu entry opens it for viewing
    RecognitionScreen rec(rc);
    rec.show();
    EXPECT_TRUE(rec.button("&Novo")->isEnabled());  // without a course it says so (its own test)
    modal.drive = [&](QDialog* d) {
      auto* b = qobject_cast<ui::BrowseScreen*>(d);
      ASSERT_TRUE(b);
      b->filterEdit("curso")->setText(t.curso);
      b->runQuery();
      b->grid()->selectRow(0);
      b->chooseCurrent();
    };
    rec.findChild<QPushButton*>("cursoDots")->click();
    ASSERT_EQ(rec.courseCode()->text(), t.curso) << modal.all();
    const int before = rec.grid()->model()->rowCount();
    rec.button("&Novo")->click();
    typeInto(rec.fieldWidget("REC_ANO"), "2005");
    typeInto(rec.fieldWidget("REC_RECONHECIMENTO"), "RECREDENCIADO PELA CAPES");
    typeInto(rec.fieldWidget("REC_PORTARIA"), "PORTARIA 609/2019");
    typeInto(rec.fieldWidget("REC_CONCEITO"), "5");
    modal.texts.clear();
    rec.button("&Gravar")->click();
    EXPECT_EQ(rec.state(), ui::MaintenanceScreen::State::Insert);
    EXPECT_TRUE(modal.texts.join("").contains("Ano informado é inválido.")) << modal.all();
    typeInto(rec.fieldWidget("REC_ANO"), "2019");
    rec.button("&Gravar")->click();
    ASSERT_EQ(rec.state(), ui::MaintenanceScreen::State::Browse) << modal.all();
    EXPECT_EQ(rec.grid()->model()->rowCount(), before + 1);
    EXPECT_GE(rec.current().value("REC_ID").toInt(), 1);
    EXPECT_EQ(rec.current().value("REC_CH_CNE").toInt(), 0);
  }
  EXPECT_EQ(c.count("select count(*) from reconhecimento_curso where rec_curso = :c and rec_ano = 2019 "
                    "and rec_portaria = 'PORTARIA 609/2019'",
                    {{"c", t.curso}}),
            1);

  // 8. A partial-report entry of the intake class.
  {
    ui::OpenContext ac = ctx;
    ac.mode = "AtividadesExecutadas";
    PartialReportScreen rep(ac);
    rep.show();
    db::Query(db, "delete from ativexecutadas where ate_curso = :c and ate_ano = :a and ate_sem = :s")
        .bind("c", t.curso).bind("a", t.turano).bind("s", t.tursem).exec();
    rep.button("&Novo")->click();
    EXPECT_EQ(rep.fieldText("ATE_SEQ"), "1");
    modal.texts.clear();
    typeInto(rep.fieldWidget("ATE_DTINIATIEXEC"), "01/03/2031");
    rep.button("&Gravar")->click();
    EXPECT_EQ(modal.texts, QStringList{"Informe a data término!"});
    EXPECT_FALSE(db.inTransaction());  // a refusal leaves no transaction open
    typeInto(rep.fieldWidget("ATE_DTFINATIEXEC"), "30/06/2031");
    typeInto(rep.fieldWidget("ATE_DATA"), "01/07/2031");
    rep.button("&Gravar")->click();
    ASSERT_EQ(rep.state(), ui::MaintenanceScreen::State::Browse) << modal.all();
    EXPECT_TRUE(rep.button("&Editar")->isEnabled());
  }
  EXPECT_EQ(c.count("select count(*) from log where log_tabela = 'AtivExecutadas' and log_tipo = 'I' and log_chave = :k",
                    {{"k", QString("%1 - %2 - %3").arg(t.curso).arg(t.turano).arg(t.tursem)}}),
            1);

  // 9. Found again in the browses.
  ui::OpenContext view{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ui::BrowseScreen lists(*ui::findBrowseSpec("TFrmConListOferta"), view);
  lists.filterEdit("CURSO")->setText(t.curso);
  lists.filterEdit("ANO")->setText(QString::number(t.ano));
  lists.runQuery();
  EXPECT_EQ(lists.model()->loadedRows(), 2) << modal.all();
  // A centre's secretariat (level 3) of another centre may not ask for this course's lists.
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = "ZZ";
  modal.texts.clear();
  lists.runQuery();
  EXPECT_EQ(modal.texts, QStringList{"Codigo do Curso invalido!"});
  lists.filterEdit("CURSO")->clear();
  lists.runQuery();
  EXPECT_EQ(modal.texts.last(), "Informe o Curso!");
  c.session.nivelUsuario = 0;
  c.session.centroUsuario.clear();
  ui::BrowseScreen terms(*ui::findBrowseSpec("TFrmBscOferta"), view);
  terms.filterEdit("CURSO")->setText(t.curso);
  terms.runQuery();
  ASSERT_GT(terms.model()->loadedRows(), 0);
  EXPECT_EQ(terms.model()->rowAt(0)["LSTO_ANO"].toInt(), t.ano);  // newest term first
  ui::OpenContext pick = view;
  pick.args = ctx.args;
  ui::BrowseScreen offered(offeredClassBrowseSpec({}), pick);
  EXPECT_GE(offered.model()->loadedRows(), 2) << modal.all();  // the list's two classes (once per area), on opening
  EXPECT_EQ(offered.filterValue("CURSO"), t.curso);
}
