#pragma once
// The sample institution: a consistent graduate office to try ZEPO on and to measure it at scale.
#include "db/Database.h"

#include <QString>
#include <functional>

namespace admin {

// Fills an empty main database (schema already at the latest version) with a sample institution
// whose size grows with the scale (1 = about 150 courses, 20 000 students, 400 000 history rows).
// The same scale always gives the same rows. The accounts it adds (one per level, levels 3 and 4
// with course lists) take their password from ZEPO_SAMPLE_PASSWORD.
// Reports progress lines through `progress`; returns a one-line summary with the counts and the
// accounts. Throws std::runtime_error, writing nothing, when the password is missing or invalid
// or the database already holds an institution (a second run is refused); db::Error otherwise.
// Every row, and the mark in ZEPO_AMOSTRA, goes in one transaction: a run that fails or is killed
// part-way leaves the database as it was, and the sample can simply be run again.
QString buildSample(db::Database& db, double scale, const std::function<void(const QString&)>& progress);

}  // namespace admin
