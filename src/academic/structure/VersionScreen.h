#pragma once
// "Cadastro de Estrutura do Curso": one curriculum version of a course with the edit cycle.
#include "academic/structure/EditCycle.h"
#include "academic/structure/RecordPanel.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QLabel;

namespace ui {
class LookupField;
}

namespace academic::structure {

class VersionScreen : public QDialog {
  Q_OBJECT
public:
  using State = EditCycleBar::State;
  explicit VersionScreen(const ui::OpenContext& ctx);

  void novo();
  void editar();
  bool gravar();
  void cancelar();
  bool excluir();
  void consultar();
  bool load(const QString& depto, const QString& curso, int ano, int sem);

  State state() const { return state_; }
  bool hasRecord() const { return !current_.isEmpty(); }
  const Values& current() const { return current_; }
  RecordPanel& panel() { return panel_; }
  QPushButton* button(const QString& caption) const { return bar_->button(caption); }
  QString courseName() const;
  // Leaving the course field: checks the course while a version is being inserted.
  void courseLeft();

private:
  void setState(State s);
  void showStatus(const QString& text);
  void showCourse(const Values& course);

  ui::OpenContext ctx_;
  RecordPanel panel_;
  EditCycleBar* bar_;
  ui::LookupField* course_;
  QLabel* courseName_;
  QLabel* levelName_;
  QLabel* status_;
  QWidget* fields_;
  State state_ = State::Browse;
  Values current_;  // the version as loaded
  Values pending_;  // hidden values of the version being inserted
};

}  // namespace academic::structure
