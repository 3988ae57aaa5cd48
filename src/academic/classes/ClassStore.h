#pragma once
// Reading and writing intake classes and what hangs from them. Each write runs in one bracket
// with its change-log and campus-queue rows. Refusals throw std::runtime_error with the message;
// the database's own errors come out as db::Error.
#include "academic/structure/StoreHelpers.h"
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "db/Database.h"

#include <QDate>
#include <optional>

namespace academic::classes {

struct ClassKey {
  QString curso;
  int ano = 0, sem = 0;
};

std::optional<Values> loadClass(db::Database& db, const ClassKey& k);
// The course's latest curriculum version (year, semester), if any.
std::optional<std::pair<int, int>> latestStructure(db::Database& db, const QString& curso);
// The course's latest intake class, if any.
std::optional<Values> latestClass(db::Database& db, const QString& curso);
// The course's areas of concentration, by code.
QStringList courseAreas(db::Database& db, const QString& curso);
// The class's areas, by code.
QStringList classAreas(db::Database& db, const ClassKey& k);
// Whether the class has tuition instalments.
bool hasInstalments(db::Database& db, const ClassKey& k);
// Whether the curriculum version exists.
bool structureExists(db::Database& db, const QString& curso, int ano, int sem);

// The class situations for a drop-down: an empty choice, then "code - description" by code.
QStringList situationChoices(db::Database& db);
// The areas page of a class: the course's active areas the class does not offer yet, and the
// class's areas with their names (CRA_AREAC, CRA_NOME), by code.
std::vector<db::Row> areasNotInClass(db::Database& db, const ClassKey& k);
std::vector<db::Row> areasOfClass(db::Database& db, const ClassKey& k);

// What a new class writes beside its row, in the save's bracket: its areas (the course's, or
// "00"), its first situation "01" and its coordinator as number 1 from the class's start (or
// `today` when it has none), with their change-log and queue rows.
void writeNewClassRows(data::WriteBracket& w, const Values& v, const QDate& today);
// A new situation, in the save's bracket: the previous one ends the day before it starts and
// the class takes its situation, unblocked.
void situationInserted(data::WriteBracket& w, const ClassKey& k, int cod, const QString& sit, const QDate& start);
// Situation `cod` removed, in the removal's bracket: the one before it is open again (to the
// year 9999) and is the class's situation, unblocked.
void situationRemoved(data::WriteBracket& w, const ClassKey& k, int cod);

// A new class with its areas and its first situation.
void insertClass(db::Database& db, const data::Session& session, const Values& v);
void updateClass(db::Database& db, const data::Session& session, const Values& before, const Values& after);
// Refused while the class has students; removes areas, coordinators and situations with it.
void removeClass(db::Database& db, const data::Session& session, const ClassKey& k);
// The rows that hang from a class (areas, coordinators, situations), removed in the caller's bracket.
void removeClassRows(data::WriteBracket& w, const ClassKey& k);

// The areas tab: adds the areas to the class; removes one area (refused for the last one).
void addAreas(db::Database& db, const data::Session& session, const ClassKey& k, const QStringList& areas);
void removeAreas(db::Database& db, const data::Session& session, const ClassKey& k, const QStringList& areas);

// Situations: the next number; save (new or changed) and removal of the last one.
int nextSituationCode(db::Database& db, const ClassKey& k);
struct Situation {
  int cod = 0;
  QString sit, resolucao;
  QDate dtIni, dtFim;
};
void saveSituation(db::Database& db, const data::Session& session, const ClassKey& k, const Situation& s,
                   bool inserting);
void removeSituation(db::Database& db, const data::Session& session, const ClassKey& k, int cod);

// Committee: one row per class.
std::optional<Values> loadCommittee(db::Database& db, const ClassKey& k);
void saveCommittee(db::Database& db, const data::Session& session, const ClassKey& k, const Values& v,
                   bool inserting);
void removeCommittee(db::Database& db, const data::Session& session, const ClassKey& k);

}  // namespace academic::classes
