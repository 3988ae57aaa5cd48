// The professor, coordinator and department browses as the registry opens them: typed filters
// that name nothing are refused, the professor browse opens on the user's department, and the
// professor screen names the assignment unit beside its code.
#include "academic/professors/ProfessorScreens.h"
#include "academic/reference/CheckedBrowse.h"
#include "app/Screens.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

void run(db::Database& db, const char* sql) { db::Query(db, sql).exec(); }

// Adds the rows every test below looks up: centres 06 and 07 with one department each, course
// 06200001 under 0601, and one professor in each department, assigned to unit 123456789012 or
// 000000000000. The two "update or insert" statements let the seed run whether or not the scratch
// database already holds those two codes.
void seed(db::Database& db) {
  for (const char* sql : {
           "insert into centro (cent_cod, cent_sigla, cent_nome) values ('06', 'CCET', 'EXATAS')",
           "insert into centro (cent_cod, cent_sigla, cent_nome) values ('07', 'CCH', 'HUMANAS')",
           "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('06', '0601', 'DMAT', 'MATEMATICA')",
           "insert into depto (dep_cent, dep_cod, dep_sigla, dep_nome) values ('07', '0701', 'DHIS', 'HISTORIA')",
           "insert into curso (cur_nome, cur_cod, cur_cent, cur_depto, cur_nivel, cur_garea, cur_area) values ('MATEMATICA', '06200001', '06', '0601', '3', '01', '000000000')",
           "update or insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('000000000000', 'NI', 'Não Informado')",
           "insert into lotacao (lot_cod, lot_sigla, lot_desc) values ('123456789012', 'DMAT', 'DEPTO DE MATEMATICA')",
           "update or insert into vinculo (vinc_cod, vinc_desc) values ('00', 'NENHUM')",
           "insert into docente (doc_cpf, doc_nome, doc_depto, doc_lotfunc, doc_vinculo)"
           " values ('11144477735', 'ANA SILVA', '0601', '123456789012', '00')",
           "insert into docente (doc_cpf, doc_nome, doc_depto, doc_lotfunc, doc_vinculo)"
           " values ('52998224725', 'BRUNO COSTA', '0701', '000000000000', '00')"})
    run(db, sql);
}

// Runs `step` and answers every message it opens over `screen`, returning their texts.
QStringList messagesDuring(QWidget* screen, const std::function<void()>& step) {
  QStringList texts;
  // An interval of 0 fires on each pass of the event loop, so the lambda runs while `step` is
  // blocked inside a modal's own loop. The timer is stopped afterwards so it answers nothing
  // later. If `step` opens no modal, the list comes back empty.
  QTimer t;
  t.setInterval(0);
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    // The screen under test is itself the active modal while `step` runs, and it must stay open,
    // so it is skipped.
    if (!w || w == screen) return;
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      texts << box->text();
      return box->accept();
    }
    // A dialog that is not a message box is recorded by the text of its label named "Frase", if it
    // has one, and then rejected.
    if (auto* frase = w->findChild<QLabel*>("Frase")) texts << frase->text();
    static_cast<QDialog*>(w)->reject();
  });
  t.start();
  step();
  t.stop();
  return texts;
}

// Opens a screen through the registry and runs `step` on it while it is shown.
template <class Screen>
bool whileOpen(ClientOnScratch& c, const char* screenClass, const std::function<void(Screen&)>& step) {
  // Runs `step` only if the registry actually shows a `Screen`, then rejects the dialog so that
  // `open` returns. The result is false when no dialog of that type appeared.
  ModalHandler h;
  bool reached = false;
  h.answer(true, [&](QDialog* d) {
    if (auto* s = qobject_cast<Screen*>(d)) {
      reached = true;
      step(*s);
    }
    d->reject();
  });
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr, nullptr, {}};
  EXPECT_TRUE(ui::ScreenRegistry::instance().open(screenClass, ctx));
  return reached;
}

// One row of the filter table: the registry name of the screen, the filter key, the text typed,
// the message expected, and the filter's text afterwards.
struct FilterCase {
  const char* screen;
  const char* filter;
  const char* typed;
  const char* message;  // empty: accepted
  const char* kept;     // the filter's text afterwards
};

}  // namespace

TEST(ProfessorBrowses, TypedFilterThatNamesNothingIsRefusedAndCleared) {
  app::registerAllScreens();
  ClientOnScratch c;
  seed(c.db());
  // Each case opens its screen afresh, so no case sees a filter left over by another. "9" names
  // neither seeded centre (06, 07), so it is refused and cleared. An empty centre raises nothing
  // and stays empty.
  const FilterCase cases[] = {
      {"TFrmConCoord", "curso", "06200001", "", "06200001"},
      {"TFrmConCoord", "curso", "06200009", "Curso Incorreto!", ""},
      {"TFrmConCoord", "cpf", "11144477735", "", "11144477735"},
      {"TFrmConCoord", "cpf", "11144477736", "C.P.F. Incorreto!", ""},
      {"TFrmConDep", "centro", "6", "", "06"},  // padded before it is checked
      {"TFrmConDep", "centro", "07", "", "07"},
      {"TFrmConDep", "centro", "9", "Centro Inexistente!", ""},
      {"TFrmConDep", "centro", "", "", ""},
  };
  for (const FilterCase& k : cases) {
    const bool opened = whileOpen<academic::CheckedBrowse>(c, k.screen, [&](academic::CheckedBrowse& b) {
      QLineEdit* e = b.filterEdit(k.filter);
      ASSERT_NE(e, nullptr);
      e->setText(k.typed);
      // The refusal is a modal message, so the signal is emitted inside `messagesDuring`, which
      // closes it. Otherwise the test would block.
      const QStringList texts = messagesDuring(&b, [e] { emit e->editingFinished(); });
      EXPECT_EQ(texts, QString(k.message).isEmpty() ? QStringList() : QStringList{k.message});
      EXPECT_EQ(e->text(), k.kept);
    });
    EXPECT_TRUE(opened) << k.screen << " " << k.typed;
  }
}

TEST(ProfessorBrowses, LockedCentreIsNotChecked) {
  app::registerAllScreens();
  // The session's centre is set to 06 before the screen opens, so the filter comes filled with it.
  // `checkFilter` accepts it, and the query finds the single department seeded under 06.
  ClientOnScratch c(3);
  seed(c.db());
  c.session.centroUsuario = "06";
  EXPECT_TRUE(whileOpen<academic::CheckedBrowse>(c, "TFrmConDep", [](academic::CheckedBrowse& b) {
    EXPECT_TRUE(b.checkFilter("centro"));
    EXPECT_EQ(b.filterEdit("centro")->text(), "06");
    b.runQuery();
    ASSERT_EQ(b.model()->loadedRows(), 1);
    EXPECT_EQ(b.model()->rowAt(0)["DEP_COD"].text(), "0601");
  }));
}

TEST(ProfessorBrowses, ProfessorBrowseOpensOnTheUsersDepartment) {
  app::registerAllScreens();
  ClientOnScratch c;
  seed(c.db());
  const struct {
    const char* depto;
    int rows;
    const char* first;
  } cases[] = {{"0601", 1, "ANA SILVA"}, {"0701", 1, "BRUNO COSTA"}, {"0999", 0, ""}};
  for (const auto& k : cases) {
    c.session.deptoUsuario = k.depto;
    EXPECT_TRUE(whileOpen<academic::professors::ProfessorBrowse>(c, "TFrmConDoc", [&](auto& b) {
      ASSERT_EQ(b.model()->loadedRows(), k.rows) << k.depto;
      if (k.rows) {
        EXPECT_EQ(b.model()->rowAt(0)["DOC_NOME"].text(), k.first);
      }
      // "&Consultar" searches every department
      b.runQuery();
      EXPECT_EQ(b.model()->loadedRows(), 2) << k.depto;
    }));
  }
}

TEST(ProfessorBrowses, AssignmentUnitNamedBesideItsCode) {
  app::registerAllScreens();
  ClientOnScratch c;
  seed(c.db());
  ui::OpenContext ctx{*c.connections, c.session, nullptr, {}, {}, nullptr, nullptr, {}};
  academic::professors::ProfessorScreen p(ctx);
  // Professor 11144477735 is seeded with unit 123456789012, so the label shows that unit's
  // description.
  ASSERT_TRUE(p.load({"11144477735"}));
  EXPECT_EQ(p.assignmentLabel()->text(), "DEPTO DE MATEMATICA");
  p.novo();
  EXPECT_EQ(p.assignmentLabel()->text(), "Não Informado");
  const struct {
    const char* code;
    const char* shown;
  } cases[] = {{"123456789012", "DEPTO DE MATEMATICA"}, {"999999999999", ""}, {"", ""}, {"000000000000", "Não Informado"}};
  for (const auto& k : cases) {
    p.setFieldText("DOC_LOTFUNC", k.code);
    EXPECT_EQ(p.assignmentLabel()->text(), k.shown) << k.code;
  }
}
