#pragma once
// Reading and writing students and occurrences. Each write runs in one bracket with its change-log
// and campus-queue rows. Refusals throw std::runtime_error with the message; the database's own
// errors come out as db::Error. Every value is bound.
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "students/StudentRules.h"

#include <optional>

namespace students {

// The next RGA of the course and intake class (the highest + 1, "001" for the first). Throws the
// refusal kRgaFull when the class already reached 999.
QString nextRga(db::Database& db, int ano, int sem, const QString& curso);

// Scope: the course is one the user may see (course list, else level, centre at level 3,
// department at level 4).
bool courseInScope(db::Database& db, const data::Session& s, const QString& curso);
// The student exists and belongs to a course the user may see.
bool studentInScope(db::Database& db, const data::Session& s, const QString& rga);
// The first course the user may see (by level and name); empty when none.
QString firstCourseInScope(db::Database& db, const data::Session& s);

// The student typed on a screen that works on one course: the row, or the refusal (kUnknownRga when
// there is no such student or the user may not see it, kOtherCourse + the course's name when the
// student belongs to another course).
struct CourseStudent {
  Values student;
  QString refusal;
};
CourseStudent studentOfCourse(db::Database& db, const data::Session& s, const QString& rga, const QString& curso);

// The course's centre, level and department (empty values when the course does not exist).
Values courseData(db::Database& db, const QString& curso);
// The course's latest intake class (year, semester), if any.
std::optional<std::pair<int, int>> latestIntake(db::Database& db, const QString& curso);
bool intakeExists(db::Database& db, const QString& curso, int ano, int sem);
// The curriculum version the intake class follows (TUR_ESTANOCUR, TUR_ESTSEMCUR), if the class exists.
std::optional<std::pair<int, int>> intakeStructure(db::Database& db, const QString& curso, int ano, int sem);
// The areas of concentration the intake class offers, as "code - name", in the query's order
// (the last one is the default of a new student).
QStringList intakeAreas(db::Database& db, const QString& curso, int ano, int sem);

// The research lines of the course's area of concentration, as "code - name".
QStringList areaLines(db::Database& db, const QString& curso, const QString& area);

// The course's recognition acts as the drop-down offers them: nothing chosen, then
// "id - year-Reconhecimento:act   Portaria:ordinance", newest first.
QStringList recognitionOptions(db::Database& db, const QString& curso);

// The country, document-issuer and document-body codes of a student (ACD_NAC, ACD_RGEXP, ...):
// whether the column is one of them, and the code it keeps when left: the typed code when its
// table has it, else the "not informed" code ("000", "0000").
bool isReferenceCodeColumn(const QString& column);
QString referenceCode(db::Database& db, const QString& column, const QString& typed);

// The student row, empty when there is none.
Values loadStudent(db::Database& db, const QString& rga);

// A new student with the admission occurrence (sequence 1), in the caller's bracket.
void writeAdmission(data::WriteBracket& w, const Values& student);
// The change-log and queue rows of a student's insert ('I'), change ('A') or removal ('E').
void logStudent(data::WriteBracket& w, QChar op, const Values& before, const Values& after);
// What still holds the student (enrolments, thesis authorship, fees, scholarships); empty when
// nothing does. Removal is refused with this text.
QString removalRefusal(db::Database& db, const QString& rga);
// Removes the student's occurrences (queued when replicated), in the caller's bracket.
void removeOccurrences(data::WriteBracket& w, const QString& rga, const QString& curso);

// Occurrences.
int lastOccurrenceSeq(db::Database& db, const QString& rga);
// Whether the student still has enrolments in course ("MAT" in HIST).
bool hasOpenEnrolments(db::Database& db, const QString& rga);
// Deletes the student's "MAT" enrolments with a change-log row each (queued when replicated).
void purgeEnrolments(data::WriteBracket& w, const QString& rga);
// Makes the student's latest occurrence (highest sequence, other than `skipSeq`) the mirror
// ACD_TIPOCOR / ACD_OCOR / ACD_SEQOCOR, queued when replicated with `queueColumns`.
void syncMirror(data::WriteBracket& w, const QString& rga, int skipSeq, const QStringList& queueColumns);
// The queue entry of an occurrence or a student when the course is replicated.
std::optional<data::QueueEntry> occurrenceQueue(const QString& tipo, const QString& curso, const QString& rga, int seq);
std::optional<data::QueueEntry> studentQueue(const QString& tipo, const QString& curso, const QString& rga);

// A new occurrence of a student (a term's enrolment "MAT"/"CRD", thesis preparation "MAT"/"ELD",
// an exclusion "EXC"/"ERP", ...). Year and semester may be left empty.
struct NewOccurrence {
  QString tipo;  // OCOR_TIPSIT
  QString sit;   // OCOR_SIT
  std::optional<int> ano, sem;
  QDate date;
};
// Whether the situation belongs to the occurrence type (TIPOSIT).
bool situationExists(db::Database& db, const QString& tipo, const QString& sit);
// Whether the student holds an occurrence of that type and situation for that year and semester.
bool hasOccurrence(db::Database& db, const QString& rga, const QString& tipo, const QString& sit, int ano, int sem);
// Appends the occurrence after the student's last one (sequence last + 1) and makes it the mirror
// (ACD_TIPOCOR, ACD_OCOR, ACD_SEQOCOR), in the caller's bracket. When the student's course is
// replicated it queues the occurrence ("1" for "ocorrenc") and the student's change ("2" for
// "academic" with `mirrorColumns`, spelled and ordered as the caller's receivers expect, e.g.
// {"acd_ocor", "acd_tipocor", "acd_seqocor"}; no entry when the list is empty). The change-log
// rows are the caller's. Returns the new sequence.
int appendOccurrence(data::WriteBracket& w, const QString& rga, const NewOccurrence& o, const QStringList& mirrorColumns);

}  // namespace students
