#pragma once
// The maintenance shape without widgets: the declaration, the edit cycle Browse/Insert/Edit, the
// record on show, the store (read, insert, a change written only where the row still holds what
// was read, removal, the navigator's first/prior/next/last each one keyed query) and the write
// bracket with its change-log and campus-queue rows. A screen's own rules are a MaintenanceRules;
// what they ask of the screen (lock a field, show a value, move the cursor, replace a drop-down's
// options or a field's mask, a status line, a question) is the controller's state and signals,
// which the view (ui/MaintenanceScreen.h) follows and a test reads without any window.
#include "ui/Maintenance.h"

#include <QObject>
#include <QSet>
#include <memory>

namespace ui {

class RecordController;

// A save or removal the database refused (or that found the row changed or removed by another
// workstation): the data set's texts tell the clerk why. Nothing of it was written.
struct WriteFailure : std::runtime_error {
  WriteFailure(data::DataEvent event, std::exception_ptr error, bool changedMeanwhile)
      : std::runtime_error("write refused"), event(event), error(std::move(error)), changedMeanwhile(changedMeanwhile) {}
  data::DataEvent event;
  std::exception_ptr error;
  bool changedMeanwhile;  // the row changed or went away since it was read: it was read again
};

// A screen's own rules over the edit cycle. Refusals throw Refusal (the message and the field that
// gets the cursor) or std::runtime_error with the message.
class MaintenanceRules {
public:
  enum class State { Browse, Insert, Edit };
  // The steps of the shape's buttons.
  enum class Step { New, Edit, Save, Cancel, Remove, Consult, Navigate };
  virtual ~MaintenanceRules() = default;

  virtual void onNew(Record& values) {}  // e.g. generate a code
  // Normalises the values before they are checked and written.
  virtual void prepare(Record& values, bool inserting) {}
  virtual void validate(const Record& values, bool inserting) {}
  // "&Editar": may refuse (throw) or lock fields (setFieldLocked).
  virtual void beforeEdit(const Record& values) {}
  // "&Editar" pressed while no record is shown: may refuse with a message. Default: nothing.
  virtual void editWithoutRecord() {}
  // Removal refused before the question is asked, and after it was answered.
  virtual void beforeDeleteQuestion(const Record& values) {}
  virtual void beforeDelete(const Record& values) {}
  // The change-log and queue rows of a save ('I', 'A') or removal ('E'). Default: one log row of
  // the declared log table and one queue row of the declared queue rule.
  virtual WriteEntries writeEntries(QChar op, const Record& before, const Record& after) const;
  // Change text of the log row; default: the non-key values ("I"/"E") or "old para: new" ("A").
  virtual QString changeText(const Record& before, const Record& after, QChar op) const;
  // Key text of the log row; default: the key values joined by " - ".
  virtual QString keyText(const Record& values) const;
  // Extra writes in the same bracket (after the row is written).
  virtual void afterWrite(data::WriteBracket& w, QChar op, const Record& before, const Record& after) {}
  // Writes in the removal's bracket before the row is deleted (rows that hang from it).
  virtual void beforeRowRemoved(data::WriteBracket& w, const Record& values) {}
  // The removal itself. Default: deletes the row by its key. A removal that keeps the row (an
  // account is deactivated, never deleted) returns true, and the row is shown again.
  virtual bool removeRow(db::Database& db, const Record& values);
  // Writes a new record inside the save's bracket. Default: one insert of its columns. A key taken
  // inside the save's transaction is put into `values`.
  virtual void insertRecord(db::Database& db, Record& values);
  // Writes a change inside the save's bracket. Default: the written columns, only where the row
  // still holds what was read (otherwise the "being changed by another user" refusal).
  virtual void updateRecord(db::Database& db, const Record& values);
  // Reads the record with these key values (empty when there is none). Default: the table's row.
  virtual Record readRecord(const QStringList& keyValues) const;
  // The keys the navigator walks, in order, when they are no condition over the table (empty
  // optional: the declared navigator, one query a step).
  virtual std::optional<std::vector<QStringList>> navigatorKeys() const { return std::nullopt; }
  // A field was left (typed) or filled by its "..." pick: one path for both.
  virtual void fieldLeft(const QString& column) {}
  // The row picked with a field's "...", before fieldLeft runs for that field.
  virtual void lookupChosen(const QString& column, const db::Row& row) {}
  // The arguments handed to a field's picker (e.g. a preset and locked course).
  virtual QVariantMap pickerArgs(const QString& column) const { return {}; }
  // After every change of state (the rules may turn steps off with allowStep).
  virtual void onStateChanged(State s) {}
  // The screen opened (e.g. show the one record the chooser names).
  virtual void opened() {}

protected:
  RecordController& controller() const { return *controller_; }
  const MaintenanceSpec& decl() const;
  const OpenContext& context() const;
  db::Database& database() const;
  State state() const;
  bool hasRecord() const;
  const Record& current() const;
  db::Value fieldValue(const QString& column) const;
  void setFieldValue(const QString& column, const db::Value& v);
  Record readFields() const;
  void setFieldLocked(const QString& column, bool locked);
  void focusField(const QString& column);
  void setFieldOptions(const QString& column, const QStringList& options);
  void setFieldMask(const QString& column, Mask mask);
  void showStatus(const QString& text);
  // Turns a step of the shape off (or back on) until the next change of state.
  void allowStep(Step step, bool allowed);
  // Detail screens: the parent's rows, in the grid's order.
  std::vector<db::Row> detailRows() const;
  // A question answered "Sim" (true) or "Não".
  bool ask(const QString& question) const;
  // A notice the clerk reads and closes.
  void inform(const QString& text) const;

private:
  friend class RecordController;
  RecordController* controller_ = nullptr;
};

using MaintenanceRulesFactory = std::function<std::unique_ptr<MaintenanceRules>()>;

class RecordController : public QObject {
  Q_OBJECT
public:
  using State = MaintenanceRules::State;
  using Step = MaintenanceRules::Step;
  enum class Where { First, Prior, Next, Last };

  // Without rules the declaration alone runs the cycle.
  RecordController(const MaintenanceSpec& decl, const OpenContext& ctx, std::unique_ptr<MaintenanceRules> rules = {});
  ~RecordController() override;

  const MaintenanceSpec& decl() const { return spec_; }
  const OpenContext& context() const { return ctx_; }
  db::Database& database() const { return ctx_.web ? *ctx_.web : ctx_.connections.main(); }
  MaintenanceRules& rules() const { return *rules_; }
  State state() const { return state_; }
  bool hasRecord() const { return !current_.isEmpty(); }
  const Record& current() const { return current_; }

  // What the buttons allow now, and whether a field may be typed now.
  bool allows(Step step) const;
  // The rules turn a step off (or on) until the next change of state.
  void allowStep(Step step, bool allowed);
  // The screen opened: the rules see the first state, then their first look.
  void open() {
    rules_->onStateChanged(state_);
    rules_->opened();
  }
  // Detail variant: the parent's rows in the grid's order, read with the parent's key.
  std::vector<db::Row> detailRows() const;
  bool fieldEnabled(const QString& column) const;
  bool isLocked(const QString& column) const { return locked_.contains(column.toUpper()); }
  Mask fieldMask(const QString& column) const;
  QString status() const { return status_; }

  // The values being edited: the view's fields when a view reads them, otherwise the controller's
  // own. Hidden fields are always the controller's.
  db::Value value(const QString& column) const;
  Record values() const;  // every declared field
  void setValue(const QString& column, const db::Value& v);
  void setValueSource(std::function<db::Value(const QString&)> source) { source_ = std::move(source); }
  // Where the cursor was last sent (a refusal's field, a rule's request).
  QString focusedField() const { return focus_; }

  // The steps. They throw a rule's refusal (Refusal, std::runtime_error) or WriteFailure; a
  // step that does not apply in this state does nothing.
  void beginInsert();                     // "&Novo"
  void beginEdit();                       // "&Editar"
  bool save();                            // "&Gravar" with values()
  bool save(Record values);               // ... with the view's values
  void cancel();                          // "&Cancelar"
  void checkRemoval();                    // refusals before the removal's question
  bool remove();                          // "E&xcluir" once the question was answered "Sim"
  bool load(const QStringList& keyValues);  // browse state; false when there is none
  void navigate(Where where);
  // A field left or picked: its rules.
  void fieldLeft(const QString& column);
  void lookupChosen(const QString& column, const db::Row& row);

  // Whether the last save or removal left its change-log rows unwritten (a web row saved alone).
  bool logFailed() const { return logFailed_; }

  // Requests of the rules.
  void setFieldLocked(const QString& column, bool locked);
  void focusField(const QString& column);
  void setFieldOptions(const QString& column, const QStringList& options);
  void setFieldMask(const QString& column, Mask mask);
  void showStatus(const QString& text);
  bool ask(const QString& question) const { return asker_ ? asker_(question) : true; }
  void inform(const QString& text) const {
    if (informer_) informer_(text);
  }
  void setAsker(std::function<bool(const QString&)> f) { asker_ = std::move(f); }
  void setInformer(std::function<void(const QString&)> f) { informer_ = std::move(f); }

  // Detail variant: the parent's key, and the row after (or before) a removed one in the grid.
  const QStringList& parentKey() const { return parentKey_; }
  void setParentKey(const QStringList& values);
  void setNeighbourFinder(std::function<std::optional<QStringList>(const QStringList&)> f) { neighbour_ = std::move(f); }

  QStringList keysOf(const Record& r) const;

  // The store as declared (what the rules' defaults call).
  Record readRow(const QStringList& keyValues) const;
  void insertRow(db::Database& db, Record& values);
  void updateRowChecked(db::Database& db, const Record& values);
  bool deleteRow(db::Database& db, const Record& values);
  WriteEntries declaredEntries(QChar op, const Record& before, const Record& after) const;
  QString declaredChangeText(const Record& before, const Record& after, QChar op) const;
  QString declaredKeyText(const Record& values) const;
  // The navigator's neighbour of `from` (an empty list: none shown) in key order; none at the end.
  std::optional<QStringList> navigatorKey(Where where, const QStringList& from) const;

signals:
  void stateChanged(ui::RecordController::State state);
  void valueSet(const QString& column, const db::Value& v);
  void recordShown();  // every field was set (a record loaded, a blank one, a cancel)
  void lockChanged(const QString& column, bool locked);
  void focusRequested(const QString& column);
  void optionsChanged(const QString& column, const QStringList& options);
  void maskChanged(const QString& column, ui::Mask mask);
  void statusChanged(const QString& text);
  void stepsChanged();  // a rule turned a step off or on
  // The parent's rows changed: the grid reads them again and shows this row (none: the first
  // stays unselected).
  void rowsChanged(const QStringList& select);

private:
  void setState(State s);
  void showRecord(const Record& r);
  template <class F>
  void runWrite(QChar op, const Record& before, const Record& after, bool webFirst, F&& writeRow);

  const MaintenanceSpec spec_;
  OpenContext ctx_;
  std::unique_ptr<MaintenanceRules> rules_;
  State state_ = State::Browse;
  Record current_;  // the record as read from the database
  Record edited_;   // the values being edited when no view holds them
  Record hidden_;   // hidden fields of the record on show
  QSet<QString> locked_;
  QMap<QString, Mask> masks_;
  QMap<int, bool> stepOverrides_;
  QString status_, focus_;
  QStringList parentKey_;
  bool logFailed_ = false;
  std::function<db::Value(const QString&)> source_;
  std::function<bool(const QString&)> asker_;
  std::function<void(const QString&)> informer_;
  std::function<std::optional<QStringList>(const QStringList&)> neighbour_;
};

// Registers a maintenance screen made of its declaration and rules of its own.
void registerMaintenance(const MaintenanceSpec& decl, MaintenanceRulesFactory rules);

}  // namespace ui
