#pragma once
// The rules of a course's recognition acts, without widgets. Database failures throw db::Error.
#include "core/Values.h"
#include "db/Database.h"
#include "db/Value.h"

#include <QMap>
#include <QString>
#include <optional>

namespace academic::offers {

// The validation text of an act: every failed rule, each preceded by a carriage return, in order
// (empty when the act is valid).
QString recognitionProblems(const core::Values& values);
// Students whose record points to the act.
int studentsOfAct(db::Database& db, int recId);
inline const QString kActInUse =
    QStringLiteral("Impossível apagar este registro, existem alunos vinculados a este reconhecimento.");
// A medical residency act (course level "7") whose ordinance is empty: it is saved as ".".
bool residencyOrdinance(const QString& level, const QString& ordinance);
inline const QString kNoCourseChosen = QStringLiteral("Nenhum curso foi selecionado para o cadastro");

// The course whose acts are shown: its name and level code. Nothing when no course has that code.
struct RecognisedCourse {
  QString name, level;
};
std::optional<RecognisedCourse> recognisedCourse(db::Database& db, const QString& curso);

}  // namespace academic::offers
