#pragma once
// "Dispensa/Aproveitamento de crédito": the waivers and credit transfers of one student in the
// chooser's term. The student is typed (or picked) above the grid; new rows take a discipline
// of the course's offer list of the term.
#include "students/waivers/WaiverRules.h"
#include "ui/MaintenanceScreen.h"

class QLabel;

namespace students::waivers {

class WaiverScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit WaiverScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& db);
  // Shows the student with this RGA and the student's waivers of the term (what leaving the RGA
  // field does). Refusals are shown; false when the student was not taken.
  bool chooseStudent(const QString& rga);
  ui::LookupField* studentField() const { return rgaField_; }

protected:
  void onNew(ui::Record& values) override;
  void beforeEdit(const ui::Record& values) override;
  void fieldLeft(const QString& column) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  void onStateChanged(State s) override;
  ui::Record readRecord(const QStringList& keyValues) const override;
  void insertRecord(db::Database& db, ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;

private:
  WaiverTerm term_;
  QString rga_;
  ui::LookupField* rgaField_ = nullptr;
  QLabel* studentName_ = nullptr;
  QLabel* courseName_ = nullptr;
};

}  // namespace students::waivers
