#pragma once
// "Cadastro de Situação de turma": the situation history of one intake class.
#include "academic/classes/ClassStore.h"
#include "academic/structure/EditCycle.h"
#include "ui/QueryModel.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QTableView;
class QLabel;

namespace academic::classes {

class SituationScreen : public QDialog {
  Q_OBJECT
public:
  using State = EditCycleBar::State;
  // The class comes from the chooser: args "curso", "ano", "semestre".
  explicit SituationScreen(const ui::OpenContext& ctx);

  void novo();
  void editar();
  bool gravar();
  void cancelar();
  bool excluir();
  void reload();
  // Makes situation `cod` the current row.
  void select(int cod);
  RecordPanel& panel() { return panel_; }
  QPushButton* button(const QString& caption) const { return bar_->button(caption); }
  ui::QueryModel* model() const { return model_; }

private:
  void setState(State s);
  int currentRow() const;

  ui::OpenContext ctx_;
  ClassKey key_;
  RecordPanel panel_;
  EditCycleBar* bar_;
  ui::QueryModel* model_;
  QTableView* grid_;
  QWidget* fields_;
  State state_ = State::Browse;
  int editing_ = 0;
};

}  // namespace academic::classes
