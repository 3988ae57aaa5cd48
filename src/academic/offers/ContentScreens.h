#pragma once
// The texts kept beside the offer lists and intake classes:
//  - "Plano de Ensino" (TFrmCadCProg): the six teaching-plan texts of each offered class of an
//    intake class in one term; it creates and removes nothing, and a save writes those six texts
//    only, so a vacancy or module change made meanwhile elsewhere is kept;
//  - "Cadastro de Informações sobre Atividades Executadas" (TFrmCadAtivExec): the partial-report
//    entries of an intake class, numbered from 1 within the class.
#include "academic/offers/ContentRules.h"
#include "ui/MaintenanceScreen.h"

namespace academic::offers {

class ProgrammeContentScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit ProgrammeContentScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();

protected:
  void onStateChanged(State s) override;
};

class PartialReportScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit PartialReportScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();

protected:
  void onNew(ui::Record& values) override;
  void onStateChanged(State s) override;
  std::vector<QStringList> navigatorKeys() const override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
};

}  // namespace academic::offers
