// zepo-admin: the operators' command-line tool.
//   zepo-admin --version                   the program's version
//   zepo-admin create [--web|--hr] DB      new database at the current schema version
//   zepo-admin upgrade [--web|--hr] DB     upgrade in place
//   zepo-admin version DB                  schema version and client version of the control row
//   zepo-admin server-setup DB...          the clients' role, its rights, the procedures' grants
//   zepo-admin user add LOGIN --level N [--name TEXT] [--db DB]
//   zepo-admin user passwd LOGIN [--db DB] password read from standard input
//   zepo-admin user disable LOGIN [--db DB]
//   zepo-admin migrate-users DB            server users for the accounts, temporary passwords shown once
//   zepo-admin sample --scale S DB          sample institution, all or nothing
//   zepo-admin sample --web WEBDB [--db DB]  sample candidates for the main database's classes
//   zepo-admin documento verificar CODE [PDF] [--db DB] / cancelar CODE --motivo TEXT   (app/admin/Documents.h)
//   zepo-admin backup DB FILE / restore [--replace|--check] FILE DB   (app/admin/Backup.h)
// DB is a file path (embedded engine) or host:path (server). The operator's server account is
// ZEPO_ADMIN_USER (SYSDBA when not set) with the password in ZEPO_ADMIN_PASSWORD (or
// ZEPO_DB_PASSWORD), never on the command line. Passwords are read from standard input, without
// echo on a terminal. SIGINT and SIGTERM stop the work: what was running is rolled back and the
// tool exits with 128 + the signal's number.
#include "app/admin/Options.h"
#include "data/Accounts.h"
#include "data/Schema.h"
#include "data/SiteConfig.h"
#include "data/Version.h"
#include "db/Error.h"
#include "db/Query.h"
#include "app/admin/Backup.h"
#include "app/admin/Documents.h"
#include "app/admin/Sample.h"
#include "app/admin/SampleCandidates.h"
#include "app/admin/Users.h"

#include "data/Connections.h"
#include "data/SiteAccount.h"
#include "finance/FinanceScreens.h"
#include "ui/Application.h"
#include "ui/ScreenRegistry.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDate>
#include <QTimer>
#include <QWidget>
#include <QDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

int usage() {
  std::cerr << "uso:\n"
               "  zepo-admin --version\n"
               "  zepo-admin create [--web|--hr] DB\n"
               "  zepo-admin upgrade [--web|--hr] DB\n"
               "  zepo-admin version DB\n"
               "  zepo-admin user add LOGIN --level N [--name TEXTO] [--db DB]\n"
               "  zepo-admin user passwd LOGIN [--db DB]   (senha lida da entrada padrão)\n"
               "  zepo-admin user disable LOGIN [--db DB]\n"
               "  zepo-admin server-setup DB...\n"
               "  zepo-admin migrate-users DB\n"
               "  zepo-admin sample --scale S DB\n"
               "  zepo-admin sample --web WEBDB [--db DB]\n"
               "  zepo-admin backup DB ARQUIVO\n"
               "  zepo-admin restore [--replace] ARQUIVO DB\n"
               "  zepo-admin restore --check ARQUIVO DB [--scratch DB]\n"
               "  zepo-admin documento verificar CODIGO [PDF] [--db DB]\n"
               "  zepo-admin documento cancelar CODIGO --motivo TEXTO [--db DB]\n"
               "  zepo-admin elementos [DB]   (cadastro de elementos de despesa, como nível 0)\n";
  return 2;
}

bool flag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

// The operator's account: the server's administrator unless ZEPO_ADMIN_USER names another.
db::ConnectionParams paramsFor(const data::SiteConfig& cfg, const QString& database) {
  db::ConnectionParams p;
  p.database = database.isEmpty() ? cfg.startupDatabase() : database;
  p.user = qEnvironmentVariable("ZEPO_ADMIN_USER", QStringLiteral("SYSDBA"));
  p.password = qEnvironmentVariable("ZEPO_ADMIN_PASSWORD", qEnvironmentVariable("ZEPO_DB_PASSWORD"));
  return p;
}

// The terminal's settings while a password is typed, put back on any exit.
std::atomic<bool> echoOff{false};
termios savedTerminal{};

void restoreEcho() {
  if (echoOff.exchange(false)) tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
}

// One line from standard input, exactly as typed (spaces kept; the rule then judges them); the
// terminal does not echo it.
QString readPassword(const char* prompt) {
  std::cerr << prompt << std::flush;
  const bool tty = isatty(STDIN_FILENO);
  if (tty && tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0) echoOff = true;
  }
  std::string line;
  std::getline(std::cin, line);
  restoreEcho();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return QString::fromStdString(line);
}

void check(db::Database& db, data::SchemaKind kind, data::Access access = data::Access::Write) {
  data::checkDatabase(db, kind, access);
}

void say(const QString& s) { std::cout << s.toStdString() << std::endl; }

int run(QStringList args) {
  const data::SiteConfig cfg = data::SiteConfig::load();
  cfg.prepareEmbeddedEngine();
  if (args.isEmpty()) return usage();
  const QString cmd = args.takeFirst();
  data::SchemaKind kind = data::SchemaKind::Main;
  if (flag(args, "--web")) kind = data::SchemaKind::Web;
  if (flag(args, "--hr")) kind = data::SchemaKind::Hr;
  auto progress = [](const data::SchemaStep& s) {
    say(QStringLiteral("  passo %1: %2").arg(s.number, 3, 10, QChar('0')).arg(s.name));
  };
  db::Database db;

  if (cmd == "create" && args.size() == 1) {
    data::createDatabase(db, paramsFor(cfg, args[0]), kind, progress);
    say(QStringLiteral("Banco de dados %1 criado (esquema %2).").arg(args[0]).arg(data::installedVersion(db)));
    return 0;
  }
  if (cmd == "upgrade" && args.size() == 1) {
    db.attach(paramsFor(cfg, args[0]));
    const int before = data::installedVersion(db);
    data::upgrade(db, kind, progress);
    say(QStringLiteral("Esquema %1 -> %2.").arg(before).arg(data::installedVersion(db)));
    return 0;
  }
  if (cmd == "version" && args.size() == 1) {
    db.attach(paramsFor(cfg, args[0]));
    const auto recorded = data::recordedKind(db);
    check(db, recorded.value_or(data::SchemaKind::Main), data::Access::Read);
    say(QStringLiteral("esquema: %1").arg(data::installedVersion(db)));
    if (recorded) say("tipo: " + data::kindName(*recorded));
    auto hasTable = [&](const char* name) {
      return db::Query(db, "select count(*) from rdb$relations where rdb$relation_name = :t")
                 .bind("t", QString::fromLatin1(name))
                 .scalar()
                 .toInt() > 0;
    };
    if (hasTable("CONTROLE")) say("versão do cliente: " + db::Query(db, "select cnt_versao from controle").scalar().text());
    if (hasTable("ZEPO_AMOSTRA")) {
      auto mark = db::Query(db, "select first 1 amo_escala from zepo_amostra").first();
      const int rows = db::Query(db, "select (select count(*) from centro) + (select count(*) from curso) + "
                                     "(select count(*) from academic) from rdb$database").scalar().toInt();
      if (mark)
        say("amostra de exemplo: completa (escala " + (*mark)[0].text() + ")");
      else if (rows > 0)
        say("amostra de exemplo: nenhuma completa; o banco tem dados da instituição ou de uma amostra "
            "incompleta de uma versão anterior");
      else
        say("amostra de exemplo: nenhuma");
    }
    return 0;
  }
  if (cmd == "backup" || cmd == "restore") {
    const int code = admin::runBackupCommand(cmd, args, [&](const QString& d) { return paramsFor(cfg, d); }, say);
    return code == 2 ? usage() : code;
  }
  if (cmd == "sample" && kind == data::SchemaKind::Web) {  // sample --web WEBDB [--db MAINDB]
    db::Database main;
    main.attach(paramsFor(cfg, admin::option(args, "--db")));
    if (args.size() != 1) return usage();
    db.attach(paramsFor(cfg, args[0]));
    data::upgrade(db, data::SchemaKind::Web);
    say(admin::sample::writeSampleCandidates(main, db));
    return 0;
  }
  if (cmd == "sample") {
    const double scale = admin::option(args, "--scale", "0.05").toDouble();
    if (args.size() != 1 || scale <= 0) return usage();
    db.attach(paramsFor(cfg, args[0]));
    data::upgrade(db, data::SchemaKind::Main);  // refuses another kind or a newer database
    const auto report = admin::buildSample(db, scale, [](const QString& s) { say(s); });
    say(report);
    return 0;
  }
  const admin::Tools tools{[&](const QString& database) { return paramsFor(cfg, database); }, readPassword, say};
  if (const int code = admin::runUserCommand(cmd, args, tools); code >= 0) return code == 2 ? usage() : code;
  if (const int code = admin::runDocumentCommand(cmd, args, tools); code >= 0) return code == 2 ? usage() : code;
  if (cmd == "elementos" && args.size() <= 1) {
    // The budget elements, which the menu does not offer, are kept here by the operator as level 0.
    data::Connections connections(cfg);
    const db::ConnectionParams p = paramsFor(cfg, args.value(0));
    connections.main().attach(p);
    check(connections.main(), data::SchemaKind::Main);
    data::Session session;
    session.loginUsuario = p.user.left(8).toUpper();
    session.nivelUsuario = 0;
    session.nivCursoUsuario = "0";
    session.dataSessao = QDate::currentDate();
    finance::registerFinanceScreens();
    // Said once the screen is up, so that the operator (and a script) knows it opened.
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TFrmElemDesp" && w->isVisible()) say("Cadastro de Elemento de Despesa aberto.");
    });
    const ui::OpenContext ctx{connections, session, nullptr, {}, QStringLiteral("Elemento de Despesa")};
    ui::ScreenRegistry::instance().open("TFrmElemDesp", ctx);
    return 0;
  }
  return usage();
}

// SIGINT and SIGTERM are taken by a thread of their own: it interrupts the database work (the
// work unwinds and rolls back), and ends the process if that has not happened in a while.
std::atomic<int> caughtSignal{0};

void watchSignals(sigset_t set) {
  int sig = 0;
  if (sigwait(&set, &sig) != 0) return;
  caughtSignal = sig;
  restoreEcho();
  db::requestInterrupt();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  std::cerr << "zepo-admin: interrompido." << std::endl;
  _exit(128 + sig);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any other thread starts, so that every thread leaves these signals to the watcher.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread(watchSignals, set).detach();

  // The budget elements' screen needs a window system; every other command runs without one.
  const bool screen = argc > 1 && std::string(argv[1]) == "elementos";
  const std::unique_ptr<QCoreApplication> app =
      screen ? std::unique_ptr<QCoreApplication>(std::make_unique<ui::Application>(argc, argv))
             : std::make_unique<QCoreApplication>(argc, argv);
  QStringList args = app->arguments().mid(1);
  if (args == QStringList{"--version"}) {
    // The package's version: the program's, with the commit it was built from when not a release.
#ifdef ZEPO_PACKAGE_VERSION
    const char* version = ZEPO_PACKAGE_VERSION;
#else
    const char* version = data::kClientVersion;
#endif
    std::cout << "zepo-admin " << version << " (esquema " << data::latestVersion(data::SchemaKind::Main)
              << ")" << std::endl;
    return 0;
  }
  int code = 1;
  try {
    code = run(args);
  } catch (const db::Error& e) {
    if (!caughtSignal) std::cerr << "zepo-admin: " << e.message().toStdString() << std::endl;
  } catch (const std::exception& e) {
    if (!caughtSignal) std::cerr << "zepo-admin: " << e.what() << std::endl;
  }
  if (const int sig = caughtSignal) {
    std::cerr << "zepo-admin: interrompido; o que estava em andamento foi desfeito." << std::endl;
    return 128 + sig;
  }
  return code;
}
