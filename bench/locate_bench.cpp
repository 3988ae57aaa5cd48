// Positioning a grid on the last of 50 000 rows as the browse does (the engine numbers the row in
// the grid's order, the grid reads that row's chunk), beside reading every row up to it as a grid
// hunting row by row would. The database is a scratch file of the benchmark's own.
#include "locate_bench.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Script.h"
#include "db/Transaction.h"
#include "ui/QueryModel.h"
#include "ui/RowLocate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {
constexpr int kRows = 50000;

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double medianOf(int runs, const std::function<void()>& f) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    v.push_back(ms(t));
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
}  // namespace

void runLocateBenchmarks(std::ostream& out) {
  if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
    const QString lock = QDir::tempPath() + "/zepo-bench-lock";
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
  }
  QTemporaryDir dir;
  db::ConnectionParams p;
  p.database = dir.filePath("locate.fdb");
  db::Database db;
  db.create(p);
  db::runScript(db, "create table aluno (rga char(12) not null primary key, nome varchar(60), curso char(8));"
                    "create index aluno_nome on aluno (nome);");
  {
    db::Transaction tx(db);
    db::Query ins(db, "insert into aluno values (:rga, :nome, :curso)");
    for (int i = 0; i < kRows; ++i)
      ins.bind("rga", QString("2024%1").arg(i, 8, 10, QChar('0')))
          .bind("nome", QString("ALUNO DA SILVA %1").arg((i * 7919) % kRows, 6, 10, QChar('0')))
          .bind("curso", QString("CUR%1").arg(i % 9))
          .exec();
    tx.commit();
  }
  const ui::KeyedSelect s{"select rga, nome, curso from aluno where 1 = 1", "nome"};
  const QString sql = s.select + " order by " + s.orderBy;
  const std::vector<ui::GridColumn> grid = {{"RGA", "RGA"}, {"NOME", "Nome"}, {"CURSO", "Curso"}};
  // The row shown last in name order.
  const QString last = db::Query(db, "select first 1 rga from aluno order by nome desc").scalar().trimmed();
  const ui::RowKey key = {{"RGA", last}};

  int found = -1;
  const double keyed = medianOf(5, [&] {
    ui::QueryModel model(grid);
    const int at = *ui::rowPosition(db, s, key);
    const int first = at / ui::QueryModel::kChunk * ui::QueryModel::kChunk;
    model.setQueryFrom(first, std::make_unique<db::Query>(db, ui::rowsWindow(sql, first, -1)),
                       [&](int from, int count) { return std::make_unique<db::Query>(db, ui::rowsWindow(sql, from, count)); });
    if (ui::rowHolds(model.rowAt(at), key)) found = at;
  });
  const double scanned = medianOf(3, [&] {
    ui::QueryModel model(grid);
    model.setQuery(std::make_unique<db::Query>(db, sql));
    for (int i = 0;; ++i) {
      while (i >= model.loadedRows() && model.canFetchMore({})) model.fetchMore({});
      if (i >= model.loadedRows() || ui::rowHolds(model.rowAt(i), key)) break;
    }
  });
  out << "browse_locate_last_50000: " << qRound(keyed) << " ms (row " << found + 1 << " of " << kRows << ")\n";
  out << "browse_locate_scan_50000: " << qRound(scanned) << " ms (every row read up to it, for comparison)\n";
}
