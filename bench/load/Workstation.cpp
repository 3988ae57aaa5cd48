// One workstation of the load run: its own attachment and login, then a seeded mix of the
// clerks' actions through the rules the screens call, each timed and recorded.
#include "Load.h"
#include "Records.h"
#include "bench_queries.h"

#include "academic/structure/StoreHelpers.h"
#include "data/Connections.h"
#include "data/Scope.h"
#include "data/SiteConfig.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/Money.h"
#include "finance/tuition/TuitionRules.h"
#include "shell/Login.h"
#include "students/StudentStore.h"
#include "students/enrolment/EnrolmentStore.h"
#include "students/grades/GradeRules.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

namespace load {
namespace {

struct GradeKey {
  QString rga, disc;
  int ano = 0, sem = 0;
};
// A month a student of a paid class has not paid yet, as the tuition screen lists them.
struct UnpaidMonth {
  finance::ClassKey key;
  QString rga;
  QString month;  // "mm/yyyy"
};
struct EnrolOffer {
  QString curso;
  int turAno = 0, turSem = 0;
  students::enrolment::Offer offer;
};

// What a workstation works on, read once at its start in a fixed order: the seed alone then
// decides what it picks, so runs repeat.
struct Pools {
  QStringList students;  // the students whose address the clerks change
  QStringList words;     // name words typed into the student browse
  std::vector<GradeKey> grades;
  std::vector<EnrolOffer> offers;
  std::vector<UnpaidMonth> tuition;
  students::grades::GradeCodes codes;
};

Pools readPools(db::Database& db) {
  Pools p;
  // Mostly students of the main campus, some of a campus that receives the changes.
  for (const db::Row& r : db::Query(db, "select * from (select first 120 acd_rga, acd_nome from academic "
                                        "where acd_tipocor in ('ING', 'MAT') and acd_curso < '54' order by acd_rga desc) a "
                                        "union all select * from (select first 30 acd_rga, acd_nome from academic "
                                        "where acd_tipocor in ('ING', 'MAT') and acd_curso >= '54' order by acd_rga desc) b")) {
    p.students << r[0].trimmed();
    const QString word = r[1].trimmed().section(' ', 0, 0);
    if (word.size() >= 3 && !p.words.contains(word)) p.words << word;
  }
  for (const db::Row& r : db::Query(db, "select first 120 hst_rga, hst_disc, hst_ano, hst_sem from hist, academic "
                                        "where hst_rga = acd_rga and hst_tiposit = 'MAT' and acd_tipocor = 'MAT' "
                                        "order by hst_rga desc, hst_disc"))
    p.grades.push_back({r[0].trimmed(), r[1].trimmed(), r[2].toInt(), r[3].toInt()});
  db::Query offers(db, "select lsto_curso, lsto_turano, lsto_tursem, lsto_disc, lsto_turma, disc_nome, disc_ch "
                       "from lista_oferta, disciplina where disc_cod = lsto_disc and lsto_ano = :a and lsto_semestre = :s "
                       "order by lsto_curso, lsto_turano, lsto_tursem, lsto_disc");
  offers.bind("a", kLoadTermYear).bind("s", kLoadTermSemester);
  for (const db::Row& r : offers)
    p.offers.push_back({r[0].trimmed(), r[1].toInt(), r[2].toInt(), {r[3].trimmed(), r[4].trimmed(), r[5].trimmed(), r[6].toInt()}});
  std::vector<finance::ClassKey> classes;
  for (const db::Row& r : db::Query(db, "select first 8 tur_curso, tur_ano, tur_sem from turma_curso "
                                        "where tur_qtdeparcela > 0 and tur_vrparcela > 0 and tur_dtinipag is not null "
                                        "order by tur_ano desc, tur_sem desc, tur_curso"))
    classes.push_back({r[0].trimmed(), r[1].toInt(), r[2].toInt()});
  for (const finance::ClassKey& k : classes) {
    const QStringList months = finance::referenceMonths(finance::loadFeeSettings(db, k));
    db::Query s(db, "select first 30 acd_rga from academic where acd_curso = :c and acd_anoturma = :a "
                    "and acd_semturma = :s order by acd_rga");
    s.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
    QStringList rgas;
    for (const db::Row& st : s) rgas << st[0].trimmed();
    db::Query paid(db, "select men_anoref, men_mesref from mensalidade where men_rga = :r");
    for (const QString& rga : rgas) {
      QStringList done;
      for (const db::Row& m : paid.bind("r", rga))
        done << QStringLiteral("%1/%2").arg(m[1].toInt(), 2, 10, QChar('0')).arg(m[0].toInt());
      for (const QString& month : months)
        if (!done.contains(month)) p.tuition.push_back({k, rga, month});
    }
  }
  p.codes = students::grades::loadGradeCodes(db);
  return p;
}

// Sorts an action's failure into the outcomes of the figures, with its message.
std::pair<Outcome, QString> classify(std::exception_ptr ep) {
  try {
    std::rethrow_exception(ep);
  } catch (const db::Error& e) {
    if (db::changedOrRemovedByAnother(e)) return {Outcome::Changed, e.message()};
    if (e.condition() == db::Condition::Locked || e.condition() == db::Condition::DuplicateKey)
      return {Outcome::Busy, e.message()};
    return {Outcome::Error, e.message()};
  } catch (const core::Refusal& e) {
    return {Outcome::Refused, e.text};
  } catch (const std::runtime_error& e) {  // the rules refuse with the message to show
    return {Outcome::Refused, QString::fromStdString(e.what())};
  } catch (const std::exception& e) {
    return {Outcome::Error, QString::fromStdString(e.what())};
  } catch (...) {
    return {Outcome::Error, QStringLiteral("exceção desconhecida")};
  }
}

class Workstation {
public:
  Workstation(const WorkstationOptions& o, db::Database& db, const data::Session& s, Records& out)
      : o_(o), db_(db), session_(s), out_(out), rng_(o.seed), pools_(readPools(db)) {}

  void run() {
    std::vector<int> weights;
    for (const ActionKind& a : kActions) weights.push_back(a.weight);
    std::discrete_distribution<int> pickAction(weights.begin(), weights.end());
    QElapsedTimer clock;
    clock.start();
    const qint64 end = qint64(o_.seconds) * 1000;
    while (clock.elapsed() < end) {
      const int a = pickAction(rng_);
      timer_.invalidate();
      Outcome outcome = Outcome::Ok;
      QString message;
      try {
        act(a);
      } catch (...) {
        std::tie(outcome, message) = classify(std::current_exception());
      }
      // An action that did not reach its timed part (nothing to work on) is not counted.
      if (timer_.isValid()) out_.action(kActions[a].name, outcome, timer_.nsecsElapsed() / 1000, message);
      pause(o_.thinkMinMs, o_.thinkMaxMs);
    }
  }

private:
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)]; }
  QString pick(const QStringList& v) { return v[std::uniform_int_distribution<qsizetype>(0, v.size() - 1)(rng_)]; }
  void pause(int minMs, int maxMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(minMs, maxMs)(rng_)));
  }

  void act(int a) {
    switch (a) {
      case 0: return browseStudents();
      case 1: return changeAddress();
      case 2: return enrolClass();
      case 3: return saveGrade();
      case 4: return payTuition();
      case 5: return historyBrowse();
    }
  }

  // The student browse with a name word, its first page, and the pick of one row.
  void browseStudents() {
    if (pools_.words.isEmpty()) return;
    const QString word = pick(pools_.words);
    timer_.start();
    const data::Scope scope = data::Scope::courses(session_);
    db::Query q(db_, studentBrowseSql(scope));
    q.readOnly();
    q.bind("NOME1", word);
    scope.bindTo(q);
    QStringList rgas;
    for (int i = 0; i < 200 && q.next(); ++i) rgas << q.row()["ACD_RGA"].trimmed();
    q.close();
    if (!rgas.isEmpty()) (void)students::loadStudent(db_, pick(rgas));
  }

  // The student screen's change of the address: the row as loaded, the clerk typing, then the
  // save as the maintenance shape writes it (re-read under a lock, written only where the
  // columns still hold what was loaded) with the change-log and queue rows of the student.
  void changeAddress() {
    if (pools_.students.isEmpty()) return;
    const QString rga = pick(pools_.students);
    const students::Values before = students::loadStudent(db_, rga);
    if (before.isEmpty()) return;
    ++changes_;
    students::Values after = before;
    after.insert("ACD_END", QStringLiteral("RUA DA CARGA %1, %2").arg(o_.index).arg(changes_));
    after.insert("ACD_BAIRRO", QStringLiteral("BAIRRO %1").arg(changes_ % 50));
    pause(200, 800);
    timer_.start();
    if (!students::studentInScope(db_, session_, rga)) throw std::runtime_error("Aluno não Cadastrado!");
    if (auto r = students::checkStudent(after)) throw *r;
    data::WriteBracket w(db_, session_);
    const QStringList columns = students::editableColumns();
    db::Query lock(db_, "select * from academic where acd_rga = :rga with lock");
    lock.bind("rga", rga);
    const auto row = lock.first();
    if (!row) throw db::rowRemovedByAnother();
    QStringList sets;
    for (const QString& c : columns) {
      if (!row->has(c.toUpper())) continue;
      if (!((*row)[c.toUpper()] == before.value(c.toUpper()))) throw db::rowChangedByAnother();
      sets << QStringLiteral("%1 = :%1").arg(c.toUpper());
    }
    db::Query update(db_, QStringLiteral("update academic set %1 where acd_rga = :rga").arg(sets.join(", ")));
    for (const QString& c : columns)
      if (row->has(c.toUpper())) update.bind(c.toUpper(), after.value(c.toUpper()));
    update.bind("rga", rga);
    if (update.exec() == 0) throw db::rowRemovedByAnother();
    students::logStudent(w, 'A', before, after);
    w.commit();
    const students::StudentChange change = students::studentChange(before, after);
    out_.expectLog("Academic", rga, int(change.texts.size()));
    if (auto e = students::studentQueue("2", before.value("ACD_CURSO").trimmed(), rga))
      out_.expectQueue(*e, int(change.queues.size()));
  }

  // The course-wide enrolment of an intake class's students in one offered discipline.
  void enrolClass() {
    if (pools_.offers.empty()) return;
    const EnrolOffer& o = pick(pools_.offers);
    timer_.start();
    students::enrolment::Generation g;
    g.curso = o.curso;
    g.area = "00";
    g.turAno = o.turAno;
    g.turSem = o.turSem;
    g.ano = kLoadTermYear;
    g.sem = kLoadTermSemester;
    g.offers = {o.offer};
    db::Query s(db_, "select first 30 acd_rga, acd_nome from academic where acd_curso = :c and acd_anoturma = :a "
                     "and acd_semturma = :s and acd_especial = 'R' and acd_tipocor in ('ING', 'MAT') order by acd_rga");
    s.bind("c", o.curso).bind("a", o.turAno).bind("s", o.turSem);
    for (const db::Row& r : s) g.students.push_back({r[0].trimmed(), r[1].trimmed()});
    const auto result = students::enrolment::generate(db_, session_, g);
    out_.expectLogCount("Hist", "Matrícula por Curso", result.written);
    out_.enrolled(result.written, int(result.refused.size()));
  }

  // One grade row: loaded, typed, saved as the grade screen saves it. Each save writes absences
  // no other save writes, so the check at the end can follow every row's chain of saves.
  void saveGrade() {
    if (pools_.grades.empty() || pools_.codes.grades.isEmpty()) return;
    const GradeKey k = pick(pools_.grades);
    const students::Values loaded = students::grades::loadGradeRow(db_, k.rga, k.disc, k.ano, k.sem);
    if (loaded.isEmpty()) return;
    const QString grade = pick(pools_.codes.grades);
    students::Values typed;
    typed.insert("HST_CONCEITO", grade);
    typed.insert("HST_TIPOSIT", loaded.value("HST_TIPOSIT").trimmed());
    typed.insert("HST_FALTAS", o_.index * 800 + (grades_++ % 800));
    typed.insert("HST_NOTA", db::Value());
    for (const auto& b : pools_.codes.bands)
      if (b.grade == grade) typed.insert("HST_NOTA", b.low);
    pause(200, 800);
    timer_.start();
    const students::Values written = students::grades::saveGradeRow(db_, session_, loaded, typed, true);
    const QString key = gradeKeyText(k.rga, k.disc, k.ano, k.sem);
    out_.grade(key, gradeText(loaded), gradeText(written));
    const students::grades::GradeChange change = students::grades::gradeChange(loaded, written);
    if (change.empty()) return;
    const QStringList logKey = {k.rga, written.value("HST_DISC").trimmed(), written.value("HST_ANOCUR").trimmed(),
                                written.value("HST_SEMCUR").trimmed()};
    out_.expectLog("Hist", logKey.join(" - "), 1);
    if (auto e = academic::courseQueueEntry("2", written.value("HST_CURSO").trimmed(), "Hist",
                                            {"hst_rga", "hst_disc", "hst_anocur", "hst_semcur"}, "SSII", logKey))
      out_.expectQueue(*e, 1);
  }

  // "Mensalidades": a month one student has not paid (when the run began), paid today; another
  // workstation may have paid it meanwhile.
  void payTuition() {
    if (pools_.tuition.empty()) return;
    const UnpaidMonth& m = pick(pools_.tuition);
    timer_.start();
    finance::PaymentRun run;
    run.turma = m.key;
    run.pagamento = session_.dataSessao;
    run.mesRef = m.month.section('/', 0, 0).toInt();
    run.anoRef = m.month.section('/', 1, 1).toInt();
    run.diaVenc = 10;
    run.rgas = {m.rga};
    const finance::PaymentResult r = finance::payTuition(db_, session_, run);
    if (r.paid == 1) {
      out_.paid(m.rga, run.anoRef, run.mesRef);
      out_.expectLogCount("Mensalidade", "RGA: " + m.rga + " ", 1);
    } else if (!r.refusals.isEmpty()) {
      throw std::runtime_error(r.refusals.join("; ").toStdString());
    }
  }

  // The enrolment-history browse with no filter: its first page.
  void historyBrowse() {
    timer_.start();
    const data::Scope scope = data::Scope::courses(session_);
    db::Query q(db_, historyBrowseSql(scope));
    q.readOnly();
    scope.bindTo(q);
    for (int i = 0; i < 200 && q.next(); ++i) {}
  }

  const WorkstationOptions& o_;
  db::Database& db_;
  const data::Session& session_;
  Records& out_;
  std::mt19937 rng_;
  Pools pools_;
  QElapsedTimer timer_;
  int changes_ = 0, grades_ = 0;
};

}  // namespace

int runWorkstation(const WorkstationOptions& o) {
  Records out(o.recordFile, o.login);
  try {
    data::Connections connections(data::SiteConfig::load());
    connections.openMain();
    data::Session session;
    shell::Login login(connections, session);
    login.login(o.login, o.password);
    Workstation w(o, connections.main(), session, out);
    std::cout << "pronto" << std::endl;
    std::string go;
    std::getline(std::cin, go);
    w.run();
    login.endSession();
  } catch (const shell::LoginRefused& e) {
    std::cerr << "zepo-load: estação " << o.index << ": " << e.message().toStdString() << std::endl;
    return 1;
  } catch (const db::Error& e) {
    std::cerr << "zepo-load: estação " << o.index << ": " << e.message().toStdString() << std::endl;
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "zepo-load: estação " << o.index << ": " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

}  // namespace load
