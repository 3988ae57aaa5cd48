#pragma once
// "Inscrição de Candidatos" (TFrmCadInsc): the applications of one intake class, kept in the web
// database's CANDIDATO and registered by the office. Applications made on the web site are shown
// but neither changed nor removed here. The saved row is committed in the web database before its
// change-log row is written in the main one.
#include "students/applications/ApplicationRules.h"
#include "ui/MaintenanceScreen.h"

namespace students::applications {

// An application's rules; the screen is the shape's view over the declaration and these rules.
class ApplicationRules : public ui::MaintenanceRules {
public:
  explicit ApplicationRules(IntakeClass intake) : intake_(std::move(intake)) {}
  // The screen opens on the class's last application.
  void opened() override;
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeEdit(const ui::Record& values) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  void fieldLeft(const QString& column) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void insertRecord(db::Database& db, ui::Record& values) override;

private:
  IntakeClass intake_;
};

class ApplicationScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit ApplicationScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& main);
};

}  // namespace students::applications
