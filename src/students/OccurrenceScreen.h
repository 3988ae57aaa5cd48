#pragma once
// "Cadastro de Ocorrências": the occurrences of the student the student screen has loaded, in a
// grid above the fields. Only the last occurrence may change, never the admission; the student's
// mirror of the latest occurrence follows every save and removal.
#include "ui/MaintenanceScreen.h"

namespace students {

class OccurrenceScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit OccurrenceScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();

protected:
  void onNew(ui::Record& values) override;
  void fieldLeft(const QString& column) override;
  void lookupChosen(const QString& column, const db::Row& row) override;
  QVariantMap pickerArgs(const QString& column) const override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeEdit(const ui::Record& values) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;
  void beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) override;

private:
  QString rga_, nome_;
  QString enteredType_;
};

}  // namespace students
