#pragma once
// Bulk corrections of data entered against the wrong key, each carrying its dependent rows along
// and keeping the change log and the campus queue informed:
//  - RGA correction: students of an intake class still at their admission get a new RGA in the
//    right class, with their occurrences, thesis authorship, fees, scholarships and authorship of
//    scientific production;
//  - discipline substitution: a discipline offered and enrolled in a term is replaced by another
//    one of the course's curriculum in the offer list, the professors' assignments (their
//    timetables follow) and the enrolments;
//  - term change: one or every discipline of an offer list moves, with its professors, their
//    timetables and the enrolments, from one term to another.
// Each run is one bracket: every row of the run is written, or none is. The checks come first and
// return the refusal (message and the field it is about); nothing is written when one fails.
#include "data/Progress.h"
#include "data/Session.h"
#include "students/StudentRules.h"

#include <optional>

namespace db {
class Database;
}

namespace students::corrections {

struct RgaCorrection {
  QString curso;
  int ano = 0, sem = 0;          // the class the students are in now
  int novoAno = 0, novoSem = 0;  // the class they belong to
  QStringList rgas;              // the chosen students, in the list's order
};
// The class fields as typed (empty when not typed), for the checks.
struct RgaTyped {
  QString curso, ano, sem, novoAno, novoSem;
};
std::optional<Refusal> checkRgaCorrection(db::Database& db, const data::Session& s, const RgaTyped& typed);
// Each chosen RGA must name a student of the typed course and class, still at the admission, that
// the session may see: a grid read before the fields were changed (or a list made elsewhere) moves
// nobody else. The refusal names the first RGA that does not match.
std::optional<Refusal> checkRgaStudents(db::Database& db, const data::Session& s, const RgaCorrection& c);
inline const QString kRgaNotInClass =
    QStringLiteral("O aluno de RGA %1 não pertence ao curso e à turma de ingresso informados!");
// Gives each student the next RGA of the target class (in the given order) and moves the
// student's rows to it (occurrences, works, fees, scholarships and production authorship).
// Refuses the whole run, writing nothing, when checkRgaStudents does. Returns the pairs (old RGA,
// new RGA).
std::vector<std::pair<QString, QString>> correctRgas(db::Database& db, const data::Session& s, const RgaCorrection& c,
                                                     const data::Progress& progress = {});

struct DisciplineSwap {
  QString curso;
  QString turAno, turSem;  // intake class
  QString ano, sem;        // term of the offer
  QString antiga, nova;    // the discipline to replace and the new one
};
std::optional<Refusal> checkDisciplineSwap(db::Database& db, const data::Session& s, const DisciplineSwap& d);
// Returns the number of offer rows replaced (0: the discipline had no offer row in the term).
int swapDiscipline(db::Database& db, const data::Session& s, const DisciplineSwap& d,
                   const data::Progress& progress = {});

struct TermChange {
  QString curso;
  QString turAno, turSem;      // intake class of the offer list
  QString ano, sem;            // the term the offers are in now
  QString novoAno, novoSem;    // the term they move to
  QString disciplina;          // one discipline; empty: every discipline of the list
};
std::optional<Refusal> checkTermChange(db::Database& db, const data::Session& s, const TermChange& t);
// Returns the number of offer rows moved.
int changeTerm(db::Database& db, const data::Session& s, const TermChange& t, const data::Progress& progress = {});

// The messages of the screens.
inline const QString kSuccess = QStringLiteral("Operação realizada com sucesso!");
inline const QString kSwapSuccess = QStringLiteral("Operação Realizada com Sucesso!");
inline const QString kTermSuccess = QStringLiteral("Operação Realizada com Sucesso! Total:");
inline const QString kRgaFailure = QStringLiteral("Falha na Operação!");
inline const QString kSwapFailure = QStringLiteral("Operação Interrompida - Ocorreu Falha!");
// Said with a failure of a whole run, so the clerk knows where things stand.
inline const QString kNothingWritten = QStringLiteral("Nenhum registro foi alterado.");

}  // namespace students::corrections
