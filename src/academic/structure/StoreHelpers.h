#pragma once
// Small pieces the structure and intake-class stores share: writing a record as a row, reading a
// row as a record, and whether a course's changes go to the campus queue.
#include "core/Values.h"
#include "data/WriteBracket.h"
#include "db/Database.h"
#include "db/Row.h"
#include "db/Value.h"

#include <QMap>

#include <optional>

namespace academic {

using core::Values;

// Inserts the record's columns into the table (joining the open transaction, if any).
void insertRow(db::Database& db, const QString& table, const Values& values);
// Updates the `set` columns of the row whose key columns hold the `where` values; the number of
// rows changed.
int updateRow(db::Database& db, const QString& table, const Values& set, const Values& where);
// Deletes the rows matching every `where` value; the number of rows removed.
int deleteRows(db::Database& db, const QString& table, const Values& where);
Values valuesOf(const db::Row& row);

// A course's changes are queued for the campus installations when its centre (the first two
// characters of the code) is "54" or above, compared as text; the centre, or nothing.
std::optional<QString> replicatedCentre(const QString& curso);
// The campus-queue entry of a change to a row of a course (all centres 2), or nothing when the
// course is not replicated.
std::optional<data::QueueEntry> courseQueueEntry(const QString& tipo, const QString& curso, const QString& table,
                                                 const QStringList& keys, const QString& types,
                                                 const QStringList& values);

}  // namespace academic
