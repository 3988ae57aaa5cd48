// The finance browses and the tuition report screen driven as a clerk does: the forecast browse's
// element list follows how it was opened, its course comes from the course list behind "..." and
// brings its latest intake class; the fee browse names the chosen professor; the tuition report
// takes its course from "..." and its situation from two drop-downs.
#include "../academic/ReferenceDriving.h"
#include "FinanceFixture.h"
#include "app/Screens.h"
#include "finance/tuition/TuitionReportScreen.h"
#include "finance/tuition/TuitionRules.h"
#include "ui/Fields.h"
#include "ui/Browse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace finance;
using namespace finance_test;
using namespace testing_support;
using reference_driving::press;
using reference_driving::type;
using reference_driving::whenOpen;

namespace {
ui::OpenContext menuContext(ClientOnScratch& c) { return ui::OpenContext{*c.connections, c.session, nullptr, {}, {}, nullptr}; }

QStringList entries(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

// In the picker that "..." opens over `over`: types `text` into its filter, presses "&Consultar" and
// chooses the first row with Enter.
void pickWhenOpen(QWidget* over, const QString& filter, const QString& text, QString* caption = nullptr) {
  whenOpen<ui::BrowseScreen>(
      [filter, text, caption](ui::BrowseScreen* p) {
        if (caption) *caption = p->windowTitle();
        type(p->filterEdit(filter), text);
        for (auto* b : p->findChildren<QPushButton*>())
          if (b->text() == "&Consultar") b->click();
        press(p->grid(), Qt::Key_Return);
      },
      over);
}

// Chooses the entry with the arrow keys, as a clerk does: each step is taken as chosen.
void choose(QComboBox* c, const QString& text) {
  c->setFocus();
  press(c, Qt::Key_Home);
  for (int i = 0; i < c->count() && c->currentText() != text; ++i) press(c, Qt::Key_Down);
  ASSERT_EQ(c->currentText(), text);
}

// Leaves a field as Tab does: the cursor moves on and the field's value is taken.
void leave(QLineEdit* e) {
  e->setFocus();
  emit e->editingFinished();
}
}  // namespace

TEST(FinanceBrowses, ForecastElementsFollowTheModeAndTheCourseBringsItsLatestClass) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  exec(c.db(), "insert into turma_curso (tur_curso, tur_ano, tur_sem) values ('54100001', 2025, 2)");
  exec(c.db(), "insert into turma_curso (tur_curso, tur_ano, tur_sem) values ('54100001', 2023, 1)");

  // The element list: every element from the menu, only revenues or only expenses from a forecast
  // screen of that kind.
  const struct { const char* tipo; QStringList elements; } modes[] = {
      {nullptr, {"", "000001-MATERIAL DE CONSUMO", "000002-TAXAS"}},
      {"R", {"", "000002-TAXAS"}},
      {"D", {"", "000001-MATERIAL DE CONSUMO"}}};
  for (const auto& m : modes) {
    ui::OpenContext ctx = menuContext(c);
    if (m.tipo) ctx.args = {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.sem}, {"tipo", m.tipo}};
    ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConDespPrev"), ctx);
    EXPECT_EQ(entries(b.filterCombo("eldespesa")), m.elements) << (m.tipo ? m.tipo : "O");
    if (m.tipo) {  // the calling screen's intake class, read-only, its name shown, no course list
      EXPECT_EQ(b.nameEdit("curso")->text(), "ESPECIALIZACAO EM FINANCAS");
      EXPECT_FALSE(b.lookupButton("curso")->isEnabled());
      EXPECT_EQ(b.filterValue("ano"), "2024");
      EXPECT_EQ(b.filterValue("semestre"), "1");
    }
  }

  // From the menu: "..." picks a course in the course list; its name and latest intake class show.
  QString pickerCaption;
  QStringList seen;
  whenOpen<ui::BrowseScreen>([&](ui::BrowseScreen* b) {
    pickWhenOpen(b, "nome", "FINANCAS", &pickerCaption);
    b->lookupButton("curso")->click();
    seen << b->filterValue("curso") << b->nameEdit("curso")->text() << b->filterValue("ano") << b->filterValue("semestre");
    // A typed course without intake classes: its name, no class.
    type(b->filterEdit("curso"), "54100002");
    leave(b->filterEdit("curso"));
    seen << b->nameEdit("curso")->text() << b->filterValue("ano") << b->filterValue("semestre");
    // The clerk corrects the year; leaving the unchanged course again keeps it.
    type(b->filterEdit("ano"), "2024");
    leave(b->filterEdit("curso"));
    seen << b->filterValue("ano");
    // Emptied: no name, no class, the cursor on "...".
    type(b->filterEdit("curso"), "");
    leave(b->filterEdit("curso"));
    seen << b->nameEdit("curso")->text() << b->filterValue("ano") << b->filterValue("semestre");
    b->reject();
  });
  ui::ScreenRegistry::instance().open("TFrmConDespPrev", menuContext(c));
  EXPECT_EQ(pickerCaption, "Cursos");
  EXPECT_EQ(seen, (QStringList{"54100001", "ESPECIALIZACAO EM FINANCAS", "2025", "2", "ESPECIALIZACAO EM GESTAO", "",
                               "", "2024", "", "", ""}));
}

TEST(FinanceBrowses, FeeBrowseShowsTheChosenProfessorsName) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  exec(c.db(), "update docente set doc_lotfunc = '000000000000', doc_vinculo = '00' where doc_cpf = '11111111111'");
  ui::OpenContext ctx = menuContext(c);
  ctx.args = {{"curso", kClass.curso}, {"ano", kClass.ano}, {"semestre", kClass.sem}, {"tipo", "D"}};
  QStringList seen;
  whenOpen<ui::BrowseScreen>([&](ui::BrowseScreen* b) {
    pickWhenOpen(b, "nome1", "PROFESSORA");
    b->lookupButton("cpf")->click();
    seen << b->filterValue("cpf") << b->nameEdit("cpf")->text();
    type(b->filterEdit("cpf"), "99999999999");  // nobody: no name
    leave(b->filterEdit("cpf"));
    seen << b->nameEdit("cpf")->text();
    type(b->filterEdit("cpf"), "11111111111");
    leave(b->filterEdit("cpf"));
    seen << b->nameEdit("cpf")->text();
    b->reject();
  });
  ui::ScreenRegistry::instance().open("TFrmConProLab", ctx);
  EXPECT_EQ(seen, (QStringList{"11111111111", "PROFESSORA TESTE", "", "PROFESSORA TESTE"}));
}

// The tuition report: the course from the course list, the situation type from its drop-down and
// the situation among those of that type; the report keeps only the students in that situation.
TEST(FinanceBrowses, TuitionReportTakesCourseAndSituationFromItsLists) {
  app::registerAllScreens();
  ClientOnScratch c;
  ModalHandler modal;
  makePaidClass(c.db());
  exec(c.db(), "insert into tiposit (ts_tipo, ts_sigla, ts_nome) values ('MAT', '01', 'MATRICULADO TESTE')");
  exec(c.db(), "update academic set acd_tipocor = 'AFA', acd_ocor = '02' where acd_rga = '2024100002'");
  payTuition(c.db(), c.session, {kClass, QDate(2024, 3, 5), 2024, 3, 10, {"2024100001", "2024100002"}});
  ui::ReportScreen s(*ui::findReportSpec("TFrmRelMensalidade"), menuContext(c));
  s.show();
  auto* tipocor = qobject_cast<QComboBox*>(s.fieldWidget("tipocor"));
  auto* ocor = qobject_cast<QComboBox*>(s.fieldWidget("ocor"));
  ASSERT_TRUE(tipocor && ocor);
  pickWhenOpen(&s, "nome", "FINANCAS");
  s.findChild<ui::LookupField*>()->button()->click();
  EXPECT_EQ(s.fieldEdit("curso")->text(), "54100001");
  type(s.fieldEdit("ano"), "2024");
  type(s.fieldEdit("semestre"), "1");

  EXPECT_EQ(entries(tipocor), (QStringList{"", "ING", "MAT", "AFA", "EXC", "OUT"}));
  EXPECT_EQ(entries(ocor), QStringList{""});
  choose(tipocor, "MAT");
  const QStringList mat = entries(ocor);
  EXPECT_TRUE(mat.contains("01 - MATRICULADO TESTE")) << mat.join("|").toStdString();
  for (const QString& e : mat.mid(1)) {  // only situations of that type
    const QString code = e.section(" - ", 0, 0);
    EXPECT_EQ(count(c.db(), "select count(*) from tiposit where ts_tipo = 'MAT' and ts_sigla = '" + code + "'"), 1);
  }
  ocor->setCurrentText("01 - MATRICULADO TESTE");

  const QString pdf = c.scratch.dir.path("situacao.pdf");
  s.run(ui::ReportScreen::Output::Pdf, pdf);
  EXPECT_TRUE(modal.texts.isEmpty()) << modal.texts.join("|").toStdString();
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("ANA PAGADORA")) << text.toStdString();
  EXPECT_FALSE(text.contains("BRUNO ATRASADO")) << text.toStdString();

  // Back to no type: no situation to choose.
  choose(tipocor, "");
  EXPECT_EQ(entries(ocor), QStringList{""});
}
