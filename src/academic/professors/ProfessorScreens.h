#pragma once
// "Cadastro de Docentes" and the accreditation of professors to one course.
#include "ui/Browse.h"
#include "ui/Maintenance.h"

class QLabel;

namespace academic::professors {

class ProfessorScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit ProfessorScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
  // Edit, refused for the supplier row.
  void editarDocente();
  // What leaving the CPF does while inserting: a CPF that fails the test is cleared.
  void cpfLeft();
  // The assignment unit's name beside its code.
  QLabel* assignmentLabel() const { return assignment_; }

protected:
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeDelete(const ui::Record& values) override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;

private:
  QLabel* assignment_;
};

class AccreditationScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit AccreditationScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
  // Fills the period number once the professor is known (insert only).
  void cpfLeft();

protected:
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
};

// "Consulta de Docentes": opens on the professors of the user's department; "&Consultar" then
// searches every professor by the filters.
class ProfessorBrowse : public ui::BrowseScreen {
  Q_OBJECT
public:
  ProfessorBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx);
};

}  // namespace academic::professors
