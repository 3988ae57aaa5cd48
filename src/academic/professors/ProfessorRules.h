#pragma once
// Professors, accreditations and coordinators: the rules, free of widgets.
#include "academic/courses/CourseRules.h"
#include "db/Database.h"

#include <QDate>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Query;
}

namespace academic::professors {

// Whether the degree code and the assignment (lotação) code exist.
bool degreeExists(db::Database& db, const QString& code);
bool assignmentExists(db::Database& db, const QString& code);
// The professors browse narrowed to one department: `select` (ending in its conditions) with
// the department's condition, ordered by `orderBy`; its rows are fetched as the grid scrolls.
std::unique_ptr<db::Query> departmentProfessors(db::Database& db, const QString& select, const QString& orderBy,
                                                const QString& depto);

// The row of eleven zeros stands for a supplier: it is neither changed nor removed.
bool isSupplier(const QString& cpf);
std::optional<QString> editRefusal(const QString& cpf);
std::optional<QString> removeRefusal(const QString& cpf);
// A CPF typed for a professor who is not foreign must pass the check-digit test.
bool cpfAccepted(const QString& cpf, bool foreign);
// The first missing required field's message, in the order the save checks them.
std::optional<QString> missingProfessorField(const ui::Record& r);
// The name shown beside an assignment code: the unit's description, "Não Informado" for the
// code of zeros a new professor starts with, empty for an unknown code.
QString assignmentName(db::Database& db, const QString& code);
courses::ChangeSet professorChanges(const ui::Record& before, const ui::Record& after);

// The next accreditation period number of a professor in a course (1 for the first).
int nextAccreditationSeq(db::Database& db, const QString& curso, const QString& cpf);
std::optional<QString> missingAccreditationField(const ui::Record& r);

// A coordinator of an intake class holds the post from his date until the next one's.
struct CoordinatorPeriod {
  int cod;
  QDate start;
};
// A new coordinator's date must come after every earlier coordinator's start; the reason otherwise.
std::optional<QString> coordinatorOverlap(const std::vector<CoordinatorPeriod>& existing, const QDate& start);
// Records a new coordinator of the intake class with the next number, refusing an overlapping date.
int addCoordinator(db::Database& db, const data::Session& s, const QString& curso, int ano, int sem,
                   const QString& cpf, const QDate& start, const QString& resolucao);

}  // namespace academic::professors
