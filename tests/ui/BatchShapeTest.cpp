// The batch screen shape driven as a clerk does, on a small declared screen over the states
// table: a filter that narrows the grid, rows marked with a double click and the space bar, a
// grid that follows the current row, and an action that writes the marked rows with progress.
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Batch.h"
#include "support/GuiHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct Seen {
  QStringList progress;  // what the rule reported, in order
  int barShown = 0;
};

ui::BatchSpec statesSpec(Seen* seen) {
  ui::BatchSpec s;
  s.screenClass = "TFrmTesteLote";
  s.caption = "Lote";
  using F = ui::BatchField;
  s.fields = {F{.key = "nome", .label = "Nome", .maxLength = 40, .upper = true, .enterAction = "&Consultar"},
              F{.key = "prep", .label = "Preposição", .maxLength = 2},
              F{.key = "desde", .label = "Desde", .kind = F::Kind::Date, .sameRow = true},
              F{.key = "valor", .label = "Valor", .maxLength = 15, .kind = F::Kind::Money}};
  s.choices = {ui::BatchChoice{.key = "quais", .label = "Tipo de Operação", .options = {"Todos", "Somente selecionados"}, .initial = 1}};
  s.grids = {ui::BatchGrid{.key = "ufs",
                           .select = "select uf_sigla, uf_nome from uf where uf_sigla <> '00'",
                           .conditions = {{"nome", " and uf_nome containing :nome"}},
                           .orderBy = "uf_sigla",
                           .columns = {{"UF_SIGLA", "Sigla"}, {"UF_NOME", "Nome"}},
                           .markable = true,
                           .loadOnOpen = true},
             ui::BatchGrid{.key = "uf",
                           .select = "select uf_sigla, uf_prep from uf where uf_sigla = :p0",
                           .columns = {{"UF_SIGLA", "Sigla"}, {"UF_PREP", "Prep."}},
                           .follows = "ufs",
                           .parentColumns = {"UF_SIGLA"}}};
  s.actions = {
      ui::BatchAction{.caption = "&Consultar", .run = [](ui::BatchScreen& b) { b.reload("ufs"); }},
      ui::BatchAction{
          .caption = "&Alterar",
          .run = [seen](ui::BatchScreen& b) {
            if (b.value("prep").isEmpty()) throw ui::Refusal("Informe a preposição!", "prep");
            const auto rows = b.choice("quais") == 0 ? b.rows("ufs") : b.markedRows("ufs");
            const data::Progress p = b.progressReporter();
            int done = 0;
            for (const db::Row& r : rows) {
              db::Query(b.database(), "update uf set uf_prep = :p where uf_sigla = :s")
                  .bind("p", b.value("prep"))
                  .bind("s", r["UF_SIGLA"].trimmed())
                  .exec();
              p(r["UF_SIGLA"].trimmed(), ++done, int(rows.size()));
              seen->progress << QString("%1 %2/%3").arg(r["UF_SIGLA"].trimmed()).arg(done).arg(rows.size());
              if (b.progressBar()->isVisible()) ++seen->barShown;
            }
          }},
      // Writes every row on a worker and then runs a statement that never ends by itself.
      ui::BatchAction{.caption = "&Longo", .run = [](ui::BatchScreen& b) {
                        QStringList siglas;
                        for (const db::Row& r : b.rows("ufs")) siglas << r["UF_SIGLA"].trimmed();
                        b.runOffThread([siglas, prep = b.value("prep")](db::Database& db, const data::Progress& p) {
                          db::Transaction tx(db);
                          int done = 0;
                          for (const QString& uf : siglas) {
                            db::Query(db, "update uf set uf_prep = :p where uf_sigla = :s").bind("p", prep).bind("s", uf).exec();
                            p(uf, ++done, int(siglas.size()));
                          }
                          db::Query(db, "select count(*) from rdb$types a, rdb$types b, rdb$types c, rdb$types d").scalar();
                          tx.commit();
                        });
                      }}};
  return s;
}

struct StatesScreen : ClientOnScratch {
  AnswerEveryMessage answers;
  Seen seen;
  ui::OpenContext ctx{*connections, session, nullptr, {}, {}, nullptr};
  std::unique_ptr<ui::BatchScreen> screen;
  StatesScreen() {
    for (const auto& [sigla, nome] : {std::pair{"GO", "GOIÁS"}, {"MS", "MATO GROSSO DO SUL"}, {"MT", "MATO GROSSO"},
                                      {"SP", "SÃO PAULO"}})
      db::Query(db(), "update or insert into uf (uf_sigla, uf_nome) values (:s, :n) matching (uf_sigla)")
          .bind("s", sigla)
          .bind("n", nome)
          .exec();
    db::Query(db(), "update uf set uf_prep = null").exec();
    screen = std::make_unique<ui::BatchScreen>(statesSpec(&seen), ctx);
    screen->show();
    QApplication::setActiveWindow(screen.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }
  QTableView* grid(const char* key) const { return screen->grid(key); }
  QString cell(const char* key, int row, int col) const {
    auto* m = grid(key)->model();
    return m->data(m->index(row, col)).toString();
  }
  void doubleClick(const char* key, int row) {
    QTableView* v = grid(key);
    const QRect r = v->visualRect(v->model()->index(row, 1));
    // a press and release, then the second press the view takes as the double click
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
  }
  void type(const char* key, const QString& text) {
    QLineEdit* e = screen->fieldEdit(key);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
  }
  QString prep(const char* uf) {
    db::Query q(db(), "select uf_prep from uf where uf_sigla = :s");
    q.bind("s", uf);
    auto r = q.first();
    return r ? (*r)[0].trimmed() : "<none>";
  }
};

}  // namespace

// Marks follow double clicks and the space bar, only the marked rows are written, the progress
// names each row with its count, and reading the grid again clears the marks.
TEST(BatchShape, MarkedRowsAreWrittenWithProgressAndReloadClearsMarks) {
  StatesScreen s;
  ASSERT_GT(s.grid("ufs")->model()->rowCount(), 3);
  const QString first = s.cell("ufs", 0, 1), third = s.cell("ufs", 2, 1);
  s.doubleClick("ufs", 0);
  s.doubleClick("ufs", 1);
  s.doubleClick("ufs", 1);  // a second double click clears the mark
  s.grid("ufs")->setFocus();
  s.grid("ufs")->selectRow(2);
  QTest::keyClick(s.grid("ufs"), Qt::Key_Space);
  EXPECT_EQ(s.cell("ufs", 0, 0), "X");
  EXPECT_EQ(s.cell("ufs", 1, 0), "");
  EXPECT_EQ(s.cell("ufs", 2, 0), "X");

  s.type("prep", "da");
  s.screen->button("&Alterar")->click();
  EXPECT_EQ(s.seen.progress, (QStringList{first + " 1/2", third + " 2/2"}));
  EXPECT_EQ(s.seen.barShown, 2);
  EXPECT_FALSE(s.screen->progressBar()->isVisible());
  EXPECT_EQ(s.prep(first.toUtf8().constData()), "da");
  EXPECT_EQ(s.prep(s.cell("ufs", 1, 1).toUtf8().constData()), "");
  EXPECT_EQ(s.prep(third.toUtf8().constData()), "da");

  s.screen->button("&Consultar")->click();
  EXPECT_TRUE(s.screen->markedRows("ufs").empty());
  EXPECT_EQ(s.cell("ufs", 0, 0), "");
}

// A rule's refusal is shown and its field gets the cursor; nothing is written.
TEST(BatchShape, RefusalIsShownAndItsFieldGetsTheCursor) {
  StatesScreen s;
  s.doubleClick("ufs", 0);
  s.screen->button("&Alterar")->click();
  EXPECT_EQ(s.answers.texts, QStringList{"Informe a preposição!"});
  EXPECT_EQ(s.screen->focusWidget(), s.screen->fieldEdit("prep"));
  EXPECT_TRUE(s.seen.progress.isEmpty());
}

// A filled filter narrows the grid; the following grid shows the current row's data and follows
// the cursor; "Todos" takes every row whatever is marked.
TEST(BatchShape, FilterNarrowsFollowerFollowsAndAllTakesEveryRow) {
  StatesScreen s;
  s.type("nome", "MATO GROSSO");
  s.screen->button("&Consultar")->click();
  const int n = s.grid("ufs")->model()->rowCount();
  ASSERT_GE(n, 2);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(s.cell("ufs", i, 2).contains("MATO GROSSO")) << s.cell("ufs", i, 2).toStdString();
  EXPECT_EQ(s.cell("uf", 0, 0), s.cell("ufs", 0, 1));
  s.grid("ufs")->selectRow(1);
  EXPECT_EQ(s.cell("uf", 0, 0), s.cell("ufs", 1, 1));

  QTest::mouseClick(s.screen->choiceButton("quais", 0), Qt::LeftButton);
  s.type("prep", "do");
  s.screen->button("&Alterar")->click();
  EXPECT_EQ(s.seen.progress.size(), n);
  EXPECT_EQ(s.prep(s.cell("ufs", 1, 1).toUtf8().constData()), "do");
}

// A grid's select takes the chooser's arguments that no field holds (a text trimmed, a number as
// a number), a money column shows as money, and the menu entry's caption replaces the declared
// one only where the declaration asks for it.
TEST(BatchShape, ChooserArgumentsBindTheGridAndTheMenuCaptionIsTakenWhenAsked) {
  ClientOnScratch c;
  AnswerEveryMessage answers;
  db::Query(c.db(), "update or insert into uf (uf_sigla, uf_nome) values ('GO', 'GOIÁS') matching (uf_sigla)").exec();
  ui::BatchSpec s;
  s.screenClass = "TFrmTesteArgs";
  s.caption = "Lote";
  s.grids = {ui::BatchGrid{.key = "uf",
                           .select = "select uf_sigla, uf_nome, cast(-1234.5 as numeric(15, 2)) as valor from uf "
                                     "where uf_sigla = :sigla and 1 = :um",
                           .columns = {{"UF_SIGLA", "Sigla"}, {"UF_NOME", "Nome"}, {"VALOR", "Valor"}},
                           .loadOnOpen = true,
                           .moneyColumns = {"VALOR"}}};
  for (const bool fromMenu : {false, true}) {
    s.captionFromMenu = fromMenu;
    ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, "Relatório do Menu", nullptr};
    ctx.args = {{"sigla", "GO "}, {"um", 1}};
    ui::BatchScreen screen(s, ctx);
    screen.show();
    EXPECT_EQ(screen.windowTitle(), fromMenu ? "Relatório do Menu" : "Lote");
    ASSERT_EQ(screen.grid("uf")->model()->rowCount(), 1);
    EXPECT_EQ(screen.grid("uf")->model()->index(0, 1).data().toString(), "GOIÁS");
    EXPECT_EQ(screen.grid("uf")->model()->index(0, 2).data().toString(), "-1.234,50");
  }
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
}

// Enter in a name filter that names the search runs it (no click); Enter elsewhere moves on.
TEST(BatchShape, EnterInTheNameFilterSearches) {
  StatesScreen s;
  const int all = s.grid("ufs")->model()->rowCount();
  QLineEdit* nome = s.screen->fieldEdit("nome");
  nome->setFocus();
  QTest::keyClicks(nome, "MATO GROSSO");
  QTest::keyClick(nome, Qt::Key_Return);
  const int n = s.grid("ufs")->model()->rowCount();
  EXPECT_GE(n, 2);
  EXPECT_LT(n, all);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(s.cell("ufs", i, 2).contains("MATO GROSSO"));
  QLineEdit* prep = s.screen->fieldEdit("prep");
  prep->setFocus();
  QTest::keyClick(prep, Qt::Key_Return);
  EXPECT_NE(QApplication::focusWidget(), prep);
  EXPECT_TRUE(s.answers.texts.isEmpty()) << s.answers.all();
}

// A money field gives the amount typed the Brazilian way; what is none is refused with the reason
// and the field named, never rounded.
TEST(BatchShape, MoneyFieldGivesTheAmountOrItsRefusal) {
  StatesScreen s;
  const struct {
    const char* typed;
    const char* value;  // null: refused
  } cases[] = {{"1.234", "1234.00"}, {"10.005", "10005.00"}, {"1.234.567", "1234567.00"}, {"0,5", "0.50"},
               {"1.23", nullptr},    {"12.34.5", nullptr},   {"1,005", nullptr}};
  for (const auto& k : cases) {
    s.screen->setValue("valor", k.typed);
    if (!k.value) {
      try {
        s.screen->fieldValue("valor");
        ADD_FAILURE() << k.typed << " was taken";
      } catch (const ui::Refusal& r) {
        EXPECT_TRUE(r.text.startsWith("Valor: Valor inválido: \"" + QString(k.typed) + "\"")) << r.text.toStdString();
        EXPECT_EQ(r.column, "valor");
      }
      continue;
    }
    EXPECT_EQ(s.screen->fieldValue("valor").decimal().toString(), k.value) << k.typed;
  }
}

// A long rule runs on a worker: while its statement runs the screen repaints, takes no other
// click, and "&Cancelar" stops the statement in the engine; nothing of the run is written and
// nothing is shown.
TEST(BatchShape, CancelStopsALongRunAndNothingIsWritten) {
  StatesScreen s;
  s.type("prep", "do");
  QPushButton* cancel = s.screen->cancelRunButton();
  EXPECT_FALSE(cancel->isVisible());
  bool cancelShown = false;
  QString statusWhileRunning;
  QTimer watch;
  int ticks = 0;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!cancel->isVisible()) return;
    cancelShown = true;
    if (++ticks == 5) {
      statusWhileRunning = s.screen->findChild<QProgressBar*>()->format();
      // A click elsewhere does nothing while the run goes on.
      QTest::mouseClick(s.screen->button("&Sair"), Qt::LeftButton);
    }
    if (ticks == 10) QTest::mouseClick(cancel, Qt::LeftButton);
  });
  watch.start(30);
  QTest::mouseClick(s.screen->button("&Longo"), Qt::LeftButton);
  watch.stop();
  EXPECT_TRUE(cancelShown);
  EXPECT_GE(ticks, 10);
  const int rows = s.grid("ufs")->model()->rowCount();
  EXPECT_EQ(statusWhileRunning, QString("%1 de %1").arg(rows));
  EXPECT_TRUE(s.screen->isVisible());
  EXPECT_FALSE(cancel->isVisible());
  EXPECT_FALSE(s.screen->progressBar()->isVisible());
  EXPECT_TRUE(s.answers.texts.isEmpty()) << s.answers.texts.join("|").toStdString();
  EXPECT_EQ(db::Query(s.db(), "select count(*) from uf where uf_prep is not null").scalar().toInt(), 0);
  // The screen works on as before.
  s.doubleClick("ufs", 0);
  s.screen->button("&Alterar")->click();
  EXPECT_EQ(s.prep(s.cell("ufs", 0, 1).toUtf8().constData()), "do");
}
