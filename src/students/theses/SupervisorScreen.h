#pragma once
// "Mudança de Orientador": the works of one course and intake class (code, supervisor,
// description) with the navigator and "C&onsultar"; the new supervisor's CPF is typed or picked
// and "&Alterar" hands the work and its board over to the new supervisor. The works are only
// read here: the shape's edit buttons are not offered.
#include "students/theses/ThesisRules.h"
#include "ui/MaintenanceScreen.h"

class QLabel;
class QLineEdit;
namespace ui {
class LookupField;
}

namespace students::theses {

class SupervisorScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit SupervisorScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
  // "&Alterar": true when the supervisor was changed.
  bool alterar();
  QLineEdit* newSupervisor() const;
  QLabel* newSupervisorName() const { return name_; }

protected:
  std::vector<QStringList> navigatorKeys() const override;
  void onStateChanged(State s) override;

private:
  void showName();
  ui::LookupField* cpf_ = nullptr;
  QLabel* name_ = nullptr;
};

}  // namespace students::theses
