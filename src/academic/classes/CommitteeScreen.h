#pragma once
// "Membros da Comissão": the selection committee of one intake class (args "curso", "ano",
// "semestre" from the chooser), one row per class, on the maintenance shape.
#include "academic/classes/ClassStore.h"
#include "ui/MaintenanceScreen.h"

namespace academic::classes {

// The committee's rules; the screen is the shape's view over the declaration and these rules.
class CommitteeRules : public ui::MaintenanceRules {
public:
  // Shows the class's committee, when it has one.
  void opened() override;
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  // One row per class: no second one.
  void onStateChanged(State s) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
};

class CommitteeScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit CommitteeScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
};

}  // namespace academic::classes
