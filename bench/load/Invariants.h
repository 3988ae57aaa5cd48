#pragma once
// What must hold in the database after a load run, whatever the workstations did at once.
#include "Records.h"

#include "db/Database.h"

#include <vector>

namespace load {

// What the database held before the run: the queue's last number of the year and the students
// whose mirror already differed from their last occurrence.
struct Baseline {
  int year = 0;
  qint64 queueMax = 0;
  int mirrorsBroken = 0;
};
Baseline takeBaseline(db::Database& db);

struct Invariant {
  QString name;
  bool holds = true;
  QString detail;  // the figures checked, or the first rows that break it
};

// Every student's mirror equals the last occurrence; every logged save has its change-log row
// and every replicated one its queue row; no tuition month is paid twice; no grade was written
// over another workstation's without that one's value having been read.
std::vector<Invariant> checkInvariants(db::Database& db, const Baseline& before, const RunRecords& run);

}  // namespace load
