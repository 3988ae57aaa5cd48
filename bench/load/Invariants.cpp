/*
 * Checks what must hold in the database after a load run, against a baseline taken before it and
 * the promises read from every workstation's record. takeBaseline must run before the workstations
 * start, since the queue check counts only rows numbered above its maximum. checkInvariants runs
 * five checks that each query the database on their own. Each check reports either its checked
 * figures or, through joinFirst, the first rows that break it.
 */
#include "Invariants.h"

#include "db/Query.h"

#include <QDate>
#include <set>

namespace load {
namespace {

// Counts students with at least one occurrence but none matching their mirror columns at their
// highest sequence; students without occurrences never count.
int mirrorsBroken(db::Database& db) {
  // A student with occurrences whose mirror (type, situation, sequence) is not its highest one.
  return db::Query(db, "select count(*) from academic a where exists (select 1 from ocorrenc x where x.ocor_rga = a.acd_rga) "
                       "and not exists (select 1 from ocorrenc o where o.ocor_rga = a.acd_rga "
                       "and o.ocor_seq = a.acd_seqocor and o.ocor_tipsit = a.acd_tipocor and o.ocor_sit = a.acd_ocor "
                       "and o.ocor_seq = (select max(m.ocor_seq) from ocorrenc m where m.ocor_rga = a.acd_rga))")
      .scalar()
      .toInt();
}

QString joinFirst(const QStringList& l, int n = 5) {
  // Keeps at most n entries and adds the total when some were cut: seven entries with n = 5 give
  // the first five then "; ... (7)".
  return l.mid(0, n).join("; ") + (l.size() > n ? QStringLiteral("; ... (%1)").arg(l.size()) : QString());
}

Invariant mirrors(db::Database& db, const Baseline& before) {
  // Holds only when no student differs now, even if some differed before the run; the baseline
  // count appears only in the detail.
  const int broken = mirrorsBroken(db);
  return {"every student's mirror equals the last occurrence", broken == 0,
          QStringLiteral("%1 students differ (%2 before the run)").arg(broken).arg(before.mirrorsBroken)};
}

Invariant changeLog(db::Database& db, const RunRecords& run) {
  std::map<std::tuple<QString, QString, QString>, int> byKey;
  std::map<std::tuple<QString, QString>, QStringList> texts;  // (login, table) -> texts
  db::Query q(db, "select log_login, log_tabela, log_chave, log_obs from log where log_login in (:logins)");
  q.bindList("logins", run.logins);
  for (const db::Row& r : q) {
    // Fields are trimmed so padded columns match the recorded keys; each row counts once toward
    // its exact key.
    ++byKey[{r[0].trimmed(), r[1].trimmed(), r[2].trimmed()}];
    texts[{r[0].trimmed(), r[1].trimmed()}] << r[3].text();
  }
  QStringList missing;
  int expected = 0;
  for (const auto& [k, n] : run.logRows) {
    expected += n;
    const auto it = byKey.find(k);
    const int found = it == byKey.end() ? 0 : it->second;
    // More rows than promised still pass; only fewer counts as missing, and a key with no rows
    // counts as 0.
    if (found < n)
      missing << QStringLiteral("%1 %2 %3: %4 of %5").arg(std::get<0>(k), std::get<1>(k), std::get<2>(k)).arg(found).arg(n);
  }
  for (const auto& [k, n] : run.logTexts) {
    expected += n;
    int found = 0;
    // Text promises match by prefix: every row of that login and table whose text starts with the
    // promised start counts.
    for (const QString& t : texts[{std::get<0>(k), std::get<1>(k)}])
      if (t.startsWith(std::get<2>(k))) ++found;
    if (found < n)
      missing << QStringLiteral("%1 %2 \"%3\": %4 of %5").arg(std::get<0>(k), std::get<1>(k), std::get<2>(k)).arg(found).arg(n);
  }
  return {"every logged save has its change-log row", missing.isEmpty(),
          missing.isEmpty() ? QStringLiteral("%1 rows promised, all found").arg(expected) : joinFirst(missing)};
}

Invariant queue(db::Database& db, const Baseline& before, const RunRecords& run) {
  std::map<std::pair<QString, QString>, int> found;
  // Only rows of the baseline's year numbered above its maximum count, so rows from before the run
  // never satisfy a promise.
  db::Query q(db, "select tabela, valorchave, count(*) from atualiza where ano = :y and seq > :m group by 1, 2");
  q.bind("y", before.year).bind("m", before.queueMax);
  // Tables are lowercased and keys trimmed on both sides; counts are summed because names
  // differing only in case fold together.
  for (const db::Row& r : q) found[{r[0].trimmed().toLower(), r[1].trimmed()}] += r[2].toInt();
  QStringList missing;
  int expected = 0;
  for (const auto& [k, n] : run.queueRows) {
    expected += n;
    const auto it = found.find({k.first.toLower(), k.second.trimmed()});
    const int got = it == found.end() ? 0 : it->second;
    if (got < n) missing << QStringLiteral("%1 %2: %3 of %4").arg(k.first, k.second).arg(got).arg(n);
  }
  return {"every replicated save has its queue row", missing.isEmpty(),
          missing.isEmpty() ? QStringLiteral("%1 rows promised, all found").arg(expected) : joinFirst(missing)};
}

Invariant tuition(db::Database& db, const RunRecords& run) {
  QStringList broken;
  // Scans the whole tuition table, not just the run's payments, for any student month held in more
  // than one row.
  for (const db::Row& r : db::Query(db, "select men_rga, men_anoref, men_mesref, count(*) from mensalidade "
                                        "group by 1, 2, 3 having count(*) > 1"))
    broken << QStringLiteral("%1 %2/%3 paid %4 times").arg(r[0].trimmed(), r[2].trimmed(), r[1].text(), r[3].text());
  db::Query one(db, "select count(*) from mensalidade where men_rga = :r and men_anoref = :a and cast(men_mesref as integer) = :m");
  for (const auto& [k, logins] : run.payments) {
    if (logins.size() > 1)
      broken << QStringLiteral("%1 %2/%3 paid by %4").arg(std::get<0>(k)).arg(std::get<2>(k)).arg(std::get<1>(k)).arg(logins.join(", "));
    const int n = one.bind("r", std::get<0>(k)).bind("a", std::get<1>(k)).bind("m", std::get<2>(k)).scalar().toInt();
    // Each month the run reports paid must now be held in exactly one row, so a missing row fails
    // as a duplicate does.
    if (n != 1) broken << QStringLiteral("%1 %2/%3 paid but %4 rows").arg(std::get<0>(k)).arg(std::get<2>(k)).arg(std::get<1>(k)).arg(n);
  }
  return {"no tuition month paid twice", broken.isEmpty(),
          broken.isEmpty() ? QStringLiteral("%1 months paid in the run, each once").arg(run.payments.size())
                           : joinFirst(broken)};
}

// Each save wrote absences no other save wrote, so a row's saves form one chain from the value
// before the run to the value it holds now: each save read what the one before it wrote. Two
// saves that read the same value, or a save whose value nobody read and that is not the row's
// value now, mean a grade was written over another unseen.
Invariant grades(db::Database& db, const RunRecords& run) {
  QStringList broken;
  int saves = 0;
  db::Query q(db, "select * from hist where hst_rga = :r and hst_disc = :d and hst_ano = :a and hst_sem = :s");
  for (const auto& [key, list] : run.grades) {
    saves += int(list.size());
    const QStringList k = key.split('|');
    q.bind("r", k.value(0)).bind("d", k.value(1)).bind("a", k.value(2).toInt()).bind("s", k.value(3).toInt());
    const auto row = q.first();
    if (!row) {
      broken << key + ": row gone";
      continue;
    }
    students::Values now;
    // The current row goes through the same gradeText as the recorded before and after values, so
    // equal grades give equal text.
    for (const char* c : {"HST_CONCEITO", "HST_FALTAS", "HST_NOTA", "HST_TIPOSIT"}) now.insert(c, (*row)[c]);
    std::map<QString, const RunRecords::GradeSave*> byAfter;
    std::set<QString> befores;
    bool ok = true;
    for (const auto& s : list) {
      if (!befores.insert(s.before).second) ok = false;  // two saves over the same value
      byAfter[s.after] = &s;
    }
    size_t walked = 0;
    // Walks back from the row's value to the value its writer had read. The bound stops a loop of
    // values one step past the save count, which then fails. Example: saves X→Y and Y→Z with Z now
    // walk Z, then Y, then stop at X, giving two steps for two saves.
    for (QString cur = gradeText(now); ok && byAfter.count(cur) && walked <= list.size(); ++walked)
      cur = byAfter[cur]->before;
    // A save whose written value is neither the current value nor read by another save stays off
    // the chain, leaving walked short.
    if (!ok || walked != list.size())
      broken << QStringLiteral("%1: %2 saves, %3 in the chain ending at %4").arg(key).arg(list.size()).arg(walked).arg(gradeText(now));
  }
  return {"no grade overwritten unseen", broken.isEmpty(),
          broken.isEmpty() ? QStringLiteral("%1 saves over %2 rows, every chain whole").arg(saves).arg(run.grades.size())
                           : joinFirst(broken)};
}

}  // namespace

Baseline takeBaseline(db::Database& db) {
  Baseline b;
  b.year = QDate::currentDate().year();
  // A year with no queue rows gives 0, so every row of the year counts as the run's.
  b.queueMax = db::Query(db, "select coalesce(max(seq), 0) from atualiza where ano = :y").bind("y", b.year).scalar().toInt64();
  b.mirrorsBroken = mirrorsBroken(db);
  return b;
}

std::vector<Invariant> checkInvariants(db::Database& db, const Baseline& before, const RunRecords& run) {
  return {mirrors(db, before), changeLog(db, run), queue(db, before, run), tuition(db, run), grades(db, run)};
}

}  // namespace load
