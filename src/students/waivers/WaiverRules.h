#pragma once
// Waivers and credit transfers without widgets: who may receive a new one, the offer a typed
// discipline is taken from, who may lose one, the change text of an edited one and what a save
// or removal writes beside the row (the student's "MAT" occurrence, campus queue, change log).
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "students/StudentRules.h"

#include <optional>

namespace students::waivers {

inline const QString kNoStudent = QStringLiteral("O aluno não foi informado!");
inline const QString kNoStudentOnEdit = QStringLiteral("O Aluno deve ser informado!");
inline const QString kNotEnrolled = QStringLiteral("O Aluno não está com a situação de matriculado!");
inline const QString kSpecialLimit = QStringLiteral("O aluno pode fazer no máximo duas discplinas!");
inline const QString kNotOffered = QStringLiteral("Disciplina não está na Lista de Oferta!");
using students::kOtherCourse;
using students::kUnknownRga;
inline const QString kLogText = QStringLiteral("Dispensa/Aproveitamento de Crédito");

// The intake class and term the screen works in (the chooser's).
struct WaiverTerm {
  QString curso;
  int anoCur = 0, semCur = 0;  // intake class
  int ano = 0, sem = 0;        // term
};

// "" when the student (ACADEMIC row) may receive a new waiver while the grid already lists
// `rowsOfTerm` waivers of the term, else the refusal.
QString newWaiverRefusal(const Values& student, int rowsOfTerm);
// "" when a waiver of a student with this occurrence mirror may be removed, else the refusal.
QString removalRefusal(const QString& tipocor, const QString& ocor);

// The offer a typed discipline is taken from: the course's offer list of the term; the offer of
// the screen's intake class when it has one, else the first other intake class's offer, with
// its first section.
struct WaiverOffer {
  QString curso, disc, areac, nome, turma;
  int ch = 0;
  int anoCur = 0, semCur = 0;  // the offer's intake class
};
std::optional<WaiverOffer> findOffer(db::Database& db, const WaiverTerm& t, const QString& disc);

// The waiver situations ("DSP") as the drop-down offers them, "code - description" by description.
QStringList waiverSituations(db::Database& db);
// A stored row with its discipline's name (DISC_NOME); empty when there is none.
Values loadWaiver(db::Database& db, const QString& rga, const QString& disc, int ano, int sem);

// The change of an edited waiver: description ("" when nothing changed) and queue columns.
struct WaiverChange {
  QString description;
  QStringList columns;
  QString types;
  QStringList values;
  bool empty() const { return columns.isEmpty(); }
};
WaiverChange waiverChange(const Values& before, const Values& after);

// The values of a new waiver row completed for the insert (student, intake class, web "N",
// hours from the discipline when empty, registration date).
void completeNewWaiver(db::Database& db, Values& row, const WaiverTerm& t, const QDate& sessionDate);

// What a save ('I', 'A') or removal ('E') writes beside the row, in its bracket. A first waiver
// of a student still "ING" gives the student the occurrence "MAT"/"MAT" of the term.
void writeWaiverEntries(data::WriteBracket& w, const data::Session& session, QChar op, const Values& before,
                        const Values& after, const WaiverTerm& t);

}  // namespace students::waivers
