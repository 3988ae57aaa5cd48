#pragma once
// The maintenance shape's view: renders any record controller (ui/RecordController.h) as the
// screen the clerk uses. Fields by their declared kinds, buttons enabled by the controller's
// state, refusals shown with the cursor in their field, the "..." pickers, Enter moving to the
// next field, the grid of the detail variant, and Escape or the close button asking before the
// changes of an insert or edit are dropped. Everything else (the cycle, the store, the rules) is
// the controller's.
#include "ui/Fields.h"
#include "ui/RecordController.h"

#include <QDialog>
#include <QMap>
#include <QSet>

class QLabel;
class QPushButton;
class QComboBox;
class QPlainTextEdit;
class QTabWidget;
class QTableView;

namespace ui {

class MaintenanceScreen : public QDialog {
  Q_OBJECT
public:
  using State = RecordController::State;
  // A screen of its declaration and rules.
  MaintenanceScreen(const MaintenanceSpec& decl, const OpenContext& ctx, std::unique_ptr<MaintenanceRules> rules);
  // A screen whose rules are its own overrides of the hooks below (a view extension).
  MaintenanceScreen(const MaintenanceSpec& decl, const OpenContext& ctx);

  ~MaintenanceScreen() override;
  RecordController& controller() const { return *ctl_; }
  State state() const { return ctl_->state(); }
  bool hasRecord() const { return ctl_->hasRecord(); }
  const Record& current() const { return ctl_->current(); }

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

  // Detail screens whose parent is chosen on the screen itself (not by the chooser): shows that
  // parent's rows and the first of them.
  void setParentKey(const QStringList& values);

  // A value typed in a grid cell (gridEdits): the row is edited with it and posted.
  void typedInGrid(int row, const QString& column, const QString& text);

protected:
  void showEvent(QShowEvent* e) override;

  // The hooks of a view extension (the same as MaintenanceRules'); unused when the screen was
  // given rules.
  virtual void onNew(Record& values) {}
  virtual void validate(const Record& values, bool inserting) {}
  virtual void beforeDelete(const Record& values) {}
  virtual QString changeText(const Record& before, const Record& after, QChar op) const;
  virtual QString keyText(const Record& values) const;
  virtual void afterWrite(data::WriteBracket& w, QChar op, const Record& before, const Record& after) {}
  virtual void beforeRowRemoved(data::WriteBracket& w, const Record& values) {}
  virtual bool removeRow(db::Database& db, const Record& values);
  virtual void prepare(Record& values, bool inserting) {}
  virtual void beforeEdit(const Record& values) {}
  virtual void editWithoutRecord() {}
  virtual void beforeDeleteQuestion(const Record& values) {}
  virtual void onStateChanged(State s) {}
  virtual void fieldLeft(const QString& column) {}
  virtual void lookupChosen(const QString& column, const db::Row& row) {}
  virtual QVariantMap pickerArgs(const QString& column) const { return {}; }
  virtual WriteEntries writeEntries(QChar op, const Record& before, const Record& after) const;
  virtual Record readRecord(const QStringList& keyValues) const;
  // The keys the navigator walks, in order, for a navigator that is no condition over the table.
  // Default: none listed (the declared navigator, one query a step).
  virtual std::vector<QStringList> navigatorKeys() const;
  virtual void insertRecord(db::Database& db, Record& values);
  virtual void updateRecord(db::Database& db, const Record& values);

  // Adds a page of the screen's own to the tab pages.
  void addPage(const QString& title, QWidget* page);
  void setFieldLocked(const QString& column, bool locked) { ctl_->setFieldLocked(column, locked); }
  // The value of a field as it would be saved.
  db::Value fieldValue(const QString& column) const { return ctl_->value(column); }
  void setFieldValue(const QString& column, const db::Value& v) { ctl_->setValue(column, v); }
  const MaintenanceSpec& decl() const { return ctl_->decl(); }
  const OpenContext& context() const { return ctl_->context(); }
  db::Database& database() const { return ctl_->database(); }
  Record readFields() const { return ctl_->values(); }
  void showStatus(const QString& text) { ctl_->showStatus(text); }
  void focusField(const QString& column) { ctl_->focusField(column); }
  void setFieldOptions(const QString& column, const QStringList& options) { ctl_->setFieldOptions(column, options); }
  void setFieldMask(const QString& column, Mask mask) { ctl_->setFieldMask(column, mask); }
  // A button of the screen's own, after the shape's buttons; button(caption) finds it. The shape
  // turns it off at every change of state; the screen's onStateChanged turns it on where it applies.
  QPushButton* addButton(const QString& caption);
  // A row of the screen's own in the heading's place, above the fields. Replaces the declared
  // heading line.
  void setHeadingRow(QWidget* row);

private:
  friend class ScreenHooks;
  void build();
  void followState(State s);
  void followSteps();
  void showValue(const QString& column, const db::Value& v);
  void showFocus(const QString& column);
  void showOptions(const QString& column, const QStringList& options);
  void showMask(const QString& column, Mask mask);
  db::Value widgetValue(const QString& column) const;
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
  // Runs a step of the controller: a refusal is shown and its field (or `focus`) gets the cursor,
  // a refused write shows the data set's text, any other error is reported. True when the step
  // went on.
  bool passes(const std::function<void()>& step, const QString& focus = {});
  // The browse chosen with "C&onsultar", opened as a picker: the chosen row, if any.
  std::optional<db::Row> pickRecord();
  std::optional<QStringList> gridNeighbour(const QStringList& key);
  void reloadGrid(const QStringList& select);
  void loadGridRow(int row);
  void openInitial();
  void focusFirstField();

  std::unique_ptr<RecordController> ctl_;
  const MaintenanceSpec& spec_;
  QMap<QString, QWidget*> widgets_;
  QMap<QString, QPushButton*> buttons_;
  QMap<QString, QLabel*> names_;
  QWidget* panel_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* heading_ = nullptr;  // the heading line or row, below the buttons
  QTabWidget* tabs_ = nullptr;
  QTableView* grid_ = nullptr;
  QueryModel* gridModel_ = nullptr;
  bool shown_ = false;
  bool closing_ = false;
  mutable bool navigatorByQuery_ = false;  // the extension lists no navigator keys of its own
  Record typedInGrid_;  // typed values a drop-down of the form could not show, saved as typed
  QHash<QString, QString> shownTexts_;  // each field's text as the record was shown
};

// Registers a maintenance screen with its own subclass.
template <class Screen>
void registerMaintenanceScreen(const QString& screenClass) {
  ScreenRegistry::instance().add(screenClass, [](const OpenContext& ctx) {
    Screen s(ctx);
    s.exec();
  });
}

}  // namespace ui
