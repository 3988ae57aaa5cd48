#pragma once
// The rules of an intake class (TURMA_CURSO) and of what hangs from it (areas, situations,
// committee), without widgets: defaults, save checks, change text and column lists, keys and
// queue entries, situation dates, and the removal guards.
#include "core/Refusal.h"
#include "academic/structure/StoreHelpers.h"
#include "data/WriteBracket.h"

#include <QDate>
#include <optional>

namespace academic::classes {

using core::Refusal;

// A new class: situation "01", simple interest, not at a distance, paid, temporary, blocked,
// no structure, the session's year, semester 1.
Values newClassDefaults(int sessionYear);
// The save checks in order (the process is required for specialisation courses, whose code has
// "1" as third character).
std::optional<Refusal> checkClass(const Values& v);
// The process number trimmed and left-padded with "0" to 12 (empty stays empty).
QString padProcess(const QString& text);

// What a change wrote: the change text, and the changed columns with their types and new values.
struct ClassChange {
  QString text;
  QStringList columns;
  QString types;
  QStringList values;
  bool empty() const { return columns.isEmpty(); }
};
ClassChange classChange(const Values& before, const Values& after);
// The columns the class screen edits (written on a change).
QStringList classEditableColumns();

// Keys: course " - " year " - " semester, and an area row's course " " year "  " area.
QString classLogKey(const QString& curso, int ano, int sem);
QString areaLogKey(const QString& curso, int ano, const QString& area);
// Queue entries for the class and the rows that hang from it, when the course is replicated.
std::optional<data::QueueEntry> classQueue(const QString& tipo, const QString& curso, int ano, int sem);
std::optional<data::QueueEntry> areaQueue(const QString& tipo, const QString& curso, int ano, int sem,
                                          const QString& area);
std::optional<data::QueueEntry> coordinatorQueue(const QString& tipo, const QString& curso, int ano, int sem,
                                                 int cod);
std::optional<data::QueueEntry> situationRowQueue(const QString& tipo, const QString& curso, int ano, int sem,
                                                  int cod);
// A saved situation goes to every installation under the sequence number alone.
data::QueueEntry situationSaveQueue(int cod);

// Areas a new class gets: the course's areas, or "00" when it has none.
QStringList areasForNewClass(const QStringList& courseAreas);
inline const QString kLastArea = QStringLiteral("Turma não pode ficar sem área, acrescente pelos menos uma!");
// Removing marked areas: refused when the class has exactly one area.
QString removeAreaRefusal(int areaCount);
// Remove-all keeps the class's first area (the lowest code) and removes the others.
QStringList areasRemovedByRemoveAll(QStringList classAreas);

// Situations.
inline const QString kConcluded = QStringLiteral("03");
inline const QString kBadDate = QStringLiteral("Esta data é inválida!, por favor verifique a data.");
struct SituationInput {
  QString sit;
  QDate dtIni, dtFim;
  QString resolucao;
  QDate previousDtIni;      // start of the situation before this one (invalid when none)
  bool inserting = false;
  bool classConcluded = false;  // the class already has a situation "03"
};
// The save checks, in order; the refusal text or empty.
QString checkSituation(const SituationInput& s);
// A new situation closes the previous one on the day before it starts.
inline QDate previousSituationEnd(const QDate& newStart) { return newStart.addDays(-1); }
// After a removal the last situation is open again: its own day and month in the year 9999
// (29 February becomes 28 February, since 9999 is not a leap year).
QDate reopenedEnd(const QDate& start);
inline const QString kOnlyLastSituation =
    QStringLiteral("Operação Inválida !\rSomente é permitido excluir a Última Situação.");
// Removing situation `cod` of a class whose situations run up to `lastCod` (`count` rows).
QString removeSituationRefusal(int cod, int count, int lastCod);

// Committee: the names required, in order.
QString checkCommittee(const Values& v);

}  // namespace academic::classes
