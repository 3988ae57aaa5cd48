/*
 * Builds a modal batch screen from a BatchSpec declaration. The constructor lays out fields, radio
 * choices, grids and action buttons into places (the top area or a tab page, optionally inside a
 * group box) in that fixed order, then wires their signals. Grids are read by reload, which
 * assembles the SQL from the declaration and binds each parameter from the followed grid's current
 * row, the chooser's arguments or the fields; every reload cascades through refreshFollowers to
 * the grids that follow it. Action and field rules go through runRule, which turns refusals and
 * errors into messages. Long rules use runOffThread, which polls a WorkerRun from a nested event
 * loop while an InputGate blocks input. registerBatch keeps specs in a static table by screen
 * class and registers an opener that shows the screen modally.
 */
#include "ui/Batch.h"

#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FieldEditorWidgets.h"
#include "ui/Fields.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

using Kind = BatchField::Kind;

namespace {

// Name of the column inserted first in markable grids; MarkedModel recognises the "S/N" column
// only by this name at column 0.
const QString kMarkColumn = QStringLiteral("__MARCA");

// Function-local static, so specs outlive registerBatch and openers look them up by class when
// opening; registering a class again replaces its spec.
QHash<QString, BatchSpec>& specs() {
  static QHash<QString, BatchSpec> s;
  return s;
}

// The grid's rows with the "S/N" column showing "X" on the marked ones.
class MarkedModel : public QueryModel {
public:
  using QueryModel::QueryModel;
  // Row numbers of loaded rows marked "X"; reload and clearGrid empty it because the numbers refer
  // to the previous query's rows.
  QSet<int> marks;
  // Names of the columns whose values are formatted with moneyText; a null value shows as empty
  // text.
  QStringList money;
  // Checks in order: the mark column's "X", then money columns as formatted text, then right
  // alignment for money columns; everything else comes from QueryModel.
  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && index.column() == 0 && columns().front().name == kMarkColumn &&
        (role == Qt::DisplayRole || role == Qt::ToolTipRole))
      return marks.contains(index.row()) ? QStringLiteral("X") : QString();
    if (index.isValid() && (role == Qt::DisplayRole || role == Qt::ToolTipRole) &&
        money.contains(columns()[size_t(index.column())].name)) {
      const db::Value v = rowAt(index.row())[columns()[size_t(index.column())].name];
      return v.isNull() ? QString() : moneyText(v.decimal());
    }
    if (role == Qt::TextAlignmentRole && index.isValid() && money.contains(columns()[size_t(index.column())].name))
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return QueryModel::data(index, role);
  }
  // QSet::remove returns false when the row was unmarked, so one call either clears or sets the
  // mark; only column 0 is repainted.
  void toggle(int row) {
    if (!marks.remove(row)) marks.insert(row);
    emit dataChanged(index(row, 0), index(row, 0));
  }
};

// Where one declared thing goes: a page or the top, and a group box inside it.
struct Place {
  // Where this place's widgets stack, in declaration order.
  QVBoxLayout* layout = nullptr;
  QFormLayout* form = nullptr;       // the fields placed last (a new one after anything else)
  QHBoxLayout* lastRow = nullptr;    // the row of the last field, for `sameRow`
  QHBoxLayout* buttons = nullptr;    // the buttons placed last
};

}  // namespace

// One grid's declaration, view and model; owned by grids_, while the view and model are Qt
// children of the screen.
struct BatchScreen::GridState {
  BatchGrid decl;
  QTableView* view = nullptr;
  MarkedModel* model = nullptr;
  QStringList parentKey;  // the followed row's values it was last read with
};

// Within a place, each new kind of item (field, choice, grid, button) ends the current form and
// button row, because those pointers are reset. Button wiring for fields is done after every
// button exists.
BatchScreen::BatchScreen(const BatchSpec& decl, const OpenContext& ctx)
    : QDialog(ctx.parent), spec_(decl), ctx_(ctx) {
  // With captionFromMenu and a menu caption "Troca", the title is "Troca"; a captionArg value is
  // appended with no separator.
  QString caption = decl.captionFromMenu && !ctx.windowCaption.isEmpty() ? ctx.windowCaption : decl.caption;
  if (!decl.captionArg.isEmpty()) caption += ctx.args.value(decl.captionArg).toString();
  setWindowTitle(caption);
  setObjectName(decl.screenClass);
  auto* lay = new QVBoxLayout(this);

  QHash<QString, Place> places;
  auto* top = new QWidget(this);
  auto* topLay = new QVBoxLayout(top);
  topLay->setContentsMargins(0, 0, 0, 0);
  // The top area takes the stretch only when there are no tabs; otherwise the tab widget takes it.
  lay->addWidget(top, decl.pages.isEmpty() ? 1 : 0);
  // Place keys: empty for the top, page name plus "\n" for a page, page key plus group name for a
  // group box. For example, page "Dados" with group "Aluno" gives "Dados\nAluno", while the
  // top-level group "Aluno" gives "Aluno", so the two never clash.
  places.insert(QString(), Place{topLay});
  if (!decl.pages.isEmpty()) {
    tabs_ = new QTabWidget(this);
    for (const QString& p : decl.pages) {
      auto* page = new QWidget(tabs_);
      auto* pl = new QVBoxLayout(page);
      tabs_->addTab(page, p);
      places.insert(p + "\n", Place{pl});
    }
    lay->addWidget(tabs_, 1);
  }
  // The place of (page, group), made on first use: a group box inside its page.
  auto placeOf = [&](const QString& page, const QString& group) -> Place& {
    const QString pageKey = page.isEmpty() ? QString() : page + "\n";
    // A page not declared in `pages` falls back to the top layout.
    if (!places.contains(pageKey)) places.insert(pageKey, Place{topLay});
    if (group.isEmpty()) return places[pageKey];
    const QString key = pageKey + group;
    if (!places.contains(key)) {
      auto* box = new QGroupBox(group, this);
      auto* bl = new QVBoxLayout(box);
      places[pageKey].layout->addWidget(box);
      // The new box ends the page's current form and button row, so later fields on that page
      // start a new form below the box.
      places[pageKey].form = nullptr;
      places[pageKey].buttons = nullptr;
      places.insert(key, Place{bl});
    }
    return places[key];
  };

  for (const BatchField& f : decl.fields) {
    Place& p = placeOf(f.page, f.group);
    // Later actions in this place then start a new button row below the fields.
    p.buttons = nullptr;
    if (!p.form) {
      p.form = new QFormLayout;
      p.layout->addLayout(p.form);
      p.lastRow = nullptr;
    }
    QWidget* w = buildField(f);
    // sameRow with no earlier row in the current form falls back to a row of its own.
    if (f.sameRow && p.lastRow) {
      // Beside the field before it, the row's stretch staying last.
      if (!f.label.isEmpty()) p.lastRow->insertWidget(p.lastRow->count() - 1, new QLabel(f.label, this));
      p.lastRow->insertWidget(p.lastRow->count() - 1, w);
    } else {
      auto* row = new QHBoxLayout;
      row->addWidget(w);
      row->addStretch();
      // The field is followed by a stretch, so sameRow insertions at count() - 1 keep the stretch
      // last.
      p.form->addRow(f.label, row);
      p.lastRow = row;
    }
  }

  for (const BatchChoice& c : decl.choices) {
    Place& p = placeOf(c.page, c.group);
    // Each choice is its own group box and ends the place's form and button row.
    p.form = nullptr;
    p.buttons = nullptr;
    auto* box = new QGroupBox(c.label, this);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    // Button ids are option indexes, so choice() returns the index. An initial value outside the
    // options checks nothing, and checkedId() then gives -1.
    for (int i = 0; i < c.options.size(); ++i) {
      auto* b = new QRadioButton(c.options[i], box);
      group->addButton(b, i);
      row->addWidget(b);
      if (i == c.initial) b->setChecked(true);
    }
    row->addStretch();
    choices_.insert(c.key, group);
    if (c.onChange) {
      // The rule is copied because `c` refers to the constructor's argument; running it through
      // runRule shows a Refusal instead of letting it escape the signal.
      const auto change = c.onChange;
      connect(group, &QButtonGroup::idClicked, this, [this, change](int) { runRule([&] { change(*this); }); });
    }
    p.layout->addWidget(box);
  }

  for (const BatchGrid& g : decl.grids) {
    Place& p = placeOf(g.page, g.group);
    p.form = nullptr;
    p.buttons = nullptr;
    auto st = std::make_unique<GridState>();
    st->decl = g;
    std::vector<GridColumn> cols = g.columns;
    // The "S/N" column is prepended only for markable grids, so MarkedModel finds it at column 0.
    if (g.markable) cols.insert(cols.begin(), GridColumn{kMarkColumn, QStringLiteral("S/N"), 3});
    st->model = new MarkedModel(cols, this);
    st->model->money = g.moneyColumns;
    st->view = new QTableView(this);
    st->view->setObjectName(g.key);
    st->view->setModel(st->model);
    st->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    st->view->setSelectionMode(QAbstractItemView::SingleSelection);
    st->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    st->view->horizontalHeader()->setStretchLastSection(true);
    if (!g.title.isEmpty()) p.layout->addWidget(new QLabel(g.title, this));
    p.layout->addWidget(st->view, 1);
    if (g.markable) {
      const QString key = g.key;
      connect(st->view, &QTableView::doubleClicked, this,
              [this, key](const QModelIndex& i) { if (i.isValid()) toggleMark(key, i.row()); });
      // Lets eventFilter see the space bar on this view.
      st->view->installEventFilter(this);
    }
    const QString key = g.key;
    // A change of current row rereads the following grids, inside runRule so a failing query is
    // reported.
    connect(st->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, key] { runRule([&] { refreshFollowers(key); }); });
    grids_.push_back(std::move(st));
  }

  auto* bottom = new QHBoxLayout;
  for (const BatchAction& a : decl.actions) {
    auto* b = new QPushButton(a.caption, this);
    b->setAutoDefault(false);
    // Buttons are keyed by name, defaulting to the caption. A repeated name makes the hash keep
    // the later button, while runAction runs the first declared action with that name.
    const QString name = a.name.isEmpty() ? a.caption : a.name;
    b->setObjectName(name);
    buttons_.insert(name, b);
    connect(b, &QPushButton::clicked, this, [this, name] { runAction(name); });
    if (a.page.isEmpty() && a.group.isEmpty()) {
      bottom->addWidget(b);
      continue;
    }
    Place& p = placeOf(a.page, a.group);
    p.form = nullptr;
    if (!p.buttons) {
      p.buttons = new QHBoxLayout;
      p.buttons->addStretch();
      p.layout->addLayout(p.buttons);
    }
    // The stretch is added first and each button goes just before it, so buttons line up left in
    // declaration order.
    p.buttons->insertWidget(p.buttons->count() - 1, b);
  }
  auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
  sair->setAutoDefault(false);
  sair->setProperty("leavesFreely", true);
  // "&Sair" is registered under its text, mnemonic included, and only rejects the dialog.
  buttons_.insert(sair->text(), sair);
  connect(sair, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(sair);
  bottom->addStretch();
  lay->addLayout(bottom);
  // Done after all buttons exist, since a field's enterAction may name a button declared after it.
  for (const BatchField& f : decl.fields)
    if (!f.enterAction.isEmpty()) enterRuns(fieldEdit(f.key), buttons_.value(f.enterAction));

  bar_ = new QProgressBar(this);
  bar_->setVisible(false);
  lay->addWidget(bar_);
  cancelRun_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  cancelRun_->setObjectName(QStringLiteral("cancelar"));
  cancelRun_->setAutoDefault(false);
  cancelRun_->setVisible(false);
  connect(cancelRun_, &QPushButton::clicked, this, [this] {
    // Recorded even with no worker; worker_ is set only while runOffThread is running.
    cancelAsked_ = true;
    if (worker_) worker_->cancel();
  });
  auto* cancelRow = new QHBoxLayout;
  cancelRow->addStretch();
  cancelRow->addWidget(cancelRun_);
  lay->addLayout(cancelRow);
  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(status_);
  EnterMovesFocus::install(this);
}

BatchScreen::~BatchScreen() {
  // No field rule may run on a screen going away (hiding it moves the focus out of a field).
  for (QObject* o : findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
}

// Uses the web database when the context has one, else the main connection.
db::Database& BatchScreen::database() const { return ctx_.web ? *ctx_.web : ctx_.connections.main(); }

// Returns the first field with this key. The pointer targets the const spec_, so it stays valid
// for the screen's life.
const BatchField* BatchScreen::field(const QString& key) const {
  for (const BatchField& f : spec_.fields)
    if (f.key == key) return &f;
  return nullptr;
}

// The host callbacks let the editor reach the database, open pickers whose pickerArgs are computed
// at pick time, guard openings with runRule and report when the field is left.
QWidget* BatchScreen::buildField(const BatchField& f) {
  FieldEditorHost host;
  host.parent = this;
  host.database = [this]() -> db::Database& { return database(); };
  host.pickerContext = [this](const QString& key) {
    OpenContext c = ctx_;
    c.chosen = nullptr;
    const BatchField* bf = field(key);
    c.args = bf && bf->pickerArgs ? bf->pickerArgs(*this) : QVariantMap{};
    return c;
  };
  host.guard = [this](const std::function<void()>& open) { return runRule(open); };
  host.left = [this](const QString& key, bool picked) {
    if (const BatchField* bf = field(key)) {
      if (picked) left_.remove(key);  // a pick always runs the field's rule
      fieldLeft(*bf);
    }
  };
  // A drop-down opens on its initial option; a typed field may take the chooser's argument.
  QString preset = f.initial;
  // Choice fields ignore the chooser's argument. For example, argument "curso" = "ABC" in ctx.args
  // replaces the typed field's initial value with "ABC".
  if (f.kind != Kind::Choice && !f.argument.isEmpty() && ctx_.args.contains(f.argument))
    preset = ctx_.args.value(f.argument).toString();
  const FieldEditor e = makeFieldEditor(f, host, preset);
  widgets_.insert(f.key, e.widget);
  if (e.name) names_.insert(f.key, e.name);
  return e.placed;
}

// The leave rule runs only when the value differs from the one last recorded. A failing rule
// erases the record, so leaving again with the same "123" runs the rule again.
void BatchScreen::fieldLeft(const BatchField& f) {
  const QString v = value(f.key);
  if (left_.contains(f.key) && left_.value(f.key) == v) return;
  left_.insert(f.key, v);
  if (f.onLeave) {
    const auto rule = f.onLeave;
    if (!runRule([&] { rule(*this); })) left_.remove(f.key);
  }
}

QLineEdit* BatchScreen::fieldEdit(const QString& key) const { return editorLine(widgets_.value(key)); }

QPushButton* BatchScreen::dotsButton(const QString& key) const { return editorButton(widgets_.value(key)); }

// Empty text for an unknown key.
QString BatchScreen::value(const QString& key) const {
  const BatchField* f = field(key);
  return f ? editorValue(*f, widgets_.value(key)) : QString();
}

db::Value BatchScreen::fieldValue(const QString& key) const {
  const BatchField* f = field(key);
  return f ? typedFieldValue(*f, value(key)) : db::Value();
}

void BatchScreen::setValue(const QString& key, const QString& text) {
  if (const BatchField* f = field(key)) setEditorValue(*f, widgets_.value(key), text);
}

// Only acts on combo-box fields. The old value is set again after refilling the list.
void BatchScreen::setOptions(const QString& key, const QStringList& options) {
  auto* c = qobject_cast<QComboBox*>(widgets_.value(key));
  if (!c) return;
  const QString was = value(key);
  c->clear();
  c->addItems(options);
  setValue(key, was);
}

// Line-edit fields become read-only, with their picker button disabled, instead of being disabled.
// Other widgets are disabled.
void BatchScreen::setFieldEnabled(const QString& key, bool enabled) {
  QWidget* w = widgets_.value(key);
  if (!w) return;
  if (QLineEdit* e = fieldEdit(key)) {
    e->setReadOnly(!enabled);
    if (QPushButton* b = dotsButton(key)) b->setEnabled(enabled);
  } else {
    w->setEnabled(enabled);
  }
}

// -1 for an unknown key or when no option is checked.
int BatchScreen::choice(const QString& key) const {
  QButtonGroup* g = choices_.value(key);
  return g ? g->checkedId() : -1;
}

void BatchScreen::setChoice(const QString& key, int index) {
  if (QButtonGroup* g = choices_.value(key))
    if (QAbstractButton* b = g->button(index)) b->setChecked(true);
}

QRadioButton* BatchScreen::choiceButton(const QString& key, int index) const {
  QButtonGroup* g = choices_.value(key);
  return g ? qobject_cast<QRadioButton*>(g->button(index)) : nullptr;
}

QPushButton* BatchScreen::button(const QString& caption) const { return buttons_.value(caption); }

QTableView* BatchScreen::grid(const QString& key) const {
  for (const auto& g : grids_)
    if (g->decl.key == key) return g->view;
  return nullptr;
}

QueryModel* BatchScreen::model(const QString& key) const {
  for (const auto& g : grids_)
    if (g->decl.key == key) return g->model;
  return nullptr;
}

// A follower with no current parent row is cleared instead of read. Parent values are taken by
// upper-cased column name, with empty text when the column is absent. Conditions are appended in
// declaration order, then the scope, then "order by".
void BatchScreen::reload(const QString& gridKey) {
  GridState* st = nullptr;
  for (const auto& g : grids_)
    if (g->decl.key == gridKey) st = g.get();
  if (!st) return;
  const BatchGrid& g = st->decl;
  QStringList parent;
  if (!g.follows.isEmpty()) {
    const auto row = currentRow(g.follows);
    if (!row) {
      clearGrid(gridKey);
      return;
    }
    for (const QString& c : g.parentColumns) parent << (row->has(c.toUpper()) ? (*row)[c.toUpper()].text() : QString());
  }
  QString sql = g.select;
  for (const auto& [key, condition] : g.conditions)
    if (!value(key).isEmpty()) sql += condition;
  const std::optional<data::Scope> scope =
      g.scope ? std::optional<data::Scope>(data::Scope(ctx_.session, *g.scope)) : std::nullopt;
  if (scope) sql += scope->sql();
  if (!g.orderBy.isEmpty()) sql += " order by " + g.orderBy;
  auto q = std::make_unique<db::Query>(database(), sql);
  if (scope) scope->bindTo(*q);
  // Binding order: scope names are left to the scope; :pN names that are no field key come from
  // the parent values; then chooser arguments (ints kept as int, else trimmed text); else the
  // field's typed value. For example, parentColumns {"cur_cod"} with CUR_COD "08" binds :p0 = "08"
  // and :p1 = null.
  for (const QString& name : parameterNames(sql)) {
    if (scope && name.startsWith(QLatin1String("scope_"))) continue;
    static const QRegularExpression parentName(QStringLiteral("^[pP](\\d+)$"));
    if (const auto m = parentName.match(name); m.hasMatch() && !field(name)) {
      const int i = m.captured(1).toInt();
      q->bind(name, i < parent.size() ? db::Value(parent[i]) : db::Value());
    } else if (!field(name) && ctx_.args.contains(name)) {
      const QVariant arg = ctx_.args.value(name);
      if (arg.typeId() == QMetaType::Int) q->bind(name, arg.toInt());
      else q->bind(name, arg.toString().trimmed());
    } else {
      q->bind(name, fieldValue(name));
    }
  }
  // Marks are dropped before the new query because they number the old rows.
  st->model->marks.clear();
  st->parentKey = parent;
  st->model->setQuery(std::move(q));
  fitColumns(st->view);
  // The first row becomes current when there are rows, and followers are then reread; this
  // recurses through followers of followers.
  if (st->model->loadedRows() > 0) st->view->selectRow(0);
  refreshFollowers(gridKey);
}

// Followers are refreshed too; having no current row now, they clear themselves in turn.
void BatchScreen::clearGrid(const QString& gridKey) {
  for (const auto& g : grids_)
    if (g->decl.key == gridKey) {
      g->model->marks.clear();
      g->model->clear();
    }
  refreshFollowers(gridKey);
}

void BatchScreen::refreshFollowers(const QString& gridKey) {
  for (const auto& g : grids_)
    if (g->decl.follows == gridKey) reload(g->decl.key);
}

// Fetches every pending batch first, so the result covers the whole query.
std::vector<db::Row> BatchScreen::rows(const QString& gridKey) {
  std::vector<db::Row> out;
  QueryModel* m = model(gridKey);
  if (!m) return out;
  while (m->canFetchMore({})) m->fetchMore({});
  for (int i = 0; i < m->loadedRows(); ++i) out.push_back(m->rowAt(i));
  return out;
}

std::vector<db::Row> BatchScreen::markedRows(const QString& gridKey) {
  std::vector<db::Row> out;
  // The cast holds because the constructor makes every grid's model a MarkedModel. No fetching is
  // needed, since toggleMark marks only loaded rows.
  auto* m = static_cast<MarkedModel*>(model(gridKey));
  if (!m) return out;
  for (int i = 0; i < m->loadedRows(); ++i)
    if (m->marks.contains(i)) out.push_back(m->rowAt(i));
  return out;
}

bool BatchScreen::isMarked(const QString& gridKey, int row) const {
  auto* m = static_cast<MarkedModel*>(model(gridKey));
  return m && m->marks.contains(row);
}

void BatchScreen::toggleMark(const QString& gridKey, int row) {
  auto* m = static_cast<MarkedModel*>(model(gridKey));
  if (m && row >= 0 && row < m->loadedRows()) m->toggle(row);
}

// None without a current index, or when the index lies beyond the loaded rows.
std::optional<db::Row> BatchScreen::currentRow(const QString& gridKey) const {
  QTableView* v = grid(gridKey);
  QueryModel* m = model(gridKey);
  if (!v || !m) return std::nullopt;
  const QModelIndex at = v->currentIndex();
  if (!at.isValid() || at.row() >= m->loadedRows()) return std::nullopt;
  return m->rowAt(at.row());
}

// The range is at least 1, and done is clamped to it. For example, done 5 with total 0 gives range
// 0..1, value 1 and the text "5 de 0". User input is excluded while events are processed, so the
// screen repaints without taking clicks.
void BatchScreen::progress(const QString& what, int done, int total) {
  bar_->setVisible(true);
  bar_->setRange(0, std::max(total, 1));
  bar_->setValue(std::min(done, std::max(total, 1)));
  bar_->setFormat(QStringLiteral("%1 de %2").arg(done).arg(total));
  status_->setText(what);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

data::Progress BatchScreen::progressReporter() {
  return [this](const QString& what, int done, int total) { progress(what, done, total); };
}

void BatchScreen::showStatus(const QString& text) {
  status_->setText(text);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Returns true only when the rule ends without throwing. The bar is hidden in every case.
bool BatchScreen::runRule(const std::function<void()>& rule) {
  bool ok = false;
  try {
    rule();
    ok = true;
  } catch (const Refusal& r) {
    if (!r.text.isEmpty()) showError(r.text, this);
    if (!r.column.isEmpty()) focusField(r.column);
  } catch (const RunCancelled&) {
    status_->clear();  // stopped by the clerk: nothing was written, nothing to tell
  } catch (...) {
    reportException(std::current_exception());
  }
  bar_->setVisible(false);
  return ok;
}

namespace {
// While a worker runs, the screen takes no input but the clicks and keys of its "&Cancelar".
class InputGate : public QObject {
public:
  // Filters every object in the application for the gate's lifetime; the destructor removes the
  // filter, so input returns when the gate's scope ends.
  InputGate(QWidget* screen, QWidget* open) : screen_(screen), open_(open) { qApp->installEventFilter(this); }
  ~InputGate() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        // Input is eaten unless it goes to the cancel button or a widget inside it. Closing the
        // screen is refused while the gate exists.
        return o != open_ && !(o->isWidgetType() && open_->isAncestorOf(static_cast<QWidget*>(o)));
      case QEvent::Close:
        return o == screen_;
      default:
        return false;
    }
  }

private:
  QWidget* screen_;
  QWidget* open_;
};
}  // namespace

// worker_ points at this local run and is cleared after the loop. Every 40 ms the timer quits the
// loop once the run is done; otherwise it shows the status only when what, done or total changed.
void BatchScreen::runOffThread(const WorkerRun::Rule& rule, const std::function<void(const WorkerRun::Status&)>& show) {
  WorkerRun run(database().params());
  cancelAsked_ = false;
  worker_ = &run;
  cancelRun_->setVisible(true);
  cancelRun_->setEnabled(true);
  const QPointer<QWidget> focused = QApplication::focusWidget();
  {
    InputGate gate(this, cancelRun_);
    run.start(rule);
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(40);
    WorkerRun::Status last;
    connect(&tick, &QTimer::timeout, &loop, [&] {
      if (run.waitFor(0)) return loop.quit();
      const WorkerRun::Status now = run.status();
      if (now.what == last.what && now.done == last.done && now.total == last.total) return;
      last = now;
      if (show) {
        show(now);
      } else {
        bar_->setVisible(true);
        bar_->setRange(0, std::max(now.total, 1));
        bar_->setValue(std::min(now.done, std::max(now.total, 1)));
        bar_->setFormat(QStringLiteral("%1 de %2").arg(now.done).arg(now.total));
        status_->setText(now.what);
      }
    });
    tick.start();
    // The loop is skipped when the run finished before it started.
    if (!run.waitFor(0)) loop.exec();
  }
  worker_ = nullptr;
  cancelRun_->setVisible(false);
  if (focused) focused->setFocus();
  // Called after the cleanup, so the cancel button is hidden and worker_ cleared even when this
  // throws the rule's error or RunCancelled.
  run.result();
}

// Runs the first declared action with this name that has a rule. A disabled button blocks a
// programmatic press too; an unknown name does nothing.
void BatchScreen::runAction(const QString& name) {
  for (const BatchAction& a : spec_.actions)
    if ((a.name.isEmpty() ? a.caption : a.name) == name && a.run) {
      if (QPushButton* b = button(name); b && !b->isEnabled()) return;
      const auto run = a.run;
      runRule([&] { run(*this); });
      return;
    }
}

std::optional<db::Row> BatchScreen::pick(const QString& screenClass, const QVariantMap& args) {
  OpenContext c = ctx_;
  c.parent = this;
  c.args = args;
  return ui::pick(c, screenClass, args);
}

// Switches to the field's tab first. Line edits get their text selected, so typing replaces it.
void BatchScreen::focusField(const QString& key) {
  if (tabs_)
    for (const BatchField& f : spec_.fields)
      if (f.key == key && !f.page.isEmpty()) tabs_->setCurrentIndex(int(spec_.pages.indexOf(f.page)));
  if (QLineEdit* e = fieldEdit(key)) {
    e->setFocus();
    e->selectAll();
  } else if (QWidget* w = widgets_.value(key)) {
    w->setFocus();
  }
}

// Acts only on the first show. Each field's starting value is recorded first, so leaving an
// untouched field runs no rule. Then onOpen runs, then the loadOnOpen grids that follow nothing;
// followers load through their parent.
void BatchScreen::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  for (const BatchField& f : spec_.fields) left_.insert(f.key, value(f.key));
  if (spec_.onOpen) {
    const auto open = spec_.onOpen;
    runRule([&] { open(*this); });
  }
  for (const BatchGrid& g : spec_.grids)
    if (g.loadOnOpen && g.follows.isEmpty()) runRule([&] { reload(g.key); });
}

// The space bar on a markable grid toggles its current row and is consumed even when there is no
// current row.
bool BatchScreen::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space)
    for (const auto& g : grids_)
      if (g->view == o && g->decl.markable) {
        const QModelIndex at = g->view->currentIndex();
        if (at.isValid()) toggleMark(g->decl.key, at.row());
        return true;
      }
  return QDialog::eventFilter(o, e);
}

// The opener reads the spec from the table at open time; the screen lives on the stack and is
// destroyed when exec returns.
void registerBatch(const BatchSpec& decl) {
  specs().insert(decl.screenClass, decl);
  const QString cls = decl.screenClass;
  ScreenRegistry::instance().add(cls, [cls](const OpenContext& ctx) {
    BatchScreen s(specs().value(cls), ctx);
    s.exec();
  });
}

// Null when no batch was registered under this class.
const BatchSpec* findBatchSpec(const QString& screenClass) {
  auto& s = specs();
  auto it = s.find(screenClass);
  return it == s.end() ? nullptr : &it.value();
}

}  // namespace ui
