/*
 * Turns a BatchField declaration into its input widget and converts between that widget's text and
 * the values bound into statements. makeFieldEditor chooses a drop-down, DateField, LookupField or
 * plain line edit by kind and applies the declared validator, mask and length. It wires leaving
 * the field to the host's left callback and can add a label whose name is looked up in the
 * database from the code. editorValue and setEditorValue read and fill whichever widget was made,
 * matching drop-down items through choiceCode. typedFieldValue converts the read text for binding
 * into the statement parameters that parameterNames lists.
 */
#include "ui/FieldEditors.h"

#include "db/Query.h"
#include "ui/FieldEditorWidgets.h"
#include "ui/Maintenance.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace ui {

// With codeLength 3, "ABC - Curso" gives "ABC". With 0 it takes the text before the first " - ",
// so "12 - Noite" gives "12"; a text without the separator is returned whole, trimmed.
QString choiceCode(const QString& text, int codeLength) {
  if (codeLength > 0) return text.left(codeLength).trimmed();
  const int dash = int(text.indexOf(" - "));
  return (dash >= 0 ? text.left(dash) : text).trimmed();
}

QStringList parameterNames(const QString& sql) {
  QStringList names;
  // The first alternative consumes quoted literals whole, so a ":name" inside quotes leaves group
  // 1 empty and is skipped. For example, "a = :x and b = ':y' or c = :X" yields only "x", because
  // duplicates compare case-insensitively and the first spelling is kept.
  static const QRegularExpression re(QStringLiteral("'[^']*'|:([A-Za-z_][A-Za-z0-9_]*)"));
  for (auto it = re.globalMatch(sql); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty() && !names.contains(m.captured(1), Qt::CaseInsensitive)) names << m.captured(1);
  }
  return names;
}

db::Value typedFieldValue(const BatchField& f, const QString& v) {
  using Kind = BatchField::Kind;
  // Empty text binds as null whatever the field's kind.
  if (v.isEmpty()) return {};
  // Text that does not parse as an integer becomes 0 through QString::toInt.
  if (f.kind == Kind::Integer) return v.toInt();
  if (f.kind == Kind::Date) {
    const QDate d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw Refusal(kInvalidDate, f.key);
    return d;
  }
  if (f.kind == Kind::Money) {
    // The refusal names the field by its label with '&' and ':' removed, so "&Valor:" prefixes
    // "Valor: " to the reason. It carries the field's key.
    if (const QString why = moneyRefusal(v); !why.isEmpty())
      throw Refusal(f.label.isEmpty() ? why : QString(f.label).remove('&').remove(':').trimmed() + ": " + why, f.key);
    return parseMoney(v);
  }
  return v;
}

FieldEditor makeFieldEditor(const BatchField& f, const FieldEditorHost& host, const QString& preset) {
  using Kind = BatchField::Kind;
  QWidget* parent = host.parent;
  // The width of 'M' is the unit used to size line edits below.
  const int charWidth = parent->fontMetrics().horizontalAdvance('M');
  FieldEditor out;
  if (f.kind == Kind::Choice) {
    auto* c = new QComboBox(parent);
    c->addItems(f.options);
    if (!f.optionsSql.isEmpty()) {
      // Options from the statement are appended after the fixed ones, one trimmed first column per
      // row, read once when the editor is made.
      db::Query q(host.database(), f.optionsSql);
      q.exec();
      while (q.next()) c->addItem(q.row()[0].trimmed());
    }
    c->setEnabled(!f.readOnly);
    // activated is emitted only on a user's choice, not on setCurrentIndex, so the preset below
    // does not run the leave rule.
    QObject::connect(c, &QComboBox::activated, parent, [left = host.left, key = f.key] { left(key, false); });
    c->setObjectName(f.key);
    // The preset is applied after all options are loaded, so items from optionsSql can match it.
    if (!preset.isEmpty()) setEditorValue(f, c, preset);
    out.widget = out.placed = c;
    return out;
  }
  QWidget* w = nullptr;
  QLineEdit* line = nullptr;
  if (f.kind == Kind::Date) {
    auto* d = new DateField(parent);
    line = d->edit();
    w = d;
  } else if (!f.lookupScreen.isEmpty()) {
    auto* lf = new LookupField(
        f.lookupScreen, f.lookupColumn, [context = host.pickerContext, key = f.key] { return context(key); }, parent);
    // The picker's arguments may refuse it before it opens: shown as the screen's refusal.
    lf->guard = host.guard;
    // A pick reports picked=true, so the field's rule runs even when the same code was chosen
    // again.
    lf->onChosen = [left = host.left, key = f.key](const db::Row&) { left(key, true); };
    line = lf->edit();
    w = lf;
  } else {
    line = new QLineEdit(parent);
    w = line;
  }
  line->setObjectName(f.key);
  if (f.kind == Kind::Integer) line->setValidator(new QIntValidator(line));
  if (f.kind == Kind::Money) line->setAlignment(Qt::AlignRight);
  if (f.upper) makeUpperCase(line);
  // A DateField already carries its own date mask, so another mask is not applied to its line.
  if (f.mask != Mask::None && f.kind != Kind::Date) applyMask(line, f.mask);
  if (!f.inputMask.isEmpty()) line->setInputMask(f.inputMask);
  if (f.maxLength > 0 && f.kind != Kind::Date) {
    // The character limit is set only without masks, since an input mask fixes the length itself.
    // Width is the limit capped at 60, plus 2, at least 6, in 'M' widths; maxLength 10 gives 12
    // widths.
    if (f.inputMask.isEmpty() && f.mask == Mask::None) line->setMaxLength(f.maxLength);
    line->setMaximumWidth(std::max(6, std::min(f.maxLength, 60) + 2) * charWidth);
  }
  line->setReadOnly(f.readOnly);
  if (f.readOnly)
    if (auto* lf = qobject_cast<LookupField*>(w)) lf->button()->setEnabled(false);
  // editingFinished follows Enter or focus loss, not setText, so filling the field from code does
  // not call left.
  QObject::connect(line, &QLineEdit::editingFinished, parent, [left = host.left, key = f.key] { left(key, false); });
  if (!preset.isEmpty()) setEditorValue(f, w, preset);
  out.widget = out.placed = w;
  if (f.lookupName.isEmpty()) return out;

  // The name follows the code however it is filled: preset, typed or picked.
  auto* name = new QLabel(parent);
  name->setObjectName(f.key + "_nome");
  name->setMinimumWidth(20 * charWidth);
  // The lambda captures the field by value and runs the name query on each call. An empty value
  // skips the query and clears the name.
  auto showName = [database = host.database, name, w, f] {
    QString shown;
    if (const QString v = editorValue(f, w); !v.isEmpty()) {
      db::Query q(database(), f.lookupName);
      q.bind("v", v);
      if (auto r = q.first()) shown = (*r)[0].trimmed();
    }
    name->setText(shown);
  };
  // textChanged fires for typed, preset and picked text alike. The direct call after it shows the
  // name for text already set by the preset above.
  QObject::connect(line, &QLineEdit::textChanged, name, showName);
  showName();
  auto* holder = new QWidget(parent);
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(w);
  row->addWidget(name, 1);
  out.placed = holder;
  out.name = name;
  return out;
}

// The composite DateField and LookupField are tested first because they are not line edits; a
// drop-down yields null.
QLineEdit* editorLine(QWidget* w) {
  if (auto* d = qobject_cast<DateField*>(w)) return d->edit();
  if (auto* l = qobject_cast<LookupField*>(w)) return l->edit();
  return qobject_cast<QLineEdit*>(w);
}

QPushButton* editorButton(QWidget* w) {
  if (auto* d = qobject_cast<DateField*>(w)) return d->button();
  if (auto* l = qobject_cast<LookupField*>(w)) return l->button();
  return nullptr;
}

QString editorValue(const BatchField& f, QWidget* w) {
  if (!w) return {};
  if (auto* c = qobject_cast<QComboBox*>(w)) return choiceCode(c->currentText(), f.codeLength);
  // A date line shows its mask's separators even when untouched, so emptiness is judged by
  // DateField::isEmpty, which looks at its digits.
  if (auto* d = qobject_cast<DateField*>(w)) return d->isEmpty() ? QString() : d->edit()->text().trimmed();
  const QLineEdit* e = editorLine(w);
  if (!e) return {};
  // For these masks only the digits are the value.
  if (f.mask == Mask::Rga || f.mask == Mask::Cpf || f.mask == Mask::AreaCode) return unmasked(e->text());
  return e->text().trimmed();
}

void setEditorValue(const BatchField& f, QWidget* w, const QString& text) {
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    for (int i = 0; i < c->count(); ++i)
      if (choiceCode(c->itemText(i), f.codeLength) == text.trimmed() || c->itemText(i) == text) {
        c->setCurrentIndex(i);
        return;
      }
    c->setCurrentIndex(-1);
    return;
  }
  if (auto* d = qobject_cast<DateField*>(w)) {
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    // Text that is no valid dd/MM/yyyy date is shown as given.
    if (date.isValid()) d->setDate(date);
    else d->edit()->setText(text);
    return;
  }
  if (QLineEdit* e = editorLine(w)) e->setText(text);
}

}  // namespace ui
