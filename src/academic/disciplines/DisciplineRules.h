#pragma once
// The rules of disciplines (DISCIPLINA) and of the discipline structure (EST_DISC), without
// widgets: codes, save checks, change texts with their queue columns, log keys, queue entries,
// the defaults of a new structure row and its end date when it is made inactive.
#include "core/Refusal.h"
#include "academic/structure/StoreHelpers.h"
#include "data/WriteBracket.h"

#include <QDate>
#include <optional>

namespace academic::disciplines {

using core::Refusal;

// Codes: course (8) + a 3-digit sequence.
inline constexpr int kLastSequence = 999;
inline const QString kNoCodeLeft =
    QStringLiteral("Este curso já tem 999 disciplinas: não há mais código livre para uma nova disciplina!");
// The sequence of a discipline code (its characters 9 to 11); 0 when they are no number.
int codeSequence(const QString& code);
// The code with that sequence in the course; empty past 999 (the code would not fit).
QString codeFor(const QString& curso, int sequence);
// The code after the course's highest one ("" when the course has none): the first is course +
// "001". Empty when the course has no code left.
QString nextCode(const QString& curso, const QString& highestCode);

// Typed codes are left-padded with "0": courses to 8, disciplines to 11.
QString padCourse(const QString& text);
QString padDiscipline(const QString& text);

// The save checks of a discipline in order: course, name, workload (non-zero), situation, and a
// situation other than "A" or "I".
std::optional<Refusal> checkDiscipline(const Values& v);
// Only the system administrator (level 0) changes the workload of a saved discipline: a change
// that alters DISC_CH at any other level is refused, however the value got there.
inline const QString kWorkloadLocked =
    QStringLiteral("Somente o administrador do sistema pode alterar a carga horária de uma disciplina já cadastrada!");
std::optional<Refusal> checkWorkloadChange(int userLevel, const Values& before, const Values& after);
inline const QString kBadSituation = QStringLiteral("Situação da Disciplina Inválida !");
// The check made on leaving the situation, CAPES or workload field: a typed situation other
// than "A" or "I".
QString situationRefusal(const QString& sit);
inline const QString kSameNameAndHours =
    QStringLiteral("Já exite uma disciplina com o mesmo nome e mesma carga horária.");

// What a change wrote: the change text, and the changed columns with their types and new values.
struct Change {
  QString text;
  QStringList columns;
  QString types;
  QStringList values;
  bool empty() const { return columns.isEmpty(); }
};
Change disciplineChange(const Values& before, const Values& after);
Change structureChange(const Values& before, const Values& after);

// Queue entries, when the course is replicated (its first two characters "54" or above).
std::optional<data::QueueEntry> disciplineQueue(const QString& tipo, const QString& cod);
std::optional<data::QueueEntry> structureQueue(const QString& tipo, const QString& curso, const QString& disc,
                                               const QString& area);
// Change-log keys: the structure screen's "CURSO: c DISC.: d", the transfer's "c - d - a".
QString structureLogKey(const QString& curso, const QString& disc);
QString transferLogKey(const QString& curso, const QString& disc, const QString& area);
inline const QString kTransferText = QStringLiteral("Transferência automática");

// Structure rows.
inline const QString kExtinct = QStringLiteral("Esta Disciplina está extinta!\rImpossível incluir na Estrutura.");
inline const QString kUnknownDiscipline = QStringLiteral("Disciplina não cadastrada!");
inline const QString kFrozenRow = QStringLiteral("Esta Disciplina não pode ser mais Excluída da Estrutura ! ");
inline const QString kNoArea = QStringLiteral("Informe a área de concentração!");
inline const QDate kOpenEnd = QDate(9999, 1, 1);
// A new row: the course and area given, modality "OBR", grade and attendance required, active,
// from the session date to 01/01/9999, the centre from the course code.
Values newStructureRow(const QString& curso, const QString& area, const QDate& today);
// The save checks of a structure row in order.
std::optional<Refusal> checkStructureRow(const Values& v);
// The end date a save writes: the session date when the row turns inactive now, the date as it
// stands otherwise (an inactive row keeps the date it was made inactive on).
QDate structureEndDate(const QString& sitBefore, const QString& sitAfter, const QDate& end, const QDate& today);

}  // namespace academic::disciplines
