#pragma once
// "Cadastro de Docentes" and the accreditation of professors to one course.
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

class QLabel;

namespace academic::professors {

class ProfessorRules : public ui::MaintenanceRules {
public:
  // The supplier row is not changed; the assignment code is read-only while editing.
  void beforeEdit(const ui::Record& values) override;
  // Leaving the CPF while inserting: a CPF that fails the test is cleared.
  void fieldLeft(const QString& column) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  // A new professor's original assignment unit is the one given on insert.
  void prepare(ui::Record& values, bool inserting) override;
};

class ProfessorScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit ProfessorScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
  // The assignment unit's name beside its code.
  QLabel* assignmentLabel() const { return nameLabel("DOC_LOTFUNC"); }
};

class AccreditationRules : public ui::MaintenanceRules {
public:
  // The professor's next period number, however the CPF was filled (typed or picked).
  void fieldLeft(const QString& column) override;
  void validate(const ui::Record& values, bool inserting) override;
};

// The professors accredited to the course given by the chooser, in a grid; the current row's
// period in the fields below it.
class AccreditationScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit AccreditationScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
};

// "Consulta de Docentes": opens on the professors of the user's department; "&Consultar" then
// searches every professor by the filters.
class ProfessorBrowse : public ui::BrowseScreen {
  Q_OBJECT
public:
  ProfessorBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx);
};

}  // namespace academic::professors
