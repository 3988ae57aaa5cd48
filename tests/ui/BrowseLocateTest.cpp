// A browse opened on the row its caller names, over more rows than a chunk: the grid is placed on
// that row without reading the rows above it, whichever order the browse shows, and reads them
// when they are asked for; a name no row holds is told; a select the engine cannot number is
// still searched.
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "support/GuiHelpers.h"
#include "ui/Browse.h"

#include <QTableView>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {
constexpr int kRows = 1500;

QString code(int i) { return QString("P%1").arg(i, 6, 10, QChar('0')); }

struct LocateFixture : ClientOnScratch {
  AnswerEveryMessage answers;
  LocateFixture() {
    db::runScript(db(), "create table peca (pc_cod char(7) not null primary key, pc_nome varchar(40), pc_grupo integer);");
    db::Transaction tx(db());
    db::Query ins(db(), "insert into peca values (:c, :n, :g)");
    for (int i = 0; i < kRows; ++i)
      ins.bind("c", code(i)).bind("n", QString("PEÇA %1").arg((i * 611) % kRows, 5, 10, QChar('0'))).bind("g", i % 4).exec();
    tx.commit();
  }
  ui::BrowseSpec declaration(const QString& select, const QString& order) {
    ui::BrowseSpec s;
    s.screenClass = "TFrmTestePeca";
    s.caption = "Peças";
    s.select = select;
    s.orderBy = order;
    s.columns = {{"PC_COD", "Código"}, {"PC_NOME", "Nome"}};
    s.runOnOpen = true;
    s.locateOn = ui::BrowseLocate{"peca", "PC_COD", "Peça não encontrada."};
    return s;
  }
  // The codes in the order the browse shows them.
  QStringList shown(const QString& select, const QString& order) {
    QStringList out;
    db::Query q(db(), select + " order by " + order);
    for (const db::Row& r : q) out << r["PC_COD"].trimmed();
    return out;
  }
};
}  // namespace

TEST(BrowseLocate, OpensOnTheNamedRowWithoutReadingTheRowsAbove) {
  LocateFixture f;
  struct Case {
    const char* what;
    QString select, order;
    int row;           // the named row's code number
    bool keyed;        // found with the engine's numbering (the rows above not read)
  };
  const QString plain = "select * from peca where 1 = 1";
  const QString joined = "select a.*, b.* from peca a join peca b on b.pc_cod = a.pc_cod where 1 = 1";
  const std::vector<Case> cases = {
      {"by code, the last row", plain, "pc_cod", kRows - 1, true},
      {"by name, far down", plain, "pc_nome", 977, true},
      {"by group and name descending", plain, "pc_grupo, pc_nome desc", 1402, true},
      {"in the first chunk", plain, "pc_cod", 3, true},
      {"a select whose columns repeat a name", joined, "a.pc_nome", 1201, false},
  };
  for (const Case& c : cases) {
    ui::OpenContext ctx{*f.connections, f.session, nullptr, {}, {}, nullptr};
    ctx.args = {{"peca", code(c.row)}};
    ui::BrowseScreen b(f.declaration(c.select, c.order), ctx);
    const QStringList order = f.shown(c.select, c.order);
    const int at = int(order.indexOf(code(c.row)));
    ASSERT_EQ(b.grid()->currentIndex().row(), at) << c.what;
    EXPECT_EQ(b.model()->rowAt(at)["PC_COD"].trimmed(), code(c.row)) << c.what;
    if (c.keyed && at >= ui::QueryModel::kChunk) EXPECT_GT(b.model()->firstFetched(), 0) << c.what;
    // The rows above read back in the browse's order when they are asked for.
    for (int i : {0, at / 2, std::max(at - 1, 0)}) EXPECT_EQ(b.model()->rowAt(i)["PC_COD"].trimmed(), order[i]) << c.what << " " << i;
    EXPECT_TRUE(f.answers.texts.isEmpty()) << c.what;
  }
  // A name no row holds: the alert, and the grid stays on its first row.
  ui::OpenContext ctx{*f.connections, f.session, nullptr, {}, {}, nullptr};
  ctx.args = {{"peca", "P999999"}};
  ui::BrowseScreen b(f.declaration(plain, "pc_cod"), ctx);
  EXPECT_EQ(f.answers.texts, QStringList{"Peça não encontrada."});
  EXPECT_EQ(b.grid()->currentIndex().row(), 0);
  EXPECT_EQ(b.model()->firstFetched(), 0);
}
