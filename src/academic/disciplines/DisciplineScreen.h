#pragma once
// "Cadastro" of disciplines (TFrmCadDisc) on the maintenance shape: the code is taken when the
// discipline is saved, the course is one the user may see, the workload of a saved discipline
// is changed by the system administrator only.
#include "ui/MaintenanceScreen.h"

namespace academic::disciplines {

// A discipline's rules; the screen is the shape's view over the declaration and these rules.
class DisciplineRules : public ui::MaintenanceRules {
public:
  // The loaded discipline's course, or the first course the user may see.
  void onNew(ui::Record& values) override;
  void onStateChanged(State s) override;
  // A typed or picked course must be one the user may see; a typed situation must be "A" or "I".
  void fieldLeft(const QString& column) override;
  void prepare(ui::Record& values, bool inserting) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeEdit(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  // The code is the course's highest + 1, taken inside the save's transaction.
  void insertRecord(db::Database& db, ui::Record& values) override;

private:
  // The course's department and centre into the record's hidden fields; false when the user
  // may not see the course.
  bool takeCourse(const QString& curso);
};

class DisciplineScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit DisciplineScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
};

}  // namespace academic::disciplines
