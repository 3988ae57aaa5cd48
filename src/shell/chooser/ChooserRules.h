#pragma once
// The course chooser's rules without widgets: the pre-fill, the checks of "&OK" in their order,
// and the values handed to the mode's screen.
#include "core/Refusal.h"
#include "data/Session.h"
#include "db/Database.h"
#include "shell/chooser/ChooserModes.h"

#include <QDate>
#include <optional>

namespace shell::chooser {

// What the chooser's fields hold (texts as typed).
struct ChooserInput {
  QString curso;
  QString nomeCurso;
  QString ano, semestre;          // intake class
  QString anoTermo, semTermo;     // term
  QString area;                   // the area item as shown: code " - " name
  QString nivelCurso;             // the course's level name, shown beside the name
};

// The chooser's fields, as a refusal names the one that gets the cursor.
namespace Field {
inline const QString None;
inline const QString Curso = QStringLiteral("curso");
inline const QString Ano = QStringLiteral("ano");
inline const QString Semestre = QStringLiteral("semestre");
inline const QString AnoTermo = QStringLiteral("anoTermo");
inline const QString SemTermo = QStringLiteral("semTermo");
inline const QString Area = QStringLiteral("area");
}  // namespace Field

using core::Refusal;

// The first course the session sees (by level, then name) with its latest intake class copied
// into the term; empty when the session sees no course.
std::optional<ChooserInput> prefill(db::Database& db, const data::Session& session);
// Fills name and latest intake class (and the term) for a typed course. False when the session
// may not see the course; the input is left untouched then.
// A course the session does not see: "Curso inválido ! Informe outro!" when no course has that code,
// the text naming it outside the user's courses when it exists.
inline const QString kInvalidCourse = QStringLiteral("Curso inválido ! Informe outro!");
QString courseRefusalText(db::Database& db, const QString& curso);
bool fillCourse(db::Database& db, const data::Session& session, const QString& curso, ChooserInput& in);
// The area items of the course: code " - " name, over every intake class of the course.
QStringList areaItems(db::Database& db, const QString& curso);

// The checks of "&OK" in their order, up to and including the mode's own checks (except the fee
// settings, which lead to a question). Trims the input. Empty when the mode's screen may open.
std::optional<Refusal> check(db::Database& db, const data::Session& session, const ChooserMode& mode,
                             ChooserInput& in);

// The due day (day of TUR_DTINIPAG) when the intake class's five fee settings are filled.
std::optional<int> feeDueDay(db::Database& db, const QString& curso, int ano, int sem);
inline const QString kFeesIncomplete = QStringLiteral(
    "As informações referentes a mensalidade dessa turma estão incompletas!\n"
    "Insira essas informações na tela de Turma de Ingresso");

// What the mode's screen receives: "curso", "nomeCurso", "ano", "semestre" (intake class),
// "anoOferta", "semOferta" (term, when the mode has one), "area" (the area item) and
// "areaCodigo", plus the mode's fixed values.
QVariantMap argsFor(const ChooserMode& mode, const ChooserInput& in);

}  // namespace shell::chooser
