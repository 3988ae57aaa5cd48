#pragma once
// Sample candidates in a web database: applications to the main database's latest intake
// classes, most made on the web site and some registered by the office. Fixed choices only.
#include "db/Database.h"

#include <QString>

namespace admin::sample {

// Writes the candidates in one transaction of the web database (all or nothing); returns a
// one-line summary. Classes that already have candidates are left as they are.
QString writeSampleCandidates(db::Database& main, db::Database& web);

}  // namespace admin::sample
