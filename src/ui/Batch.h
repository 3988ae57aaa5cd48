#pragma once
// The batch screen shape: parameters typed or picked, grids read with them (rows marked "X" by a
// double click or the space bar, grids that follow another grid's current row), radio choices,
// and buttons that run one operation over the marked rows with its progress shown. Enrolment by
// course, thesis-preparation enrolment, the bulk corrections and the class-wide adjustments are
// such screens.
//
// A new batch screen is a declaration:
//   BatchSpec s;
//   s.screenClass = "TFrmTrocaDisc"; s.caption = "Substituição de Disciplinas";
//   s.fields = {{.key = "curso", .label = "Curso", .maxLength = 8, .lookupScreen = "TFrmConCurso",
//                .lookupColumn = "CUR_COD", .lookupName = "select cur_nome from curso where cur_cod = :v"}};
//   s.grids = {{.key = "alunos", .select = "select ... where acd_curso = :curso", .markable = true, ...}};
//   s.actions = {{.caption = "&Alterar", .run = [](BatchScreen& b) { ... rules(b.value("curso"), ...) }}};
//   registerBatch(s);
//
// An action's rule is headless: it gets the values, the chosen rows and a data::Progress, and the
// screen shows the progress in its status line and bar while the rule runs. A rule refuses by
// throwing ui::Refusal (the message and the field key that gets the cursor); any other error is
// shown by the error box. Every run writes in one write bracket of the rule's own.
#include "data/Progress.h"
#include "data/Scope.h"
#include "ui/FieldEditors.h"
#include "ui/Fields.h"
#include "ui/Maintenance.h"
#include "ui/QueryModel.h"
#include "ui/ScreenRegistry.h"
#include "ui/WorkerRun.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <any>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTabWidget;
class QTableView;

namespace ui {

class BatchScreen;

// A radio group; its value is the index of the checked option.
struct BatchChoice {
  QString key;
  QString label;             // the group box's title
  QStringList options;
  int initial = 0;
  QString group;
  QString page;
  std::function<void(BatchScreen&)> onChange;
};

struct BatchGrid {
  QString key;
  QString title;             // shown above the grid (empty: none)
  QString page;
  QString group;
  // The rows. Named parameters are the fields' keys (":curso"); a grid that follows another one
  // also gets :p0, :p1, ... from the followed grid's current row (`parentColumns`). A name that
  // is no field's key gets the chooser's argument of that name (":areaCodigo"), when it has one.
  QString select;
  // Appended to `select` only when that field is filled, e.g. {"nome", " and acd_nome containing :nome"}.
  std::vector<std::pair<QString, QString>> conditions;
  QString orderBy;           // without "order by"
  std::vector<GridColumn> columns;
  // The first column is "S/N": a double click or the space bar marks the row "X" or clears it.
  bool markable = false;
  QString follows;           // the key of the grid this one follows
  QStringList parentColumns;
  bool loadOnOpen = false;   // read when the screen opens (a following grid always follows)
  QStringList moneyColumns;  // columns shown as money ("1.234,56"), e.g. a balance
  // Restricts the rows to the session's scope (its conditions are appended to `select`).
  std::optional<data::ScopeColumns> scope;
};

struct BatchAction {
  QString caption;
  // Finds the button (button(), runAction()) when two actions share a caption ("OK" beside each
  // of two groups); empty: the caption.
  QString name;
  std::function<void(BatchScreen&)> run;
  QString page;              // the button sits on this tab page (empty: the bottom row)
  QString group;
};

struct BatchSpec {
  QString screenClass;
  QString caption;
  QString captionArg;        // the caption gets the chooser argument with this name after it
  std::vector<BatchField> fields;
  std::vector<BatchChoice> choices;
  std::vector<BatchGrid> grids;
  std::vector<BatchAction> actions;  // in declaration order, before "&Sair"
  QStringList pages;                 // tab pages in this order (empty: no tabs)
  std::function<void(BatchScreen&)> onOpen;
  // The menu entry's caption (OpenContext::windowCaption), when it gives one, replaces `caption`.
  bool captionFromMenu = false;
};

class BatchScreen : public QDialog {
  Q_OBJECT
public:
  BatchScreen(const BatchSpec& decl, const OpenContext& ctx);
  ~BatchScreen() override;

  // A field's value: typed text trimmed, a mask's digits, a date as dd/MM/yyyy, a choice's code.
  QString value(const QString& key) const;
  // The value typed for binding: empty -> null, Integer -> int, Date -> QDate (an impossible date
  // throws Refusal("Data inválida!", key)), Money -> db::Decimal (a text that is no amount throws
  // Refusal with the reason).
  db::Value fieldValue(const QString& key) const;
  void setValue(const QString& key, const QString& text);
  // Replaces a Choice field's options; the chosen code stays chosen when the new list holds it.
  void setOptions(const QString& key, const QStringList& options);
  void setFieldEnabled(const QString& key, bool enabled);
  int choice(const QString& key) const;
  void setChoice(const QString& key, int index);

  // Reads the grid again with the fields' current values (and those that follow it).
  void reload(const QString& gridKey);
  void clearGrid(const QString& gridKey);
  // Every row of the grid (all fetched), and the rows marked "X", in the grid's order.
  std::vector<db::Row> rows(const QString& gridKey);
  std::vector<db::Row> markedRows(const QString& gridKey);
  bool isMarked(const QString& gridKey, int row) const;
  void toggleMark(const QString& gridKey, int row);
  // The grid's current row (none without rows).
  std::optional<db::Row> currentRow(const QString& gridKey) const;

  // Shows "what" in the status line and done/total in the bar, and lets the screen repaint.
  void progress(const QString& what, int done, int total);
  // The progress as the rules take it.
  data::Progress progressReporter();
  void showStatus(const QString& text);
  // Runs a rule as the buttons do: a Refusal is shown and its field gets the cursor, any other
  // error goes to the error box; the progress bar is hidden again. True when the rule went through.
  bool runRule(const std::function<void()>& rule);
  // Runs a long rule on a worker thread with an attachment of its own (this screen's connection's):
  // the status line and bar follow its progress, the screen takes no other input, and "&Cancelar"
  // stops its statement in the engine; nothing of a cancelled run is written. Throws RunCancelled
  // after a cancel (runRule then shows nothing) and the rule's own error otherwise. `show` replaces
  // the status line's and bar's showing of the progress.
  void runOffThread(const WorkerRun::Rule& rule,
                    const std::function<void(const WorkerRun::Status&)>& show = {});
  // The "&Cancelar" shown while a run goes on, and whether it was pressed in the current run.
  QPushButton* cancelRunButton() const { return cancelRun_; }
  bool cancelAsked() const { return cancelAsked_; }
  // Opens a browse as a picker with these arguments; the row chosen, if any.
  std::optional<db::Row> pick(const QString& screenClass, const QVariantMap& args = {});
  // Presses an action (by name, else by caption) as a click would.
  void runAction(const QString& name);

  QWidget* fieldWidget(const QString& key) const { return widgets_.value(key); }
  QLineEdit* fieldEdit(const QString& key) const;
  QLabel* nameLabel(const QString& key) const { return names_.value(key); }
  QPushButton* dotsButton(const QString& key) const;
  QRadioButton* choiceButton(const QString& key, int index) const;
  QPushButton* button(const QString& caption) const;
  QTableView* grid(const QString& key) const;
  QueryModel* model(const QString& key) const;
  QTabWidget* pages() const { return tabs_; }
  QProgressBar* progressBar() const { return bar_; }
  void focusField(const QString& key);

  const BatchSpec& decl() const { return spec_; }
  const OpenContext& context() const { return ctx_; }
  db::Database& database() const;

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  struct GridState;
  QWidget* buildField(const BatchField& f);
  void fieldLeft(const BatchField& f);
  void refreshFollowers(const QString& gridKey);
  const BatchField* field(const QString& key) const;
  QWidget* container(const QString& page, const QString& group);

  const BatchSpec spec_;
  OpenContext ctx_;
  QHash<QString, QWidget*> widgets_;
  QHash<QString, QLabel*> names_;
  QHash<QString, QString> left_;  // each field's value when it was last left
  QHash<QString, QButtonGroup*> choices_;
  QHash<QString, QPushButton*> buttons_;
  std::vector<std::unique_ptr<GridState>> grids_;
  QHash<QString, QWidget*> containers_;
  QTabWidget* tabs_ = nullptr;
  QLabel* status_;
  QProgressBar* bar_;
  QPushButton* cancelRun_ = nullptr;
  bool cancelAsked_ = false;
  WorkerRun* worker_ = nullptr;  // the run going on now
  bool shown_ = false;
  QHash<QString, std::any> memos_;

public:
  // A value one action keeps for another while the screen is open (the figures "&Calcular"
  // found, for "&Gravar" to write); an empty std::any until one is kept.
  std::any& memo(const QString& key) { return memos_[key]; }
};

// Registers the batch screen under its class name: opening it shows the screen modally.
void registerBatch(const BatchSpec& decl);
const BatchSpec* findBatchSpec(const QString& screenClass);

}  // namespace ui
