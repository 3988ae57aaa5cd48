#pragma once
// The sample institution: a consistent graduate office to try ZEPO on and to measure it at scale.
#include "db/Database.h"

#include <QString>
#include <functional>

namespace admin {

// Fills an empty main database (schema already at the latest version) with a sample institution
// whose size grows with the scale (1 = about 150 courses, 20 000 students, 400 000 history rows).
// Reports progress lines through `progress`; returns a one-line summary. Throws db::Error.
QString buildSample(db::Database& db, double scale, const std::function<void(const QString&)>& progress);

}  // namespace admin
