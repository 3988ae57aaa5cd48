#pragma once
// Field widgets every screen uses: code fields (upper case), masked fields (RGA, CPF, date with
// the calendar), "..." lookups that open a browse as a picker, and Enter moving to the next field.
#include "db/Row.h"

#include <QDate>
#include <QLineEdit>
#include <QWidget>
#include <functional>

class QPushButton;

namespace ui {

struct OpenContext;

// Upper case only (codes, names typed in capitals).
void makeUpperCase(QLineEdit* edit);

enum class Mask { None, Date, Rga, Cpf, AreaCode };
// Applies the mask; value() of a masked field is its digits only (date: dd/MM/yyyy text).
void applyMask(QLineEdit* edit, Mask mask);
// The digits of a masked field's text ("2019.1.06200001.001" -> "2019106200001001").
QString unmasked(const QString& text);

// A date typed as dd/mm/yyyy or picked with the calendar ("..." button).
class DateField : public QWidget {
  Q_OBJECT
public:
  explicit DateField(QWidget* parent = nullptr);
  QDate date() const;  // invalid when empty or not a real date
  void setDate(const QDate& d);
  bool isEmpty() const;
  QLineEdit* edit() const { return edit_; }

private:
  QLineEdit* edit_;
};

// A code field with a "..." button that opens a browse screen as a picker; the chosen row's
// column fills the field and `onChosen` gets the row.
class LookupField : public QWidget {
  Q_OBJECT
public:
  LookupField(const QString& browseScreen, const QString& column,
              std::function<OpenContext()> context, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QPushButton* button() const { return button_; }
  std::function<void(const db::Row&)> onChosen;
  // Opens the picker now (what the "..." button does). True when a row was chosen.
  bool pick();

private:
  QString screen_, column_;
  std::function<OpenContext()> context_;
  QLineEdit* edit_;
  QPushButton* button_;
};

// Installed on a window: Enter in a line edit or combo moves to the next field.
class EnterMovesFocus : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override;
  static void install(QWidget* window);
};

}  // namespace ui
