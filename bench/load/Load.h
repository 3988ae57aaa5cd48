#pragma once
// zepo-load: many workstations against one server. Each workstation is a process of its own
// (its own attachment and login) that runs a seeded mix of the clerks' actions through the same
// headless rules the screens call, and writes what it did into a record file; the conductor
// starts them, gathers the records, prints the figures and checks the invariants.
#include <QString>
#include <QStringList>

namespace load {

// The actions, in the order of the figures' table, with their share of a workstation's work.
struct ActionKind {
  const char* name;
  int weight;
};
inline constexpr ActionKind kActions[] = {
    {"browse_students", 25}, {"change_address", 15}, {"enrol_class", 10},
    {"save_grades", 25},     {"pay_tuition", 10},    {"history_browse", 15},
};
inline constexpr int kActionCount = int(sizeof kActions / sizeof kActions[0]);

// How an action ended. Changed: "being changed by another user" (a row changed or removed since
// it was read); Busy: a row another workstation holds (no waiting) or a key it took at the same
// moment; Refused: a rule of the system said no (already paid, not enrolled, ...); Error:
// anything else, which a sound run never shows.
enum class Outcome { Ok, Changed, Busy, Refused, Error };
inline const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Ok: return "ok";
    case Outcome::Changed: return "changed";
    case Outcome::Busy: return "busy";
    case Outcome::Refused: return "refused";
    case Outcome::Error: return "error";
  }
  return "?";
}

// The term the load run enrols in (offer lists of its own, written by the preparation).
inline constexpr int kLoadTermYear = 2031;
inline constexpr int kLoadTermSemester = 1;

// One workstation's run.
struct WorkstationOptions {
  int index = 0;
  QString login;
  QString password;
  int seconds = 20;
  quint32 seed = 1;
  int thinkMinMs = 300, thinkMaxMs = 1500;  // pause between two actions
  QString recordFile;
};

// Runs in a workstation process: logs in (through the site configuration of ZEPO_CONFIG), says
// "pronto" on standard output, waits for a line on standard input, works for the given seconds
// and writes its records. Returns the process's exit code.
int runWorkstation(const WorkstationOptions& options);

}  // namespace load
