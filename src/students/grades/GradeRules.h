#pragma once
// Grade entry without widgets: the situation a typed grade gives, the checks of a typed row, who
// may receive grades, the change text and queue columns of a saved row, and what a save writes
// beside the row (the exclusion after a failure in specialisation, the campus queue, the change
// log). Refusals throw ui-free GradeRefusal; database errors come out as db::Error.
#include "core/Refusal.h"
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "students/StudentRules.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace students::grades {

// The codes a grade row may hold: the situations of the drop-down (every SITDISC code whose type
// is not "DSP") and the letter grades of CURSO_CONCEITO.
// A letter grade's band of marks, as its description writes it ("Bom (8,0 a 8,9)"): from `low`
// up to `high` at the precision written (8,9 takes 8,90 to 8,99 too).
struct GradeBand {
  QString grade;
  db::Decimal low, high;
};
struct GradeCodes {
  QStringList situations;
  QStringList grades;
  // The bands of the letter grades that write one; the marks' scale runs from the lowest to the
  // highest of them (0,0 to 10,0 when no grade writes a band).
  std::vector<GradeBand> bands;
};
GradeCodes loadGradeCodes(db::Database& db);
// The drop-down options "CODE - description" of both lists.
QStringList situationOptions(db::Database& db);
QStringList gradeOptions(db::Database& db);

inline const QString kFailingGrade = QStringLiteral("D");
inline const QString kInvalidSituation = QStringLiteral("Situação inválida...Válido somente: MAT,APR,REP");
inline const QString kInvalidGrade = QStringLiteral("Conceito inválido...");
inline const QString kConcluded = QStringLiteral("Não é possível fazer alterações, pois o aluno já concluiu o curso!");
inline const QString kNotEnrolled =
    QStringLiteral("Não é possível fazer alterações, pois o aluno não está com situação de matriculado!");

// Whether a grade is given: not empty and not a single blank. No grade is stored as the single
// blank the enrolment writes; rows written before (null) read the same.
bool gradeGiven(const QString& grade);
inline const QString kNoGrade = QStringLiteral(" ");

// The band a description writes ("Excelente (9,0 a 10,0)"), if any.
std::optional<GradeBand> bandOf(const QString& grade, const QString& description);
// The scale of the marks: the lowest and the highest mark of the bands.
std::pair<db::Decimal, db::Decimal> markScale(const GradeCodes& codes);
// The refusal of a mark outside the scale, naming it.
QString markOutOfScale(const GradeCodes& codes);
// The question asked before saving a mark outside the band of the grade given with it (empty when
// they agree, or when either is missing or the grade writes no band).
QString bandQuestion(const Values& row, const GradeCodes& codes);

// The situation a row takes from its grade (both already upper case): the failing grade turns
// "MAT" or "APR" into "REP"; any other grade turns "MAT" or "REP" into "APR"; everything else
// (no grade, a situation chosen by hand) is kept.
QString derivedSituation(const QString& grade, const QString& situation);

// A refused row: the message, the column that gets the cursor and, for an unknown grade, the
// grade is cleared on the screen. `question`: the row is saved once the clerk says yes to it.
struct GradeRefusal : core::Refusal {
  GradeRefusal(const QString& m, QString col, bool clear = false, bool asks = false)
      : core::Refusal(m, std::move(col)), clearGrade(clear), question(asks) {}
  bool clearGrade;
  bool question;
};

// Normalises a typed row (HST_CONCEITO, HST_TIPOSIT upper case; the situation derived from the
// grade) and checks it: the situation must be exactly one of the listed codes, a given grade
// exactly one of the letter grades, a mark within the scale. A grade that is not given is stored
// as the single blank.
void prepareGrade(Values& row, const GradeCodes& codes);

// "" when the student may receive grades, else the refusal (concluded, or not enrolled).
QString editRefusal(const QString& tipocor, const QString& ocor);

// What a save changed: the description (without the "-> " prefix; empty when nothing changed)
// and the campus-queue columns with their types and new values.
struct GradeChange {
  QString description;
  QStringList columns;
  QString types;
  QStringList values;
  bool empty() const { return columns.isEmpty(); }
};
GradeChange gradeChange(const Values& before, const Values& after);

// Everything a saved grade row writes beside the row, in the save's bracket: the "EXC"/"ERP"
// occurrence of a specialisation student failing while the last occurrence is "ERP" of another
// type, the campus-queue row of the changed columns (replicated courses) and the change-log row
// "A" of "Hist" (nothing when nothing changed).
void writeGradeEntries(data::WriteBracket& w, const data::Session& session, const Values& before,
                       const Values& after);

// The enrolment row with the names the grade screen shows (ACD_NOME, ACD_TIPOCOR, ACD_OCOR,
// DISC_NOME, CUR_NOME, NIVC_NOME); empty when there is none.
Values loadGradeRow(db::Database& db, const QString& rga, const QString& disc, int ano, int sem);

// Saves one typed row headless as the screen does: the edit guard, the checks, the row written
// only where its grade columns still hold what `loaded` holds (else db::Error Changed and
// nothing is written), and the entries above, in one bracket. A mark outside its grade's band is
// refused with the band question unless `bandConfirmed`. Returns the row as written.
Values saveGradeRow(db::Database& db, const data::Session& session, const Values& loaded, Values typed,
                    bool bandConfirmed = false);

// The columns a grade save writes.
inline const QStringList kGradeColumns = {"HST_CONCEITO", "HST_FALTAS", "HST_NOTA", "HST_TIPOSIT"};

}  // namespace students::grades
