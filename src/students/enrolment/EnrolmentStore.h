#pragma once
// Writing enrolments (HIST rows in situation "MAT") and the term's enrolment occurrence. Each
// button's writes run in one bracket with their change-log and campus-queue rows; refusals throw
// std::runtime_error with the message, database errors come out as db::Error and leave nothing.
#include "data/Progress.h"
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "students/enrolment/EnrolmentRules.h"

#include <QDate>

namespace students::enrolment {

// The course-wide run: the mode's students and offers of one course, intake class and term.
struct Generation {
  QString curso;
  QString area;      // area of concentration code (2)
  int turAno = 0, turSem = 0;
  std::optional<int> ano, sem;  // term of enrolment
  std::vector<Student> students;
  std::vector<Offer> offers;
};
struct GenerationResult {
  int written = 0;
  QStringList refused;  // one text per refused pair, in the run's order
  std::vector<RefusedPair> refusedPairs;  // the same pairs with the student and the discipline
};
// Checks the term and the section clash (throws), then enrols every pair that passes in one
// bracket: a database error on any pair leaves nothing of the run. Prepared statements are
// reused across the run; the progress names the pair being written.
GenerationResult generate(db::Database& db, const data::Session& session, const Generation& g,
                          const data::Progress& progress = {});

// The term's "MAT"/"CRD" occurrence of the student, unless there is one (the student's mirror
// follows it; queued when the course is replicated).
void ensureTermOccurrence(data::WriteBracket& w, const QString& rga, int ano, int sem, const QDate& date);

// The key of one enrolment row.
struct EnrolmentKey {
  QString rga, disc;
  int ano = 0, sem = 0;
};
// Loads the row with the student's situation (ACD_TIPOCOR, ACD_OCOR, ACD_NOME); empty when gone.
Values loadEnrolment(db::Database& db, const EnrolmentKey& k);

// Removes one enrolment in the caller's bracket (no guards): campus queue "3", change-log "E" with
// `logText`, and when it is the student's last enrolment of the course in that term, the term's
// "MAT"/"CRD" occurrence, the mirror set to the highest remaining occurrence (queued "2").
void removeEnrolmentRow(data::WriteBracket& w, const data::Session& session, const Values& hist,
                        const QString& logText);
// The same, once the row itself is deleted (a screen that deletes it).
void afterEnrolmentRemoved(data::WriteBracket& w, const data::Session& session, const Values& hist,
                           const QString& logText);

// "E&xcluir o selecionado" of the course-wide list: the guards, then the removal in one bracket.
void removeOne(db::Database& db, const data::Session& session, const EnrolmentKey& k);
// The guards of the course-wide removal of one row (throws the first refusal).
void checkRemoveOne(db::Database& db, const EnrolmentKey& k);
// "E&xcluir todos": every row in one bracket; the first refused row rolls everything back.
// Returns how many were removed.
int removeAll(db::Database& db, const data::Session& session, const std::vector<EnrolmentKey>& keys,
              const data::Progress& progress = {});

// Per student. The offer row chosen: course, intake class, term, discipline and section.
struct OfferChoice {
  QString curso, disc, turma, area;
  int turAno = 0, turSem = 0, ano = 0, sem = 0;
};
// The discipline in the course's structure: the area it first stands in (by area code) and its
// hours (EST_AREAC, DISC_CH); none when the structure lacks it.
std::optional<Values> structureDiscipline(db::Database& db, const QString& curso, const QString& disc);
// The discipline's hours (DISC_CH); null when no discipline has that code.
db::Value disciplineHours(db::Database& db, const QString& disc);
// The sections of a discipline in the offer list of the course, class and term.
QStringList sections(db::Database& db, const QString& curso, int turAno, int turSem, int ano, int sem,
                     const QString& disc);
// The situations an enrolment may take (SITDISC rows whose type is not "DSP"), "CODE - text",
// ordered by description.
QStringList situations(db::Database& db);
// How many non-waiver rows the student holds in the term.
int rowsInTerm(db::Database& db, const QString& rga, int ano, int sem);
// The save checks of a new or changed enrolment (throws the first refusal with its message).
void checkSave(db::Database& db, const Values& student, const Values& row, bool inserting);
// The writes of a saved row in the caller's bracket: a new row gets the term occurrence, queue "1"
// and log "I" "Matrícula por Aluno"; a change its queue "2" and log "A" (only when something changed).
void writeNewEnrolment(data::WriteBracket& w, const Values& row, const QDate& sessionDate);
void logEnrolmentChange(data::WriteBracket& w, const Values& before, const Values& after);

// Thesis preparation: the students listed (or marked) get the occurrence "MAT"/"ELD" of the term
// unless they hold one. Returns how many were changed.
struct ThesisPreparation {
  QString curso;
  int ano = 0, sem = 0;       // enrolment term
  QDate date;                 // the occurrence's date
  QStringList rgas;
};
int enrolThesisPreparation(db::Database& db, const data::Session& session, const ThesisPreparation& t,
                           const data::Progress& progress = {});

// The queue entry of an enrolment when the course is replicated.
std::optional<data::QueueEntry> histQueue(const QString& tipo, const Values& hist);
inline const QStringList kMirrorColumns = {"acd_ocor", "acd_tipocor", "acd_seqocor"};

}  // namespace students::enrolment
