#pragma once
// "Cadastro de Docentes" and the accreditation of professors to one course.
#include "ui/Maintenance.h"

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

protected:
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeDelete(const ui::Record& values) override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;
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

}  // namespace academic::professors
