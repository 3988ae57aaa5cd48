// A clerk on a fresh sample institution: admits a regular and a special student to an intake class,
// records an occurrence for each, changes the regular student's address and finds the change in
// the change-log search, then finds both students in the student browse and their enrolments in
// the history browse. Every step goes through the screens, offscreen.
#include "support/ClerkSteps.h"
#include "app/Screens.h"
#include "app/admin/Sample.h"
#include "db/Query.h"
#include "shell/changelog/LogScreen.h"
#include "students/OccurrenceScreen.h"
#include "students/StudentInfoWindow.h"
#include "students/StudentScreen.h"
#include "ui/QueryModel.h"
#include "support/GuiHelpers.h"
#include "ui/Browse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace clerk_steps;
using students::OccurrenceScreen;
using students::StudentScreen;

namespace {
QString scalar(db::Database& db, const QString& sql, const QString& rga) {
  return db::Query(db, sql).bind("rga", rga).scalar().trimmed();
}



// Records an occurrence in the occurrence screen opened by "Ocorrênci&as".
void recordOccurrence(StudentScreen& s, AnswerEveryMessage& modal, const QString& tipo, const QString& sit) {
  bool driven = false;
  modal.drive = [&](QDialog* w) {
    auto* o = qobject_cast<OccurrenceScreen*>(w);
    ASSERT_TRUE(o) << w->windowTitle().toStdString();
    driven = true;
    o->button("&Novo")->click();
    choose(static_cast<QComboBox*>(o->fieldWidget("OCOR_TIPSIT")), tipo);
    typeInto(*o, "OCOR_SIT", sit);
    EXPECT_TRUE(o->gravar()) << modal.all();
    o->reject();
  };
  s.button("Ocorrênci&as")->click();
  EXPECT_TRUE(driven);
}

struct Intake {
  QString curso;
  int ano = 0, sem = 0;
};

// A sample class whose course has areas for it and whose curriculum version exists.
Intake sampleIntake(db::Database& db) {
  db::Query q(db, "select first 1 tur_curso, tur_ano, tur_sem from turma_curso "
                  "where exists (select 1 from areacest where ace_curso = tur_curso and ace_ano = tur_ano "
                  "and ace_sem = tur_sem) and exists (select 1 from est_curso where ecr_curso = tur_curso "
                  "and ecr_anoini = tur_estanocur and ecr_semini = tur_estsemcur) order by tur_curso, tur_ano, tur_sem");
  auto r = q.first();
  if (!r) return {};
  return {(*r)[0].trimmed(), (*r)[1].toInt(), (*r)[2].toInt()};
}

// Clicks the option of a radio group as a clerk does.
void chooseRadio(ui::MaintenanceScreen& s, const QString& column, const QString& text) {
  for (auto* b : s.fieldWidget(column)->findChildren<QRadioButton*>())
    if (b->text() == text) return b->click();
  ADD_FAILURE() << "no option " << text.toStdString();
}

// Two CPFs that pass the check-digit test.
const QString kCpfA = "52998224725", kCpfB = "11144477735";

QString admit(StudentScreen& s, AnswerEveryMessage& modal, const Intake& k, const QString& nome, const QString& cpf = kCpfA) {
  activate(&s);
  s.button("&Novo")->click();
  typeInto(s, "ACD_CURSO", k.curso);
  typeInto(s, "ACD_ANOTURMA", QString::number(k.ano));
  typeInto(s, "ACD_SEMTURMA", QString::number(k.sem));
  typeInto(s, "ACD_NOME", nome);
  chooseRadio(s, "ACD_SEXO", "Feminino");
  typeInto(s, "ACD_CPF", cpf);
  typeInto(s, "ACD_DTNASC", "02031990");
  typeInto(s, "ACD_DTINGRESSO", "01032020");
  EXPECT_TRUE(s.gravar()) << modal.all();
  const QString rga = s.current().value("ACD_RGA").trimmed();
  EXPECT_EQ(s.state(), StudentScreen::State::Browse);
  return rga;
}
}  // namespace

TEST(StudentWalk, RegularAndSpecialStudentsFromAdmissionToTheBrowses) {
  app::registerAllScreens();
  ClientOnScratch c;
  qputenv("ZEPO_SAMPLE_PASSWORD", "passeio1");
  admin::buildSample(c.db(), 0.01, {});
  db::Database& db = c.db();
  // The clerk is one of the sample's accounts (the change-log search names who wrote each row).
  c.session.loginUsuario = db::Query(db, "select first 1 user_login from usuario order by user_login").scalar().trimmed();
  const Intake k = sampleIntake(db);
  ASSERT_FALSE(k.curso.isEmpty());
  const QString prefix = QString::number(k.ano) + QString::number(k.sem) + k.curso;
  const int before = db::Query(db, "select coalesce(max(substring(acd_rga from 14 for 3)), '0') from academic "
                                   "where acd_curso = :c and acd_anoturma = :a and acd_semturma = :s")
                         .bind("c", k.curso).bind("a", k.ano).bind("s", k.sem).scalar().trimmed().toInt();
  AnswerEveryMessage modal;

  // A regular and a special student of the same class: consecutive RGAs of the class's layout.
  ui::OpenContext regularCtx{*c.connections, c.session, nullptr, "R", {}, nullptr};
  StudentScreen regular(regularCtx);
  const QString rgaR = admit(regular, modal, k, "ALUNA REGULAR DO PASSEIO");
  EXPECT_EQ(rgaR, prefix + QString::number(before + 1).rightJustified(3, '0'));
  ui::OpenContext specialCtx{*c.connections, c.session, nullptr, "E", {}, nullptr};
  StudentScreen special(specialCtx);
  const QString rgaE = admit(special, modal, k, "ALUNO ESPECIAL DO PASSEIO", kCpfB);
  EXPECT_EQ(rgaE, prefix + QString::number(before + 2).rightJustified(3, '0'));
  for (const auto& [rga, esp, sit] : {std::tuple{rgaR, "R", "ISE"}, std::tuple{rgaE, "E", "IAE"}}) {
    EXPECT_EQ(scalar(db, "select acd_especial from academic where acd_rga = :rga", rga), esp);
    EXPECT_EQ(scalar(db, "select ocor_tipsit || '/' || ocor_sit from ocorrenc where ocor_rga = :rga and ocor_seq = 1", rga),
              QString("ING/") + sit);
    EXPECT_EQ(scalar(db, "select count(*) from log where log_tabela = 'Academic' and log_chave = :rga and log_tipo = 'I'", rga), "1");
  }

  // An occurrence for each; the student's mirror follows the latest one.
  recordOccurrence(regular, modal, "MAT", "CRD");
  recordOccurrence(special, modal, "AFA", "TRA");
  EXPECT_EQ(scalar(db, "select acd_tipocor || '/' || acd_ocor || '/' || acd_seqocor from academic where acd_rga = :rga", rgaR),
            "MAT/CRD/2");
  EXPECT_EQ(scalar(db, "select acd_tipocor || '/' || acd_ocor || '/' || acd_seqocor from academic where acd_rga = :rga", rgaE),
            "AFA/TRA/2");
  EXPECT_EQ(regular.fieldText("ACD_OCOR"), "CRD");  // the screen shows the student as now stored

  // The regular student's new address, and its change text in the change-log search.
  activate(&regular);
  regular.button("&Editar")->click();
  typeInto(regular, "ACD_END", "RUA DAS FLORES 10");
  ASSERT_TRUE(regular.gravar()) << modal.all();
  EXPECT_EQ(scalar(db, "select acd_end from academic where acd_rga = :rga", rgaR), "RUA DAS FLORES 10");
  {
    ui::OpenContext logCtx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    shell::changelog::LogScreen log(logCtx);
    log.chave->setText(rgaR);
    log.consultar();
    QStringList texts;
    for (int i = 0; i < log.model()->loadedRows(); ++i) texts << log.model()->rowAt(i)["LOG_OBS"].trimmed();
    EXPECT_TRUE(texts.contains("End p/ RUA DAS FLORES 10")) << texts.join(" | ").toStdString();
  }

  // Both students in the student browse.
  {
    ui::OpenContext bctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConAcd"), bctx);
    b.filterEdit("NOME1")->setText("PASSEIO");
    b.runQuery();
    QStringList found;
    for (int i = 0; i < b.model()->loadedRows(); ++i) found << b.model()->rowAt(i)["ACD_RGA"].trimmed();
    EXPECT_EQ(found, (QStringList{rgaR, rgaE}));  // by name
  }

  // Their enrolments (made by the enrolment screen) in the history browse.
  const QString disc = db::Query(db, "select first 1 disc_cod from disciplina where disc_curso = :c").bind("c", k.curso)
                           .scalar().trimmed();
  ASSERT_FALSE(disc.isEmpty());
  for (const QString& rga : {rgaR, rgaE})
    db::Query(db, "insert into hist (hst_rga, hst_disc, hst_ano, hst_sem, hst_curso, hst_anocur, hst_semcur, "
                  "hst_tiposit, hst_internet) values (:rga, :d, :a, :s, :c, :a, :s, 'MAT', 'N')")
        .bind("rga", rga).bind("d", disc).bind("a", k.ano).bind("s", k.sem).bind("c", k.curso).exec();
  {
    ui::OpenContext hctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    ui::BrowseScreen h(*ui::findBrowseSpec("TFrmConMat"), hctx);
    h.filterEdit("NOME1")->setText("PASSEIO");
    h.runQuery();
    QStringList found;
    for (int i = 0; i < h.model()->loadedRows(); ++i) found << h.model()->rowAt(i)["HST_RGA"].trimmed();
    EXPECT_EQ(found, (QStringList{rgaR, rgaE}));
  }
  // "Mais informações" on the regular student: the occurrences and the enrolment.
  {
    ui::OpenContext bctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    ui::BrowseScreen b(*ui::findBrowseSpec("TFrmConAcd"), bctx);
    b.filterEdit("RGA")->setText(rgaR);
    b.runQuery();
    bool shown = false;
    modal.drive = [&](QDialog* w) {
      auto* info = qobject_cast<students::StudentInfoWindow*>(w);
      ASSERT_TRUE(info) << w->windowTitle().toStdString();
      shown = true;
      EXPECT_TRUE(info->windowTitle().contains("ALUNA REGULAR DO PASSEIO"));
      EXPECT_EQ(info->occurrences()->loadedRows(), 2);
      EXPECT_EQ(info->enrolments()->loadedRows(), 1);
      info->reject();
    };
    for (auto* button : b.findChildren<QPushButton*>())
      if (button->text() == "Mais informações") button->click();
    EXPECT_TRUE(shown);
  }
  EXPECT_FALSE(modal.texts.join("|").contains("Erro")) << modal.all();
}

// A student is not admitted with only a name: the sex is chosen (never assumed), the CPF is typed
// unless the student comes from another country, the birth and admission dates are given; each
// missing one is named, in that order, and nothing is written. A CPF that fails the test stays in
// the field to be corrected.
TEST(StudentWalk, AStudentIsNotAdmittedWithOnlyAName) {
  app::registerAllScreens();
  ClientOnScratch c;
  qputenv("ZEPO_SAMPLE_PASSWORD", "passeio1");
  admin::buildSample(c.db(), 0.01, {});
  db::Database& db = c.db();
  const Intake k = sampleIntake(db);
  ASSERT_FALSE(k.curso.isEmpty());
  AnswerEveryMessage modal;
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "R", {}, nullptr};
  StudentScreen s(ctx);
  activate(&s);
  s.button("&Novo")->click();
  typeInto(s, "ACD_CURSO", k.curso);
  typeInto(s, "ACD_ANOTURMA", QString::number(k.ano));
  typeInto(s, "ACD_SEMTURMA", QString::number(k.sem));
  typeInto(s, "ACD_NOME", "ALUNA SO COM NOME");
  const QString rga = s.fieldText("ACD_RGA").remove(QChar(0x2e)).trimmed();
  ASSERT_FALSE(rga.isEmpty());
  for (auto* b : s.fieldWidget("ACD_SEXO")->findChildren<QRadioButton*>())
    EXPECT_FALSE(b->isChecked()) << b->text().toStdString();  // no sex chosen for the clerk

  const struct {
    std::function<void()> fill;  // what the clerk gives before this save
    QString refusal;              // empty: saved
    const char* field;
  } steps[] = {
      {[] {}, "Informe o Sexo do Aluno!", "ACD_SEXO"},
      {[&] { chooseRadio(s, "ACD_SEXO", "Masculino"); }, "Informe o Cpf do Aluno!", "ACD_CPF"},
      {[&] { typeInto(s, "ACD_CPF", kCpfA); }, "Informe a Data de Nascimento do Aluno!", "ACD_DTNASC"},
      {[&] { typeInto(s, "ACD_DTNASC", "02031990"); }, "Informe a Data de Ingresso do Aluno!", "ACD_DTINGRESSO"},
      {[&] { typeInto(s, "ACD_DTINGRESSO", "01032020"); }, {}, ""},
  };
  for (const auto& step : steps) {
    step.fill();
    modal.texts.clear();
    const bool saved = s.gravar();
    if (step.refusal.isEmpty()) {
      EXPECT_TRUE(saved) << modal.all();
      continue;
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(modal.texts.value(0), step.refusal) << modal.all();
    EXPECT_EQ(scalar(db, "select count(*) from academic where acd_rga = :rga", rga), "0") << step.field;
    if (step.field == QString("ACD_CPF")) {
      // A CPF that fails the test is refused when the field is left, and stays there.
      modal.texts.clear();
      typeInto(s, "ACD_CPF", "12345678900");
      EXPECT_EQ(modal.texts.value(0), "CPF inválido!") << modal.all();
      EXPECT_EQ(lineOf(s, "ACD_CPF")->text(), "123.456.789-00");
      modal.texts.clear();
      EXPECT_FALSE(s.gravar());
      EXPECT_EQ(modal.texts.value(0), "CPF inválido!") << modal.all();
    }
  }
  EXPECT_EQ(scalar(db, "select acd_sexo || '/' || acd_cpf from academic where acd_rga = :rga", rga), "M/" + kCpfA);

  // A student of another country is admitted without a CPF.
  s.button("&Novo")->click();
  typeInto(s, "ACD_NOME", "ALUNO ESTRANGEIRO");
  chooseRadio(s, "ACD_SEXO", "Masculino");
  const QString foreign = db::Query(db, "select first 1 pais_sigla from pais where pais_sigla not in ('000', 'BRA') "
                                        "order by pais_sigla").scalar().trimmed();
  ASSERT_FALSE(foreign.isEmpty());
  typeInto(s, "ACD_NAC", foreign);
  typeInto(s, "ACD_DTNASC", "02031990");
  typeInto(s, "ACD_DTINGRESSO", "01032020");
  EXPECT_TRUE(s.gravar()) << modal.all();
  EXPECT_EQ(s.current().value("ACD_NAC").trimmed(), foreign);
}
