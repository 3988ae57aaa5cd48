// Grade entry as a clerk does it: the grade screen over one offered class (the chooser's
// arguments), rows picked in the grid, grades chosen, "&Gravar" moving on to the next student;
// the discipline chooser; and two workstations saving the same row on a real server.
#include "support/ClerkSteps.h"
#include "GradeTestSupport.h"
#include "academic/ReferenceDriving.h"
#include "ui/Batch.h"
#include "data/Schema.h"
#include "data/SiteAccount.h"
#include "students/grades/GradeRules.h"
#include "students/StudentStore.h"
#include "students/grades/GradeChoice.h"
#include "students/grades/GradeScreen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace grade_testing;
using namespace students::grades;

namespace {
// An offered class with at least three open enrolments of enrolled students, as the chooser
// hands it to the grade screen.
QVariantMap busyClass(db::Database& db) {
  db::Query q(db, "select first 1 hst_curso, hst_anocur, hst_semcur, hst_ano, hst_sem, hst_disc, hst_turma "
                  "from hist, academic where hst_rga = acd_rga and hst_tiposit = 'MAT' and acd_tipocor = 'MAT' "
                  "group by 1, 2, 3, 4, 5, 6, 7 having count(*) >= 3 order by 1, 6");
  auto r = q.first();
  if (!r) return {};
  return {{"curso", (*r)[0].trimmed()}, {"ano", (*r)[1].toInt()},     {"semestre", (*r)[2].toInt()},
          {"anoOferta", (*r)[3].toInt()}, {"semOferta", (*r)[4].toInt()}, {"disc", (*r)[5].trimmed()},
          {"turma", (*r)[6].trimmed()}};
}

void clickRow(QTableView* g, int row) {
  const QRect rect = g->visualRect(g->model()->index(row, 1));
  QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rect.center());
}

void chooseGrade(ui::MaintenanceScreen& s, const QString& grade) {
  auto* c = static_cast<QComboBox*>(s.fieldWidget("HST_CONCEITO"));
  c->setFocus();
  QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search, not the last one continued
  QTest::keyClicks(c, grade);
}

QString rowAt(QTableView* g, int row, int column) { return g->model()->index(row, column).data().toString().trimmed(); }

// The first `n` rows of the grid whose students are enrolled and whose enrolment is still open.
QList<int> openRows(db::Database& db, QTableView* g, int n) {
  QList<int> open;
  for (int i = 0; i < g->model()->rowCount() && open.size() < n; ++i)
    if (rowAt(g, i, 5) == "MAT" &&
        one(db, "select acd_tipocor from academic where acd_rga = :r", {{"r", rowAt(g, i, 1).remove('.')}}) == "MAT")
      open << i;
  return open;
}

QString stored(db::Database& db, const QString& rga, const QVariantMap& k) {
  return one(db, "select coalesce(hst_conceito, '') || '/' || hst_tiposit from hist where hst_rga = :r and hst_disc = :d "
                 "and hst_ano = :a and hst_sem = :s",
             {{"r", rga}, {"d", k["disc"].toString()}, {"a", k["anoOferta"].toInt()}, {"s", k["semOferta"].toInt()}});
}
}  // namespace

TEST(GradeWalk, PerDisciplineOnePassesOneFailsOneStaysOpen) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const QVariantMap k = busyClass(db);
  ASSERT_FALSE(k.isEmpty());
  AnswerEveryMessage answers;
  GradeScreen s(c.ctx(kDiscMode, k));
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  const QString level = one(db, "select nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :c",
                            {{"c", k["curso"].toString()}});
  EXPECT_EQ(s.windowTitle(), "Lançamento de Notas    ->    " + level);
  for (const char* hidden : {"&Novo", "E&xcluir", "C&onsultar"}) EXPECT_FALSE(s.button(hidden)->isVisible()) << hidden;
  QTableView* g = s.grid();
  QStringList headers;
  for (int i = 0; i < g->model()->columnCount(); ++i) headers << g->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(headers, QStringList({"Web", "RGA", "Nome", "Nota", "Faltas", "Situação", "Conceito"}));

  const QList<int> open = openRows(db, g, 3);
  ASSERT_EQ(open.size(), 3);
  const QStringList rgas = {rowAt(g, open[0], 1).remove('.'), rowAt(g, open[1], 1).remove('.'), rowAt(g, open[2], 1).remove('.')};

  const int log0 = lastLog(db);
  clickRow(g, open[0]);
  s.button("&Editar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit) << answers.all();
  EXPECT_FALSE(s.grid()->isEnabled());
  EXPECT_FALSE(s.button("&Sair")->isEnabled());
  chooseGrade(s, "B");
  s.setFieldText("HST_NOTA", "8,5");
  s.button("&Gravar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(stored(db, rgas[0], k), "B/APR");
  EXPECT_EQ(g->currentIndex().row(), open[0] + 1);  // on to the next student

  clickRow(g, open[1]);
  ASSERT_EQ(s.fieldText("HST_RGA").remove('.').trimmed(), rgas[1]);
  s.button("&Editar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit) << answers.all();
  chooseGrade(s, "D");
  ASSERT_EQ(s.fieldText("HST_CONCEITO").left(1), "D");
  s.button("&Gravar")->click();
  EXPECT_EQ(stored(db, rgas[1], k), "D/REP");
  EXPECT_EQ(stored(db, rgas[2], k), "/MAT");

  // A cancelled edit writes nothing.
  clickRow(g, open[2]);
  s.button("&Editar")->click();
  chooseGrade(s, "A");
  s.button("&Cancelar")->click();
  EXPECT_EQ(stored(db, rgas[2], k), "/MAT");

  const QStringList logs = logRows(db, "Hist", log0);
  ASSERT_EQ(logs.size(), 2) << answers.all();
  EXPECT_TRUE(logs[0].startsWith("A|-> Conceito de:  para B. ")) << logs[0].toStdString();
  EXPECT_TRUE(logs[0].contains(" Notas de: ")) << logs[0].toStdString();
  EXPECT_TRUE(logs[1].startsWith("A|-> Conceito de:  para D. ")) << logs[1].toStdString();
  EXPECT_TRUE(logs[1].endsWith("Situação de: MAT para REP. |" + rgas[1] + " - " + k["disc"].toString() + " - " +
                               k["ano"].toString() + " - " + k["semestre"].toString()))
      << logs[1].toStdString();
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.all();

  // A student who concluded meanwhile cannot be changed: the edit does not start.
  db::Query(db, "update academic set acd_tipocor = 'EXC', acd_ocor = 'EDI' where acd_rga = :r").bind("r", rgas[2]).exec();
  clickRow(g, open[2]);
  s.button("&Editar")->click();
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse);
  EXPECT_EQ(answers.texts.value(0), kConcluded);
  s.close();
}

TEST(GradeWalk, PerStudentShowsEveryNonWaiverRow) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const QString rga = one(db, "select first 1 hst_rga from hist where hst_tiposit in ('DSP', 'APC') order by hst_rga");
  ASSERT_FALSE(rga.isEmpty());
  GradeScreen s(c.ctx(kStudentMode, {{"rga", rga}}));
  s.show();
  QTableView* g = s.grid();
  const int rows = one(db, "select count(*) from hist, sitdisc where hst_tiposit = sdsc_cod and sdsc_tipo <> 'DSP' "
                           "and hst_rga = :r", {{"r", rga}}).toInt();
  EXPECT_EQ(g->model()->rowCount(), rows);
  // One student's rows differ by discipline and term: those are columns of their own.
  QStringList headers;
  for (int i = 0; i < g->model()->columnCount(); ++i) headers << g->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(headers, QStringList({"Web", "RGA", "Nome", "Cód. Disc.", "Disciplina", "Ano", "Sem.", "Nota", "Faltas",
                                  "Situação", "Conceito"}));
  for (int i = 0; i < rows; ++i) EXPECT_NE(rowAt(g, i, headers.indexOf("Situação")), "DSP");
  ASSERT_GT(rows, 0);
  EXPECT_EQ(rowAt(g, 0, 4), one(db, "select disc_nome from disciplina where disc_cod = :d", {{"d", rowAt(g, 0, 3)}}));
  // The RGA, the name and the discipline's code and name are shown whole, whatever the window.
  for (const int col : {1, 2, 3, 4})
    for (int i = 0; i < rows; ++i) {
      const QString cell = g->model()->index(i, col).data().toString();
      EXPECT_GE(g->columnWidth(col), g->fontMetrics().horizontalAdvance(cell))
          << headers[col].toStdString() << ": " << cell.toStdString();
    }
  s.close();
}

// A mark outside the scale is refused; a mark that disagrees with the grade's band is asked about:
// "Não" keeps the row in the form, unsaved; "Sim" saves it.
TEST(GradeWalk, MarksOutsideTheScaleOrTheGradesBand) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const QVariantMap k = busyClass(db);
  ASSERT_FALSE(k.isEmpty());
  AnswerEveryMessage answers;
  GradeScreen s(c.ctx(kDiscMode, k));
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  QTableView* g = s.grid();
  const QList<int> rows = openRows(db, g, 1);
  ASSERT_EQ(rows.size(), 1);
  const int open = rows.front();
  const QString rga = rowAt(g, open, 1).remove('.');
  clickRow(g, open);
  s.button("&Editar")->click();
  ASSERT_EQ(s.state(), ui::MaintenanceScreen::State::Edit) << answers.all();
  chooseGrade(s, "B");
  s.setFieldText("HST_NOTA", "12");
  s.button("&Gravar")->click();
  EXPECT_EQ(answers.texts, QStringList{"Nota inválida! A nota deve estar entre 0,0 e 10,0."});
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Edit);
  EXPECT_EQ(stored(db, rga, k), "/MAT");

  answers.texts.clear();
  answers.no = true;
  s.setFieldText("HST_NOTA", "3,00");
  s.button("&Gravar")->click();
  const QString question = "A nota 3,00 não corresponde ao conceito B (8,0 a 8,9).\nDeseja gravar assim mesmo?";
  EXPECT_EQ(answers.texts, QStringList{question});
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Edit);
  EXPECT_EQ(stored(db, rga, k), "/MAT");

  answers.texts.clear();
  answers.no = false;
  s.button("&Gravar")->click();
  EXPECT_EQ(answers.texts, QStringList{question});
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(stored(db, rga, k), "B/APR");
  EXPECT_EQ(one(db, "select hst_nota from hist where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s",
                {{"r", rga}, {"d", k["disc"].toString()}, {"a", k["anoOferta"].toInt()}, {"s", k["semOferta"].toInt()}})
                .left(4),
            "3.00");
  s.close();
}

// Two workstations on a real server have the same row on screen: A saves "A"; B, which read the
// row before, saves "D" and is told; A's grade stays.
TEST(GradeWalk, TwoWorkstationsOnTheServer) {
  const QString host = qEnvironmentVariable("ZEPO_TEST_SERVER");
  if (host.isEmpty()) GTEST_SKIP() << "no Firebird server configured (ZEPO_TEST_SERVER)";
  app::registerAllScreens();
  QString sampleFile;
  QVariantMap k;
  {
    SampleClient c;  // the sample, copied where the server can open it
    k = busyClass(c.db());
    c.connections.reset();
    c.scratch.db.detach();
    sampleFile = c.scratch.params.database;
    static TempDir dir;
    QFile::setPermissions(dir.root(), QFileDevice::Permissions(0x7777));
    const QString target = dir.path("notas.fdb");
    QFile::copy(sampleFile, target);
    QFile::setPermissions(target, QFileDevice::Permissions(0x6666));
    sampleFile = target;
  }
  ASSERT_FALSE(k.isEmpty());
  const QString database = host + ":" + sampleFile;
  const QString account = QStringLiteral("ZN%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar('0')).toUpper();
  const QString sitePassword = QStringLiteral("n0taspw");
  {
    db::Database db;
    db::ConnectionParams p;
    p.database = database;
    p.password = qEnvironmentVariable("ZEPO_TEST_SERVER_PASSWORD");
    db.attach(p);
    data::createSiteAccount(db, account, sitePassword);
  }
  TempDir cfgDir;
  const QString cfg = cfgDir.path("zepo.ini");
  {
    QSettings ini(cfg, QSettings::IniFormat);
    ini.setValue("Conexao/Principal", database);
    ini.setValue("Conexao/Usuario", account);
  }
  qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
  qputenv("ZEPO_DATA_DIR", cfgDir.path("dados").toLocal8Bit());
  qputenv("ZEPO_DB_PASSWORD", sitePassword.toUtf8());
  qunsetenv("ZEPO_SITE_PASSWORD");
  data::Connections a(data::SiteConfig::load()), b(data::SiteConfig::load());
  a.openMain();
  b.openMain();
  data::Session session;
  session.loginUsuario = "TESTE";
  session.nivCursoUsuario = "0";
  session.dataSessao = QDate::currentDate();
  ModalHandler modal;
  ui::OpenContext ctxA{a, session, nullptr, kDiscMode, {}, nullptr, nullptr, k};
  ui::OpenContext ctxB{b, session, nullptr, kDiscMode, {}, nullptr, nullptr, k};
  GradeScreen first(ctxA), second(ctxB);
  first.show();
  second.show();
  // Both on the first open enrolment of an enrolled student.
  int row = -1;
  for (int i = 0; i < first.grid()->model()->rowCount() && row < 0; ++i)
    if (rowAt(first.grid(), i, 5) == "MAT" &&
        one(a.main(), "select acd_tipocor from academic where acd_rga = :r", {{"r", rowAt(first.grid(), i, 1).remove('.')}}) == "MAT")
      row = i;
  ASSERT_GE(row, 0);
  const QString rga = rowAt(first.grid(), row, 1).remove('.');
  first.grid()->selectRow(row);
  second.grid()->selectRow(row);
  first.button("&Editar")->click();
  second.button("&Editar")->click();
  chooseGrade(first, "A");
  first.button("&Gravar")->click();
  ASSERT_EQ(first.state(), ui::MaintenanceScreen::State::Browse);
  chooseGrade(second, "D");
  modal.answer();
  second.button("&Gravar")->click();
  ASSERT_FALSE(modal.texts.isEmpty());
  EXPECT_EQ(modal.texts.last(), "Este registro está sendo alterado por outro Usuário!");
  EXPECT_EQ(second.fieldText("HST_CONCEITO").left(1), "A");  // the row as it now stands
  EXPECT_EQ(stored(a.main(), rga, k), "A/APR");
  EXPECT_EQ(one(a.main(), "select count(*) from log where log_tabela = 'Hist' and log_chave starting with :r", {{"r", rga}}), "1");
}

// The chooser as the menu opens it: refusals of "&OK", then the grade screen over the chosen
// class; in student mode the RGA.
TEST(GradeWalk, ChooserChecksAndOpensTheGradeScreen) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const QVariantMap k = busyClass(db);
  ASSERT_FALSE(k.isEmpty());
  struct Opened {
    QString title;
    int rows = -1;
  } opened;
  const auto watchGrades = [&opened] {
    reference_driving::whenOpen<GradeScreen>([&opened](GradeScreen* g) {
      opened = {g->windowTitle(), g->grid()->model()->rowCount()};
      g->reject();
    });
  };
  QStringList texts;
  reference_driving::whenOpen<ui::BatchScreen>([&](ui::BatchScreen* b) {
    QApplication::setActiveWindow(b);
    auto typeField = [&](const QString& key, const QString& text) {
      QLineEdit* e = b->fieldEdit(key);
      QApplication::setActiveWindow(b);
      e->setFocus();
      e->selectAll();
      QTest::keyClicks(e, text);
      QTest::keyClick(e, Qt::Key_Tab);
    };
    typeField("curso", k["curso"].toString());
    const auto latest = students::latestIntake(db, k["curso"].toString());  // a course fills its latest class
    ASSERT_TRUE(latest);
    EXPECT_EQ(b->value("ano"), QString::number(latest->first));
    typeField("ano", k["ano"].toString());
    typeField("semestre", k["semestre"].toString());
    typeField("anoOferta", k["anoOferta"].toString());
    typeField("semOferta", k["semOferta"].toString());
    // Without a discipline.
    reference_driving::answerDialogs(b, &texts, 1);
    b->button("&OK")->click();
    QTest::qWait(50);
    typeField("disc", k["disc"].toString());
    EXPECT_EQ(b->value("turma"), k["turma"].toString());  // the first section of the offer
    // A section the class does not have.
    b->setOptions("turma", {"", "ZZ"});
    b->setValue("turma", "ZZ");
    reference_driving::answerDialogs(b, &texts, 1);
    b->button("&OK")->click();
    QTest::qWait(50);
    b->setOptions("turma", {"", k["turma"].toString()});
    b->setValue("turma", k["turma"].toString());
    watchGrades();
    b->button("&OK")->click();
    b->reject();
  });
  ui::ScreenRegistry::instance().open("TFrmEscDsc", c.ctx(kDiscMode, {}));
  EXPECT_EQ(texts, QStringList({kChoiceMissing, kNotOffered}));
  EXPECT_TRUE(opened.title.startsWith("Lançamento de Notas    ->    ")) << opened.title.toStdString();
  EXPECT_GE(opened.rows, 3);

  // Student mode: the RGA is required; a student out of the user's scope is not found.
  const QString rga = one(db, "select first 1 hst_rga from hist order by hst_rga");
  texts.clear();
  opened = {};
  reference_driving::whenOpen<ui::BatchScreen>([&](ui::BatchScreen* b) {
    reference_driving::answerDialogs(b, &texts, 1);
    b->button("&OK")->click();
    QTest::qWait(50);
    b->fieldEdit("rga")->setText(rga);
    watchGrades();
    b->button("&OK")->click();
    b->reject();
  });
  ui::ScreenRegistry::instance().open("TFrmEscDsc", c.ctx(kStudentMode, {}));
  EXPECT_EQ(texts, QStringList({kRgaMissing}));
  EXPECT_EQ(opened.rows, one(db, "select count(*) from hist, sitdisc where hst_tiposit = sdsc_cod and sdsc_tipo <> 'DSP' "
                                 "and hst_rga = :r", {{"r", rga}}).toInt());
}

// Grades typed in the grid: leaving the cell posts the row; a situation that is no code is
// refused and the row stays in the form for the clerk to correct or cancel.
TEST(GradeWalk, GradesTypedInTheGrid) {
  app::registerAllScreens();
  SampleClient c;
  db::Database& db = c.db();
  const QVariantMap k = busyClass(db);
  ASSERT_FALSE(k.isEmpty());
  AnswerEveryMessage answers;
  GradeScreen s(c.ctx(kDiscMode, k));
  ASSERT_NO_FATAL_FAILURE(clerk_steps::activate(&s));
  QTableView* g = s.grid();
  const QList<int> open = openRows(db, g, 2);
  ASSERT_EQ(open.size(), 2);
  const QString first = rowAt(g, open[0], 1).remove('.'), second = rowAt(g, open[1], 1).remove('.');
  auto typeCell = [&](int row, int column, const QString& text) {
    QApplication::setActiveWindow(&s);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(row, column));
    QTest::keyClicks(g, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(50);
  };
  typeCell(open[0], 6, "a");  // "Conceito"
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Browse) << answers.all();
  EXPECT_EQ(stored(db, first, k), "A/APR");
  EXPECT_EQ(rowAt(g, open[0], 5), "APR");  // the grid shows the row as saved

  typeCell(open[1], 5, "ATA");  // "Situação"
  EXPECT_EQ(answers.texts.value(0), kInvalidSituation);
  EXPECT_EQ(s.state(), ui::MaintenanceScreen::State::Edit);
  s.button("&Cancelar")->click();
  EXPECT_EQ(stored(db, second, k), "/MAT");
  s.close();
}
