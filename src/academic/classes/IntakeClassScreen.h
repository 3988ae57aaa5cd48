#pragma once
// "Cadastro de Turmas do Curso": an intake class with the edit cycle, on the tabs "Curso",
// "Avaliação/Resultado" and "Área Concentração" (the areas the class offers).
#include "academic/classes/ClassStore.h"
#include "academic/structure/EditCycle.h"
#include "ui/QueryModel.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QLabel;
class QTabWidget;
class QTableView;

namespace academic::classes {

class IntakeClassScreen : public QDialog {
  Q_OBJECT
public:
  using State = EditCycleBar::State;
  explicit IntakeClassScreen(const ui::OpenContext& ctx);

  void novo();
  void editar();
  bool gravar();
  void cancelar();
  bool excluir();
  void consultar();
  bool load(const ClassKey& k);

  // The areas tab: both grids with their marks, and the four buttons.
  void addAllAreas();
  void addMarkedAreas();
  void removeMarkedArea();
  void removeAllAreas();
  void toggleMark(QTableView* grid, int row);
  QTableView* availableGrid() const { return available_; }
  QTableView* classGrid() const { return offered_; }

  State state() const { return state_; }
  const Values& current() const { return current_; }
  RecordPanel& panel() { return panel_; }
  QPushButton* button(const QString& caption) const { return bar_->button(caption); }
  QTabWidget* tabs() const { return tabs_; }

private:
  void setState(State s);
  void showStatus(const QString& text);
  void showCourse(const QString& curso);
  void showCoordinator();
  void reloadAreas();
  ClassKey key() const;
  void runAreas(const std::function<void()>& write);

  ui::OpenContext ctx_;
  RecordPanel panel_;
  EditCycleBar* bar_;
  QTabWidget* tabs_;
  QWidget* areaTab_;
  QWidget* fields_;
  QLabel* courseName_;
  QLabel* coordName_;
  QLabel* status_;
  QTableView* available_;
  QTableView* offered_;
  QStringList availableAreas_, offeredAreas_;
  QSet<QString> availableMarks_, offeredMarks_;
  State state_ = State::Browse;
  Values current_;
  Values pending_;
};

}  // namespace academic::classes
