// Disciplines over a scale-1 sample: 300 disciplines transferred into an area's structure and
// out again, and the discipline browse's name-word search over 20 000 disciplines. Everything
// written here is rolled back at the end (the change-log and queue counters keep their gaps).
#include "subsystem_bench.h"
#include "bench_support.h"

#include "academic/disciplines/DisciplineStore.h"
#include "data/Scope.h"
#include "data/Session.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/QueryModel.h"

#include <QElapsedTimer>
#include <memory>
#include <algorithm>
#include <vector>

namespace {
double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Adds disciplines to the course from its highest code on; the codes added.
QStringList addDisciplines(db::Database& db, const QString& curso, int n, const QString& prefix) {
  db::Query course(db, "select cur_depto from curso where cur_cod = :c");
  course.bind("c", curso);
  const QString depto = course.scalar().trimmed();
  int seq = academic::disciplines::codeSequence(academic::disciplines::highestCode(db, curso));
  db::Query add(db,
                "insert into disciplina (disc_cod, disc_ativo, disc_centro, disc_depto, disc_ch, disc_curso, disc_nome) "
                "values (:cod, 'A', :cent, :dep, 60, :c, :nome)");
  QStringList codes;
  for (int i = 0; i < n && seq < academic::disciplines::kLastSequence; ++i) {
    const QString cod = academic::disciplines::codeFor(curso, ++seq);
    add.bind("cod", cod)
        .bind("cent", depto.left(2))
        .bind("dep", depto)
        .bind("c", curso)
        .bind("nome", QStringLiteral("%1 %2 DE ESTUDOS AVANÇADOS").arg(prefix).arg(i + 1))
        .exec();
    codes << cod;
  }
  return codes;
}
}  // namespace

void runDisciplineBenchmarks(const QString& database, std::ostream& out) {
  db::Database db;
  attachBenchDatabase(db, database);
  const data::Session session = benchSession("ZBENCH", 2);

  db::Transaction tx(db);
  // A course with a second area, a replicated one when there is one (its rows queue campus entries).
  const QString curso = db::Query(db,
                                  "select first 1 cra_curso from curso_areac where cra_areac = '01' "
                                  "order by case when cra_curso >= '54' then 0 else 1 end, cra_curso")
                            .scalar()
                            .trimmed();
  if (curso.isEmpty()) {
    out << "structure_transfer_300: no course with a second area\n";
    return;
  }
  const QStringList codes = addDisciplines(db, curso, 300, "TÓPICO");
  academic::disciplines::TransferSettings settings;
  settings.dtIni = session.dataSessao;
  QElapsedTimer t;
  t.start();
  academic::disciplines::transfer(db, session, curso, "01", codes, settings);
  out << "structure_transfer_300: " << qRound(ms(t)) << " ms ("
      << (academic::replicatedCentre(curso) ? "with" : "without") << " campus queue rows)\n";
  t.restart();
  academic::disciplines::untransfer(db, session, curso, "01", codes);
  out << "structure_untransfer_300: " << qRound(ms(t)) << " ms\n";

  // The discipline browse over 20 000 disciplines: a word of the name, every course the office sees.
  int total = db::Query(db, "select count(*) from disciplina").scalar().toInt();
  std::vector<QString> courses;
  for (const db::Row& r : db::Query(db, "select cur_cod from curso order by cur_cod")) courses.push_back(r[0].trimmed());
  for (size_t i = 0; total < 20000 && i < courses.size(); ++i)
    total += int(addDisciplines(db, courses[i], std::min(900, 20000 - total), "SEMINÁRIO").size());
  const data::Scope scope = data::Scope::courses(session);
  const QString sql = "SELECT DEP_SIGLA, DISCIPLINA.*, CUR_NOME FROM DEPTO, DISCIPLINA, CURSO "
                      "WHERE DISC_DEPTO = DEP_COD AND CUR_COD = DISC_CURSO" + scope.sql() +
                      " AND DISC_NOME CONTAINING :DISCNOME1 ORDER BY DISC_NOME";
  // The grid's model reads in a transaction of its own, which would not see the rows added here:
  // the browse's statement runs in this one, up to the grid's first chunk of rows.
  std::vector<double> runs;
  int rows = 0;
  for (int run = 0; run < 5; ++run) {
    t.restart();
    db::Query q(db, sql);
    scope.bindTo(q);
    q.bind("DISCNOME1", QStringLiteral("avançados"));
    rows = 0;
    while (rows < ui::QueryModel::kChunk && q.next()) ++rows;
    runs.push_back(ms(t));
  }
  out << "discipline_browse_containing: " << qRound(median(runs)) << " ms (" << total << " disciplines, first "
      << rows << " rows shown)\n";
  tx.rollback();
}
