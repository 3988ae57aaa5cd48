#pragma once
// The rules of a student (ACADEMIC) and of the student's occurrences (OCORRENC), without widgets:
// the mode, the RGA layout, the defaults of a new student, the save checks in their order, the
// change text and campus-queue lists of a change, and the occurrence refusals.
#include "core/Refusal.h"
#include "core/Values.h"
#include "data/WriteBracket.h"

#include <QDate>
#include <QMap>
#include <optional>
#include <vector>

namespace students {

using core::Values;

using core::Refusal;

// A typed RGA that names no student the user may see, and a student of another course than the
// screen's (followed by that course's name).
inline const QString kUnknownRga = QStringLiteral("RGA inexistente!");
inline const QString kOtherCourse = QStringLiteral("Aluno não pertence ao curso :");

// Whether the screen's mode (or a stored ACD_ESPECIAL) means a special student: "E", and the
// legacy "S" some old rows hold.
bool isSpecial(const QString& mode);
// Whether a stored ACD_ESPECIAL means a regular student: "R" only (a blank mark is neither).
bool isRegular(const QString& mark);
// The admission situation of the mode: "IAE" for a special student, "ISE" for a regular one.
QString admissionCode(const QString& mode);

// The RGA after `max` (the highest of the course and intake class, empty when it has none):
// year + semester + course + "001", else the maximum's first 13 characters and its sequence + 1.
// Empty when the class already used the sequence 999 (three digits have no room for more).
QString rgaAfter(const QString& max, int ano, int sem, const QString& curso);
inline const QString kRgaFull =
    QStringLiteral("Esta turma de ingresso já tem 999 alunos neste curso: não há R.G.A. disponível para outro aluno!");

// The semester of a date: the admission occurrence counts January to July as the first semester,
// the occurrence screen January to June.
int admissionSemester(const QDate& d);
int occurrenceSemester(const QDate& d);

// The values of a new student of that mode on that session date (situation, admission
// occurrence, "not informed" codes, institution "01", web "N", sub-class 1, the mode). The sex is
// left for the clerk to choose.
Values newStudentDefaults(const QString& mode, const QDate& sessionDate);

// The save checks in their order; the first that fails, with the field that gets the cursor.
std::optional<Refusal> checkStudent(const Values& v);
// What a student needs at admission, after those checks, in this order: the sex (never assumed),
// the CPF (unless the nationality is another country's), the birth date and the admission date.
std::optional<Refusal> checkAdmission(const Values& v);
// A CPF that fails the check-digit test is refused ("CPF inválido!") when it was typed (differs
// from the stored one); an empty CPF is for the other checks.
std::optional<Refusal> checkCpf(const QString& typed, const QString& stored);

// The columns the student screen edits (written on a change): everything but the key, the intake
// class, the mode and the occurrence mirror.
QStringList editableColumns();

// What a change of a student wrote: change-log texts (each fits LOG_OBS; as many as needed, none
// when nothing changed) and campus-queue lists (each list under 250 characters).
struct QueueList {
  QStringList columns;
  QString types;
  QStringList values;
};
struct StudentChange {
  QStringList texts;
  std::vector<QueueList> queues;
  bool empty() const { return texts.isEmpty(); }
};
StudentChange studentChange(const Values& before, const Values& after);
inline constexpr int kLogTextWidth = 250;

// Occurrences.
inline const QStringList kOccurrenceTypes = {"MAT", "AFA", "EXC", "OUT"};
// A new occurrence: refused for a concluded student ("EXC"/"EDI") unless the user is level 0 to 2.
QString newOccurrenceRefusal(const QString& tipocor, const QString& ocor, int level);
// Edit or removal of the occurrence `seq` when the last is `lastSeq`.
QString occurrenceChangeRefusal(int seq, int lastSeq, const QString& sit, int level, bool removing);
// The save checks of an occurrence, in order.
std::optional<Refusal> checkOccurrence(const Values& v);
// The warning of a type other than "MAT", "AFA" or "EXC" (saving remains possible).
QString occurrenceTypeWarning(const QString& tipo);
// The change text of an edited occurrence (type, situation, date); empty when nothing changed.
QString occurrenceChangeText(const Values& before, const Values& after);

}  // namespace students
