// Waivers and credit transfers: who may receive or lose one, and the screen as a clerk uses it
// on the sample institution (the student typed, disciplines of the term's offer list, the
// student's first waiver turning "ING" into "MAT", the change log of each step).
#include "support/ClerkSteps.h"
#include "GradeTestSupport.h"
#include "students/waivers/WaiverRules.h"
#include "students/waivers/WaiverScreen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace grade_testing;
using namespace students;
using namespace students::waivers;

TEST(WaiverRules, WhoMayReceiveAndLoseAWaiver) {
  struct New {
    QString tipocor, especial;
    int rows;
    QString refusal;
  } news[] = {
      {"ING", "R", 0, {}},          {"MAT", "R", 5, {}},        {"MAT", "E", 1, {}},
      {"MAT", "E", 2, kSpecialLimit}, {"ING", "S", 2, kSpecialLimit},  // the legacy special mark
      {"AFA", "R", 0, kNotEnrolled}, {"EXC", "R", 0, kNotEnrolled},
  };
  for (const New& n : news)
    EXPECT_EQ(newWaiverRefusal({{"ACD_TIPOCOR", n.tipocor}, {"ACD_ESPECIAL", n.especial}}, n.rows), n.refusal)
        << n.tipocor.toStdString() << n.especial.toStdString() << n.rows;
  EXPECT_EQ(newWaiverRefusal({}, 0), kNoStudent);
  EXPECT_EQ(removalRefusal("MAT", "CRD"), "");
  EXPECT_EQ(removalRefusal("EXC", "EDI"),
            "Disciplina não pode ser removida da matricula, pois já foi gerado Diploma/Certificado para para o aluno!");
  EXPECT_EQ(removalRefusal("EXC", "DES"),
            "Disciplina não pode ser removida da matricula, pois está o aluno está com situação excluído!");
}

TEST(WaiverRules, ChangeTextInItsOrder) {
  const Values before{{"HST_OBS", "x"}, {"HST_TIPOSIT", "DSP"}, {"HST_CONCEITO", "B"}, {"HST_TURMA", "T1"}, {"HST_CH", 30}, {"HST_FALTAS", 0}};
  Values after = before;
  EXPECT_TRUE(waiverChange(before, after).empty());
  after.insert("HST_FALTAS", 2);
  after.insert("HST_TIPOSIT", "APC");
  after.insert("HST_OBS", "y");
  const WaiverChange c = waiverChange(before, after);
  EXPECT_EQ(c.description, "Obs de x para y. Situação de DSP para APC. Faltas de 0 para 2. ");
  EXPECT_EQ(c.columns, QStringList({"hst_obs", "hst_tiposit", "hst_faltas"}));
  EXPECT_EQ(c.types, "SSI");
}

namespace {
// An enrolled student and a term of the student's course whose offer list holds two disciplines
// the student has no row of; the test makes the student a special student just admitted.
struct Fixture {
  QString rga, curso, disc1, disc2;
  QVariantMap args;
};
Fixture findFixture(db::Database& db) {
  db::Query q(db,
              "select acd_rga, acd_curso, acd_anoturma, acd_semturma, lsto_ano, lsto_semestre, lsto_disc "
              "from academic, lista_oferta, est_disc where lsto_curso = acd_curso and lsto_turano = acd_anoturma "
              "and lsto_tursem = acd_semturma and est_curso = lsto_curso and est_disc = lsto_disc "
              "and acd_tipocor = 'MAT' and not exists (select 1 from hist, sitdisc where hst_rga = acd_rga "
              "and hst_tiposit = sdsc_cod and sdsc_tipo = 'DSP') and not exists (select 1 from hist where hst_rga = acd_rga "
              "and hst_disc = lsto_disc and hst_ano = lsto_ano and hst_sem = lsto_semestre) "
              "order by acd_rga, lsto_ano, lsto_semestre, lsto_disc");
  Fixture f;
  for (const db::Row& r : q) {
    const QVariantMap args{{"curso", r[1].trimmed()},     {"ano", r[2].toInt()},
                           {"semestre", r[3].toInt()},    {"anoOferta", r[4].toInt()},
                           {"semOferta", r[5].toInt()}};
    if (f.rga != r[0].trimmed() || f.args != args || f.disc1.isEmpty()) {
      f = {r[0].trimmed(), r[1].trimmed(), r[6].trimmed(), {}, args};
    } else if (r[6].trimmed() != f.disc1) {
      f.disc2 = r[6].trimmed();
      return f;
    }
  }
  return {};
}

using clerk_steps::typeInto;
QLineEdit* edit(ui::MaintenanceScreen& s, const QString& column) {
  QWidget* w = s.fieldWidget(column);
  auto* e = qobject_cast<QLineEdit*>(w);
  return e ? e : w->findChild<QLineEdit*>();
}
}  // namespace

TEST(WaiverWalk, ClerkRecordsChangesAndRemovesWaivers) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const Fixture f = findFixture(db);
  ASSERT_FALSE(f.disc2.isEmpty()) << "no special student with two disciplines offered";
  db::Query(db, "update academic set acd_tipocor = 'ING', acd_ocor = 'IAE', acd_especial = 'E' where acd_rga = :r")
      .bind("r", f.rga).exec();
  const int ano = f.args["anoOferta"].toInt(), sem = f.args["semOferta"].toInt();
  const QString key1 = f.rga + " - " + f.disc1 + " - " + f.args["ano"].toString() + " - " + f.args["semestre"].toString();
  const int occurrences = one(db, "select count(*) from ocorrenc where ocor_rga = :r", {{"r", f.rga}}).toInt();
  AnswerEveryMessage answers;
  WaiverScreen s(c.ctx("Dispensa", f.args));
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  const QString level = one(db, "select nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :c",
                            {{"c", f.curso}});
  EXPECT_EQ(s.windowTitle(), "Dispensa/Aproveitamento de crédito    ->    " + level);

  // No student yet: nothing to add.
  s.button("&Novo")->click();
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  EXPECT_EQ(answers.texts.value(0), kNoStudent);

  // A student of another course, then an unknown RGA, then the student.
  const QString other = one(db, "select first 1 acd_rga from academic where acd_curso <> :c", {{"c", f.curso}});
  typeInto(s.studentField()->edit(), other);
  EXPECT_EQ(answers.texts.value(1),
            kOtherCourse + one(db, "select cur_nome from curso where cur_cod = :c", {{"c", f.curso}}));
  typeInto(s.studentField()->edit(), "2099199999999999");
  EXPECT_EQ(answers.texts.value(2), kUnknownRga);
  typeInto(s.studentField()->edit(), f.rga);
  EXPECT_EQ(s.findChild<QLabel*>("ACD_NOME")->text(),
            one(db, "select acd_nome from academic where acd_rga = :r", {{"r", f.rga}}));
  EXPECT_EQ(s.grid()->model()->rowCount(), 0);

  // A discipline outside the offer list is refused and cleared; one of the list fills the row.
  s.button("&Novo")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Insert) << answers.all();
  typeInto(edit(s, "HST_DISC"), "99999999999");
  EXPECT_EQ(answers.texts.value(3), kNotOffered);
  EXPECT_EQ(s.fieldText("HST_DISC"), "");
  typeInto(edit(s, "HST_DISC"), f.disc1);
  EXPECT_EQ(s.fieldText("DISC_NOME"), one(db, "select disc_nome from disciplina where disc_cod = :d", {{"d", f.disc1}}));
  // The first section of the discipline in the term's offer list.
  EXPECT_EQ(s.fieldText("HST_TURMA"),
            one(db, "select first 1 lsto_turma from lista_oferta where lsto_curso = :c and lsto_ano = :a "
                    "and lsto_semestre = :s and lsto_disc = :d order by lsto_turano, lsto_tursem, lsto_turma",
                {{"c", f.curso}, {"a", ano}, {"s", sem}, {"d", f.disc1}}));
  EXPECT_EQ(s.fieldText("HST_CH"), one(db, "select disc_ch from disciplina where disc_cod = :d", {{"d", f.disc1}}));
  typeInto(edit(s, "HST_INSTITUICAO"), "UNIVERSIDADE FEDERAL DE GOIAS");
  const int log0 = lastLog(db);
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(one(db, "select hst_tiposit || '/' || hst_internet || '/' || hst_ano || '/' || hst_sem || '/' || coalesce(hst_instituicao, '-') "
                    "from hist where hst_rga = :r and hst_disc = :d",
                {{"r", f.rga}, {"d", f.disc1}}),
            QString("DSP/N/%1/%2/UNIVERSIDADE FEDERAL DE GOIAS").arg(ano).arg(sem));
  EXPECT_EQ(logRows(db, "Hist", log0), QStringList({"I|Dispensa/Aproveitamento de Crédito|" + key1}));
  // The first waiver enrols the student: "MAT"/"MAT" of the term, and the mirror follows.
  EXPECT_EQ(one(db, "select count(*) from ocorrenc where ocor_rga = :r", {{"r", f.rga}}).toInt(), occurrences + 1);
  EXPECT_EQ(one(db, "select first 1 ocor_tipsit || ocor_sit || ocor_ano || ocor_sem from ocorrenc where ocor_rga = :r "
                    "order by ocor_seq desc", {{"r", f.rga}}),
            QString("MATMAT%1%2").arg(ano).arg(sem));
  EXPECT_EQ(one(db, "select acd_tipocor || acd_ocor from academic where acd_rga = :r", {{"r", f.rga}}), "MATMAT");

  // A second waiver adds no occurrence; a third one is refused to a special student.
  s.button("&Novo")->click();
  typeInto(edit(s, "HST_DISC"), f.disc2);
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(one(db, "select count(*) from ocorrenc where ocor_rga = :r", {{"r", f.rga}}).toInt(), occurrences + 1);
  EXPECT_EQ(s.grid()->model()->rowCount(), 2);
  const int before = int(answers.texts.size());
  s.button("&Novo")->click();
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  EXPECT_EQ(answers.texts.value(before), kSpecialLimit);

  // A change logs what changed; hours cannot be changed.
  s.grid()->selectRow(0);
  s.button("&Editar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit);
  EXPECT_FALSE(s.fieldWidget("HST_CH")->isEnabled());
  const int log1 = lastLog(db);
  typeInto(edit(s, "HST_OBS"), "APROVADO PELO COLEGIADO");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(logRows(db, "Hist", log1), QStringList({"A|Obs de  para APROVADO PELO COLEGIADO. |" + key1}));

  // Waivers of another term of the same student are not listed.
  QVariantMap otherTerm = f.args;
  otherTerm["semOferta"] = sem == 1 ? 2 : 1;
  {
    WaiverScreen t(c.ctx("Dispensa", otherTerm));
    t.show();
    typeInto(t.studentField()->edit(), f.rga);
    EXPECT_EQ(t.grid()->model()->rowCount(), 0);
    t.close();
  }

  // A removal, confirmed, is logged by the term; a concluded student's waivers stay.
  s.grid()->selectRow(0);
  const QString removed = s.fieldText("HST_DISC");
  const int log2 = lastLog(db);
  s.button("E&xcluir")->click();
  EXPECT_EQ(logRows(db, "Hist", log2), QStringList({QString("E||%1 - %2 - %3 - %4").arg(f.rga, removed).arg(ano).arg(sem)}));
  EXPECT_EQ(s.grid()->model()->rowCount(), 1);
  db::Query(db, "update academic set acd_tipocor = 'EXC', acd_ocor = 'EDI' where acd_rga = :r").bind("r", f.rga).exec();
  const int before2 = int(answers.texts.size());
  s.button("E&xcluir")->click();
  EXPECT_EQ(answers.texts.value(before2),
            "Disciplina não pode ser removida da matricula, pois já foi gerado Diploma/Certificado para para o aluno!");
  EXPECT_EQ(s.grid()->model()->rowCount(), 1);
  s.close();
}
