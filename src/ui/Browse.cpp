/*
 * Builds and runs a declared browse dialog: filter widgets made from the spec feed filterValue,
 * which filteredSql, builtOrder and builtSql turn into a select that bindFilters binds, and
 * runQuery hands the bound query to the main grid's QueryModel. The filters_ and names_ maps,
 * filled while the constructor builds the widgets, are the state every later step reads filter
 * values through. Dependent grids are read again by refreshDependent whenever the row they follow
 * changes, locate positions the main grid on a keyed row, and print turns the filters into report
 * values. registerBrowse keeps each spec in a static table and registers an opener that shows the
 * screen modally.
 */
#include "ui/Browse.h"

#include <QDate>
#include <algorithm>

#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "db/Error.h"
#include "ui/RowLocate.h"
#include "report/Error.h"
#include "report/Preview.h"
#include "ui/Report.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

// The fixed options always come first. Table options are added only when optionsSql is set and,
// for a following drop-down, when the followed filter exists and has a value; otherwise the list
// stops at the fixed options.
void BrowseScreen::fillOptions(const BrowseFilter& f, QComboBox* c) {
  c->clear();
  c->addItems(f.options);
  if (f.optionsSql.isEmpty()) return;
  QString followed;
  if (!f.optionsFollow.isEmpty()) {
    if (!filters_.contains(f.optionsFollow)) return;
    followed = filterValue(f.optionsFollow);
    if (followed.isEmpty()) return;
  }
  db::Query q(ctx_.web ? *ctx_.web : ctx_.connections.main(), f.optionsSql);
  // The followed value is bound under the followed filter's own key, so optionsSql must name its
  // parameter after that key.
  if (!f.optionsFollow.isEmpty()) q.bind(f.optionsFollow, followed);
  // A missing caller argument gives an invalid QVariant, whose toString is empty, so :arg is then
  // bound to an empty text.
  if (!f.optionsArgument.isEmpty()) q.bind("arg", ctx_.args.value(f.optionsArgument).toString());
  for (const db::Row& r : q) c->addItem(r[0].trimmed());
}

namespace {
// The main grid takes more room than the grids that follow it.
int dependentsStretch(const BrowseSpec& decl) { return decl.dependents.empty() ? 1 : 2; }
}  // namespace

void BrowseScreen::refreshDependent(int i) {
  // A follows value of -1, or one that does not point to an earlier grid, makes the grid follow
  // the main grid; the constructor connects it the same way.
  const BrowseDependentGrid& d = spec_.dependents[size_t(i)];
  const bool followsMain = d.follows < 0 || d.follows >= i;
  QTableView* parent = followsMain ? grid_ : dependentGrids_[size_t(d.follows)];
  QueryModel* parentModel = followsMain ? model_ : dependentModels_[size_t(d.follows)];
  const QModelIndex at = parent->currentIndex();
  QStringList key;
  // Rows past loadedRows are not in the model yet, so no key is read for them and the grid is
  // cleared.
  if (at.isValid() && at.row() < parentModel->loadedRows()) {
    const db::Row r = parentModel->rowAt(at.row());
    // Column names are looked up in upper case; a missing column adds an empty value in its place,
    // so the key keeps one entry per parent column.
    for (const QString& c : d.parentColumns) key << (r.has(c.toUpper()) ? r[c.toUpper()].text() : QString());
  }
  // An empty key is never skipped, so a grid whose parent lost its row is always cleared.
  if (key == dependentKeys_[size_t(i)] && !key.isEmpty()) return;  // the same row: nothing to read
  dependentKeys_[size_t(i)] = key;
  QueryModel* model = dependentModels_[size_t(i)];
  if (key.isEmpty()) {
    model->clear();
  } else {
    auto q = std::make_unique<db::Query>(ctx_.web ? *ctx_.web : ctx_.connections.main(),
                                         d.orderBy.isEmpty() ? d.select : d.select + " order by " + d.orderBy);
    // Key values bind in order as p0, p1, and so on; with parentColumns {"a","b"} the select sees
    // :p0 = a and :p1 = b.
    for (int k = 0; k < key.size(); ++k) q->bind(QStringLiteral("p%1").arg(k), key[k]);
    model->setQuery(std::move(q));
    fitColumns(dependentGrids_[size_t(i)]);
  }
  // The grids that follow this one start again from its first row.
  if (model->loadedRows() > 0) dependentGrids_[size_t(i)]->selectRow(0);
  // Only later grids can follow this one, so the recursion always moves forward and ends at the
  // last dependent.
  for (size_t j = size_t(i) + 1; j < spec_.dependents.size(); ++j)
    if (spec_.dependents[j].follows == i) refreshDependent(int(j));
}

QWidget* BrowseScreen::buildFilter(const BrowseFilter& f) {
  // A filter with fixed options or optionsSql becomes a drop-down, and none of the text-field
  // settings below apply to it.
  if (!f.options.isEmpty() || !f.optionsSql.isEmpty()) {
    auto* c = new QComboBox(this);
    fillOptions(f, c);
    return c;
  }
  QLineEdit* e = nullptr;
  QWidget* w = nullptr;
  if (!f.lookupScreen.isEmpty()) {
    auto* lf = new LookupField(f.lookupScreen, f.lookupColumn, [this] { return ctx_; }, this);
    e = lf->edit();
    w = lf;
    // Picking a row with "..." runs the same lookup and onLeave step as leaving the field.
    lf->onChosen = [this, f](const db::Row&) { filterLeft(f); };
  } else {
    e = new QLineEdit(this);
    w = e;
  }
  if (f.maxLength > 0) e->setMaxLength(f.maxLength);
  if (f.upper) makeUpperCase(e);
  // For example, padZeros 5 turns "42" into "00042"; a blank field is left blank.
  if (f.padZeros > 0)
    connect(e, &QLineEdit::editingFinished, e, [e, n = f.padZeros] {
      if (!e->text().trimmed().isEmpty() && e->text().size() < n) e->setText(e->text().rightJustified(n, '0'));
    });
  // A plain filter with neither a name nor onLeave gets no handler for leaving the field.
  if (!f.lookupName.isEmpty() || f.onLeave) {
    connect(e, &QLineEdit::editingFinished, this, [this, f] { filterLeft(f); });
  }
  if (!f.lookupName.isEmpty()) {
    auto* name = new QLineEdit(this);
    name->setReadOnly(true);
    name->setFocusPolicy(Qt::NoFocus);
    name->setObjectName("nome_" + f.key);
    names_.insert(f.key, name);
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(w);
    row->addWidget(name, 1);
    // filters_ holds the field so filterValue and presets reach the editor; the constructor adds
    // the returned box to the form.
    filters_.insert(f.key, w);  // the field itself; the form shows the box
    return box;
  }
  return w;
}

void BrowseScreen::filterLeft(const BrowseFilter& f) {
  // A field left unchanged is not looked up again (nor are the fields it fills overwritten).
  const QString v = filterValue(f);
  // Only a value that differs from the one last looked up runs the lookup, so fields that onLeave
  // filled are not overwritten again.
  if (left_.contains(f.key) && left_.value(f.key) == v) return;
  left_.insert(f.key, v);
  // names_ only has entries for filters with lookupName; other filters go straight to onLeave.
  if (QLineEdit* name = names_.value(f.key)) {
    QString text;
    if (!v.isEmpty()) {
      db::Query q(ctx_.web ? *ctx_.web : ctx_.connections.main(), f.lookupName);
      q.bind("v", v);
      // Only the first row is used; no row, or an empty value, leaves the name blank.
      for (const db::Row& r : q) {
        text = r[0].trimmed();
        break;
      }
    }
    name->setText(text);
  }
  if (f.onLeave) f.onLeave(*this, ctx_);
}

BrowseScreen::BrowseScreen(const BrowseSpec& decl, const OpenContext& ctx)
    : QDialog(ctx.parent), spec_(decl), ctx_(ctx) {
  setWindowTitle(decl.caption);
  setObjectName(decl.screenClass);
  auto* lay = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Each filter is built, preset and recorded before the drop-downs that follow other filters are
  // wired, so every followed widget exists by then.
  for (const BrowseFilter& f : decl.filters) {
    QWidget* shown = buildFilter(f);
    // A filter with a name beside it is shown in a box with that name; the field is the filter.
    QWidget* w = names_.contains(f.key) ? filters_.value(f.key) : shown;
    w->setObjectName("filtro_" + f.key);
    std::optional<QString> preset;
    // A session lock wins over a caller argument; either one disables the filter.
    if (f.locked) preset = f.locked(ctx.session);
    if (!preset && !f.argument.isEmpty() && ctx.args.contains(f.argument))
      preset = ctx.args.value(f.argument).toString();
    if (preset) {
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A match on the start lets a preset code such as "SP" select an option such as "SP - São
        // Paulo".
        const int i = c->findText(*preset, Qt::MatchStartsWith);
        if (i >= 0) c->setCurrentIndex(i);
        else c->setCurrentText(*preset);
      } else if (auto* e = w->findChild<QLineEdit*>(); e || qobject_cast<QLineEdit*>(w)) {
        (e ? e : qobject_cast<QLineEdit*>(w))->setText(*preset);
      }
      w->setEnabled(false);
    }
    filters_.insert(f.key, w);
    form->addRow(f.label, shown);
  }
  lay->addLayout(form);
  // A drop-down that follows another filter offers what fits that filter's value.
  for (const BrowseFilter& f : decl.filters) {
    if (f.optionsFollow.isEmpty()) continue;
    auto* c = qobject_cast<QComboBox*>(filters_.value(f.key));
    QWidget* followed = filters_.value(f.optionsFollow);
    if (!c || !followed) continue;
    auto refill = [this, f, c] { fillOptions(f, c); };
    // A combo is followed through its text; any other filter is followed through its line edit. If
    // neither is found, no connection is made.
    if (auto* fc = qobject_cast<QComboBox*>(followed)) connect(fc, &QComboBox::currentTextChanged, c, refill);
    else if (auto* fe = filterEdit(f.optionsFollow)) connect(fe, &QLineEdit::textChanged, c, refill);
    // A disabled, preset drop-down is not refilled on opening, because fillOptions clears the list
    // and would drop the preset choice.
    if (c->isEnabled()) refill();
  }
  if (!decl.orders.empty()) {
    auto* box = new QGroupBox(decl.ordersLabel, this);
    auto* row = new QHBoxLayout(box);
    orders_ = new QButtonGroup(box);
    for (size_t i = 0; i < decl.orders.size(); ++i) {
      auto* b = new QRadioButton(decl.orders[i].caption, box);
      // Only the first button starts checked, matching chosenOrder's use of the first declared
      // order.
      b->setChecked(i == 0);
      orders_->addButton(b, int(i));
      row->addWidget(b);
    }
    row->addStretch();
    lay->addWidget(box);
    // Rows already shown are fetched again in the new order.
    connect(orders_, &QButtonGroup::idClicked, this, [this] {
      // Before the first query nothing is shown, so changing the order waits for "&Consultar".
      if (model_->loadedRows() > 0) runQuery();
    });
  }
  // Preset values never trigger editingFinished, so their names are looked up here once.
  for (const BrowseFilter& f : decl.filters)
    if (names_.contains(f.key) && !filterValue(f).isEmpty()) filterLeft(f);

  auto* buttons = new QHBoxLayout;
  auto* run = new QPushButton("&Consultar", this);
  auto* leave = new QPushButton("&Sair", this);
  // Enter is handled by the filters and the grid themselves, never by a default button.
  run->setAutoDefault(false);
  leave->setAutoDefault(false);
  buttons->addStretch();
  for (const BrowseAction& a : decl.actions) {
    auto* b = new QPushButton(a.caption, this);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, a] { runAction(a); });
    buttons->addWidget(b);
  }
  buttons->addWidget(run);
  for (const BrowseSpec::Command& c : decl.commands) {
    auto* b = new QPushButton(c.caption, this);
    b->setAutoDefault(false);
    if (!c.name.isEmpty()) b->setObjectName(c.name);
    // Commands and prints share one map keyed by caption; if two captions are equal, the later
    // button replaces the earlier one.
    commands_.insert(c.caption, b);
    connect(b, &QPushButton::clicked, this, [this, run = c.run] { run(*this, ctx_); });
    buttons->addWidget(b);
  }
  for (const BrowsePrint& p : decl.prints) {
    auto* b = new QPushButton(p.caption, this);
    b->setAutoDefault(false);
    commands_.insert(p.caption, b);
    connect(b, &QPushButton::clicked, this, [this, caption = p.caption] { print(caption); });
    buttons->addWidget(b);
  }
  buttons->addWidget(leave);
  lay->addLayout(buttons);

  model_ = new QueryModel(decl.columns, this);
  grid_ = new QTableView(this);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  // Column widths are declared in characters; with width 10 and an 'M' of 8 pixels the column gets
  // 80 pixels.
  const int charWidth = fontMetrics().horizontalAdvance('M');
  for (size_t i = 0; i < decl.columns.size(); ++i)
    if (decl.columns[i].width > 0) grid_->setColumnWidth(int(i), decl.columns[i].width * charWidth);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->horizontalHeader()->setSectionsClickable(true);
  // The grid's key presses go to eventFilter so that Space and Enter choose the current row.
  grid_->installEventFilter(this);
  // With dependents present the main grid gets stretch 2 against 1 for each dependent grid.
  lay->addWidget(grid_, dependentsStretch(decl));
  for (size_t i = 0; i < decl.dependents.size(); ++i) {
    const BrowseDependentGrid& d = decl.dependents[i];
    if (!d.title.isEmpty()) lay->addWidget(new QLabel(d.title, this));
    auto* model = new QueryModel(d.columns, this);
    auto* view = new QTableView(this);
    view->setObjectName(QStringLiteral("dependente_%1").arg(i));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(view, 1);
    dependentGrids_.push_back(view);
    dependentModels_.push_back(model);
    // An empty stored key makes the first refreshDependent always read or clear the grid.
    dependentKeys_.emplace_back();
  }
  if (!decl.currentRowMemo.isEmpty()) {
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(decl.currentRowMemo);
    memo_->setReadOnly(true);
    // Room for about four text lines plus 12 pixels of frame.
    memo_->setMaximumHeight(4 * fontMetrics().height() + 12);
    lay->addWidget(memo_);
    const QString column = decl.currentRowMemo.toUpper();
    auto follow = [this, column] {
      const QModelIndex at = grid_->currentIndex();
      QString text;
      if (at.isValid() && at.row() < model_->loadedRows()) {
        const db::Row r = model_->rowAt(at.row());
        if (r.has(column)) text = r[column].text();
      }
      memo_->setPlainText(text);
    };
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow);
    // A model reset changes rows without moving the current row, so the memo is also refreshed
    // after each new query.
    connect(model_, &QAbstractItemModel::modelReset, this, follow);
  }
  for (size_t i = 0; i < decl.dependents.size(); ++i) {
    const int follows = decl.dependents[i].follows;
    // The same forward-only rule as refreshDependent: a grid following itself or a later grid is
    // wired to the main grid.
    QTableView* parent = follows >= 0 && size_t(follows) < i ? dependentGrids_[size_t(follows)] : grid_;
    connect(parent->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, i = int(i)] { refreshDependent(i); });
  }
  status_ = new QLabel(this);
  lay->addWidget(status_);
  resize(820, decl.dependents.empty() ? 560 : 720);

  connect(run, &QPushButton::clicked, this, [this] { runQuery(); });
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &QTableView::doubleClicked, this, [this] { chooseCurrent(); });
  // Clicking a new column sorts ascending; a second click on the same ascending column sorts
  // descending; a third click sorts ascending again.
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // A second click on the same header turns the order round.
    const Qt::SortOrder order = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                                           : Qt::AscendingOrder;
    sortBy(column, order);
  });
  // Filters are wired after every widget exists, so Enter in any filter, including lookup editors,
  // reaches eventFilter.
  for (auto* e : findChildren<QLineEdit*>()) e->installEventFilter(this);
  for (auto* c : findChildren<QComboBox*>()) c->installEventFilter(this);
  if (decl.runOnOpen) runQuery();
  // Locating is only tried when the opening query returned rows; without runOnOpen the grid is
  // empty and this step is skipped.
  if (decl.locateOn && model_->loadedRows() > 0) {
    const QString wanted = ctx.args.value(decl.locateOn->argument).toString().trimmed();
    if (!wanted.isEmpty() && !locate({{decl.locateOn->column, wanted}}) && !decl.locateOn->notFound.isEmpty())
      showAlert(decl.locateOn->notFound, this);
  }
}

QString BrowseScreen::filterValue(const BrowseFilter& f) const {
  QWidget* w = filters_.value(f.key);
  // For a drop-down, codeLength 3 turns "001 Matriz" into "001"; without it "SP - São Paulo" gives
  // "SP", and text without " - " is used whole.
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    const QString t = c->currentText();
    if (f.codeLength > 0) return t.left(f.codeLength).trimmed();
    const int dash = int(t.indexOf(" - "));
    return (dash >= 0 ? t.left(dash) : t).trimmed();
  }
  auto* e = qobject_cast<QLineEdit*>(w);
  // A lookup field or a name box is not a QLineEdit itself, so its child editor is read.
  if (!e) e = w->findChild<QLineEdit*>();
  return e ? e->text().trimmed() : QString();
}

// Returns an empty string for an unknown key, which callers treat as an unfilled filter.
QString BrowseScreen::filterValue(const QString& key) const {
  for (const BrowseFilter& f : spec_.filters)
    if (f.key == key) return filterValue(f);
  return {};
}

QString BrowseScreen::filteredSql(bool* filtered) const {
  QString sql = spec_.select;
  if (filtered) *filtered = false;
  // Each filled filter appends its condition, so the declared select must end in a WHERE clause
  // for the conditions to join with "and".
  for (const BrowseFilter& f : spec_.filters)
    if (!filterValue(f).isEmpty()) {
      sql += f.condition;
      if (filtered) *filtered = true;
    }
  // The scope condition is added whatever the filters hold, and bindFilters binds its parameters
  // to match.
  if (spec_.scope) sql += data::Scope(ctx_.session, *spec_.scope).sql();
  return sql;
}

QString BrowseScreen::builtOrder() const {
  // The clicked column and the chosen order come from the declaration, never from what was typed.
  QString order = chosenOrder();
  // For example, a descending click on a column named UF_NOME with "uf_sigla" chosen gives
  // "UF_NOME desc, uf_sigla".
  if (sortColumn_ >= 0 && sortColumn_ < int(spec_.columns.size())) {
    const QString col = spec_.columns[size_t(sortColumn_)].name + (sortOrder_ == Qt::DescendingOrder ? " desc" : "");
    order = order.isEmpty() ? col : col + ", " + order;
  }
  return order;
}

QString BrowseScreen::builtSql() const {
  bool filtered = false;
  QString sql = filteredSql(&filtered);
  // The plan is added only when no filter is filled, no header sort is set and the chosen order is
  // the declared one.
  if (!filtered && sortColumn_ < 0 && chosenOrder() == spec_.orderBy && !spec_.unfilteredPlan.isEmpty())
    sql += " " + spec_.unfilteredPlan;
  const QString order = builtOrder();
  if (!order.isEmpty()) sql += " order by " + order;
  return sql;
}

void BrowseScreen::bindFilters(db::Query& q) const {
  for (const BrowseFilter& f : spec_.filters) {
    const QString v = filterValue(f);
    if (v.isEmpty()) continue;
    // A date that does not parse is bound as an invalid QDate; runQuery checks dates before any
    // query, so this path does not run the search with one.
    if (f.date) q.bind(f.key, QDate::fromString(v, "dd/MM/yyyy"));
    else if (f.money) q.bind(f.key, parseMoney(v));
    else q.bind(f.key, v);
  }
  if (spec_.scope) data::Scope(ctx_.session, *spec_.scope).bindTo(q);
}

std::unique_ptr<db::Query> BrowseScreen::boundQuery(const QString& sql) const {
  auto q = std::make_unique<db::Query>(ctx_.web ? *ctx_.web : ctx_.connections.main(), sql);
  bindFilters(*q);
  return q;
}

// The scan of held rows, then the SQL position and the window reload, then the nearby search all
// test rows with the same rowHolds check.
bool BrowseScreen::locate(const RowKey& key) {
  QueryModel* m = model_;
  auto select = [this, m](int row) {
    grid_->setCurrentIndex(m->index(row, 0));
    grid_->selectRow(row);
    grid_->scrollTo(m->index(row, 0), QAbstractItemView::PositionAtCenter);
    return true;
  };
  // Rows already read are looked at first: nothing is read again for them.
  const int held = m->loadedRows();
  // After an earlier locate the model may hold rows starting at firstFetched rather than 0, so the
  // scan starts there.
  for (int i = m->firstFetched(); i < held; ++i)
    if (rowHolds(m->rowAt(i), key)) return select(i);
  // When every row from 0 to the end is already held and none matched, no row can match.
  if (m->atEnd() && m->firstFetched() == 0) return false;
  db::Database& db = ctx_.web ? *ctx_.web : ctx_.connections.main();
  std::optional<int> at;
  try {
    // rowPosition gets the select without its order and plan, the order separately, and a binder,
    // so it can number the rows itself.
    at = rowPosition(db, {filteredSql(), builtOrder(), [this](db::Query& q) { bindFilters(q); }}, key);
  } catch (const db::Error&) {
    // A select the engine cannot number as a whole: every row is read until the key turns up.
    while (m->canFetchMore({})) {
      const int from = m->loadedRows();
      m->fetchMore({});
      for (int i = from; i < m->loadedRows(); ++i)
        if (rowHolds(m->rowAt(i), key)) return select(i);
    }
    return false;
  }
  // No position means no row holds the key.
  if (!at) return false;
  if (*at < m->loadedRows() && rowHolds(m->rowAt(*at), key)) return select(*at);
  // The grid holds the rows from the located row's chunk on; the rows above are read a chunk at a
  // time when they are shown.
  const QString sql = builtSql();
  // The window starts on a chunk boundary; if kChunk is 100, a row at 250 reloads from row 200.
  const int first = *at / QueryModel::kChunk * QueryModel::kChunk;
  // The second loader is used when rows before the window are shown; it reads the count rows
  // starting at from.
  m->setQueryFrom(first, boundQuery(rowsWindow(sql, first, -1)),
                  [this, sql](int from, int count) { return boundQuery(rowsWindow(sql, from, count)); });
  // Rows of equal order may come back in another order than they were numbered in: the key is
  // looked for around its place.
  const int near = std::max(0, *at - QueryModel::kChunk);
  // The forward search covers at most one chunk from the expected row, fetching the next chunk
  // when it reaches the last held row.
  for (int i = *at; i < m->loadedRows() && i < *at + QueryModel::kChunk; ++i) {
    if (rowHolds(m->rowAt(i), key)) return select(i);
    if (i + 1 == m->loadedRows() && m->canFetchMore({})) m->fetchMore({});
  }
  // It then looks back down to one chunk above the expected row, or down to row 0.
  for (int i = *at - 1; i >= near; --i)
    if (rowHolds(m->rowAt(i), key)) return select(i);
  return false;
}

QString BrowseScreen::chosenOrder() const {
  // The checked button's id is its index in spec_.orders; when no valid button is checked, the
  // declared order is used.
  if (orders_ && orders_->checkedId() >= 0 && orders_->checkedId() < int(spec_.orders.size()))
    return spec_.orders[size_t(orders_->checkedId())].orderBy;
  return spec_.orderBy;
}

QRadioButton* BrowseScreen::orderButton(const QString& caption) const {
  if (!orders_) return nullptr;
  for (QAbstractButton* b : orders_->buttons())
    if (b->text() == caption) return qobject_cast<QRadioButton*>(b);
  return nullptr;
}

void BrowseScreen::sortBy(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  // The header arrow shows the order that builtOrder puts first.
  grid_->horizontalHeader()->setSortIndicatorShown(true);
  grid_->horizontalHeader()->setSortIndicator(column, order);
  runQuery();
}

void BrowseScreen::runQuery() {
  if (spec_.checkFilters) {
    if (const QString refusal = spec_.checkFilters(*this, ctx_); !refusal.isEmpty()) {
      // The checks run in order: the declared check, digit filters, money filters, then dates; the
      // first refusal shows its message and stops with the grid unchanged.
      Mensagem(refusal);
      // When the cursor goes to a lookup filter, its editor gets focus rather than the box around
      // it.
      if (QWidget* w = filters_.value(spec_.focusOnEmpty)) {
        if (auto* e = w->findChild<QLineEdit*>()) e->setFocus();
        else w->setFocus();
      }
      return;
    }
  }
  for (const BrowseFilter& f : spec_.filters) {
    const QString v = filterValue(f);
    if (f.digitsMessage.isEmpty() || v.isEmpty()) continue;
    if (std::all_of(v.begin(), v.end(), [](QChar c) { return c.isDigit(); })) continue;
    Mensagem(f.digitsMessage);
    if (QWidget* w = filters_.value(f.key)) w->setFocus();
    return;
  }
  for (const BrowseFilter& f : spec_.filters) {
    const QString v = filterValue(f);
    if (!f.money || v.isEmpty()) continue;
    if (const QString why = moneyRefusal(v); !why.isEmpty()) {
      Mensagem(why);
      if (QWidget* w = filters_.value(f.key)) w->setFocus();
      return;
    }
  }
  status_->setText(spec_.statusText);
  // repaint draws the status text at once, since the query below blocks before the event loop
  // could draw it.
  status_->repaint();
  for (const BrowseFilter& f : spec_.filters)
    if (f.date && !filterValue(f).isEmpty() && !QDate::fromString(filterValue(f), "dd/MM/yyyy").isValid()) {
      status_->clear();
      Mensagem(QStringLiteral("Data inválida!"));
      if (auto* w = filters_.value(f.key)) w->setFocus();
      return;
    }
  auto q = boundQuery(builtSql());
  model_->setQuery(std::move(q));
  fitColumns(grid_);
  // Only grids that follow the main grid are refreshed here; those following other dependents are
  // refreshed by refreshDependent's cascade.
  for (size_t i = 0; i < spec_.dependents.size(); ++i)
    if (spec_.dependents[i].follows < 0) refreshDependent(int(i));
  // A "+" marks that more rows remain to fetch; for example, "100+ registro(s)".
  status_->setText(QStringLiteral("%1%2 registro(s)")
                       .arg(model_->loadedRows())
                       .arg(model_->atEnd() ? "" : "+"));
  if (model_->loadedRows() == 0) {
    status_->clear();
    Mensagem(spec_.emptyMessage);
    if (QWidget* w = filters_.value(spec_.focusOnEmpty)) {
      if (auto* e = w->findChild<QLineEdit*>()) e->setFocus();
      else w->setFocus();
    }
    return;
  }
  // Selecting row 0 moves the current row, which also refreshes the dependent grids and the memo.
  grid_->selectRow(0);
  grid_->setFocus();
}

void BrowseScreen::runAction(const BrowseAction& action) {
  const QModelIndex i = grid_->currentIndex();
  if (!i.isValid()) return;
  const db::Row r = model_->rowAt(i.row());
  OpenContext ctx = ctx_;
  ctx.parent = this;
  ctx.chosen = nullptr;
  // The opened screen gets only the action's columns as arguments and no place to write a chosen
  // row.
  ctx.args.clear();
  // For example, column "cur_cod" is read from the row as CUR_COD and passed as "cur_cod"; a
  // missing column passes an empty text.
  for (const QString& c : action.columns) ctx.args.insert(c.toLower(), r.has(c.toUpper()) ? r[c.toUpper()].text() : QString());
  if (!ScreenRegistry::instance().open(action.screenClass, ctx)) Mensagem(kNotAvailable);
}

void BrowseScreen::chooseCurrent() {
  if (ctx_.viewOnly) return;
  const QModelIndex i = grid_->currentIndex();
  if (!i.isValid()) return;
  const db::Row& r = model_->rowAt(i.row());
  // With keyColumn set, a row whose key is absent or blank cannot be chosen and the dialog stays
  // open.
  if (!spec_.keyColumn.isEmpty() && (!r.has(spec_.keyColumn) || r[spec_.keyColumn].trimmed().isEmpty()))
    return;
  // The row is written only when the caller gave a place for it; the dialog is accepted either
  // way.
  if (ctx_.chosen) *ctx_.chosen = r;
  accept();
}

bool BrowseScreen::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == grid_ && (k->key() == Qt::Key_Space || enter)) {
      chooseCurrent();
      return true;
    }
    if (enter && (qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o))) {
      // A padded or checked filter takes its final value before the query reads it; a check that
      // refuses the value clears it, and then nothing runs.
      if (auto* edit = qobject_cast<QLineEdit*>(o)) {
        const bool typed = !edit->text().trimmed().isEmpty();
        // Emitting editingFinished runs padding, the name lookup and onLeave before runQuery reads
        // the value.
        emit edit->editingFinished();
        // A value typed but cleared by those handlers was refused, so the query is not run.
        if (typed && edit->text().trimmed().isEmpty()) return true;
      }
      runQuery();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

QLineEdit* BrowseScreen::filterEdit(const QString& key) const {
  QWidget* w = filters_.value(key);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
  // Returns null for an unknown key and for drop-downs.
  return w ? w->findChild<QLineEdit*>() : nullptr;
}

QComboBox* BrowseScreen::filterCombo(const QString& key) const {
  return qobject_cast<QComboBox*>(filters_.value(key));
}

QLineEdit* BrowseScreen::nameEdit(const QString& key) const { return names_.value(key); }

QPushButton* BrowseScreen::lookupButton(const QString& key) const {
  auto* lf = qobject_cast<LookupField*>(filters_.value(key));
  return lf ? lf->button() : nullptr;
}

namespace {
// A function-local static, so the table is created on first use by whichever registration or
// lookup runs first.
QHash<QString, BrowseSpec>& browseSpecs() {
  static QHash<QString, BrowseSpec> specs;
  return specs;
}
}  // namespace

const BrowseSpec* findBrowseSpec(const QString& screenClass) {
  auto it = browseSpecs().constFind(screenClass);
  // The pointer points into the hash and is only valid until the hash changes, for example through
  // a later registerBrowse.
  return it == browseSpecs().constEnd() ? nullptr : &*it;
}

void registerBrowse(const BrowseSpec& decl) {
  // Registering the same screenClass again replaces the stored spec.
  browseSpecs().insert(decl.screenClass, decl);
  ScreenRegistry::instance().add(decl.screenClass, [decl](const OpenContext& ctx) {
    // Each opening builds a fresh screen from the copied spec and blocks in exec until it closes.
    BrowseScreen screen(decl, ctx);
    screen.exec();
  });
}

}  // namespace ui

namespace ui {

std::vector<db::Row> BrowseScreen::allRows() const {
  while (model_->canFetchMore({})) model_->fetchMore({});
  std::vector<db::Row> rows;
  rows.reserve(size_t(model_->loadedRows()));
  for (int i = 0; i < model_->loadedRows(); ++i) rows.push_back(model_->rowAt(i));
  return rows;
}

QPushButton* BrowseScreen::commandButton(const QString& caption) const { return commands_.value(caption); }

bool BrowseScreen::print(const QString& caption, const QString& path) {
  const BrowsePrint* p = nullptr;
  // The loop does not stop at a match, so with two prints of the same caption the last one is
  // used.
  for (const BrowsePrint& x : spec_.prints)
    if (x.caption == caption) p = &x;
  if (!p || !p->report) return false;
  ReportValues values;
  // Every filter is passed, empty ones as empty texts, under the key the report's fields share.
  for (const BrowseFilter& f : spec_.filters) values.insert(f.key, filterValue(f));
  const ReportRun run(*p->report, ctx_.session);
  try {
    const std::vector<report::Row> rows = run.rows(ctx_.web ? *ctx_.web : ctx_.connections.main(), p->kind, values);
    QString file = path;
    // A given path skips the dialog; a preview with no path asks for no file at all.
    if (file.isEmpty() && p->output != BrowsePrint::Output::Preview) {
      const bool pdf = p->output == BrowsePrint::Output::Pdf;
      file = QFileDialog::getSaveFileName(this, p->saveCaption, QString(),
                                          pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("Planilha (*.xlsx)"),
                                          nullptr, QFileDialog::DontUseNativeDialog);
      // Cancelling the save dialog produces nothing and returns false.
      if (file.isEmpty()) return false;
    }
    if (p->output == BrowsePrint::Output::Table) {
      run.writeTable(p->kind, rows, file);
      return true;
    }
    const report::Document doc = run.document(p->kind, values, rows);
    // A file is empty here only for a preview without a path; any named file gets a PDF, even for
    // a preview print.
    if (file.isEmpty()) report::preview(doc, this);
    else run.writePdf(doc, file);
    return true;
  } catch (const Refusal& r) {
    // A refusal with no text ends the print silently; both failures return false.
    if (!r.text.isEmpty()) Mensagem(r.text);
  } catch (const report::Error& e) {
    showError(e.text(), this);
  }
  return false;
}

}  // namespace ui
