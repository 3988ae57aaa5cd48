#pragma once
// Field widgets every screen uses: code fields (upper case), masked fields (RGA, CPF, date with
// the calendar), "..." lookups that open a browse as a picker, and Enter moving to the next field.
#include "db/Decimal.h"
#include "db/Row.h"
#include "ui/Mask.h"

#include <QDate>
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;

namespace ui {

struct OpenContext;

// Upper case only (codes, names typed in capitals).
void makeUpperCase(QLineEdit* edit);

// Applies the mask; value() of a masked field is its digits only (date: dd/MM/yyyy text).
void applyMask(QLineEdit* edit, Mask mask);
// The digits of a masked field's text ("2019.1.06200001.001" -> "2019106200001001").
QString unmasked(const QString& text);

// Money as a clerk types and reads it: "1.234,56". The comma marks the cents and the points
// group the thousands ("1.234" is one thousand two hundred and thirty-four, "10.005" ten thousand
// and five); at most two decimals. Every money field, grid cell and filter reads it here.
QString moneyText(const db::Decimal& d);
// The same form with the value's own number of decimals ("7,5", "1.234,567"; none: "12").
QString decimalText(const db::Decimal& d);
// Why a typed amount is refused ("" when it is one): a misplaced point or comma, more than two
// decimals, a character that is no digit. Nothing is ever rounded.
QString moneyRefusal(const QString& text);
db::Decimal parseMoney(const QString& text);  // throws db::Error (the refusal's text) on a text that is no amount

// A time typed "hh:mm" (00:00 to 23:59; "7:05" is 07:05): why it is refused ("" when it is a
// time), and its written form "07:05".
QString timeRefusal(const QString& text);
QString timeText(const QString& text);

// The notice of a date field that holds an impossible or partial date.
inline const QString kInvalidDate = QStringLiteral("Data inválida!");

// A date typed as dd/mm/yyyy or picked with the calendar ("..." button). A field holding an
// impossible or partial date ("31/02/2024", "12/03/20") refuses to be left: it shows
// "Data inválida!" and keeps the typed text (a widget whose "leavesFreely" property is set,
// such as "&Cancelar", may still take the focus).
class DateField : public QWidget {
  Q_OBJECT
public:
  explicit DateField(QWidget* parent = nullptr);
  QDate date() const;  // invalid when empty or not a real date
  void setDate(const QDate& d);
  bool isEmpty() const;
  // Something typed that is not a real date.
  bool holdsInvalidDate() const { return !isEmpty() && !date().isValid(); }
  QLineEdit* edit() const { return edit_; }
  QPushButton* button() const { return button_; }

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void checkLeft();
  QLineEdit* edit_;
  QPushButton* button_;
  bool refusing_ = false;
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
  // Runs the opening of the picker (the arguments it is given may refuse it before it opens):
  // false stops it. The screens run it as their rules, a refusal shown with the cursor in its field.
  std::function<bool(const std::function<void()>&)> guard;
  // Opens the picker now (what the "..." button does). True when a row was chosen.
  bool pick();

private:
  QString screen_, column_;
  std::function<OpenContext()> context_;
  QLineEdit* edit_;
  QPushButton* button_;
};

// Installed on a window: Enter in a line edit or combo moves to the next input field (never into
// a "..." or command button, so it never presses "&Gravar"), and an Alt-letter that no enabled
// button took is dropped instead of typed into the field.
class EnterMovesFocus : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override;
  static void install(QWidget* window);
};

// Enter in this field presses `action` (the screen's search or "&Ok") instead of moving on.
void enterRuns(QLineEdit* field, QAbstractButton* action);

}  // namespace ui
