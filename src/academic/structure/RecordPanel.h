#pragma once
// Binds one record's columns to the widgets of a particular screen (text, number, money, date,
// drop-down, radio group, memo), so that a screen built by hand reads and writes its record in
// one call, as the declared maintenance screens do.
#include "db/Value.h"

#include <QMap>
#include <QStringList>

class QWidget;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;

namespace ui {
class DateField;
}

namespace academic {

using Values = QMap<QString, db::Value>;  // upper-case column -> value

class RecordPanel {
public:
  enum class Kind { Text, Integer, Money, Date, Choice, Radio, Memo };
  explicit RecordPanel(QWidget* owner) : owner_(owner) {}

  QLineEdit* text(const QString& column, int maxLength, bool upper = false);
  QLineEdit* integer(const QString& column, int digits);
  QLineEdit* money(const QString& column);
  ui::DateField* date(const QString& column);
  // "CODE - text" entries; the first entry may be empty.
  QComboBox* choice(const QString& column, const QStringList& options);
  // One radio button per "CODE - text" entry, shown with its text only.
  QWidget* radio(const QString& column, const QStringList& options);
  QPlainTextEdit* memo(const QString& column);
  // A line edit living inside another widget (a "..." lookup).
  void bindLine(const QString& column, QLineEdit* edit, Kind kind = Kind::Text);

  // Values of every bound column; an empty field is null.
  Values read() const;
  void write(const Values& values);
  void clear() { write({}); }
  QWidget* widget(const QString& column) const { return widgets_.value(column.toUpper()); }
  QString textOf(const QString& column) const;
  void setText(const QString& column, const QString& text);
  QStringList columns() const { return order_; }

private:
  void add(const QString& column, QWidget* w, Kind kind);
  QWidget* owner_;
  QMap<QString, QWidget*> widgets_;
  QMap<QString, Kind> kinds_;
  QStringList order_;
};

// "CODE - text" -> "CODE"
QString codeOf(const QString& option);

}  // namespace academic
