#pragma once
// "Lançamento de Notas": the enrolments of one offered class (mode "LancNotaDisc") or of one
// student (mode "LancNotaAluno") in a grid above the form. Rows are only changed, never added or
// removed; a concluded or not enrolled student receives no grades; the situation follows the
// grade; a row changed by another workstation since it was read is never overwritten.
#include "students/grades/GradeRules.h"
#include "ui/MaintenanceScreen.h"

namespace students::grades {

class GradeScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit GradeScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& db, const QString& mode);

protected:
  void beforeEdit(const ui::Record& values) override;
  void prepare(ui::Record& values, bool inserting) override;
  void onStateChanged(State s) override;
  ui::Record readRecord(const QStringList& keyValues) const override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;

private:
  void saveAndMoveOn();
  GradeCodes codes_;
};

}  // namespace students::grades
