#pragma once
// "Membros da Comissão": the selection committee of one intake class (args "curso", "ano",
// "semestre" from the chooser), one row per class, on the maintenance shape.
#include "academic/classes/ClassStore.h"
#include "ui/Maintenance.h"

namespace academic::classes {

class CommitteeScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit CommitteeScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();

protected:
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  // One row per class: no second one.
  void onStateChanged(State s) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
};

}  // namespace academic::classes
