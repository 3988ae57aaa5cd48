#pragma once
// The parameter field shared by the batch and report shapes: its declaration (`BatchField`, a
// field with a key) and how its text is read: a drop-down's code, the value typed for binding,
// and the named parameters of a statement the values are bound to. Their widgets are made, read
// and filled in `ui/FieldEditorWidgets.h`; the batch screen hosts them, and a report screen is a
// batch screen of its parameters, so both shapes make, read and bind their fields here.
#include "db/Value.h"
#include "ui/Fields.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace ui {

class BatchScreen;

struct BatchField {
  // Money: typed and shown "1.234,56"; its value is the amount (a text that is none is refused).
  enum class Kind { Text, Integer, Date, Choice, Money };
  QString key;               // the name values are read and bound by (":key" in a grid's select)
  QString label;
  int maxLength = 0;
  Kind kind = Kind::Text;
  bool upper = false;
  Mask mask = Mask::None;    // Rga, Cpf: the value is the digits
  QString inputMask;         // a mask of its own ("9999"); the value is what was typed, trimmed
  QStringList options;       // Choice: fixed options; "CODE - text" gives CODE (codeLength: its first N characters)
  QString optionsSql;        // Choice: further options read when the screen opens (first column is the text)
  int codeLength = 0;
  QString lookupScreen;      // "..." opens this browse as a picker
  QString lookupColumn;      // the chosen row's column that fills the field
  QString lookupName;        // a read-only name beside the field: "select cur_nome from curso where cur_cod = :v"
  QString argument;          // the chooser's argument (OpenContext::args) that presets the field
  bool readOnly = false;     // shown, never typed (a preset term, a name)
  bool sameRow = false;      // on the row of the field before it
  QString group;             // inside the group box with this title
  QString page;              // on the tab page with this title (empty: above the pages)
  QString initial;           // text of the field when the screen opens
  // Runs when the field is left after a change or filled by "..." (after its name is shown), e.g.
  // a course fills its latest intake class. A Refusal thrown here is shown and the field keeps
  // the cursor.
  std::function<void(BatchScreen&)> onLeave;
  // The arguments handed to the field's picker (e.g. the course typed beside it, locked).
  // Throwing Refusal here refuses the picker before it opens (the cursor goes to the refusal's field).
  std::function<QVariantMap(const BatchScreen&)> pickerArgs;
  // Enter in this field runs this action (by name, else caption), e.g. a name filter's search.
  QString enterAction;
};

// A drop-down item's code: its first codeLength characters, else the text before " - ", trimmed.
QString choiceCode(const QString& text, int codeLength);

// The named parameters of a statement (":curso"), outside quoted texts, each once, in order.
QStringList parameterNames(const QString& sql);

// The field's text typed for binding: empty -> null, Integer -> int, Date -> QDate (an impossible
// date throws Refusal("Data inválida!", key)), Money -> db::Decimal (a text that is no amount
// throws Refusal with the field's label and the reason); anything else the text.
db::Value typedFieldValue(const BatchField& field, const QString& text);

}  // namespace ui
