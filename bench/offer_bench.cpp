// offer_cursor_move: moving the offer screen's class grid cursor, which reloads the class and
// refreshes its professors and the first professor's timetable. Drives the real screen (offscreen)
// on the intake class and term with the most classes; writes nothing.
#include "subsystem_bench.h"

#include "academic/offers/OfferScreen.h"
#include "app/Screens.h"
#include "data/Connections.h"
#include "data/Session.h"
#include "db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

// Times cursor moves on the offer screen's class grid, over the offered list with the most rows,
// and prints the median and slowest move; it prints nothing when no list is offered.
void runOfferBenchmarks(const QString& database, std::ostream& out) {
  std::unique_ptr<QApplication> app;
  // The offscreen platform lets the screen be built and shown without a display. A QApplication is
  // made only when none exists, and argc/argv are static because Qt needs them to stay valid for
  // the application's whole life.
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zepo-bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
  }
  QTemporaryDir dir;
  const QString cfg = dir.filePath("zepo.ini");
  {
    QSettings ini(cfg, QSettings::IniFormat);
    ini.setValue("Conexao/Principal", database);
  }
  // The caller's ZEPO_CONFIG is kept and put back at the end; an empty value counts as unset.
  const QByteArray oldConfig = qgetenv("ZEPO_CONFIG");
  qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
  {
    data::Connections connections(data::SiteConfig::load());
    connections.openMain();
    data::Session session;
    session.loginUsuario = "BENCH";
    session.nivelUsuario = 0;
    session.nivCursoUsuario = "0";
    session.dataSessao = QDate::currentDate();
    // Groups the offered rows by course, intake class and term, and picks the group with the
    // highest count (column 6).
    const auto list = db::Query(connections.main(),
                                "select first 1 lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, count(*) "
                                "from lista_oferta where lsto_ofertada = 'S' group by 1, 2, 3, 4, 5 order by 6 desc")
                          .first();
    if (list) {
      app::registerAllScreens();
      ui::OpenContext ctx{connections, session, nullptr, "Oferta", {}, nullptr};
      ctx.args = {{"curso", (*list)[0].trimmed()}, {"ano", (*list)[1].toInt()}, {"semestre", (*list)[2].toInt()},
                  {"anoOferta", (*list)[3].toInt()}, {"semOferta", (*list)[4].toInt()}, {"tipoLista", "S"}};
      academic::offers::OfferScreen screen(ctx);
      screen.show();
      const int rows = screen.grid()->model()->rowCount();
      std::vector<double> moves;
      // A grid of one row would give no move, so it is skipped. Each round selects rows 1, 2, …,
      // rows-1, 0 (with 4 rows: 1, 2, 3, 0), giving 3 × rows timings.
      for (int round = 0; round < 3 && rows > 1; ++round)
        for (int i = 0; i < rows; ++i) {
          QElapsedTimer t;
          t.start();
          screen.grid()->selectRow((i + 1) % rows);
          moves.push_back(double(t.nsecsElapsed()) / 1e6);
        }
      if (!moves.empty()) {
        // With the timings sorted, element size/2 is the median and the last one is the slowest.
        std::sort(moves.begin(), moves.end());
        out << "offer_cursor_move: " << moves[moves.size() / 2] << " ms (median of " << moves.size() << " moves over "
            << rows << " classes; slowest " << moves.back() << " ms)\n";
      }
    }
  }
  if (oldConfig.isEmpty()) qunsetenv("ZEPO_CONFIG");
  else qputenv("ZEPO_CONFIG", oldConfig);
}
