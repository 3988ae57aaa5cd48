#pragma once
// The maintenance screen shape (TFrmCadX): one record in a field panel and the edit cycle
// "&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair", with buttons
// enabled exactly by state, codes upper case, Enter moving to the next field, required-field
// checks in field order, and every save and removal in one write bracket with its change-log row
// and campus-queue row.
//
// A reference-table screen is a declaration; particular rules go in a subclass's hooks.
#include "data/ErrorTexts.h"
#include "data/WriteBracket.h"
#include "ui/Fields.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QComboBox;
class QPlainTextEdit;

namespace ui {

using Record = QMap<QString, db::Value>;  // upper-case column -> value

struct MaintenanceField {
  enum class Kind { Text, Integer, Date, Memo, Choice };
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
  } status;
};

class MaintenanceScreen : public QDialog {
  Q_OBJECT
public:
  enum class State { Browse, Insert, Edit };
  MaintenanceScreen(const MaintenanceSpec& decl, const OpenContext& ctx);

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

protected:
  // Hooks for a screen's own rules. Refusals throw std::runtime_error with the message.
  virtual void onNew(Record& values) {}                 // e.g. generate a code
  virtual void validate(const Record& values, bool inserting) {}
  virtual void beforeDelete(const Record& values) {}
  // Change text of the log row; default: the non-key values ("I"/"E") or "old para: new" ("A").
  virtual QString changeText(const Record& before, const Record& after, QChar op) const;
  // Key text of the log row; default: the key values joined by " - ".
  virtual QString keyText(const Record& values) const;
  // Extra writes in the same bracket (after the row is written).
  virtual void afterWrite(data::WriteBracket& w, QChar op, const Record& before, const Record& after) {}

  const MaintenanceSpec& decl() const { return spec_; }
  const OpenContext& context() const { return ctx_; }
  db::Database& database() const { return ctx_.web ? *ctx_.web : ctx_.connections.main(); }
  Record readFields() const;
  void showStatus(const QString& text);

private:
  void setState(State s);
  void writeFields(const Record& r);
  void focusField(const QString& column);
  bool reportWriteError(data::DataEvent event, const std::exception_ptr& e);
  void navigate(int where);  // 0 first, 1 prior, 2 next, 3 last

  const MaintenanceSpec spec_;
  OpenContext ctx_;
  State state_ = State::Browse;
  Record current_;    // the record as read from the database
  QMap<QString, QWidget*> widgets_;
  QMap<QString, QPushButton*> buttons_;
  QWidget* panel_;
  QLabel* status_;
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
