#pragma once
// "Mensalidades" (TFrmMensalidade): pays a reference month for the marked students of one intake
// class with the interest of the payment date, consults who paid a month, and lists and undoes
// payments. A screen of its own (a payment run is no edit cycle of one record), thin over
// TuitionRules.
#include "finance/tuition/TuitionRules.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
namespace ui {
class DateField;
}

namespace finance {

class TuitionScreen : public QDialog {
  Q_OBJECT
public:
  explicit TuitionScreen(const ui::OpenContext& ctx);

  // What the clerk sees and presses (tests drive these as a clerk does).
  QLineEdit* dueDay() const { return dueDay_; }
  ui::DateField* payDate() const { return payDate_; }
  QComboBox* reference() const { return reference_; }
  QLineEdit* valor() const { return valor_; }
  QLineEdit* multa() const { return multa_; }
  QLineEdit* total() const { return total_; }
  QTableWidget* students() const { return students_; }
  QTableWidget* paidGrid() const { return paid_; }
  QTableWidget* payments() const { return payments_; }
  QPushButton* button(const QString& caption) const;
  QLineEdit* filter(const QString& name) const;
  QRadioButton* paidChoice(bool paid) const;
  QTabWidget* tabs() const { return tabs_; }

  void toggleStudent(int row);
  void togglePayment(int row);

private:
  QWidget* buildPayTab();
  QWidget* buildConsultTab();
  QWidget* buildPaymentsTab();
  void loadStudents(const StudentFilter& filter = {});
  void showPaidOf(int row);
  void recompute();
  void generate();
  void consult();
  void filterPayments();
  void undoPayments();

  ui::OpenContext ctx_;
  ClassKey key_;
  FeeSettings fees_;
  QTabWidget* tabs_ = nullptr;
  QLineEdit* dueDay_ = nullptr;
  ui::DateField* payDate_ = nullptr;
  QComboBox* reference_ = nullptr;
  QLineEdit *valor_ = nullptr, *multa_ = nullptr, *total_ = nullptr;
  QTableWidget *students_ = nullptr, *paid_ = nullptr, *payments_ = nullptr;
  QMap<QString, QLineEdit*> filters_;
  QMap<QString, QPushButton*> buttons_;
  QRadioButton *paidYes_ = nullptr, *paidNo_ = nullptr;
};

}  // namespace finance
