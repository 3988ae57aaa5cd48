#pragma once
// "Prestação de Contas" (TFrmPrestacaoConta): the periods of one intake class, "&Calcular" the
// figures of the next period, "&Gravar" it (closing the accounts up to its end) and "Desfazer"
// the last one. Thin over AccountsRules.
#include "finance/accounts/AccountsRules.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class DateField;
}

namespace finance {

class AccountsScreen : public QDialog {
  Q_OBJECT
public:
  explicit AccountsScreen(const ui::OpenContext& ctx);
  QLineEdit* start() const { return start_; }
  ui::DateField* end() const { return end_; }
  QLineEdit* figure(const QString& column) const { return figures_.value(column); }
  QPushButton* button(const QString& caption) const { return buttons_.value(caption); }
  QTableWidget* periods() const { return periods_; }

private:
  void reload();
  void calculate();
  void save();
  void undo();
  void showFigures(const Figures* f);

  ui::OpenContext ctx_;
  ClassKey key_;
  PeriodState state_;
  std::optional<Figures> calculated_;
  QDate calculatedEnd_;
  QLineEdit* start_ = nullptr;
  ui::DateField* end_ = nullptr;
  QMap<QString, QLineEdit*> figures_;
  QMap<QString, QPushButton*> buttons_;
  QTableWidget* periods_ = nullptr;
};

}  // namespace finance
