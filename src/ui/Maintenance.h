#pragma once
// The maintenance screen shape (TFrmCadX): one record in a field panel and the edit cycle
// "&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair", with buttons
// enabled exactly by state, codes upper case, Enter moving to the next field, required-field
// checks in field order, and every save and removal in one write bracket with its change-log row
// and campus-queue row.
//
// Every maintenance screen is a declaration (MaintenanceSpec) plus, where it has rules of its own,
// a subclass overriding the hooks below. The shape carries:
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
#include "ui/Fields.h"
#include "ui/QueryModel.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>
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
};

class MaintenanceScreen : public QDialog {
  Q_OBJECT
public:
  enum class State { Browse, Insert, Edit };
  MaintenanceScreen(const MaintenanceSpec& decl, const OpenContext& ctx);

  ~MaintenanceScreen() override;
  State state() const { return state_; }
  bool hasRecord() const { return !current_.isEmpty(); }
  const Record& current() const { return current_; }

  // The edit cycle, as the buttons do it. Refusals are shown; nothing is lost.
  void novo();
  void editar();
  bool gravar();   // true when saved
  void cancelar();
  bool excluir();  // true when removed
  void consultar();
  // Loads the record with these key values (browse state). False when there is none.
  bool load(const QStringList& keyValues);

  QWidget* fieldWidget(const QString& column) const { return widgets_.value(column.toUpper()); }
  void setFieldText(const QString& column, const QString& text);
  QString fieldText(const QString& column) const;
  QPushButton* button(const QString& caption) const;
  // The name label beside a lookup field.
  QLabel* nameLabel(const QString& column) const { return names_.value(column.toUpper()); }
  // The "..." button of a lookup or date field.
  QPushButton* dotsButton(const QString& column) const;
  QTableView* grid() const { return grid_; }
  QTabWidget* pages() const { return tabs_; }

  // Escape, the close button and "&Sair": while inserting or editing, ask before dropping the changes.
  void reject() override;

protected:
  void showEvent(QShowEvent* e) override;

public:

protected:
  // Hooks for a screen's own rules. Refusals throw Refusal (the message and the field that gets
  // the cursor) or std::runtime_error with the message.
  virtual void onNew(Record& values) {}                 // e.g. generate a code
  virtual void validate(const Record& values, bool inserting) {}
  // Removal refused after the question was answered.
  virtual void beforeDelete(const Record& values) {}
  // Change text of the log row; default: the non-key values ("I"/"E") or "old para: new" ("A").
  virtual QString changeText(const Record& before, const Record& after, QChar op) const;
  // Key text of the log row; default: the key values joined by " - ".
  virtual QString keyText(const Record& values) const;
  // Extra writes in the same bracket (after the row is written).
  virtual void afterWrite(data::WriteBracket& w, QChar op, const Record& before, const Record& after) {}
  // Writes in the removal's bracket before the row is deleted (rows that hang from it).
  virtual void beforeRowRemoved(data::WriteBracket& w, const Record& values) {}
  // The removal itself, in its bracket. Default: deletes the row by its key. A screen whose removal
  // keeps the row (an account is deactivated, never deleted) returns true, and the row is shown again.
  virtual bool removeRow(db::Database& db, const Record& values);
  // Normalises the values before they are checked and written.
  virtual void prepare(Record& values, bool inserting) {}
  // "&Editar": may refuse (throw) or lock fields (setFieldLocked).
  virtual void beforeEdit(const Record& values) {}
  // "&Editar" pressed while no record is shown (a screen that keeps the button enabled then):
  // may refuse with a message. Default: nothing happens.
  virtual void editWithoutRecord() {}
  // Removal refused before the question is asked.
  virtual void beforeDeleteQuestion(const Record& values) {}
  // After every change of state: enabling beyond the keys.
  virtual void onStateChanged(State s) {}
  // A field was left (typed) or filled by its "..." pick: one path for both.
  virtual void fieldLeft(const QString& column) {}
  // The row picked with a field's "...", before fieldLeft runs for that field.
  virtual void lookupChosen(const QString& column, const db::Row& row) {}
  // The arguments handed to a field's picker (e.g. a preset and locked course).
  virtual QVariantMap pickerArgs(const QString& column) const { return {}; }
  // The change-log and queue rows of a save ('I', 'A') or removal ('E'). Default: one log row of
  // the declared log table and one queue row of the declared queue rule.
  virtual WriteEntries writeEntries(QChar op, const Record& before, const Record& after) const;
  // Reads the record with these key values (empty when there is none). Default: the table's row.
  virtual Record readRecord(const QStringList& keyValues) const;
  // The keys the navigator walks, in order. Default: every row of the table in key order.
  virtual std::vector<QStringList> navigatorKeys() const;
  // Writes a new record inside the save's bracket. Default: one insert of its columns. A screen
  // whose key or sequence is taken inside the save transaction (the highest code + 1, a number
  // counted over the stored rows, a generator's next value) overrides it, puts what it took into
  // `values` and writes the row (the default does, when called).
  virtual void insertRecord(db::Database& db, Record& values);
  // Writes a change inside the save's bracket. Default: the written columns, only where the row
  // still holds what was loaded (otherwise the "being changed by another user" refusal). A screen
  // whose rows are written by a procedure of the server overrides it.
  virtual void updateRecord(db::Database& db, const Record& values);

  // Adds a page of the screen's own to the tab pages.
  void addPage(const QString& title, QWidget* page);
  // Locks or frees a field for the current edit (freed again on the next state change).
  void setFieldLocked(const QString& column, bool locked);
  // The value of a field as it would be saved.
  db::Value fieldValue(const QString& column) const;
  // Shows the record's values in the fields (e.g. after a rule re-reads related data).
  void setFieldValue(const QString& column, const db::Value& v);
  const MaintenanceSpec& decl() const { return spec_; }
  const OpenContext& context() const { return ctx_; }
  db::Database& database() const { return ctx_.web ? *ctx_.web : ctx_.connections.main(); }
  Record readFields() const;
  void showStatus(const QString& text);

  void focusField(const QString& column);
  // Replaces a drop-down's options (e.g. a list that follows another field); the chosen code
  // stays chosen when the new list holds it.
  void setFieldOptions(const QString& column, const QStringList& options);
  // A button of the screen's own, after the shape's buttons (e.g. a detail screen that opens over
  // the record); button(caption) finds it. The shape turns it off at every change of state; the
  // screen's onStateChanged turns it on where it applies.
  QPushButton* addButton(const QString& caption);
  // A row of the screen's own in the heading's place, above the fields (a course or student chosen
  // on the screen itself, with read-only names beside it). Replaces the declared heading line.
  void setHeadingRow(QWidget* row);
  // Gives a text field another mask (one that follows another field, e.g. a CPF or an RGA by the
  // kind chosen): the digits shown stay, the value is still the digits, the name beside follows.
  void setFieldMask(const QString& column, Mask mask);

private:
  void setState(State s);
  void writeFields(const Record& r);
  bool reportWriteError(data::DataEvent event, const std::exception_ptr& e);
  void navigate(int where);  // 0 first, 1 prior, 2 next, 3 last
  QWidget* buildField(const MaintenanceField& f, QWidget* parent);
  void buildPanel();
  bool refuseInvalidDates();
  // A money or time field typed with what is no amount or time, or an end before its start:
  // shown with the field's cursor; nothing is saved.
  bool refuseInvalidTyped();
  bool touched(const MaintenanceField& f) const;
  // Shows a masked field's stored value; one that does not fit the mask is shown as stored.
  void showMasked(const MaintenanceField& f, QLineEdit* line, const QString& stored);
  void runFieldLeft(const QString& column);
  // Runs one of the screen's rules: a refusal is shown and its field (or `focus`) gets the cursor,
  // any other error is reported. True when the rule let the step go on.
  bool passes(const std::function<void()>& rule, const QString& focus = {});
  std::vector<QStringList> allKeys() const;
  QStringList keysOf(const Record& r) const;
  void reloadGrid(const QStringList& select);
  void loadGridRow(int row);
  void openInitial();
  void writeChecked(db::Database& db, const Record& values);

  const MaintenanceSpec spec_;
  OpenContext ctx_;
  State state_ = State::Browse;
  Record current_;    // the record as read from the database
  QMap<QString, QWidget*> widgets_;
  QMap<QString, QPushButton*> buttons_;
  QMap<QString, QLabel*> names_;
  QSet<QString> locked_;     // locked for this edit by the screen's rules
  Record hiddenValues_;      // hidden fields of the record on screen
  QWidget* panel_;
  QLabel* status_;
  QWidget* heading_ = nullptr;  // the heading line or row, below the buttons
  QTabWidget* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  QueryModel* gridModel_ = nullptr;
  QStringList parentKey_;    // detail variant: the parent's key values
  bool shown_ = false;
  QMap<QString, Mask> masks_;  // masks given by setFieldMask, over the declared ones

public:
  // Detail screens whose parent is chosen on the screen itself (not by the chooser): shows that
  // parent's rows and the first of them.
  void setParentKey(const QStringList& values);

  // A value typed in a grid cell (gridEdits): the row is edited with it and posted.
  void typedInGrid(int row, const QString& column, const QString& text);

private:
  Record typedInGrid_;  // typed values a drop-down of the form could not show, saved as typed
  QHash<QString, QString> shownTexts_;  // each field's text as the record was shown
};

// Registers a declaration-only maintenance screen under its class name.
void registerMaintenance(const MaintenanceSpec& decl);
// The declaration registered under that class name (null when none), e.g. to build it in a test.
const MaintenanceSpec* findMaintenanceSpec(const QString& screenClass);

// Registers a maintenance screen with its own subclass.
template <class Screen>
void registerMaintenanceScreen(const QString& screenClass) {
  ScreenRegistry::instance().add(screenClass, [](const OpenContext& ctx) {
    Screen s(ctx);
    s.exec();
  });
}

}  // namespace ui
