#pragma once
// The widgets of the parameter fields (`BatchField`): made, read and filled one way for every shape
// that declares such fields. The screen hosting them says where its values come from, how a
// picker is opened and what runs when a field is left.
#include "ui/FieldEditors.h"
#include "ui/ScreenRegistry.h"

class QLabel;
class QPushButton;

namespace db {
class Database;
}

namespace ui {

struct FieldEditorHost {
  QWidget* parent = nullptr;
  std::function<db::Database&()> database;
  // The context a "..." picker opens with (its arguments from the field's `pickerArgs`).
  std::function<OpenContext(const QString& key)> pickerContext;
  // Runs a rule as the screen's buttons do; false when it refused.
  std::function<bool(const std::function<void()>&)> guard;
  // The field was left after a change or picked (`picked`: its rule runs even without a change).
  std::function<void(const QString& key, bool picked)> left;
};

struct FieldEditor {
  QWidget* widget = nullptr;  // the field itself (line, date, lookup or drop-down)
  QWidget* placed = nullptr;  // what goes into the form (the field and the name beside it)
  QLabel* name = nullptr;     // the name beside the code, when declared
};

// Makes the field's widgets; `preset` is the text it opens with (its `initial` or the chooser's
// argument).
FieldEditor makeFieldEditor(const BatchField& f, const FieldEditorHost& host, const QString& preset);

// The line the clerk types in (of a date or lookup field too); null for a drop-down.
QLineEdit* editorLine(QWidget* w);
// The "..." or calendar button beside it, if any.
QPushButton* editorButton(QWidget* w);
// A field's value: typed text trimmed, a mask's digits, a date as dd/MM/yyyy, a choice's code.
QString editorValue(const BatchField& f, QWidget* w);
// Fills the field: a drop-down picks the item of that code (or text), a date shows the date.
void setEditorValue(const BatchField& f, QWidget* w, const QString& text);

}  // namespace ui
