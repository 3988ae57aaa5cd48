// zepo-load: N workstations against the private test server for T seconds.
//
//   zepo-load [--workstations N] [--seconds T] [--seed S] [--series 1,5,10,20,40]
//             [--sample FILE | --scale X] [--think MIN-MAX] [--keep]
//
// Starts the private server (scripts/firebird-server), builds a sample of the given scale on it
// (or copies the sample database FILE, built earlier with `zepo-admin sample`), prepares it
// (the workstations' site account and logins, offer lists of a term of their own), and runs
// each count of the series on a fresh copy of it. Each workstation is this program again
// (--workstation, a process of its own). Prints per action the count, the median, 95th and 99th
// percentile of its time, the refusals ("being changed by another user", busy rows, the rules'
// own) and errors, then checks the invariants; exits 1 when one is broken.
#include "Invariants.h"
#include "Load.h"
#include "Records.h"

#include "app/admin/Options.h"
#include "app/admin/Sample.h"
#include "data/Accounts.h"
#include "data/Schema.h"
#include "data/ServerUsers.h"
#include "data/SiteAccount.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace load;

const QString kSiteAccount = QStringLiteral("ZLOADSITE");

QString randomPassword(int length) {
  static const char* chars = "abcdefghijkmnpqrstuvwxyz23456789";
  QString p;
  for (int i = 0; i < length; ++i) p += QChar(chars[QRandomGenerator::global()->bounded(32)]);
  return p;
}

QString loadAverage() {
  QFile f("/proc/loadavg");
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).section(' ', 0, 2);
}

// CPU seconds a process has used (user + system), from /proc.
double cpuSeconds(const QString& pid) {
  QFile f("/proc/" + pid + "/stat");
  if (pid.isEmpty() || !f.open(QIODevice::ReadOnly)) return 0;
  const QStringList p = QString::fromLatin1(f.readAll()).section(')', 1).split(' ', Qt::SkipEmptyParts);
  return (p.value(11).toDouble() + p.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

double childrenCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void say(const QString& s) { std::cout << s.toStdString() << std::endl; }

// The private server of this run; stopped when the run ends, however it ends.
class Server {
public:
  Server() {
    script_ = qEnvironmentVariable("ZEPO_FB_SCRIPT", QStringLiteral(ZEPO_SOURCE_DIR "/scripts/firebird-server"));
    QProcess p;
    p.start(script_, {"start"});
    p.waitForFinished(120000);
    if (p.exitCode() != 0)
      throw std::runtime_error("the private server did not start: " + p.readAllStandardError().toStdString());
    for (const QString& line : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n')) {
      if (!line.startsWith("export ")) continue;
      const QString kv = line.mid(7);
      const QString k = kv.section('=', 0, 0), v = kv.section('=', 1);
      qputenv(k.toLocal8Bit(), v.toLocal8Bit());
      if (k == "ZEPO_TEST_SERVER") host_ = v;
      if (k == "ZEPO_TEST_SERVER_PASSWORD") password_ = v;
      if (k == "ZEPO_FB_STATE") state_ = v;
    }
    active().store(this);
  }
  ~Server() { stop(); }
  void stop() {
    if (state_.isEmpty()) return;
    QProcess::execute(script_, {"stop", state_});
    state_.clear();
  }
  const QString& host() const { return host_; }
  // The server process's id, from its folder.
  QString pid() const {
    QFile f(state_ + "/pid");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
  }
  db::ConnectionParams operatorParams(const QString& path) const {
    db::ConnectionParams p;
    p.database = host_ + ":" + path;
    p.password = password_;
    return p;
  }
  static std::atomic<Server*>& active() {
    static std::atomic<Server*> s{nullptr};
    return s;
  }

private:
  QString script_, host_, password_, state_;
};

// Copies the rows of `table` that `where` selects (":src" bound to `source`), each column as it
// is unless `exprs` gives it an expression. Column lists come from the catalogue.
void cloneRows(db::Database& db, const QString& table, const QMap<QString, QString>& exprs, const QString& where,
               const QString& source) {
  QStringList cols, values;
  db::Query c(db, "select rf.rdb$field_name from rdb$relation_fields rf join rdb$fields f "
                  "on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = :t "
                  "and f.rdb$computed_blr is null order by rf.rdb$field_position");
  c.bind("t", table);
  for (const db::Row& r : c) {
    const QString col = r[0].trimmed();
    cols << col;
    values << exprs.value(col, col);
  }
  db::Query(db, QStringLiteral("insert into %1 (%2) select %3 from %1 where %4")
                    .arg(table, cols.join(", "), values.join(", "), where))
      .bind("src", source)
      .exec();
}

// The sample's institution has one campus; the changes of courses of other campuses (centre
// codes from "54") go to the campus queue. One course, its intake classes, students and
// occurrences are copied as a course of a campus "54", so that address changes of its students
// queue their rows and the run can check them.
QString addCampusCourse(db::Database& db) {
  const auto top = db::Query(db, "select first 1 acd_curso from academic where acd_tipocor = 'MAT' "
                                 "group by acd_curso order by count(*) desc, acd_curso").first();
  if (!top) return {};
  const QString src = (*top)[0].trimmed();
  const QString campus = "54" + src.mid(2);
  if (db::Query(db, "select count(*) from curso where cur_cod = :c").bind("c", campus).scalar().toInt() > 0) return campus;
  db::Transaction tx(db);
  const QString rga = QStringLiteral("substring(%1 from 1 for 5) || '%2' || substring(%1 from 14)");
  cloneRows(db, "CENTRO", {{"CENT_COD", "'54'"}}, "cent_cod = :src", src.left(2));
  cloneRows(db, "CURSO", {{"CUR_COD", "'" + campus + "'"}, {"CUR_CENT", "'54'"}}, "cur_cod = :src", src);
  cloneRows(db, "TURMA_CURSO", {{"TUR_CURSO", "'" + campus + "'"}}, "tur_curso = :src", src);
  cloneRows(db, "ACADEMIC", {{"ACD_RGA", rga.arg("acd_rga", campus)}, {"ACD_CURSO", "'" + campus + "'"}, {"ACD_CENT", "'54'"}},
            "acd_curso = :src", src);
  cloneRows(db, "OCORRENC", {{"OCOR_RGA", rga.arg("ocor_rga", campus)}},
            "ocor_rga in (select acd_rga from academic where acd_curso = :src)", src);
  tx.commit();
  return campus;
}

// The sample's preparation for the run: the client role and its grants (with the site account of
// older set-ups), one login per workstation with its server user, offer lists of the run's own term for the courses with the largest
// structures, so that the course-wide enrolment has classes to enrol.
void prepare(db::Database& db, int workstations, const QString& sitePassword, const QString& loadPassword) {
  data::createSiteAccount(db, kSiteAccount, sitePassword);
  try {
    const QString campus = addCampusCourse(db);
    if (!campus.isEmpty()) say("campus course: " + campus + " (its changes are queued)");
  } catch (const db::Error& e) {
    say("no campus course (the queue check has nothing to check): " + e.message());
  }
  for (int i = 1; i <= workstations; ++i) {
    const QString login = QStringLiteral("LOAD%1").arg(i, 2, 10, QChar('0'));
    if (db::Query(db, "select count(*) from usuario where user_login = :l").bind("l", login).scalar().toInt() == 0)
      // Each workstation logs in as its own server user, authenticated by the engine.
      data::addServerAccount(db, {login, 2, QStringLiteral("ESTAÇÃO DE CARGA %1").arg(i)}, loadPassword);
  }
  if (db::Query(db, "select count(*) from lista_oferta where lsto_ano = :a").bind("a", kLoadTermYear).scalar().toInt() > 0)
    return;
  db::Query classes(db, "select first 8 t.tur_curso, t.tur_ano, t.tur_sem from turma_curso t "
                        "where exists (select 1 from academic where acd_curso = t.tur_curso and acd_anoturma = t.tur_ano "
                        "and acd_semturma = t.tur_sem and acd_especial = 'R' and acd_tipocor in ('ING', 'MAT')) "
                        "and (select count(*) from est_disc where est_curso = t.tur_curso) >= 10 "
                        "order by t.tur_ano desc, t.tur_sem desc, t.tur_curso");
  struct Cls {
    QString curso;
    int ano, sem;
  };
  std::vector<Cls> list;
  for (const db::Row& r : classes) list.push_back({r[0].trimmed(), r[1].toInt(), r[2].toInt()});
  db::Query insert(db, "insert into lista_oferta (lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, "
                       "lsto_disc, lsto_turma, lsto_ofertada) values (:c, :ta, :ts, :a, :s, :d, 'T1', 'S')");
  for (const Cls& c : list) {
    QStringList discs;
    db::Query d(db, "select first 10 distinct est_disc from est_disc where est_curso = :c order by est_disc");
    d.bind("c", c.curso);
    for (const db::Row& r : d) discs << r[0].trimmed();
    for (const QString& disc : discs)
      insert.bind("c", c.curso).bind("ta", c.ano).bind("ts", c.sem).bind("a", kLoadTermYear).bind("s", kLoadTermSemester)
          .bind("d", disc).exec();
  }
}

double percentile(std::vector<qint64>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
  return double(v[i]) / 1000.0;
}

struct RunSummary {
  int workstations = 0;
  std::vector<double> p95 = std::vector<double>(kActionCount);
  int count = 0, changed = 0, busy = 0, refused = 0, errors = 0;
  double perSecond = 0;
  bool invariantsHold = true;
  QString load;
  QString cpu;  // server / workstations CPU seconds
};

RunSummary report(const RunRecords& run, int workstations, int seconds, const QString& loadText) {
  RunSummary s;
  s.workstations = workstations;
  s.load = loadText;
  std::printf("\n%d workstations, %d s (load average %s)\n", workstations, seconds, qPrintable(loadText));
  std::printf("%-16s %7s %9s %9s %9s %8s %6s %8s %7s\n", "action", "count", "median", "p95", "p99", "changed",
              "busy", "refused", "errors");
  for (int a = 0; a < kActionCount; ++a) {
    std::vector<qint64> t;
    int n[5] = {};
    for (const auto& x : run.actions[size_t(a)]) {
      t.push_back(x.micros);
      ++n[int(x.outcome)];
    }
    const double med = percentile(t, 0.5), p95 = percentile(t, 0.95), p99 = percentile(t, 0.99);
    s.p95[size_t(a)] = p95;
    s.count += int(t.size());
    s.changed += n[1];
    s.busy += n[2];
    s.refused += n[3];
    s.errors += n[4];
    std::printf("%-16s %7zu %7.1fms %7.1fms %7.1fms %8d %6d %8d %7d\n", kActions[a].name, t.size(), med, p95, p99,
                n[1], n[2], n[3], n[4]);
  }
  s.perSecond = double(s.count) / seconds;
  std::printf("%d actions, %.1f a second; %d enrolment pairs written, %d refused by the rules\n", s.count, s.perSecond,
              run.enrolledPairs, run.enrolRefusedPairs);
  // The texts behind the refusals and errors, most frequent first.
  std::vector<std::pair<int, QString>> texts;
  for (const auto& [k, times] : run.messages)
    texts.push_back({times, QStringLiteral("%1 %2: %3")
                                .arg(kActions[std::get<0>(k)].name, outcomeName(Outcome(std::get<1>(k))),
                                     std::get<2>(k).left(110))});
  std::sort(texts.begin(), texts.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  for (size_t i = 0; i < texts.size() && i < 8; ++i) std::printf("  %5d x %s\n", texts[i].first, qPrintable(texts[i].second));
  std::fflush(stdout);
  return s;
}

struct Settings {
  QList<int> series;
  int seconds = 20;
  quint32 seed = 1;
  double scale = 1.0;
  QString sample;
  int thinkMin = 300, thinkMax = 1500;
  bool keep = false;
};

int conduct(const Settings& st) {
  QTemporaryDir dir(QDir::tempPath() + "/zepo-load-XXXXXX");
  dir.setAutoRemove(!st.keep);
  QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));  // the server writes there
  Server server;
  const QString sitePassword = randomPassword(16), loadPassword = randomPassword(8);
  if (qEnvironmentVariableIsEmpty("ZEPO_SAMPLE_PASSWORD")) qputenv("ZEPO_SAMPLE_PASSWORD", randomPassword(8).toLatin1());
  const QString templ = dir.filePath("amostra.fdb");
  const int most = *std::max_element(st.series.begin(), st.series.end());
  QElapsedTimer t;
  t.start();
  {
    db::Database db;
    if (!st.sample.isEmpty()) {
      if (!QFile::copy(st.sample, templ)) throw std::runtime_error("cannot copy " + st.sample.toStdString());
      QFile(templ).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      db.attach(server.operatorParams(templ));
      data::upgrade(db, data::SchemaKind::Main);
      say(QStringLiteral("sample: %1 copied").arg(st.sample));
    } else {
      // Built by this process's embedded engine (much faster than over the network), then
      // opened by the server once closed here.
      if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = dir.filePath("trava");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
      }
      {
        db::Database local;
        db::ConnectionParams p;
        p.database = templ;
        data::createDatabase(local, p, data::SchemaKind::Main);
        say(QStringLiteral("sample: building scale %1 ...").arg(st.scale));
        admin::buildSample(local, st.scale, {});
      }
      say(QStringLiteral("sample: built in %1 s").arg(t.elapsed() / 1000));
      db.attach(server.operatorParams(templ));
    }
    prepare(db, most, sitePassword, loadPassword);
  }
  bool allHold = true, failed = false;
  std::vector<RunSummary> summaries;
  for (const int n : st.series) {
    const QString path = dir.filePath(QStringLiteral("carga-%1.fdb").arg(n));
    QFile::remove(path);
    if (!QFile::copy(templ, path)) throw std::runtime_error("cannot copy the sample");
    const db::ConnectionParams op = server.operatorParams(path);
    Baseline base;
    {
      db::Database db;
      db.attach(op);
      base = takeBaseline(db);
    }
    const QString ini = dir.filePath(QStringLiteral("zepo-%1.ini").arg(n));
    {
      QSettings s(ini, QSettings::IniFormat);
      s.setValue("Conexao/Principal", op.database);
      s.setValue("Conexao/Usuario", kSiteAccount);
      s.setValue("Site06/Principal", op.database);
      s.setValue("Site06/Usuario", kSiteAccount);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEPO_CONFIG", ini);
    env.insert("ZEPO_DB_PASSWORD", sitePassword);
    env.insert("ZEPO_LOAD_PASSWORD", loadPassword);
    for (const char* k : {"ZEPO_TEST_SERVER_PASSWORD", "ZEPO_ADMIN_PASSWORD", "ZEPO_SITE_PASSWORD", "ZEPO_SAMPLE_PASSWORD"})
      env.remove(k);
    std::vector<std::unique_ptr<QProcess>> procs;
    QStringList records;
    // One at a time up to its login (a login's password check takes its memory for a moment).
    for (int i = 1; i <= n; ++i) {
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment e = env;
      e.insert("ZEPO_DATA_DIR", dir.filePath(QStringLiteral("estacao-%1-%2").arg(n).arg(i)));
      p->setProcessEnvironment(e);
      p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      records << dir.filePath(QStringLiteral("registro-%1-%2.txt").arg(n).arg(i));
      p->start(QCoreApplication::applicationFilePath(),
               {"--workstation", QString::number(i), "--login", QStringLiteral("LOAD%1").arg(i, 2, 10, QChar('0')),
                "--seconds", QString::number(st.seconds), "--seed", QString::number(st.seed * 1000 + quint32(i)),
                "--think", QStringLiteral("%1-%2").arg(st.thinkMin).arg(st.thinkMax), "--record", records.last()});
      QByteArray said;
      while (!said.contains("pronto") && p->state() != QProcess::NotRunning && p->waitForReadyRead(120000))
        said += p->readAllStandardOutput();
      if (!said.contains("pronto")) throw std::runtime_error("workstation " + std::to_string(i) + " did not log in");
      procs.push_back(std::move(p));
    }
    const QString loadBefore = loadAverage();
    const double serverCpu = cpuSeconds(server.pid()), clientCpu = childrenCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (auto& p : procs) p->write("go\n");
    for (auto& p : procs) p->waitForBytesWritten(5000);
    int exited = 0;
    for (auto& p : procs) {
      p->waitForFinished((st.seconds + 180) * 1000);
      if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) ++exited;
    }
    const QString loadAfter = loadAverage();
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    const double serverUsed = cpuSeconds(server.pid()) - serverCpu, clientUsed = childrenCpuSeconds() - clientCpu;
    RunRecords run;
    for (const QString& r : records) run.read(r);
    RunSummary s = report(run, n, st.seconds, loadBefore + " -> " + loadAfter);
    // What the cores went to: the server's process and the workstations' processes (theirs
    // over their whole life, the login's password check included).
    std::printf("CPU: server %.1f s, workstations %.1f s (with their logins) in %.1f s (%.0f%% of the machine's %ld cores)\n", serverUsed,
                clientUsed, wallSeconds, 100.0 * (serverUsed + clientUsed) / (wallSeconds * double(sysconf(_SC_NPROCESSORS_ONLN))),
                sysconf(_SC_NPROCESSORS_ONLN));
    s.cpu = QStringLiteral("%1/%2").arg(serverUsed, 0, 'f', 0).arg(clientUsed, 0, 'f', 0);
    if (exited) {
      std::printf("%d workstations ended with an error\n", exited);
      failed = true;
    }
    db::Database db;
    db.attach(op);
    const auto checks = checkInvariants(db, base, run);
    bool hold = true;
    for (const Invariant& c : checks) {
      hold = hold && c.holds;
      std::printf("  %-6s %s: %s\n", c.holds ? "holds" : "BROKEN", qPrintable(c.name), qPrintable(c.detail));
    }
    std::printf("invariants: %s\n", hold ? "all hold" : "BROKEN");
    std::fflush(stdout);
    s.invariantsHold = hold;
    allHold = allHold && hold;
    summaries.push_back(s);
    db.detach();
    if (!st.keep) QFile::remove(path);
  }
  if (summaries.size() > 1) {
    std::printf("\nseries (95th percentile in ms)\n%-5s", "ws");
    for (const ActionKind& a : kActions) std::printf(" %15s", a.name);
    std::printf(" %9s %7s %6s %6s %10s %9s  %s\n", "actions/s", "changed", "busy", "errors", "invariants", "cpu s/w", "load");
    for (const RunSummary& s : summaries) {
      std::printf("%-5d", s.workstations);
      for (double p : s.p95) std::printf(" %15.1f", p);
      std::printf(" %9.1f %7d %6d %6d %10s %9s  %s\n", s.perSecond, s.changed, s.busy, s.errors,
                  s.invariantsHold ? "all hold" : "BROKEN", qPrintable(s.cpu), qPrintable(s.load));
    }
  }
  if (st.keep) say("kept: " + dir.path());
  return !allHold ? 1 : failed ? 3 : 0;
}

int usage() {
  std::cerr << "usage: zepo-load [--workstations N] [--seconds T] [--seed S] [--series 1,5,10,20,40]\n"
               "                 [--sample FILE | --scale X] [--think MIN-MAX] [--keep]\n";
  return 2;
}

// SIGINT and SIGTERM stop the private server before the program ends.
void watchSignals(sigset_t set) {
  int sig = 0;
  if (sigwait(&set, &sig) != 0) return;
  if (Server* s = Server::active().load()) s->stop();
  std::_Exit(128 + sig);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  try {
    if (args.contains("--workstation")) {
      WorkstationOptions o;
      o.index = admin::option(args, "--workstation").toInt();
      o.login = admin::option(args, "--login");
      o.password = qEnvironmentVariable("ZEPO_LOAD_PASSWORD");
      o.seconds = admin::option(args, "--seconds", "20").toInt();
      o.seed = admin::option(args, "--seed", "1").toUInt();
      const QString think = admin::option(args, "--think", "300-1500");
      o.thinkMinMs = think.section('-', 0, 0).toInt();
      o.thinkMaxMs = think.section('-', 1, 1).toInt();
      o.recordFile = admin::option(args, "--record");
      return runWorkstation(o);
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watchSignals, set).detach();
    Settings st;
    const QString series = admin::option(args, "--series");
    const int n = admin::option(args, "--workstations", "5").toInt();
    if (series.isEmpty()) st.series = {n};
    else
      for (const QString& x : series.split(',')) st.series << x.toInt();
    st.seconds = admin::option(args, "--seconds", "20").toInt();
    st.seed = admin::option(args, "--seed", "1").toUInt();
    st.scale = admin::option(args, "--scale", "1").toDouble();
    st.sample = admin::option(args, "--sample");
    const QString think = admin::option(args, "--think", "300-1500");
    st.thinkMin = think.section('-', 0, 0).toInt();
    st.thinkMax = think.section('-', 1, 1).toInt();
    st.keep = args.removeAll("--keep") > 0;
    if (!args.isEmpty() || st.seconds <= 0 || st.series.isEmpty() || *std::min_element(st.series.begin(), st.series.end()) <= 0 ||
        *std::max_element(st.series.begin(), st.series.end()) > 99 || st.thinkMax < st.thinkMin)
      return usage();
    return conduct(st);
  } catch (const db::Error& e) {
    std::cerr << "zepo-load: " << e.message().toStdString() << std::endl;
  } catch (const std::exception& e) {
    std::cerr << "zepo-load: " << e.what() << std::endl;
  }
  return 4;
}
