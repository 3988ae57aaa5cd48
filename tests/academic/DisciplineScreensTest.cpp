// The discipline screens driven as a clerk does: on the sample institution two disciplines are
// created, transferred into an area's structure and found again in the browses; the structure
// screen's own rules on a small course of its own.
#include "ReferenceDriving.h"
#include "academic/disciplines/DisciplineRules.h"
#include "academic/disciplines/DisciplineScreen.h"
#include "academic/disciplines/StructureScreen.h"
#include "ui/Batch.h"
#include "app/Screens.h"
#include "app/admin/Sample.h"
#include "db/Query.h"
#include "shell/chooser/ChooserRules.h"
#include "support/GuiHelpers.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace reference_driving;
using academic::disciplines::DisciplineScreen;
using academic::disciplines::StructureScreen;
using State = ui::MaintenanceScreen::State;

namespace {
int count(db::Database& db, const QString& sql, const QString& v = {}) {
  db::Query q(db, sql);
  if (!v.isNull()) q.bind("v", v);
  return q.scalar().toInt();
}

QLineEdit* edit(ui::MaintenanceScreen* s, const QString& column) {
  QWidget* w = s->fieldWidget(column);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
  return w->findChild<QLineEdit*>();
}

void activate(QWidget* w) {
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Types into the field and leaves it with Enter, as the clerk does.
void typeField(ui::MaintenanceScreen* s, const QString& column, const QString& text) {
  QLineEdit* e = edit(s, column);
  type(e, text);
  press(e, Qt::Key_Return);
}

void clickRadio(ui::MaintenanceScreen* s, const QString& column, const QString& caption) {
  for (auto* b : s->fieldWidget(column)->findChildren<QRadioButton*>())
    if (b->text() == caption) b->click();
}

void doubleClickRow(QTableView* view, int row) {
  const QRect r = view->visualRect(view->model()->index(row, 1));
  // a double click is a press, a release and the second press the view takes as the double click
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

int rowWith(QAbstractItemModel* m, int column, const QString& text) {
  for (int i = 0; i < m->rowCount(); ++i)
    if (m->index(i, column).data().toString() == text) return i;
  return -1;
}

using Messages = testing_support::AnswerEveryMessage;

ui::OpenContext areaContext(ClientOnScratch& c, const QString& curso, const QString& area) {
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"curso", curso}, {"ano", 2024}, {"semestre", 1}, {"area", area + " - AREA " + area},
              {"areaCodigo", area}};
  return ctx;
}
}  // namespace

TEST(DisciplineScreens, ClerkCreatesTwoDisciplinesTransfersThemAndFindsThemOnTheSample) {
  app::registerAllScreens();
  ClientOnScratch c;
  qputenv("ZEPO_SAMPLE_PASSWORD", "disc1");
  admin::buildSample(c.db(), 0.01, {});
  db::Database& db = c.db();
  // a course with a second area, and its highest discipline code
  const QString curso =
      db::Query(db, "select first 1 cra_curso from curso_areac where cra_areac = '01' order by cra_curso").scalar().trimmed();
  ASSERT_FALSE(curso.isEmpty());
  const int highest = db::Query(db, "select max(disc_cod) from disciplina where disc_curso = :c")
                          .bind("c", curso).scalar().trimmed().mid(8).toInt();
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  QStringList texts;

  // 1. Two new disciplines; the same name with the same workload is refused.
  QStringList made;
  openScreen<DisciplineScreen>(ctx, "TFrmCadDisc", [&](DisciplineScreen* s) {
    activate(s);
    for (const char* name : {"BIOESTATÍSTICA AVANÇADA", "SEMINÁRIO ZETÉTICO DE PESQUISA", "BIOESTATÍSTICA AVANÇADA"}) {
      s->button("&Novo")->click();
      ASSERT_EQ(s->state(), State::Insert);
      EXPECT_EQ(s->fieldText("DISC_COD"), "");  // the code is taken when it is saved
      typeField(s, "DISC_CURSO", curso);
      typeField(s, "DISC_NOME", QString::fromUtf8(name).toLower());  // typed in capitals whatever the keys
      typeField(s, "DISC_CH", "60");
      answerDialogs(s, &texts, made.size() == 2 ? 1 : 0);
      s->button("&Gravar")->click();
      if (made.size() == 2) {
        EXPECT_EQ(s->state(), State::Insert);
        s->button("&Cancelar")->click();
        break;
      }
      ASSERT_EQ(s->state(), State::Browse) << texts.join(" | ").toStdString();
      made << s->fieldText("DISC_COD");
    }
  });
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made[0], curso + QString::number(highest + 1).rightJustified(3, '0'));
  EXPECT_EQ(made[1], curso + QString::number(highest + 2).rightJustified(3, '0'));
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(texts.last(), academic::disciplines::kSameNameAndHours);
  EXPECT_EQ(count(db, "select count(*) from disciplina where disc_nome = 'BIOESTATÍSTICA AVANÇADA' "
                      "and disc_ativo = 'A' and disc_ch = 60 and disc_depto = (select cur_depto from curso "
                      "where cur_cod = disc_curso)"), 1);

  // 2. The chooser refuses the transfer without an area; with one, the two are marked and moved.
  const auto* mode = shell::chooser::findMode("TransDisc");
  ASSERT_TRUE(mode);
  shell::chooser::ChooserInput in;
  in.curso = curso;
  ASSERT_TRUE(shell::chooser::fillCourse(db, c.session, curso, in));
  in.area.clear();
  const auto refusal = shell::chooser::check(db, c.session, *mode, in);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->text, academic::disciplines::kNoArea);

  const ui::OpenContext area = areaContext(c, curso, "01");
  openScreen<ui::BatchScreen>(area, "TFrmTransDisc", [&](ui::BatchScreen* t) {
    activate(t);
    QAbstractItemModel* left = t->grid("disponiveis")->model();
    for (const QString& d : made) {
      const int row = rowWith(left, 1, d);
      ASSERT_GE(row, 0) << d.toStdString();
      doubleClickRow(t->grid("disponiveis"), row);
      EXPECT_EQ(left->index(row, 0).data().toString(), "X");
    }
    auto* modality = qobject_cast<QComboBox*>(t->fieldWidget("modalidade"));
    ASSERT_TRUE(modality);
    modality->setCurrentIndex(modality->findText("OPT", Qt::MatchStartsWith));
    texts.clear();
    answerDialogs(t, &texts, 2);
    t->button(">")->click();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].endsWith("Essa disciplina faz parte da Área de Concentração acima?"));
    EXPECT_EQ(texts[1], "Operação finalizada com sucesso!");
    for (const QString& d : made) {
      EXPECT_EQ(rowWith(left, 1, d), -1);
      EXPECT_GE(rowWith(t->grid("estrutura")->model(), 0, d), 0);
    }
  });
  EXPECT_EQ(count(db, "select count(*) from est_disc where est_areac = '01' and est_modalidade = 'OPT' "
                      "and est_disc in ('" + made.join("', '") + "')"), 2);

  // 3. The structure screen finds one through its browse, locked on the course.
  openScreen<StructureScreen>(area, "TFrmCadEst", [&](StructureScreen* s) {
    activate(s);
    bool picked = false;
    whenOpen<ui::BrowseScreen>([&](ui::BrowseScreen* b) {
    activate(b);
      EXPECT_FALSE(b->filterEdit("CURSO")->isEnabled());
      EXPECT_EQ(b->filterEdit("CURSO")->text(), curso);
      type(b->filterEdit("NOME1"), "zetetico");  // neither case nor accents matter
      press(b->filterEdit("NOME1"), Qt::Key_Return);
      EXPECT_EQ(b->model()->loadedRows(), 1);
      picked = true;
      press(b->grid(), Qt::Key_Return);
      if (b->isVisible()) b->reject();
    }, s);
    s->button("C&onsultar")->click();
    ASSERT_TRUE(picked);
    EXPECT_EQ(s->fieldText("EST_DISC"), made[1]);
    EXPECT_EQ(s->fieldText("EST_AREAC"), "01");
    // and takes it out of the area again
    texts.clear();
    answerDialogs(s, &texts, 1);
    s->button("E&xcluir")->click();
    EXPECT_EQ(texts, QStringList{"Deseja realmente Excluir o registro ?"});
  });
  EXPECT_EQ(count(db, "select count(*) from est_disc where est_disc = :v", made[1]), 0);
  EXPECT_EQ(count(db, "select count(*) from log where log_tipo = 'E' and log_tabela = 'Est_Disc' and log_chave = :v",
                  "CURSO: " + curso + " DISC.: " + made[1]), 1);

  // 4. The discipline browse of the menu finds both by a word of their names.
  ctx.viewOnly = true;
  openScreen<ui::BrowseScreen>(ctx, "TFrmConDisc", [&](ui::BrowseScreen* b) {
    activate(b);
    type(b->filterEdit("CURSO"), curso);
    type(b->filterEdit("DISCNOME1"), "a");
    type(b->filterEdit("DISCNOME2"), "estat");
    press(b->filterEdit("DISCNOME2"), Qt::Key_Return);
    QStringList found;
    for (int i = 0; i < b->model()->loadedRows(); ++i) found << b->model()->rowAt(i)["DISC_COD"].trimmed();
    EXPECT_TRUE(found.contains(made[0]));
    EXPECT_FALSE(found.contains(made[1]));
  });
  ctx.viewOnly = false;
}

TEST(DisciplineScreens, StructureRowsRefuseExtinctDisciplinesAndKeepTheirInactivationDate) {
  app::registerAllScreens();
  ClientOnScratch c;
  db::Database& db = c.db();
  const QString C = "54200001";
  for (const char* sql :
       {"insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO')",
        "insert into depto (dep_cent, dep_cod, dep_nome, dep_sigla) values ('54', '5401', 'DEPTO', 'DEP')",
        "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
        "values ('54200001', 'MESTRADO', '54', '5401', '2', '1', '000000000')",
        "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_sit, cra_ano, cra_semestre) "
        "values ('54200001', '01', 'AREA 01', 'S', 2020, 1)",
        "insert into modalidade (mod_sigla, mod_nome) values ('OBR', 'Obrigatória')",
        "insert into modalidade (mod_sigla, mod_nome) values ('OPT', 'Optativa')",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200001001', '54200001', '5401', 'ÁLGEBRA', 60, 'A')",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200001002', '54200001', '5401', 'CÁLCULO ANTIGO', 60, 'I')"})
    db::Query(db, sql).exec();
  c.session.dataSessao = QDate(2024, 3, 1);
  {
    StructureScreen screen(areaContext(c, C, "01"));
    StructureScreen* s = &screen;
    s->show();
    activate(s);
    Messages texts;
    // an extinct discipline and an unknown code are refused and cleared
    struct Case {
      const char* typed;
      QString message;
    } cases[] = {{"54200001002", academic::disciplines::kExtinct}, {"4200001099", "Disciplina não cadastrada!"}};
    s->button("&Novo")->click();
    EXPECT_EQ(s->fieldText("EST_SIT"), "A");
    EXPECT_EQ(s->fieldText("EST_DTFIM"), "01/01/9999");
    for (const Case& k : cases) {
      texts.texts.clear();
      activate(s);  // back from the last message box
      typeField(s, "EST_DISC", k.typed);
      ASSERT_EQ(texts.texts, QStringList{ui::messageText(k.message)}) << k.typed;
      EXPECT_EQ(s->fieldText("EST_DISC"), "");
    }
    texts.texts.clear();
    activate(s);
    typeField(s, "EST_DISC", "54200001001");
    EXPECT_TRUE(texts.texts.isEmpty()) << texts.all();
    texts.texts.clear();
    s->button("&Gravar")->click();
    ASSERT_EQ(s->state(), State::Browse) << texts.all();
    EXPECT_EQ(s->grid()->model()->rowCount(), 1);

    // made inactive: the end date is the session date, and stays so on a later save
    s->button("&Editar")->click();
    clickRadio(s, "EST_SIT", "Inativa");
    s->button("&Gravar")->click();
    ASSERT_EQ(s->state(), State::Browse) << texts.all();
    c.session.dataSessao = QDate(2024, 9, 1);
    s->button("&Editar")->click();
    EXPECT_FALSE(s->fieldWidget("EST_SIT")->isEnabled());  // an inactive row stays inactive
    clickRadio(s, "EST_NOTOBR", "Não");
    s->button("&Gravar")->click();
    ASSERT_EQ(s->state(), State::Browse) << texts.all();

    // and it can no longer leave the structure
    texts.texts.clear();
    s->button("E&xcluir")->click();
    EXPECT_EQ(texts.texts, QStringList{academic::disciplines::kFrozenRow});
  }
  EXPECT_EQ(db::Query(db, "select est_dtfim from est_disc where est_disc = '54200001001'").scalar().date(),
            QDate(2024, 3, 1));
  EXPECT_EQ(count(db, "select count(*) from est_disc where est_notobr = 'N' and est_sit = 'I'"), 1);
  EXPECT_EQ(count(db, "select count(*) from log where log_tabela = 'Est_Disc' and log_tipo = 'I' "
                      "and log_chave = 'CURSO: 54200001 DISC.: 54200001001'"), 1);
  EXPECT_EQ(count(db, "select count(*) from log where log_tabela = 'Est_Disc' and log_tipo = 'A' "
                      "and log_obs = ' Situação da Disc. para I. Dt.Ini de  01/01/9999 para 01/03/2024. '"), 1);
  EXPECT_EQ(count(db, "select count(*) from atualiza where tabela = 'Est_Disc' and tipo = '2' "
                      "and campo = 'Est_Sit;Est_dtfim;'"), 1);

  // a structure screen opened without an area says so and does not open
  Messages texts;
  ui::ScreenRegistry::instance().open("TFrmCadEst", areaContext(c, C, ""));
  EXPECT_EQ(texts.texts, QStringList{academic::disciplines::kNoArea});
}

TEST(DisciplineScreens, OnlyTheSystemAdministratorChangesASavedWorkload) {
  app::registerAllScreens();
  for (int level : {0, 2}) {
    ClientOnScratch c(level);
    for (const char* sql :
         {"insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO')",
          "insert into depto (dep_cent, dep_cod, dep_nome, dep_sigla) values ('54', '5401', 'DEPTO', 'DEP')",
          "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
          "values ('54200001', 'MESTRADO', '54', '5401', '2', '1', '000000000')",
          "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
          "values ('54200001001', '54200001', '5401', 'ÁLGEBRA', 60, 'A')"})
      db::Query(c.db(), sql).exec();
    ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
    DisciplineScreen s(ctx);
    ASSERT_TRUE(s.load({"54200001001"}));
    s.editar();
    EXPECT_EQ(s.fieldWidget("DISC_CH")->isEnabled(), level == 0) << level;
    EXPECT_FALSE(s.fieldWidget("DISC_CURSO")->isEnabled());
    s.setFieldText("DISC_NOME", "ÁLGEBRA LINEAR");
    ASSERT_TRUE(s.gravar());
    EXPECT_EQ(count(c.db(), "select count(*) from log where log_tipo = 'A' and log_tabela = 'Disciplina' "
                            "and log_obs = ' Disc de ÁLGEBRA para ÁLGEBRA LINEAR. '"), 1);
    EXPECT_EQ(count(c.db(), "select count(*) from atualiza where tipo = '2' and tabela = 'Disciplina' "
                            "and campo = 'Disc_nome;'"), 1);
  }
}

TEST(DisciplineScreens, BrowsesLockTheCallersCourseAndCheckWhatIsTyped) {
  app::registerAllScreens();
  ClientOnScratch c;
  db::Database& db = c.db();
  for (const char* sql :
       {"insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO')",
        "insert into depto (dep_cent, dep_cod, dep_nome, dep_sigla) values ('54', '5401', 'DEPTO', 'DEP')",
        "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
        "values ('54200001', 'MESTRADO', '54', '5401', '2', '1', '000000000')",
        "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
        "values ('54200002', 'OUTRO MESTRADO', '54', '5401', '2', '1', '000000000')",
        "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_sit, cra_ano, cra_semestre) "
        "values ('54200001', '01', 'AREA 01', 'S', 2020, 1)",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200001001', '54200001', '5401', 'ÁLGEBRA', 60, 'A')",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200001002', '54200001', '5401', 'BOTÂNICA', 60, 'A')",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200002001', '54200002', '5401', 'CÁLCULO', 60, 'A')",
        "insert into est_disc (est_curso, est_areac, est_disc, est_sit) values ('54200001', '01', '54200001001', 'A')",
        "insert into est_disc (est_curso, est_areac, est_disc, est_sit) values ('54200001', '01', '54200001002', 'A')"})
    db::Query(db, sql).exec();
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr};
  ctx.viewOnly = true;
  ctx.args = {{"modo", "PorCurso"}, {"curso", "54200001"}};
  Messages texts;
  openScreen<ui::BrowseScreen>(ctx, "TFrmConDisc", [&](ui::BrowseScreen* b) {
    activate(b);
    EXPECT_FALSE(b->filterEdit("CURSO")->isEnabled());
    EXPECT_EQ(b->model()->loadedRows(), 2);  // the course's own, at once
    type(b->filterEdit("ATIVO"), "X");
    press(b->filterEdit("ATIVO"), Qt::Key_Return);
    EXPECT_EQ(texts.texts, QStringList{"Situação Inválida !\nSomente pode ser <A> - Ativo ou <I> - Inativo."});
    EXPECT_EQ(b->filterEdit("ATIVO")->text(), "");
  });

  // asked to stand on a discipline the structure does not hold: the alert, then the first row
  texts.texts.clear();
  ctx.args = {{"curso", "54200001"}, {"disciplina", "54200002001"}};
  openScreen<ui::BrowseScreen>(ctx, "TFrmConEst", [&](ui::BrowseScreen* b) {
    EXPECT_EQ(texts.texts, QStringList{"Disciplina não encontrada na estrutura deste curso."});
    EXPECT_EQ(b->grid()->currentIndex().row(), 0);
  });
  ctx.args = {{"curso", "54200001"}, {"disciplina", "54200001002"}};
  openScreen<ui::BrowseScreen>(ctx, "TFrmConEst", [&](ui::BrowseScreen* b) {
    EXPECT_EQ(b->model()->rowAt(b->grid()->currentIndex().row())["EST_DISC"].trimmed(), "54200001002");
  });
}

// The transfer on a small course of its own: without an area it does not open; an impossible
// date refuses and keeps the marks; ">>" takes every active discipline, "<" the current row of
// the structure and "<<" the rest, each back among the available ones.
TEST(DisciplineScreens, TransferMovesAllOrOneEachWayAndAnImpossibleDateWritesNothing) {
  app::registerAllScreens();
  ClientOnScratch c;
  db::Database& db = c.db();
  const QString C = "54200001";
  for (const char* sql :
       {"insert into centro (cent_cod, cent_nome) values ('54', 'CENTRO')",
        "insert into depto (dep_cent, dep_cod, dep_nome, dep_sigla) values ('54', '5401', 'DEPTO', 'DEP')",
        "insert into curso (cur_cod, cur_nome, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) "
        "values ('54200001', 'MESTRADO', '54', '5401', '2', '1', '000000000')",
        "insert into curso_areac (cra_curso, cra_areac, cra_nome, cra_sit, cra_ano, cra_semestre) "
        "values ('54200001', '01', 'AREA 01', 'S', 2020, 1)",
        "insert into modalidade (mod_sigla, mod_nome) values ('OBR', 'Obrigatória')",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200001001', '54200001', '5401', 'ÁLGEBRA', 60, 'A')",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200001002', '54200001', '5401', 'CÁLCULO ANTIGO', 60, 'I')",
        "insert into disciplina (disc_cod, disc_curso, disc_depto, disc_nome, disc_ch, disc_ativo) "
        "values ('54200001003', '54200001', '5401', 'BOTÂNICA', 45, 'A')"})
    db::Query(db, sql).exec();
  c.session.dataSessao = QDate(2024, 3, 1);
  const auto inStructure = [&] { return count(db, "select count(*) from est_disc where est_curso = '54200001'"); };

  Messages texts;
  ui::ScreenRegistry::instance().open("TFrmTransDisc", areaContext(c, C, ""));
  EXPECT_EQ(texts.texts, QStringList{ui::messageText(academic::disciplines::kNoArea)});

  openScreen<ui::BatchScreen>(areaContext(c, C, "01"), "TFrmTransDisc", [&](ui::BatchScreen* t) {
    activate(t);
    QAbstractItemModel* left = t->grid("disponiveis")->model();
    QAbstractItemModel* right = t->grid("estrutura")->model();
    ASSERT_EQ(left->rowCount(), 2);  // the extinct one is not offered
    EXPECT_EQ(rowWith(left, 1, "54200001002"), -1);
    EXPECT_EQ(t->fieldEdit("inicio")->text(), "01/03/2024");
    EXPECT_EQ(t->fieldEdit("termino")->text(), "01/01/9999");

    const int botanica = rowWith(left, 1, "54200001003");
    ASSERT_GE(botanica, 0);
    doubleClickRow(t->grid("disponiveis"), botanica);
    t->fieldEdit("termino")->setText("31/02/2025");
    texts.texts.clear();
    t->button(">")->click();
    ASSERT_EQ(texts.texts.size(), 2) << texts.all();
    EXPECT_TRUE(texts.texts[1].contains(ui::kInvalidDate)) << texts.all();
    EXPECT_EQ(inStructure(), 0);
    EXPECT_EQ(left->index(botanica, 0).data().toString(), "X");

    t->fieldEdit("termino")->setText("31/12/2025");
    texts.texts.clear();
    t->button(">>")->click();
    ASSERT_EQ(texts.texts.size(), 2) << texts.all();
    EXPECT_TRUE(texts.texts[0].endsWith("As disciplinas fazem parte da Área de Concentração acima?"));
    EXPECT_EQ(texts.texts[1], "Operação finalizada com sucesso!");
    EXPECT_EQ(left->rowCount(), 0);
    ASSERT_EQ(right->rowCount(), 2);
    EXPECT_EQ(count(db, "select count(*) from est_disc where est_dtfim = '2025-12-31' and est_modalidade = 'OBR' "
                        "and est_dtini = '2024-03-01'"), 2);

    t->grid("estrutura")->selectRow(rowWith(right, 0, "54200001001"));
    t->button("<")->click();
    EXPECT_EQ(count(db, "select count(*) from est_disc where est_disc = '54200001001'"), 0);
    EXPECT_EQ(inStructure(), 1);
    EXPECT_EQ(left->rowCount(), 1);
    t->button("<<")->click();
    EXPECT_EQ(inStructure(), 0);
    EXPECT_EQ(left->rowCount(), 2);
    EXPECT_EQ(right->rowCount(), 0);
  });
}
