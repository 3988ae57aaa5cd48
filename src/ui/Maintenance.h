#pragma once
// The maintenance shape's declaration (TFrmCadX): one record in a field panel and the edit cycle
// "&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair", with buttons
// enabled exactly by state, codes upper case, Enter moving to the next field, required-field
// checks in field order, and every save and removal in one write bracket with its change-log row
// and campus-queue row.
//
// Every maintenance screen is a declaration (MaintenanceSpec) plus, where it has rules of its own,
// a MaintenanceRules (ui/RecordController.h). This header holds no widget: the record controller
// (ui/RecordController.h) runs the edit cycle without a screen, and the view that renders it is
// ui/MaintenanceScreen.h. The shape carries:
//  - a record larger than its fields: hidden fields preset on insert, and the list of columns a
//    change writes (the rest stays as loaded);
//  - a change is written only where the row still holds what was loaded: otherwise nothing is
//    written, the data set's "being changed by another user" text is shown and the row reloaded;
//  - field events (fieldLeft, lookupChosen) that run the same rules typed or picked with "...",
//    and a read-only name beside every lookup that follows the typed code at once;
//  - field kinds (money, radio group, memo, masks), several fields on a row, group boxes, tab
//    pages and pages of the screen's own;
//  - the detail variant: the parent key from the chooser and a grid of the parent's rows;
//  - Escape or the close button while inserting or editing ask before the changes are dropped.
#include "core/Refusal.h"
#include "core/Values.h"
#include "core/WriteEntries.h"
#include "data/ErrorTexts.h"
#include "data/WriteBracket.h"
#include "ui/Mask.h"
#include "ui/QueryModel.h"
#include "ui/ScreenRegistry.h"

#include <QMap>
#include <QSet>
#include <functional>
#include <stdexcept>
#include <optional>

class QLabel;
class QPushButton;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class QTableView;

namespace ui {

using Record = core::Values;  // upper-case column -> value

struct MaintenanceField {
  // Password: shown as '*', letters and digits only; a shown stored-password mark can be erased
  // but not typed.
  // Time: "hh:mm" (00:00 to 23:59), written with two digits per part.
  enum class Kind { Text, Integer, Date, Memo, Choice, Money, Radio, Password, Time };
  QString column;
  QString label;
  int maxLength = 0;
  Kind kind = Kind::Text;
  bool upper = false;
  QString requiredMessage;   // empty: optional
  QStringList options;       // Choice: "CODE - text" stores CODE
  QString lookupScreen;      // "..." opens this browse as a picker
  QString lookupColumn;      // the chosen row's column
  bool readOnly = false;     // filled by the screen (generated codes)
  Mask mask = Mask::None;
  QString inputMask;         // a mask of its own, e.g. "999999/9999-99"; the value is its digits
  QString lookupName;        // the name shown beside the code: "select x_nome from x where x_cod = :v"
  bool hidden = false;       // in the record, never shown (preset on insert, carried on change)
  bool sameRow = false;      // on the row of the field before it
  QString group;             // inside the group box with this title
  QString page;              // on the tab page with this title (empty: above the pages)
  bool lockedOnEdit = false; // cannot be changed while editing, like a key
  db::Value initial;         // value of a new record
  // The "..." picker and the name beside the code read the main database, also on a screen over
  // the web one (reference tables live only in the main database).
  bool lookupOnMain = false;
  // Time: the field must be later than this other time field (an end after its start).
  QString laterThan;
};

using core::LogEntry;
using core::Refusal;
using core::WriteEntries;

// The detail variant: the screen keeps the rows of one parent (given by the chooser), shown in a
// grid; choosing a grid row makes it the current record.
struct DetailGrid {
  QStringList parentColumns;  // key columns that hold the parent key
  QStringList parentArgs;     // the chooser's arguments giving their values, in the same order
  QString select;             // the parent's rows, bound :p0, :p1, ... (with names joined in)
  QString orderBy;            // without "order by"
  std::vector<GridColumn> columns;
};

// The campus-queue entry written with each save and removal.
struct QueueRule {
  QString table;                 // as the receiving side spells it
  QStringList keyColumns;        // spelled as sent
  QString keyTypes;              // "S"/"I" per key column
  int allCent = 2;
  // Centre of the entry; an empty optional means this change is not queued.
  std::function<std::optional<QString>(const Record&, const data::Session&)> centre;
};

struct MaintenanceSpec {
  QString screenClass;
  QString caption;
  QString table;
  QString dataSet;                 // name in the error-text table (defaults to the table)
  QString logTable;                // change-log table name; empty = not logged
  QStringList keyColumns;          // upper case
  std::vector<MaintenanceField> fields;
  QString browseScreen;            // opened by "C&onsultar" as a picker
  QString deleteQuestion = QStringLiteral("Deseja realmente Excluir o registro ?");
  std::optional<QueueRule> queue;
  bool navigator = false;          // first / prior / next / last over the table in key order
  struct {
    QString inserting, saving, editing, cancelling, deleting;
    QString savingInsert;  // saving a new record (empty: the same text as saving a change)
  } status;
  QStringList writtenColumns;  // what a change writes (empty: every field but the keys)
  QString captionArg;          // the caption gets " - " and this chooser argument
  QStringList keyArgs;         // the chooser's arguments giving the record to open with, in key order
  std::optional<DetailGrid> detail;
  // "C&onsultar": the chosen row's column -> the record's column, to find the record
  // (empty: the key columns by their own names).
  std::vector<std::pair<QString, QString>> browseMatch;
  QString removeButton = QStringLiteral("E&xcluir");  // the removal's caption
  // A screen over the web database: the web row is committed first and the change-log and queue
  // rows are written after it in the main database. When those fail the row stays saved (or
  // removed) and the clerk is told with these texts; there is never a log row for a row that does
  // not exist. Empty: the web row and the log are committed together, the web one first.
  QString savedWithoutLog;
  QString removedWithoutLog;
  // Detail grids: columns (record fields of the same name) that may also be typed in the grid.
  // A value typed in a cell edits that row as "&Editar" does and posts it when the cell is left;
  // a refusal keeps the row in edit state in the form.
  QStringList gridEdits;
  // A line above the fields, below the buttons (e.g. the course and class the screen works on):
  // its text follows the open context and is read once when the screen opens. Empty: no line.
  // headingName is the line's object name.
  std::function<QString(const OpenContext&)> heading;
  QString headingName;
  // The navigator's rows: a condition over the table (empty: every row), its :names bound from the
  // chooser's arguments of the same names. First, prior, next and last are each one query in key
  // order, never a read of every key.
  QString navigatorWhere;
  QStringList navigatorArgs;
  // The window's caption made from the open context (e.g. the course and class it works on).
  // Empty: the caption, with the captionArg's value when declared.
  std::function<QString(const OpenContext&)> captionFor;
  // Buttons of the shape this screen does not show (e.g. "C&onsultar" where nothing is consulted).
  QStringList hiddenButtons;
};

// Registers a declaration-only maintenance screen under its class name.
void registerMaintenance(const MaintenanceSpec& decl);
// The declaration registered under that class name (null when none), e.g. to build it in a test.
const MaintenanceSpec* findMaintenanceSpec(const QString& screenClass);

}  // namespace ui
