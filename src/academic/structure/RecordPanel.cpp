/*
 * Keeps, for each upper-cased column, the widget a screen created or bound for it, its kind and
 * the order of binding. textOf and setText convert between one widget and plain text. read and
 * write move a whole record through those conversions. Choice and radio widgets keep "CODE - text"
 * options but exchange only the code, so a record holds "2" where the widget shows "2 - Mestrado".
 * The factory methods create widgets parented to owner_; bindLine adopts an existing edit.
 */
#include "academic/structure/RecordPanel.h"

#include "db/Decimal.h"
#include "ui/Fields.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace academic {

// Everything before the first " - ", trimmed: "12 - Letras" gives "12". An option without the
// separator is returned whole, trimmed.
QString codeOf(const QString& option) {
  const int dash = int(option.indexOf(" - "));
  return (dash >= 0 ? option.left(dash) : option).trimmed();
}

// Every lookup upper-cases its column, so "ecr_curso" and "ECR_CURSO" reach the same entry. The
// widget's object name is the column.
void RecordPanel::add(const QString& column, QWidget* w, Kind kind) {
  const QString c = column.toUpper();
  w->setObjectName(c);
  widgets_.insert(c, w);
  kinds_.insert(c, kind);
  order_ << c;
}

// Unlike add, this leaves the widget's object name alone, since the edit belongs to another
// widget.
void RecordPanel::bindLine(const QString& column, QLineEdit* edit, Kind kind) {
  const QString c = column.toUpper();
  widgets_.insert(c, edit);
  kinds_.insert(c, kind);
  order_ << c;
}

QLineEdit* RecordPanel::text(const QString& column, int maxLength, bool upper) {
  auto* e = new QLineEdit(owner_);
  if (maxLength > 0) e->setMaxLength(maxLength);
  if (upper) ui::makeUpperCase(e);
  add(column, e, Kind::Text);
  return e;
}

QLineEdit* RecordPanel::integer(const QString& column, int digits) {
  auto* e = new QLineEdit(owner_);
  e->setMaxLength(digits);
  // The validator accepts only non-negative whole numbers; the digit count limits the length
  // further.
  e->setValidator(new QIntValidator(0, 999999999, e));
  add(column, e, Kind::Integer);
  return e;
}

QLineEdit* RecordPanel::money(const QString& column) {
  auto* e = new QLineEdit(owner_);
  // Allows an optional minus sign, up to 13 whole digits and up to two decimals after a dot or a
  // comma, for example "-1234,5".
  e->setValidator(new QRegularExpressionValidator(QRegularExpression("-?\\d{0,13}([.,]\\d{0,2})?"), e));
  add(column, e, Kind::Money);
  return e;
}

ui::DateField* RecordPanel::date(const QString& column) {
  auto* d = new ui::DateField(owner_);
  add(column, d, Kind::Date);
  return d;
}

QComboBox* RecordPanel::choice(const QString& column, const QStringList& options) {
  auto* c = new QComboBox(owner_);
  c->addItems(options);
  add(column, c, Kind::Choice);
  return c;
}

QWidget* RecordPanel::radio(const QString& column, const QStringList& options) {
  auto* box = new QWidget(owner_);
  auto* lay = new QHBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* group = new QButtonGroup(box);
  for (const QString& o : options) {
    const int dash = int(o.indexOf(" - "));
    // The button shows the text after the three-character " - " separator, while its "code"
    // property keeps the code. "1 - CES/CNE" shows "CES/CNE" and keeps code "1".
    auto* b = new QRadioButton(dash >= 0 ? o.mid(dash + 3) : o, box);
    b->setProperty("code", codeOf(o));
    group->addButton(b);
    lay->addWidget(b);
  }
  lay->addStretch();
  add(column, box, Kind::Radio);
  return box;
}

QPlainTextEdit* RecordPanel::memo(const QString& column) {
  auto* m = new QPlainTextEdit(owner_);
  add(column, m, Kind::Memo);
  return m;
}

QString RecordPanel::textOf(const QString& column) const {
  QWidget* w = widget(column);
  // A choice returns the whole entry text, not its code; read reduces it with codeOf. A radio
  // group returns the code of the checked button, or an empty string when none is checked.
  switch (kinds_.value(column.toUpper())) {
    case Kind::Date: return static_cast<ui::DateField*>(w)->edit()->text();
    case Kind::Choice: return static_cast<QComboBox*>(w)->currentText();
    case Kind::Memo: return static_cast<QPlainTextEdit*>(w)->toPlainText();
    case Kind::Radio:
      for (auto* b : w->findChildren<QRadioButton*>())
        if (b->isChecked()) return b->property("code").toString();
      return {};
    default: return static_cast<QLineEdit*>(w)->text();
  }
}

void RecordPanel::setText(const QString& column, const QString& text) {
  QWidget* w = widget(column);
  switch (kinds_.value(column.toUpper())) {
    // Text must be in "dd/MM/yyyy" form; any other form yields an invalid date.
    case Kind::Date: static_cast<ui::DateField*>(w)->setDate(QDate::fromString(text, "dd/MM/yyyy")); break;
    case Kind::Choice: {
      auto* c = static_cast<QComboBox*>(w);
      int found = -1;
      // An item matches when its code equals the trimmed text. If no item matches, index -1 leaves
      // the box with no selection.
      for (int i = 0; i < c->count(); ++i)
        if (codeOf(c->itemText(i)) == text.trimmed()) found = i;
      c->setCurrentIndex(found);
      break;
    }
    case Kind::Memo: static_cast<QPlainTextEdit*>(w)->setPlainText(text); break;
    case Kind::Radio:
      for (auto* b : w->findChildren<QRadioButton*>()) {
        // Exclusivity is lifted around each setChecked, so every button can be set on or off from
        // its own comparison with the code.
        b->setAutoExclusive(false);
        b->setChecked(b->property("code").toString() == text.trimmed());
        b->setAutoExclusive(true);
      }
      break;
    default: static_cast<QLineEdit*>(w)->setText(text);
  }
}

// Every bound column appears in the result, in binding order. A field that is empty after trimming
// becomes a default db::Value. A memo keeps its text untrimmed, a choice keeps only its code, and
// other text is trimmed. Money is parsed and rescaled to two decimals, so "10,5" is stored at
// scale 2.
Values RecordPanel::read() const {
  Values v;
  for (const QString& c : order_) {
    const Kind k = kinds_.value(c);
    db::Value value;
    if (k == Kind::Date) {
      auto* d = static_cast<ui::DateField*>(widgets_.value(c));
      if (!d->isEmpty()) value = d->date();
    } else {
      const QString t = k == Kind::Memo ? textOf(c) : (k == Kind::Choice ? codeOf(textOf(c)) : textOf(c).trimmed());
      if (!t.trimmed().isEmpty()) {
        if (k == Kind::Integer) value = t.toInt();
        else if (k == Kind::Money) value = db::Decimal::parse(t).rescaled(2);
        else value = t;
      }
    }
    v.insert(c, value);
  }
  return v;
}

// A column missing from values is written from a default db::Value; clear relies on this to empty
// each field. Money shows two decimals, memos keep their text untrimmed, and other values are
// trimmed.
void RecordPanel::write(const Values& values) {
  for (const QString& c : order_) {
    const db::Value v = values.value(c);
    if (kinds_.value(c) == Kind::Date) static_cast<ui::DateField*>(widgets_.value(c))->setDate(v.date());
    else if (kinds_.value(c) == Kind::Money) setText(c, v.isNull() ? QString() : v.decimal().rescaled(2).toString());
    else setText(c, kinds_.value(c) == Kind::Memo ? v.text() : v.trimmed());
  }
}

}  // namespace academic
