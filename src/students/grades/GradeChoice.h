#pragma once
// The discipline chooser of grade entry without widgets: what "&OK" checks before the grade
// screen opens, the sections of an offered discipline, and the arguments the grade screen gets.
#include "core/Refusal.h"
#include "data/Session.h"
#include "db/Database.h"

#include <QVariantMap>
#include <stdexcept>

namespace students::grades {

inline const QString kDiscMode = QStringLiteral("LancNotaDisc");
inline const QString kStudentMode = QStringLiteral("LancNotaAluno");

inline const QString kBrowseNeedsClass =
    QStringLiteral("Informe o curso, turma de Ingresso, ano e semestre em que da Disciplina foi ofertada! ");
inline const QString kRgaMissing = QStringLiteral("informe o Rga do Aluno!");
inline const QString kChoiceMissing = QStringLiteral("informe o curso, ano, semestre, disciplina e turma!");
inline const QString kNotOffered = QStringLiteral("Curso ou disciplina inválida!");
inline const QString kCourseOutOfScope = QStringLiteral("Curso inválido ! Informe outro!");
inline const QString kUnknownStudent = QStringLiteral("RGA inexistente!");

// What the clerk chose: in discipline mode the course, intake class, term, discipline and
// section; in student mode the RGA (digits).
struct GradeChoice {
  QString mode;
  QString curso, ano, semestre, anoOferta, semOferta, disc, turma;
  QString rga;
};

// A refused choice: the message and the key of the field that gets the cursor.
using core::Refusal;

// The checks of "&OK" in their order (filled fields, the user's scope, the discipline offered
// to the course, class and term); the grade screen's arguments when they pass.
QVariantMap checkChoice(db::Database& db, const data::Session& session, const GradeChoice& c);

// The sections of the discipline in the course's offer list for the intake class and term.
QStringList offeredSections(db::Database& db, const GradeChoice& c);

}  // namespace students::grades
