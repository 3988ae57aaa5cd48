#pragma once
// Adjustments that spare the office from editing students one by one, without widgets: the
// curriculum version or diploma date of an intake class's students, and — when one person has a
// special-student row and a later regular row — the gap fill of the regular row's personal data
// and the special student's disciplines carried over as credit ("APC"). Each runs in one bracket
// with its change-log rows; refusals throw ui-free std::runtime_error with the message.
#include "data/Progress.h"
#include "data/WriteBracket.h"
#include "students/StudentRules.h"

#include <QDate>
#include <optional>

namespace students::adjustments {

// What "&Alterar" changes for the class.
enum class ClassChangeKind { Structure, DiplomaDate };

struct ClassChange {
  QString curso;          // typed on the screen
  QString listCourse;     // the course of the list's current row (empty: no list)
  QString ano, sem;       // intake class, as typed
  QString estAno, estSem; // curriculum version, as typed
  ClassChangeKind kind = ClassChangeKind::Structure;
  QString diplomaDate;    // dd/MM/yyyy, as typed
  QStringList rgas;       // the rows to change ("Todos": every row of the list; otherwise the marked ones)
};

// The checks before the question, in their order; the first that fails with the field that gets
// the cursor ("curso", "ano", "sem", "estAno", "estSem", "data"). Also refuses a course outside
// the user's scope and an impossible diploma date.
std::optional<Refusal> checkClassChange(db::Database& db, const data::Session& s, const ClassChange& c);
// The question before the run: "Deseja alterar a estrutura do curso para todos os alunos?" ...
QString classChangeQuestion(ClassChangeKind kind, bool all);

// The change text of a student's new curriculum version (" ano de 2019 para 2020 sem de 1 para
// 2"); empty when the student already follows it.
QString structureChangeText(int oldAno, int oldSem, int newAno, int newSem);

// Runs the change in one transaction; the number of students changed. A diploma date before a
// student's conclusion date refuses the whole run before anything is written.
int applyClassChange(db::Database& db, const data::Session& s, const ClassChange& c, const data::Progress& progress = {});
// The message after the run.
QString classChangeResult(int changed);

// The personal-data columns filled from the other row, in order.
const QStringList& personalColumns();

// Refusals shared by both transfers: a source equal to the target, an RGA the user may not see
// ("RGA inexistente!"), an empty CPF, different CPFs, and a target that is not regular.
// Fills the gaps of the target's personal data from the source: each column of personalColumns()
// that is empty on the target takes the source's value (as a value, with its type). Writes one
// change-log row naming the columns filled. Returns how many columns were filled.
int transferPersonalData(db::Database& db, const data::Session& s, const QString& fromRga, const QString& toRga);

// Appends to the regular row, as "APC", every discipline of the special row whose discipline,
// year and semester are not already among the target's waiver-family rows; one change-log row per
// discipline carried. The source must be special. Returns how many were carried.
int transferSpecialDisciplines(db::Database& db, const data::Session& s, const QString& fromRga, const QString& toRga,
                               const data::Progress& progress = {});

}  // namespace students::adjustments
