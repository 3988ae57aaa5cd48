#pragma once
// A workstation's record of its run: one line per action (its outcome and time) and one per
// thing a save promised to leave in the database (its change-log and queue rows, the grade it
// wrote over the one it read, the month it paid). The conductor reads every record back and
// checks the promises against the database.
#include "Load.h"

#include "data/WriteBracket.h"
#include "students/StudentRules.h"

#include <QFile>
#include <QTextStream>
#include <map>
#include <tuple>
#include <vector>

namespace load {

// A grade row's key and its grade columns as one text, the same whoever reads them.
QString gradeKeyText(const QString& rga, const QString& disc, int ano, int sem);
QString gradeText(const students::Values& row);

class Records {
public:
  Records(const QString& file, const QString& login);
  void action(const char* name, Outcome outcome, qint64 micros, const QString& message);
  // `n` change-log rows of this workstation's login for the table and key.
  void expectLog(const QString& table, const QString& key, int n);
  // `n` change-log rows of this login for the table whose text starts with `textStart`.
  void expectLogCount(const QString& table, const QString& textStart, int n);
  // `n` campus-queue rows of the entry's table and key.
  void expectQueue(const data::QueueEntry& e, int n);
  void grade(const QString& key, const QString& before, const QString& after);
  void paid(const QString& rga, int anoRef, int mesRef);
  void enrolled(int written, int refusedPairs);

private:
  void line(const QStringList& fields);
  QFile file_;
  QTextStream out_;
};

// Every workstation's records of one run, gathered.
struct RunRecords {
  struct Timed {
    Outcome outcome;
    qint64 micros;
  };
  std::vector<std::vector<Timed>> actions = std::vector<std::vector<Timed>>(kActionCount);
  std::map<std::tuple<int, int, QString>, int> messages;  // (action, outcome, text) -> times
  std::map<std::tuple<QString, QString, QString>, int> logRows;   // (login, table, key)
  std::map<std::tuple<QString, QString, QString>, int> logTexts;  // (login, table, text start)
  std::map<std::pair<QString, QString>, int> queueRows;           // (table, key values)
  struct GradeSave {
    QString login, before, after;
  };
  std::map<QString, std::vector<GradeSave>> grades;  // by grade key
  std::map<std::tuple<QString, int, int>, QStringList> payments;  // (rga, year, month) -> logins
  int enrolledPairs = 0, enrolRefusedPairs = 0;
  QStringList logins;

  void read(const QString& file);
};

}  // namespace load
