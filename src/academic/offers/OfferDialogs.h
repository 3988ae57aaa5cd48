#pragma once
// The two dialogs the offer screen opens: the timetable of one professor's class
// (TFrmCadHor) and the council resolution approving the list (TFrmCadResOferta). Both are detail
// screens of the maintenance shape over the keys the offer screen hands them.
#include "ui/MaintenanceScreen.h"

namespace academic::offers {

class TimetableRules : public ui::MaintenanceRules {
public:
  // The week days are read as the screen opens.
  void opened() override;
  void validate(const ui::Record& values, bool inserting) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  // The start date is part of the key: it is bound as a date, not as its text.
  ui::Record readRecord(const QStringList& keyValues) const override;
};

class ResolutionRules : public ui::MaintenanceRules {
public:
  void validate(const ui::Record& values, bool inserting) override;
  void onStateChanged(State s) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
};

// The shape's views over the declarations and rules above.
class TimetableScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit TimetableScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
};

class ResolutionScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit ResolutionScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
};

}  // namespace academic::offers
