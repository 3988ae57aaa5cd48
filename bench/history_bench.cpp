#include "history_bench.h"
#include "bench_support.h"

#include "data/Scope.h"
#include "data/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "ui/QueryModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
// The history browse's statement with no filter, for an office user who sees every course.
const char* kHistorySql =
    "select hist.*, acd_nome, acd_ocor, acd_tipocor, nivc_nome, disc_nome, cur_nome "
    "from hist, academic, disciplina, curso, nivel_curso "
    "where hst_rga = acd_rga and hst_disc = disc_cod and hst_curso = cur_cod and cur_nivel = nivc_cod";

long rssKiB() {
  QFile f("/proc/self/status");
  f.open(QIODevice::ReadOnly);
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
}  // namespace

void runHistoryBenchmarks(const QString& database, std::ostream& out) {
  db::Database db;
  attachBenchDatabase(db, database);
  data::Session session;
  session.nivelUsuario = 2;
  session.nivCursoUsuario = "0";
  const data::Scope scope = data::Scope::courses(session);
  // With no selective filter the rows stream in name order from the name index; without the plan
  // the engine sorts every joined row before returning the first one.
  const QString sql = QString(kHistorySql) + scope.sql() +
                      " plan join (academic order ix_academic_nome, hist index (pk_hist), "
                      "disciplina index (pk_disciplina), curso index (pk_curso), "
                      "nivel_curso index (pk_nivel_curso)) order by acd_nome";
  const std::vector<ui::GridColumn> columns = {
      {"HST_ANO", "Ano"}, {"HST_SEM", "Sem."}, {"HST_RGA", "RGA"}, {"ACD_NOME", "Nome do aluno"},
      {"DISC_NOME", "Disciplina"}, {"HST_TIPOSIT", "Sit.Disc."}, {"HST_NOTA", "Nota"}, {"CUR_NOME", "Curso"}};

  // Warm the engine's cache once so both measurements see the same state.
  { db::Query warm(db, sql); scope.bindTo(warm); warm.next(); }

  // Each figure is the median of a few alternating runs: one run on a busy machine says little.
  constexpr int kRuns = 5;
  std::vector<double> bare, first;
  std::unique_ptr<ui::QueryModel> shown;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer t;
    t.start();
    {
      db::Query q(db, sql);
      scope.bindTo(q);
      for (int i = 0; i < ui::QueryModel::kChunk && q.next(); ++i) {}
    }
    bare.push_back(ms(t));

    shown = std::make_unique<ui::QueryModel>(columns);
    shown->keepOnly({"HST_DISC", "HST_CURSO"});  // the browse's grid columns plus the row's key
    t.restart();
    auto q = std::make_unique<db::Query>(db, sql);
    scope.bindTo(*q);
    shown->setQuery(std::move(q));
    for (int r = 0; r < 40; ++r)  // what a grid paints of its first page
      for (int c = 0; c < shown->columnCount(); ++c) (void)shown->data(shown->index(r, c));
    first.push_back(ms(t));
  }
  const double bareMs = median(bare), firstMs = median(first);

  ui::QueryModel& model = *shown;
  while (model.canFetchMore({})) model.fetchMore({});
  out << "history_browse_first_page: " << qRound(firstMs) << " ms\n";
  out << "history_browse_bare_query: " << qRound(bareMs) << " ms\n";
  out << "history_browse_rows: " << model.loadedRows() << "\n";
  out << "history_browse_scrolled_rss: " << rssKiB() / 1024 << " MiB\n";
}
