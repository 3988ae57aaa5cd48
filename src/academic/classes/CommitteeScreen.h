#pragma once
// "Membros da Comissão": the selection committee of one intake class (args "curso", "ano",
// "semestre" from the chooser).
#include "academic/classes/ClassStore.h"
#include "academic/structure/EditCycle.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

namespace academic::classes {

class CommitteeScreen : public QDialog {
  Q_OBJECT
public:
  using State = EditCycleBar::State;
  explicit CommitteeScreen(const ui::OpenContext& ctx);
  void novo();
  void editar();
  bool gravar();
  void cancelar();
  bool excluir();
  void reload();
  RecordPanel& panel() { return panel_; }
  QPushButton* button(const QString& caption) const { return bar_->button(caption); }
  bool hasRecord() const { return !current_.isEmpty(); }

private:
  void setState(State s);
  ui::OpenContext ctx_;
  ClassKey key_;
  RecordPanel panel_;
  EditCycleBar* bar_;
  QWidget* fields_;
  State state_ = State::Browse;
  Values current_;
};

}  // namespace academic::classes
