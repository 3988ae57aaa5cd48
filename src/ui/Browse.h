#pragma once
// The browse screen shape (TFrmConX): filters, "&Consultar" (or Enter in a filter) runs the
// query, a lazily fetched grid sorted by the clicked column header (as SQL order), the no-result
// message, and — unless opened for viewing only — a double click, the space bar or Enter on a row
// chooses it and closes (the row-chosen flag Escolheu).
//
// A new browse is a declaration:
//   BrowseSpec s;
//   s.screenClass = "TFrmConUf"; s.caption = "Consulta de Unidade Federativa";
//   s.select = "select * from uf where 1 = 1"; s.orderBy = "uf_sigla";
//   s.filters = {{"sigla", "Sigla", 2, " and uf_sigla = :sigla", true}};
//   s.columns = {{"UF_SIGLA", "Sigla"}, {"UF_NOME", "Nome"}};
//   registerBrowse(s);
#include "data/Scope.h"
#include "ui/QueryModel.h"
#include "ui/RowLocate.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QComboBox;
class QTableView;
class QLabel;
class QPushButton;
class QPlainTextEdit;
class QRadioButton;
class QButtonGroup;

namespace ui {

class BrowseScreen;
struct ReportSpec;

struct BrowseFilter {
  QString key;          // parameter name in `condition`
  QString label;
  int maxLength = 0;
  QString condition;    // appended when the filter is filled, e.g. " and cur_nome containing :nome"
  bool upper = false;
  int padZeros = 0;     // left-padded with "0" to this width when the field is left
  QStringList options;  // a drop-down: "" = no filter; "CODE - text" binds CODE
  QString lookupScreen; // "..." opens this browse as a picker
  QString lookupColumn; // the chosen row's column that fills the filter
  // The filter is locked to a session value (e.g. the user's centre) when this returns one.
  std::function<std::optional<QString>(const data::Session&)> locked;
  // A drop-down's further options, read from a table when the browse opens: a select whose
  // first column is the option text (e.g. "select scur_cod || ' - ' || scur_descricao ...").
  QString optionsSql;
  // A drop-down binds the first codeLength characters of the chosen option, trimmed (0: the
  // text before " - ").
  int codeLength = 0;
  // The caller's argument (OpenContext::args) that presets this filter; a preset filter is locked.
  QString argument;
  // A date typed "dd/mm/yyyy", bound as a date; an impossible one stops the search with "Data inválida!".
  bool date = false;
  // A number filter: a value with anything but digits is refused with this message.
  QString digitsMessage;
  // The drop-down's `optionsSql` takes the value of this other filter as its parameter of the
  // same name and is read again whenever that filter changes; with that filter empty only the
  // fixed `options` are offered.
  QString optionsFollow;
  // A read-only name shown beside the filter: a select whose first column is the name, :v bound to
  // the filter's value ("select doc_nome from docente where doc_cpf = :v"). Shown when the browse
  // opens with a preset value, and again whenever the filter is left or a row is picked with "...";
  // empty when nothing is found.
  QString lookupName;
  // Runs when the filter is left or a row is picked with "...", after its name is shown (e.g. a
  // course fills the year and semester of its latest intake class).
  std::function<void(BrowseScreen&, const OpenContext&)> onLeave;
  // The caller's argument bound as :arg in optionsSql (an empty text when the caller gives none),
  // so that a drop-down's entries follow how the browse was opened.
  QString optionsArgument;
  // An amount typed "1.234,56", bound as the amount; a text that is none stops the search with the reason.
  bool money = false;
};

// A choice of the rows' order offered as radio buttons ("Ordenado por"): the caption and the order
// (without "order by") that replaces the declared one while it is checked.
struct BrowseOrder {
  QString caption;
  QString orderBy;
};

// A button that opens another screen over the browse's current row (e.g. "Mais informações"); the
// screen gets the row's named columns as arguments (the column name in lower case -> its value).
struct BrowseAction {
  QString caption;
  QString screenClass;
  QStringList columns;
};

// A grid below the main one that follows a current row (e.g. the chosen class's professors, and
// the chosen professor's timetable): moving in the grid it follows reads its rows again.
struct BrowseDependentGrid {
  QString title;              // shown above the grid
  QString select;             // the rows, bound :p0, :p1, ... from `parentColumns`
  QStringList parentColumns;  // columns of the followed grid's current row, in order
  QString orderBy;            // without "order by"
  std::vector<GridColumn> columns;
  int follows = -1;           // -1: the main grid; otherwise an earlier dependent grid's index
};

// Opening on a row the caller names: after the rows are read on opening, the grid is positioned
// on the row whose `column` holds the caller's argument `argument` (found with SQL, however far
// down it is); `notFound` is shown as an alert when no row holds it (nothing when empty).
struct BrowseLocate {
  QString argument;
  QString column;
  QString notFound;
};

// A print of the browse's list declared as a report kind: its button runs that kind of the report
// declaration (ui::ReportRun) with the browse's filters as the report's values (a filter and a
// report field share their key; a drop-down gives its code), and shows the document, or saves it
// (or the kind's table) in the file the clerk names. The kind's message is shown when no row
// comes back, and then no file is asked for.
struct BrowsePrint {
  enum class Output { Preview, Pdf, Table };
  QString caption;
  std::shared_ptr<const ReportSpec> report;
  int kind = 0;
  Output output = Output::Preview;
  QString saveCaption;  // the save dialog's title (Pdf, Table)
};

struct BrowseSpec {
  QString screenClass;
  QString caption;
  QString select;        // up to and including the WHERE clause (use "where 1 = 1" when none)
  QString orderBy;       // without "order by"
  std::vector<BrowseFilter> filters;
  std::vector<GridColumn> columns;
  QString emptyMessage = QStringLiteral("Nenhum item foi encontrado!");
  std::optional<data::ScopeColumns> scope;  // restrict to the session's scope
  bool runOnOpen = false;                   // show rows without waiting for "&Consultar"
  QString keyColumn;                        // a row can be chosen only when this is not empty
  QString statusText = QStringLiteral("Gerando a Consulta...");  // shown while the query runs
  QString focusOnEmpty;                     // the filter that gets the cursor when nothing is found
  // Checks the filled filters before the query runs (e.g. a required course the user may see):
  // a message stops the search and is shown, the cursor going to `focusOnEmpty`; empty lets it run.
  std::function<QString(const BrowseScreen&, const OpenContext&)> checkFilters;
  // The access plan ("plan ...") given to the engine when no filter is filled and the rows keep
  // the declared order (e.g. walking a name index so the first page streams).
  QString unfilteredPlan;
  std::vector<BrowseAction> actions;  // shown before "&Consultar"
  // Radio buttons choosing the order, the first one checked on opening (none: `orderBy` alone).
  std::vector<BrowseOrder> orders;
  QString ordersLabel = QStringLiteral("Ordenado por");
  std::vector<BrowseDependentGrid> dependents;  // grids below the main one, in order
  // Buttons after "&Consultar" that run a rule over the browse and its rows (e.g. printing them).
  struct Command {
    QString caption;
    std::function<void(BrowseScreen&, const OpenContext&)> run;
    QString name;  // the button's object name (empty: none)
  };
  std::vector<Command> commands;
  // Prints of the list, as buttons after the commands.
  std::vector<BrowsePrint> prints;
  // A long text of the current row shown read-only below the grid (e.g. a title wider than its
  // column); empty: none.
  QString currentRowMemo;
  std::optional<BrowseLocate> locateOn;
};

class BrowseScreen : public QDialog {
  Q_OBJECT
public:
  BrowseScreen(const BrowseSpec& decl, const OpenContext& ctx);

  // Runs the query with the filled filters. Shows the empty message when nothing comes back.
  void runQuery();
  // Chooses the current row as a double click would (ignored when viewing only).
  void chooseCurrent();
  QLineEdit* filterEdit(const QString& key) const;
  QComboBox* filterCombo(const QString& key) const;
  // The read-only name shown beside a filter with `lookupName` (null without one).
  QLineEdit* nameEdit(const QString& key) const;
  // The "..." button of a filter with a picker (null without one).
  QPushButton* lookupButton(const QString& key) const;
  QTableView* grid() const { return grid_; }
  QueryModel* model() const { return model_; }
  // The SQL the filters build (for tests and the status line).
  QString builtSql() const;
  // Positions the grid on the first row of the last query holding the key, found with SQL: the
  // rows above it are not read to find it (they are read a chunk at a time when shown). False
  // when no row holds it.
  bool locate(const RowKey& key);
  // The value a filter binds (empty: the filter is not applied).
  QString filterValue(const QString& key) const;
  // Orders the rows by that grid column (as a click on its header does) and runs the query again.
  void sortBy(int column, Qt::SortOrder order);
  // Opens the action's screen over the current row (nothing without a row).
  void runAction(const BrowseAction& action);
  // The order radio button with that caption (nullptr when the browse offers none).
  QRadioButton* orderButton(const QString& caption) const;
  // The declared dependent grids (in the order of the declaration) and their rows.
  QTableView* dependentGrid(int i) const { return dependentGrids_.at(size_t(i)); }
  QueryModel* dependentModel(int i) const { return dependentModels_.at(size_t(i)); }
  // Every row of the last query, fetching the rest when the grid has not shown them yet.
  std::vector<db::Row> allRows() const;
  // The command or print button with that caption (null when the browse declares none).
  QPushButton* commandButton(const QString& caption) const;
  // Runs the declared print with that caption as its button does. With a path the file is
  // written there without the save dialog (a preview's document as PDF). False when nothing was
  // produced (no rows, the dialog given up, a refusal).
  bool print(const QString& caption, const QString& path = {});
  // The read-only text of `currentRowMemo` (null when none is declared).
  QPlainTextEdit* currentRowMemo() const { return memo_; }

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QString filterValue(const BrowseFilter& f) const;
  // The select with the filled filters' conditions and the scope (no plan, no order); `filtered`
  // tells whether a filter is filled.
  QString filteredSql(bool* filtered = nullptr) const;
  QString builtOrder() const;  // the order, without "order by"
  void bindFilters(db::Query& q) const;
  std::unique_ptr<db::Query> boundQuery(const QString& sql) const;
  QWidget* buildFilter(const BrowseFilter& f);
  // Reads the drop-down's options again from its `optionsSql` (a following drop-down).
  void fillOptions(const BrowseFilter& f, QComboBox* c);
  QString chosenOrder() const;
  const BrowseSpec spec_;
  OpenContext ctx_;
  QHash<QString, QWidget*> filters_;
  QHash<QString, QLineEdit*> names_;
  QHash<QString, QString> left_;  // each looked-up filter's value when it was last left
  void filterLeft(const BrowseFilter& f);
  QTableView* grid_;
  QueryModel* model_;
  QLabel* status_;
  QButtonGroup* orders_ = nullptr;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  // Reads dependent grid i (and those following it) again from its followed grid's current row.
  void refreshDependent(int i);
  std::vector<QTableView*> dependentGrids_;
  std::vector<QueryModel*> dependentModels_;
  std::vector<QStringList> dependentKeys_;  // the parent values each one was last read with
  QHash<QString, QPushButton*> commands_;
  QPlainTextEdit* memo_ = nullptr;
};

// Registers the browse under its screen class: opening it shows the screen modally.
void registerBrowse(const BrowseSpec& decl);
const BrowseSpec* findBrowseSpec(const QString& screenClass);

}  // namespace ui
