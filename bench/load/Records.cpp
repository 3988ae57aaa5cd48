/*
 * Writes a workstation's record file as tab-separated lines whose first field names the kind, and
 * reads such files back into the totals the invariants check. Records truncates its file and
 * writes the login line first, so every later line read is tied to that login. RunRecords::read
 * can be called once per file, adding each file's lines into the same maps.
 */
#include "Records.h"

namespace load {

QString gradeKeyText(const QString& rga, const QString& disc, int ano, int sem) {
  return QStringList{rga.trimmed(), disc.trimmed(), QString::number(ano), QString::number(sem)}.join('|');
}

QString gradeText(const students::Values& row) {
  const db::Value faltas = row.value("HST_FALTAS"), nota = row.value("HST_NOTA");
  // Null absences or marks become empty fields and marks always carry two decimals, so 7.5 gives
  // "7.50" whichever value type held it; concept and situation are trimmed.
  return QStringList{row.value("HST_CONCEITO").trimmed(), faltas.isNull() ? QString() : QString::number(faltas.toInt()),
                     nota.isNull() ? QString() : QString::number(nota.toDouble(), 'f', 2),
                     row.value("HST_TIPOSIT").trimmed()}
      .join('|');
}

namespace {
QString clean(QString s) {
  // A tab or newline inside a field would split the field or the line, so both become spaces.
  s.replace('\t', ' ');
  s.replace('\n', ' ');
  return s;
}
}  // namespace

Records::Records(const QString& file, const QString& login) : file_(file) {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("cannot write " + file.toStdString());
  out_.setDevice(&file_);
  out_.setEncoding(QStringConverter::Utf8);
  line({"W", login});
}

void Records::line(const QStringList& fields) {
  QStringList f;
  for (const QString& s : fields) f << clean(s);
  out_ << f.join('\t') << '\n';
  // Flushed after every line, so the file holds each action written before the process stops.
  out_.flush();
}

void Records::action(const char* name, Outcome outcome, qint64 micros, const QString& message) {
  line({"T", name, outcomeName(outcome), QString::number(micros), message});
}
void Records::expectLog(const QString& table, const QString& key, int n) {
  // Nothing is written for zero or fewer rows, so only actual promises reach the checks.
  if (n > 0) line({"L", table, key, QString::number(n)});
}
void Records::expectLogCount(const QString& table, const QString& textStart, int n) {
  if (n > 0) line({"C", table, textStart, QString::number(n)});
}
void Records::expectQueue(const data::QueueEntry& e, int n) {
  if (n > 0) line({"Q", e.tabela, data::campusQueueTexts(e).valorChave, QString::number(n)});
}
void Records::grade(const QString& key, const QString& before, const QString& after) {
  line({"G", key, before, after});
}
void Records::paid(const QString& rga, int anoRef, int mesRef) {
  line({"P", rga, QString::number(anoRef), QString::number(mesRef)});
}
void Records::enrolled(int written, int refusedPairs) {
  line({"N", QString::number(written), QString::number(refusedPairs)});
}

void RunRecords::read(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + file.toStdString());
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  QString login;
  while (!in.atEnd()) {
    const QStringList p = in.readLine().split('\t');
    const QString kind = p.value(0);
    if (kind == "W") {
      login = p.value(1);
      logins << login;
    } else if (kind == "T") {
      int a = 0;
      while (a < kActionCount && p.value(1) != kActions[a].name) ++a;
      // A line whose action name is not in kActions is skipped.
      if (a == kActionCount) continue;
      int o = 0;
      while (o < 5 && p.value(2) != outcomeName(Outcome(o))) ++o;
      actions[size_t(a)].push_back({Outcome(o), p.value(3).toLongLong()});
      // Only failures are tallied by message, keyed by the action and outcome indexes.
      if (Outcome(o) != Outcome::Ok) ++messages[{a, o, p.value(4)}];
    } else if (kind == "L") {
      logRows[{login, p.value(1), p.value(2)}] += p.value(3).toInt();
    } else if (kind == "C") {
      logTexts[{login, p.value(1), p.value(2)}] += p.value(3).toInt();
    } else if (kind == "Q") {
      queueRows[{p.value(1), p.value(2)}] += p.value(3).toInt();
    } else if (kind == "G") {
      grades[p.value(1)].push_back({login, p.value(2), p.value(3)});
    } else if (kind == "P") {
      // Each workstation that paid a month adds its login, so two logins on one month show as a
      // double payment in the tuition check.
      payments[{p.value(1), p.value(2).toInt(), p.value(3).toInt()}] << login;
    } else if (kind == "N") {
      enrolledPairs += p.value(1).toInt();
      enrolRefusedPairs += p.value(2).toInt();
    }
  }
}

}  // namespace load
