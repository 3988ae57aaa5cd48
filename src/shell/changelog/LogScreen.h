#pragma once
// The change-log search TFrmConLog ("Consulta Login") and its printed list.
#include "shell/changelog/LogSearch.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QLineEdit;
class QComboBox;
class QTableView;
class QLabel;

namespace ui {
class DateField;
class QueryModel;
}

namespace shell::changelog {

class LogScreen : public QDialog {
  Q_OBJECT
public:
  explicit LogScreen(const ui::OpenContext& ctx);

  void consultar();
  // "&Visualisar": the selected rows in the print preview.
  void visualisar();
  LogFilter filter() const;
  // The selected rows (the current one when none is selected).
  std::vector<db::Row> selectedRows() const;
  QTableView* grid() const { return grid_; }
  ui::QueryModel* model() const { return model_; }

  QLineEdit *nome, *login, *tabela, *chave;
  QComboBox* tipo;
  ui::DateField *de, *ate;

private:
  ui::OpenContext ctx_;
  QTableView* grid_;
  ui::QueryModel* model_;
  QLabel* status_;
};

}  // namespace shell::changelog
