/*
 * Measures the client's start-up by running this same executable as a child process in
 * --client-start mode. The parent functions write a temporary INI and environment and add a bench
 * account with a random password. runOnce then sends the account and password on the child's
 * standard input and parses the lines the child prints. On the child side, runClientStart builds
 * the real application and windows and prints "phase <name> <ms>" after each step. It prints
 * "login-window" once the login dialog is exposed, then "login_to_menu: <ms>" after logging in.
 * Each figure is the median of kRuns runs; any failure turns the output into "not measured" lines.
 */
#include "startup_bench.h"

#include "app/FirstStart.h"
#include "app/Screens.h"
#include "data/Accounts.h"
#include "data/Schema.h"
#include "data/ServerUsers.h"
#include "data/SiteAccount.h"
#include "data/Connections.h"
#include "data/Session.h"
#include "data/SiteConfig.h"
#include "db/Database.h"
#include "db/Query.h"
#include "shell/screens/LoginWindow.h"
#include "shell/screens/MainWindow.h"
#include "ui/Application.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The login every child run uses; rows with this login are deleted before the account is added and
// after the runs.
const char* kBenchAccount = "ZBENCH";
// Odd, so median() returns the real middle of the three figures.
constexpr int kRuns = 3;

// Eight characters from the system generator. bounded(sizeof - 1) leaves out the terminating null.
// The alphabet has no whitespace, which matters because the child reads the account and password
// with >>, which splits on whitespace.
QString randomPassword() {
  static const char alphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
  QString p;
  for (int i = 0; i < 8; ++i) p += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet) - 1)]);
  return p;
}

// Only the database and password are set. The password is empty when ZEPO_DB_PASSWORD is unset.
db::ConnectionParams paramsFor(const QString& database) {
  db::ConnectionParams p;
  p.database = database;
  p.password = qEnvironmentVariable("ZEPO_DB_PASSWORD");
  return p;
}

// Attaches its own connection on each call. Database errors propagate; the cleanup call after the
// runs swallows them.
void removeBenchAccount(const QString& database) {
  db::Database db;
  db.attach(paramsFor(database));
  db::Query(db, "delete from usuario where user_login = :l").bind("l", kBenchAccount).exec();  // grants cascade
}

// The bench account: level 2 (the office), every operation granted, as the sample's office clerk.
QString addBenchAccount(const QString& database) {
  removeBenchAccount(database);  // left by a run that was killed
  db::Database db;
  db.attach(paramsFor(database));
  const QString password = randomPassword();
  data::addAccount(db, {kBenchAccount, 2, "Conta de medição do zepo-bench"}, password);
  // Grants the account every operation: one rotina row per oper_cod in operacao.
  db::Query(db, "insert into rotina (rot_cod, rot_usuario) select oper_cod, :l from operacao")
      .bind("l", kBenchAccount)
      .exec();
  return password;
}

// One child run's results. The -1 defaults mark a figure the child never reported; a non-empty
// failure means the figures are discarded.
struct Figures {
  double startToLogin = -1;
  double loginToMenu = -1;
  std::vector<std::pair<QString, double>> phases;  // the child's own steps up to the login window
  QString failure;
};

// The timer starts just before launch, so startToLogin includes exec and library loading. The loop
// polls until the child exits or 60 s pass. It stamps login-window with the parent's own clock,
// but takes login_to_menu from the child's measurement.
Figures runOnce(const QString& program, const QString& password, const QProcessEnvironment& env) {
  Figures f;
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer t;
  t.start();
  child.start(program, {"--client-start"});
  if (!child.waitForStarted(10000)) {
    f.failure = "o cliente não iniciou";
    return f;
  }
  // Sent before the child asks for them. They wait in its standard input until runClientStart
  // reads them after the login window is shown.
  child.write((QString(kBenchAccount) + ' ' + password + '\n').toLatin1());
  QByteArray seen;
  while (child.state() != QProcess::NotRunning && t.elapsed() < 60000) {
    child.waitForReadyRead(100);
    while (child.canReadLine()) {
      const QByteArray line = child.readLine().trimmed();
      seen += line + '\n';
      if (line == "login-window") f.startToLogin = double(t.nsecsElapsed()) / 1e6;
      // mid(14) drops the 14-character prefix "login_to_menu:".
      if (line.startsWith("login_to_menu:")) f.loginToMenu = line.mid(14).trimmed().toDouble();
      // A line like "phase screens 12.5" splits into three parts; lines with any other count are
      // ignored. Phases keep the order the child printed them in.
      if (line.startsWith("phase ")) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3) f.phases.emplace_back(QString::fromLatin1(parts[1]), parts[2].toDouble());
      }
    }
  }
  // Still running here means the 60 s limit ran out.
  if (child.state() != QProcess::NotRunning) {
    child.kill();
    child.waitForFinished(5000);
    f.failure = "o cliente não terminou em 60 s";
  } else if (child.exitCode() != 0 || f.loginToMenu < 0) {
    // A clean exit with no login_to_menu line also fails the run. The message is everything read
    // plus standard error, squeezed to single spaces and cut to 300 characters.
    f.failure = QString::fromLocal8Bit(seen + child.readAllStandardError()).simplified().left(300);
  }
  return f;
}

// Sorts its own copy. For an even count it returns the upper of the two middle values. It needs at
// least one value; the callers only reach it after every run has pushed its figure.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

void runStartupBenchmarks(const QString& database, std::ostream& out) {
  // On Linux this link resolves to the running benchmark binary, which the children run in
  // --client-start mode.
  const QString program = QFileInfo("/proc/self/exe").symLinkTarget();
  QTemporaryDir dir;
  {
    // Scoped so the QSettings is destroyed, writing the file, before any child reads it.
    QSettings ini(dir.filePath("zepo.ini"), QSettings::IniFormat);
    ini.setValue("Conexao/Principal", QFileInfo(database).absoluteFilePath());
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ZEPO_CONFIG", dir.filePath("zepo.ini"));
  env.insert("ZEPO_DATA_DIR", dir.filePath("data"));
  // The offscreen platform lets the child create and expose its windows without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");

  QString password;
  // If the account can't be added, both figures print as not measured and no child runs.
  try {
    password = addBenchAccount(database);
  } catch (const std::exception& e) {
    out << "start_to_login_window: not measured (" << e.what() << ")\n";
    out << "login_to_menu: not measured\n";
    return;
  }
  std::vector<double> start, login, beforeMain;
  std::vector<QString> phaseNames;
  std::vector<std::vector<double>> phaseTimes;
  QString failure;
  for (int i = 0; i < kRuns && failure.isEmpty(); ++i) {
    const Figures f = runOnce(program, password, env);
    if (!f.failure.isEmpty()) {
      failure = f.failure;
      break;
    }
    start.push_back(f.startToLogin), login.push_back(f.loginToMenu);
    double inChild = 0;
    for (size_t k = 0; k < f.phases.size(); ++k) {
      // Phases are matched by position. The first run that reports a k-th phase names it, and
      // later runs add their time to that same slot.
      if (phaseNames.size() <= k) phaseNames.push_back(f.phases[k].first), phaseTimes.emplace_back();
      phaseTimes[k].push_back(f.phases[k].second);
      inChild += f.phases[k].second;
    }
    beforeMain.push_back(f.startToLogin - inChild);  // exec and loading the libraries
  }
  // Errors in cleanup are ignored, so the figures or the failure still get printed.
  try {
    removeBenchAccount(database);
  } catch (...) {
  }
  if (!failure.isEmpty()) {
    out << "start_to_login_window: not measured (" << failure.toStdString() << ")\n";
    out << "login_to_menu: not measured\n";
    return;
  }
  out << "start_to_login_window: " << qRound(median(start)) << " ms\n";
  // Where the start goes (medians): what runs before main(), then each step of the client's main.
  QStringList parts = {QStringLiteral("process %1 ms").arg(qRound(median(beforeMain)))};
  for (size_t k = 0; k < phaseNames.size(); ++k)
    if (!phaseTimes[k].empty()) parts << QStringLiteral("%1 %2 ms").arg(phaseNames[k]).arg(qRound(median(phaseTimes[k])));
  out << "start_to_login_window_steps: " << parts.join(", ").toStdString() << "\n";
  out << "login_to_menu: " << qRound(median(login)) << " ms\n";
}

// Starts a separate server through the script named at build time. Host, operator password and
// state are read from its "export NAME=value" lines; the state is passed back to stop it. The
// database is copied, made owner read/write only, upgraded and set up for the server, and given
// the bench account as a server user. The same runOnce loop then runs against host:path.
void runServerStartupBenchmark(const QString& database, std::ostream& out) {
  // A Firebird server of the benchmark's own on 127.0.0.1, over a copy of the database.
  QProcess start;
  start.start(QStringLiteral(ZEPO_FIREBIRD_SERVER_SCRIPT), {"start"});
  start.waitForFinished(60000);
  QString host, operatorPassword, state;
  for (const QString& line : QString::fromLocal8Bit(start.readAllStandardOutput()).split('\n')) {
    if (line.startsWith("export ZEPO_TEST_SERVER=")) host = line.section('=', 1);
    if (line.startsWith("export ZEPO_TEST_SERVER_PASSWORD=")) operatorPassword = line.section('=', 1);
    if (line.startsWith("export ZEPO_FB_STATE=")) state = line.section('=', 1);
  }
  // With no host line the server is taken as not started, and there is nothing to stop.
  if (host.isEmpty()) {
    out << "login_to_menu_server: not measured (no Firebird server started)\n";
    return;
  }
  // Every exit after a successful start calls this, the failure paths included.
  auto stop = [&] { QProcess::execute(QStringLiteral(ZEPO_FIREBIRD_SERVER_SCRIPT), {"stop", state}); };
  QTemporaryDir dir;
  const QString file = dir.filePath("servidor.fdb");
  QFile::copy(QFileInfo(database).absoluteFilePath(), file);
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  const QString remote = host + ":" + file;
  const QString password = randomPassword();
  try {
    db::Database db;
    db::ConnectionParams p;
    p.database = remote;
    p.password = operatorPassword;
    db.attach(p);
    data::upgrade(db, data::SchemaKind::Main);
    data::setupServer(db);
    // Removes any bench account already in the copy before adding it as a server account.
    db::Query(db, "delete from usuario where user_login = :l").bind("l", kBenchAccount).exec();
    data::addServerAccount(db, {kBenchAccount, 2, "Conta de medição do zepo-bench"}, password);
    db::Query(db, "insert into rotina (rot_cod, rot_usuario) select oper_cod, :l from operacao")
        .bind("l", kBenchAccount)
        .exec();
  } catch (const std::exception& e) {
    out << "login_to_menu_server: not measured (" << e.what() << ")\n";
    stop();
    return;
  }
  {
    QSettings ini(dir.filePath("zepo.ini"), QSettings::IniFormat);
    ini.setValue("Conexao/Principal", remote);
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("ZEPO_CONFIG", dir.filePath("zepo.ini"));
  env.insert("ZEPO_DATA_DIR", dir.filePath("data"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("ZEPO_DB_PASSWORD");  // the workstation holds no password: the clerk types theirs
  env.remove("ZEPO_SITE_PASSWORD");
  const QString program = QFileInfo("/proc/self/exe").symLinkTarget();
  std::vector<double> login;
  QString failure;
  // A failed run sets failure, and the loop condition ends the loop at the next check.
  for (int i = 0; i < kRuns && failure.isEmpty(); ++i) {
    const Figures f = runOnce(program, password, env);
    if (!f.failure.isEmpty()) failure = f.failure;
    else login.push_back(f.loginToMenu);
  }
  // The server is stopped before anything is printed, whether or not the runs failed.
  stop();
  if (!failure.isEmpty()) {
    out << "login_to_menu_server: not measured (" << failure.toStdString() << ")\n";
    return;
  }
  out << "login_to_menu_server: " << qRound(median(login)) << " ms\n";
}

// Runs in the child. step restarts after each phase, so each phase line gives that step's own time
// in milliseconds, not a running total. std::endl flushes, so the parent sees each line as soon as
// it is written.
int runClientStart(int argc, char** argv) {
  QElapsedTimer step;
  step.start();
  auto phase = [&](const char* name) {
    std::cout << "phase " << name << ' ' << double(step.nsecsElapsed()) / 1e6 << std::endl;
    step.restart();
  };
  // As the client's main: application, screens, configuration, main window, login window.
  ui::Application app(argc, argv);
  phase("application");
  app::registerAllScreens();
  data::SiteConfig config = data::SiteConfig::load();
  config.prepareEmbeddedEngine();
  data::Connections connections(config);
  data::Session session;
  phase("screens");
  shell::MainWindow main(connections, session);
  phase("main_window");
  connections.openMain();
  phase("database");
  // On a server nothing is attached before the login.
  if (connections.main().isAttached() && !app::ensureAdministrator(connections.main(), config.embedded(), &main))
    return 2;
  phase("accounts_check");
  shell::LoginWindow login(connections, session, &main);
  main.setLoginWindow(&login);
  main.showMaximized();

  QElapsedTimer t;
  // Runs once login.exec() has started its event loop. It spins events until the dialog's native
  // window is exposed, then allows one more pass for the paint. It announces login-window, blocks
  // on standard input for the credentials, then starts t and clicks Ok.
  QTimer::singleShot(0, &login, [&] {
    while (!login.windowHandle() || !login.windowHandle()->isExposed()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // its first paint
    phase("windows_shown");
    std::cout << "login-window" << std::endl;
    std::string account, password;
    std::cin >> account >> password;
    login.accountField()->setText(QString::fromStdString(account));
    login.passwordField()->setText(QString::fromStdString(password));
    t.start();
    login.okButton()->click();
  });
  // A rejected login exits with 3. Otherwise t covers the span from the click to after one more
  // event pass once exec returns.
  if (login.exec() != QDialog::Accepted) return 3;
  QCoreApplication::processEvents();  // the main window repaints with its menus enabled
  std::cout << "login_to_menu: " << double(t.nsecsElapsed()) / 1e6 << std::endl;
  main.endSessionWithoutLoginWindow();
  return 0;
}
