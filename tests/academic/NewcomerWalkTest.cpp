// What a newcomer does on the sample institution: a master's course with two areas of
// concentration and their research lines, its curriculum version, two accredited professors, an
// intake class with its areas, committee and coordinator — and all of it found again in the
// browses. Every step goes through the screens, offscreen.
#include "academic/classes/CommitteeScreen.h"
#include "academic/classes/IntakeClassScreen.h"
#include "academic/courses/CourseBrowse.h"
#include "academic/courses/CourseScreen.h"
#include "academic/professors/ProfessorRules.h"
#include "academic/professors/ProfessorScreens.h"
#include "academic/structure/StructureBrowse.h"
#include "academic/structure/VersionScreen.h"
#include "app/Screens.h"
#include "app/admin/Sample.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {
int count(db::Database& db, const QString& sql, const QString& code) {
  return db::Query(db, sql).bind("c", code).scalar().toInt();
}
// Picks an option of a drop-down as a click on it does.
void chooseIndex(QComboBox* c, int i) {
  c->setCurrentIndex(i);
  emit c->activated(i);
}
void choose(QComboBox* c, const QString& code) {
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).startsWith(code + " - ")) return chooseIndex(c, i);
  ADD_FAILURE() << "no option " << code.toStdString();
}

// Answers every message the walk may raise ("OK" / "&Sim"), and keeps their texts: a walk that
// meets an unexpected refusal fails with its text instead of waiting for a click.
struct AutoAnswer {
  QStringList texts;
  QTimer timer;
  std::function<void(ui::BrowseScreen*)> pick;  // what the clerk does in a browse opened with "..."
  AutoAnswer() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      if (auto* browse = qobject_cast<ui::BrowseScreen*>(w); browse && pick) {
        auto step = std::exchange(pick, {});
        return step(browse);
      }
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        return box->accept();
      }
      if (auto* frase = w->findChild<QLabel*>("Frase")) {
        texts << frase->text();
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == "&Sim" || b->text() == "OK") return b->click();
      }
      texts << "janela inesperada: " + w->windowTitle();
      static_cast<QDialog*>(w)->reject();
    });
    timer.start(20);
  }
  std::string all() const { return texts.join(" | ").toStdString(); }
};
}  // namespace

TEST(NewcomerWalk, MastersCourseFromRegistrationToIntakeClassOnTheSample) {
  app::registerAllScreens();
  ClientOnScratch c;
  qputenv("ZEPO_SAMPLE_PASSWORD", "novato1");
  admin::buildSample(c.db(), 0.01, {});
  db::Database& db = c.db();
  AutoAnswer modal;

  // 1. The course, in the master's/doctoral mode.
  ui::OpenContext ctx{*c.connections, c.session, nullptr, "M", {}, nullptr};
  academic::courses::CourseScreen course(ctx);
  course.button("&Novo")->click();
  choose(course.combo("CUR_NIVEL"), "2");
  choose(course.combo("CUR_GAREA"), "01");
  choose(course.combo("CUR_CENT"), "01");
  choose(course.combo("CUR_DEPTO"), "0101");
  chooseIndex(course.combo("AREA_NOME"), 1);
  course.edit("CUR_NOME")->setText("MESTRADO DO NOVATO EM CIÊNCIAS");
  ASSERT_TRUE(course.gravar()) << modal.all();
  const QString code = course.current().value("CUR_COD").trimmed();
  ASSERT_TRUE(code.startsWith("012"));
  for (const char* name : {"FÍSICA TEÓRICA", "FÍSICA APLICADA"}) {
    course.pageButton("area", "&Nova Área")->click();
    course.areaName()->setText(name);
    course.pageButton("area", "&Gravar")->click();
    ASSERT_FALSE(course.pageButton("area", "&Gravar")->isEnabled()) << name;
    course.pageButton("linha", "&Nova Área")->click();
    course.lineName()->setText(QString("LINHA DE ") + name);
    course.pageButton("linha", "&Gravar")->click();
    ASSERT_FALSE(course.pageButton("linha", "&Gravar")->isEnabled()) << name;
  }
  EXPECT_EQ(count(db, "select count(*) from curso_areac where cra_curso = :c", code), 3);  // with "Área Básica"
  EXPECT_EQ(count(db, "select count(*) from curso_pesquisa where crp_curso = :c", code), 2);

  // 2. Its curriculum version.
  ctx.mode.clear();
  academic::structure::VersionScreen version(ctx);
  version.novo();
  version.setFieldText("ECR_CURSO", code);
  version.setFieldText("ECR_ANOINI", "2025");
  version.setFieldText("ECR_SEMINI", "1");
  version.setFieldText("ECR_CHCFE", "360");
  version.setFieldText("ECR_CHRUVA", "400");
  version.setFieldText("ECR_CREDITO", "24");
  ASSERT_TRUE(version.gravar()) << modal.all();

  // 3. Two professors, accredited to the course.
  academic::professors::ProfessorScreen prof(ctx);
  const QStringList cpfs = {"52998224725", "86288366757"};
  for (const QString& cpf : cpfs) {
    db::Query(db, "delete from docente where doc_cpf = :c").bind("c", cpf).exec();  // not in the sample
    prof.novo();
    prof.setFieldText("DOC_CPF", cpf);
    prof.setFieldText("DOC_NOME", "PROFESSORA NOVATA " + cpf.right(2));
    prof.setFieldText("DOC_TITULO", "01");
    prof.setFieldText("DOC_IES", "UFL");
    ASSERT_TRUE(prof.gravar()) << modal.all();
  }
  // Each professor is picked through "..." in the professor browse, searched by CPF.
  ctx.args["curso"] = code;
  academic::professors::AccreditationScreen acc(ctx);
  for (const QString& cpf : cpfs) {
    acc.button("&Novo")->click();
    modal.pick = [cpf](ui::BrowseScreen* b) {
      b->filterEdit("cpf")->setText(cpf);
      b->runQuery();
      b->grid()->selectRow(0);
      b->chooseCurrent();
    };
    acc.dotsButton("DOCC_CPF")->click();
    ASSERT_EQ(acc.fieldText("DOCC_CPF"), cpf) << modal.all();
    EXPECT_EQ(acc.fieldText("DOCC_SEQ"), "1");
    EXPECT_EQ(acc.nameLabel("DOCC_CPF")->text(), "PROFESSORA NOVATA " + cpf.right(2));
    QTest::keyClicks(qobject_cast<QLineEdit*>(acc.fieldWidget("DOCC_RESCOLEG")), "RES 7/2025");
    acc.setFieldText("DOCC_DTINI", "03/03/2025");
    acc.button("&Gravar")->click();
    ASSERT_EQ(acc.state(), ui::MaintenanceScreen::State::Browse) << modal.all();
  }
  EXPECT_EQ(acc.grid()->model()->rowCount(), 2);

  // 4. The intake class, opened by the course's secretariat (its course list holds the new course).
  c.session.nivelUsuario = 3;
  c.session.centroUsuario = "01";
  c.session.cursosUsuario = {code};
  c.session.dataSessao = QDate(2025, 2, 10);
  academic::classes::IntakeClassScreen cls(ctx);
  cls.novo();
  ASSERT_EQ(cls.fieldText("TUR_CURSO"), code);
  EXPECT_EQ(cls.fieldText("TUR_ESTANOCUR"), "2025");  // its version
  cls.setFieldText("TUR_DTINI", "03/03/2025");
  cls.setFieldText("TUR_COORDENADOR", cpfs[0]);
  cls.setFieldText("TUR_VAGAS", "12");
  ASSERT_TRUE(cls.gravar()) << modal.all();
  EXPECT_EQ(count(db, "select count(*) from areacest where ace_curso = :c", code), 3);
  ctx.args = {{"curso", code}, {"ano", 2025}, {"semestre", 1}};
  {
    academic::classes::CommitteeScreen committee(ctx);
    committee.novo();
    committee.setFieldText("TURM_PRESIDENTE", "PROFESSORA NOVATA 25");
    for (const char* col : {"TURM_MEMBRO1", "TURM_MEMBRO2", "TURM_MEMBRO3"})
      committee.setFieldText(col, "MEMBRO DA COMISSÃO");
    ASSERT_TRUE(committee.gravar()) << modal.all();
  }
  // The class screen wrote its coordinator as coordinator number 1.
  EXPECT_EQ(count(db, "select count(*) from coordenador where cord_curso = :c and cord_cod = 1", code), 1);

  // 5. Found again in the browses.
  ui::OpenContext view{*c.connections, c.session, nullptr, {}, {}, nullptr};
  auto courses = academic::courses::makeCourseBrowse(view);
  courses->filterEdit("nome1")->setText("NOVATO");
  courses->runQuery();
  ASSERT_EQ(courses->model()->loadedRows(), 1);
  EXPECT_EQ(courses->model()->rowAt(0)["CUR_COD"].trimmed(), code);

  ui::BrowseScreen versions(academic::structureBrowseSpec(code), view);
  ASSERT_EQ(versions.model()->loadedRows(), 1);
  EXPECT_EQ(versions.model()->rowAt(0)["ECR_ANOINI"].toInt(), 2025);

  ui::BrowseScreen docs(*ui::findBrowseSpec("TFrmConDoc"), view);
  docs.filterEdit("nome1")->setText("NOVATA");
  docs.runQuery();
  EXPECT_EQ(docs.model()->loadedRows(), 2);

  ui::BrowseScreen coords(*ui::findBrowseSpec("TFrmConCoord"), view);
  coords.filterEdit("cpf")->setText(cpfs[0]);
  coords.runQuery();
  ASSERT_EQ(coords.model()->loadedRows(), 1);
  EXPECT_EQ(coords.model()->rowAt(0)["CUR_NOME"].trimmed(), "MESTRADO DO NOVATO EM CIÊNCIAS");

  ui::BrowseScreen classes(*ui::findBrowseSpec("TFrmConTurCur"), view);  // the secretariat sees its class
  ASSERT_EQ(classes.model()->loadedRows(), 1);
  EXPECT_EQ(classes.model()->rowAt(0)["TUR_VAGAS"].toInt(), 12);
  // The coordinator is shown by name, under "Coordenador".
  int coordColumn = -1;
  for (int i = 0; i < classes.model()->columnCount(); ++i)
    if (classes.model()->headerData(i, Qt::Horizontal).toString() == "Coordenador") coordColumn = i;
  ASSERT_GE(coordColumn, 0);
  EXPECT_EQ(classes.model()->index(0, coordColumn).data().toString().trimmed(), "PROFESSORA NOVATA 25");
  EXPECT_EQ(count(db, "select count(*) from turmembro where turm_curso = :c", code), 1);
}
