// Students over a scale-1 sample: the next RGA, the student browse's first page with one name word
// (and the same statement through db/ alone), a change of five fields with its change-log and
// queue rows (rolled back), and the history browse's first page with no filter.
#include "subsystem_bench.h"
#include "bench_support.h"
#include "bench_queries.h"

#include "academic/structure/StoreHelpers.h"
#include "data/Scope.h"
#include "data/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "students/StudentScreens.h"
#include "students/StudentStore.h"
#include "ui/QueryModel.h"

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The median of a few runs: one run on a busy machine says little.
double medianOf(int runs, const std::function<void()>& step) {
  std::vector<double> v;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    step();
    v.push_back(ms(t));
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The first page of a browse: the grid's model fetching its first chunk and painting 40 rows.
double firstPage(db::Database& db, const QString& sql, const std::function<void(db::Query&)>& bind,
                 const std::vector<ui::GridColumn>& columns, const QStringList& keep) {
  ui::QueryModel model(columns);
  model.keepOnly(keep);
  QElapsedTimer t;
  t.start();
  auto q = std::make_unique<db::Query>(db, sql);
  q->readOnly();
  bind(*q);
  model.setQuery(std::move(q));
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
  return ms(t);
}

double bareFirstChunk(db::Database& db, const QString& sql, const std::function<void(db::Query&)>& bind) {
  QElapsedTimer t;
  t.start();
  db::Query q(db, sql);
  bind(q);
  for (int i = 0; i < ui::QueryModel::kChunk && q.next(); ++i) {}
  return ms(t);
}
}  // namespace

void runStudentBenchmarks(const QString& database, std::ostream& out) {
  db::Database db;
  attachBenchDatabase(db, database);
  data::Session session =
      benchSession(db::Query(db, "select first 1 user_login from usuario order by user_login").scalar().trimmed(), 2);
  constexpr int kRuns = 5;

  // The class with the most students.
  const auto cls = db::Query(db, "select first 1 acd_curso, acd_anoturma, acd_semturma from academic "
                                 "group by acd_curso, acd_anoturma, acd_semturma order by count(*) desc").first();
  if (!cls) return;
  const QString curso = (*cls)[0].trimmed();
  const int ano = (*cls)[1].toInt(), sem = (*cls)[2].toInt();
  out << "student_rga_next: " << qRound(medianOf(kRuns, [&] { (void)students::nextRga(db, ano, sem, curso); }))
      << " ms\n";

  // The student browse with one name word, as the browse builds it.
  const data::Scope scope = data::Scope::courses(session);
  const QString word = db::Query(db, "select first 1 acd_nome from academic order by acd_rga").scalar().trimmed().section(' ', 0, 0);
  const QString browseSql = studentBrowseSql(scope);
  auto bindBrowse = [&](db::Query& q) {
    q.bind("NOME1", word);
    scope.bindTo(q);
  };
  const std::vector<ui::GridColumn> browseColumns = {{"ACD_RGA", "RGA"},   {"ACD_NOME", "Nome"},
                                                     {"ACD_CURSO", "Curso"}, {"CUR_NOME", "Nome do Curso"},
                                                     {"ACD_ANOTURMA", "Turma"}, {"ACD_OCOR", "TipoSit"}};
  bareFirstChunk(db, browseSql, bindBrowse);  // warm the cache for both
  out << "student_browse_first_page: "
      << qRound(medianOf(kRuns, [&] { firstPage(db, browseSql, bindBrowse, browseColumns, {"ACD_RGA"}); })) << " ms\n";
  out << "student_browse_bare_query: " << qRound(medianOf(kRuns, [&] { bareFirstChunk(db, browseSql, bindBrowse); }))
      << " ms\n";

  // A change of five fields with its change-log and queue rows, rolled back each time.
  const QString rga = db::Query(db, "select first 1 acd_rga from academic order by acd_rga").scalar().trimmed();
  const students::Values before = students::loadStudent(db, rga);
  const QString studentCourse = before.value("ACD_CURSO").trimmed();
  students::Values after = before;
  after["ACD_END"] = "RUA DO BANCO DE PROVAS 1";
  after["ACD_BAIRRO"] = "CENTRO";
  after["ACD_FONE"] = "6533330000";
  after["ACD_EMAIL"] = "aluno@exemplo.br";
  after["ACD_OBSHIST"] = "OBSERVACAO DE TESTE";
  out << "student_save_change: " << qRound(medianOf(kRuns, [&] {
        db::Transaction tx(db);  // never committed: the database stays as found
        data::WriteBracket w(db, session);
        w.exec("update academic set acd_end = :e, acd_bairro = :b, acd_fone = :f, acd_email = :m, acd_obshist = :o "
               "where acd_rga = :rga",
               {{"e", after["ACD_END"]}, {"b", after["ACD_BAIRRO"]}, {"f", after["ACD_FONE"]},
                {"m", after["ACD_EMAIL"]}, {"o", after["ACD_OBSHIST"]}, {"rga", rga}});
        students::logStudent(w, 'A', before, after);
        // The queue rows of a course whose changes go to the campus installations.
        if (!academic::replicatedCentre(studentCourse))
          for (const students::QueueList& list : students::studentChange(before, after).queues) {
            data::QueueEntry e{.tipo = "2", .centro = "54", .tabela = "academic", .keyColumns = {"acd_rga"},
                               .keyTypes = "S", .keyValues = {rga}, .columns = list.columns,
                               .columnTypes = list.types, .values = list.values};
            w.enqueue(e);
          }
        w.commit();
      }))
      << " ms\n";

  // The history browse with no filter: its statement with the name-index plan.
  const ui::BrowseSpec h = students::historyBrowse();
  const QString historySql = historyBrowseSql(scope);
  auto bindScope = [&](db::Query& q) { scope.bindTo(q); };
  bareFirstChunk(db, historySql, bindScope);
  out << "history_screen_first_page: "
      << qRound(medianOf(kRuns, [&] { firstPage(db, historySql, bindScope, h.columns, {"HST_DISC", "HST_CURSO"}); }))
      << " ms\n";
  out << "history_screen_bare_query: " << qRound(medianOf(kRuns, [&] { bareFirstChunk(db, historySql, bindScope); }))
      << " ms\n";
}
