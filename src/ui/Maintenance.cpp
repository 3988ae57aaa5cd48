/*
 * Builds a modal maintenance dialog from a MaintenanceSpec: a button bar, an optional detail grid,
 * and a panel of fields laid out by page, group and row. A RecordController holds the record, the
 * state (Browse, Insert, Edit) and the rules. The view reads field values for it through
 * widgetValue, and it follows the controller's signals to show values, masks, options, locks,
 * focus and which buttons are enabled. Every button step runs inside passes(), which turns a
 * Refusal or WriteFailure into a message and moves the cursor to a field. build() wires everything
 * and then calls ctl_->open(); the first record is loaded only at the first showEvent. Specs are
 * kept in a static registry, and each one is opened through a factory that runs the screen with
 * exec().
 */
#include "ui/MaintenanceScreen.h"

#include "db/Error.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/WriteErrors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QIntValidator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

using Kind = MaintenanceField::Kind;

namespace {
// The bar's buttons in order. The captions are also the keys of buttons_, except "E&xcluir", whose
// caption and key are replaced by the spec's removeButton.
const char* const kButtons[] = {"&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair"};

// The code part of a "code - text" option: the text before the first " - ", trimmed, or the whole
// text trimmed when there is no separator ("01 - Ativo" -> "01").
QString choiceCode(const QString& text) {
  const int dash = int(text.indexOf(" - "));
  return (dash >= 0 ? text.left(dash) : text).trimmed();
}

// The text after the first " - " (dash + 3 skips the separator) or the whole text unchanged ("01 -
// Ativo" -> "Ativo"); radio buttons use it as their caption.
QString choiceText(const QString& text) {
  const int dash = int(text.indexOf(" - "));
  return dash >= 0 ? text.mid(dash + 3) : text;
}

// Asked by reject() when the dialog is left outside Browse; only the answer "S" drops the changes.
const QString kCancelQuestion = QStringLiteral("Deseja cancelar as alterações?");

// A password as typed: letters and digits only. The stored-password mark (asterisks) that stands
// for a password already stored may be erased character by character, but never typed.
class PasswordValidator : public QValidator {
public:
  // Both patterns are anchored, so the whole text must match. max is the field's maxLength, or 8
  // when none is declared (see buildField).
  PasswordValidator(int max, QObject* parent)
      : QValidator(parent),
        typed_(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{0,%1}").arg(max))),
        mark_(QRegularExpression::anchoredPattern(QStringLiteral("\\*{1,%1}").arg(max))) {}
  // Letters and digits up to max, including the empty text, are Acceptable. Text made only of
  // asterisks is Intermediate, and anything mixed ("ab*") is Invalid.
  State validate(QString& input, int&) const override {
    if (typed_.match(input).hasMatch()) return Acceptable;
    return mark_.match(input).hasMatch() ? Intermediate : Invalid;
  }

private:
  QRegularExpression typed_, mark_;
};

// The detail grid as shown when some of its columns may be typed in: those cells are editable,
// and a typed value goes to the screen once the cell's editor is closed.
class GridEditProxy : public QIdentityProxyModel {
public:
  GridEditProxy(MaintenanceScreen* screen, QAbstractItemModel* source, QStringList columns, QStringList editable)
      : QIdentityProxyModel(screen), screen_(screen), columns_(std::move(columns)), editable_(std::move(editable)) {
    setSourceModel(source);
  }
  // A cell is editable only when the header name at its position is in editable_; columns_.value()
  // gives "" past the end, so columns beyond the declared ones stay read-only.
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = QIdentityProxyModel::flags(i);
    if (i.isValid() && editable_.contains(columns_.value(i.column()))) f |= Qt::ItemIsEditable;
    return f;
  }
  // The value is never written into the source model. The edit is accepted (true) and handed to
  // the screen through a zero-delay timer, so typedInGrid runs only after the editor has closed
  // and the grid can be reloaded by the save.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override {
    if (role != Qt::EditRole || !i.isValid() || !editable_.contains(columns_.value(i.column()))) return false;
    const int row = i.row();
    const QString column = columns_.value(i.column()), text = v.toString();
    // After the editor is gone: the save reloads the grid.
    QTimer::singleShot(0, screen_, [s = screen_, row, column, text] { s->typedInGrid(row, column, text); });
    return true;
  }

private:
  MaintenanceScreen* screen_;
  // Both lists hold upper-case names; columns_ follows the model's column order.
  QStringList columns_, editable_;
};

// One edited line: a label and one or more fields side by side.
struct FormPlace {
  // The form of one page and group pair, and lastRow, the row that the next sameRow field joins
  // (null until the first field is placed).
  QFormLayout* form = nullptr;
  QHBoxLayout* lastRow = nullptr;
};
}  // namespace

// The rules of a view extension: its own overrides of the screen's hooks.
class ScreenHooks : public MaintenanceRules {
public:
  // Used by the constructor without explicit rules: each hook forwards to the screen's own virtual
  // method, so subclasses override the screen rather than a rules class.
  explicit ScreenHooks(MaintenanceScreen* s) : s_(s) {}
  void onNew(Record& values) override { s_->onNew(values); }
  void prepare(Record& values, bool inserting) override { s_->prepare(values, inserting); }
  void validate(const Record& values, bool inserting) override { s_->validate(values, inserting); }
  void beforeEdit(const Record& values) override { s_->beforeEdit(values); }
  void editWithoutRecord() override { s_->editWithoutRecord(); }
  void beforeDeleteQuestion(const Record& values) override { s_->beforeDeleteQuestion(values); }
  void beforeDelete(const Record& values) override { s_->beforeDelete(values); }
  WriteEntries writeEntries(QChar op, const Record& before, const Record& after) const override {
    return s_->writeEntries(op, before, after);
  }
  QString changeText(const Record& before, const Record& after, QChar op) const override {
    return s_->changeText(before, after, op);
  }
  QString keyText(const Record& values) const override { return s_->keyText(values); }
  void afterWrite(data::WriteBracket& w, QChar op, const Record& before, const Record& after) override {
    s_->afterWrite(w, op, before, after);
  }
  void beforeRowRemoved(data::WriteBracket& w, const Record& values) override { s_->beforeRowRemoved(w, values); }
  bool removeRow(db::Database& db, const Record& values) override { return s_->removeRow(db, values); }
  void insertRecord(db::Database& db, Record& values) override { s_->insertRecord(db, values); }
  void updateRecord(db::Database& db, const Record& values) override { s_->updateRecord(db, values); }
  Record readRecord(const QStringList& keyValues) const override { return s_->readRecord(keyValues); }
  // The screen's base navigatorKeys() sets navigatorByQuery_ and returns nothing, and then the
  // controller gets nullopt. An override that returns keys leaves the flag false, so its list is
  // used. The flag is reset first so that an earlier call cannot leak into this one.
  std::optional<std::vector<QStringList>> navigatorKeys() const override {
    s_->navigatorByQuery_ = false;
    auto keys = s_->navigatorKeys();
    if (s_->navigatorByQuery_) return std::nullopt;
    return keys;
  }
  void fieldLeft(const QString& column) override { s_->fieldLeft(column); }
  void lookupChosen(const QString& column, const db::Row& row) override { s_->lookupChosen(column, row); }
  QVariantMap pickerArgs(const QString& column) const override { return s_->pickerArgs(column); }
  void onStateChanged(State s) override { s_->onStateChanged(s); }

private:
  MaintenanceScreen* s_;
};

// spec_ is taken from the controller's copy of the spec, so it relies on ctl_ being constructed
// before spec_.
MaintenanceScreen::MaintenanceScreen(const MaintenanceSpec& decl, const OpenContext& ctx,
                                     std::unique_ptr<MaintenanceRules> rules)
    : QDialog(ctx.parent), ctl_(std::make_unique<RecordController>(decl, ctx, std::move(rules))), spec_(ctl_->decl()) {
  build();
}

// Rules come from ScreenHooks pointing back at this screen.
MaintenanceScreen::MaintenanceScreen(const MaintenanceSpec& decl, const OpenContext& ctx)
    : QDialog(ctx.parent),
      ctl_(std::make_unique<RecordController>(decl, ctx, std::make_unique<ScreenHooks>(this))),
      spec_(ctl_->decl()) {
  build();
}

// Order matters: the bar and buttons exist before followSteps touches them, the grid and panel
// exist before followState enables widgets, and the controller's callbacks and signals are
// connected before ctl_->open() can emit anything.
void MaintenanceScreen::build() {
  const MaintenanceSpec& decl = spec_;
  const OpenContext& ctx = ctl_->context();
  QString caption = decl.caption;
  // Caption "X" with captionArg "ANO" and that argument "2024" gives "X - 2024"; a captionFor
  // function then replaces the whole caption.
  if (!decl.captionArg.isEmpty()) caption += " - " + ctx.args.value(decl.captionArg).toString();
  if (decl.captionFor) caption = decl.captionFor(ctx);
  setWindowTitle(caption);
  setObjectName(decl.screenClass);
  auto* lay = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout;
  // The four navigator buttons step through records by Where; each step runs inside passes(), so a
  // refusal shows its message instead of escaping.
  if (decl.navigator) {
    const char* nav[] = {"|<", "<", ">", ">|"};
    const RecordController::Where where[] = {RecordController::Where::First, RecordController::Where::Prior,
                                             RecordController::Where::Next, RecordController::Where::Last};
    for (int i = 0; i < 4; ++i) {
      auto* b = new QPushButton(nav[i], this);
      b->setFixedWidth(32);
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, w = where[i]] { passes([&] { ctl_->navigate(w); }); });
      buttons_.insert(nav[i], b);
      bar->addWidget(b);
    }
  }
  for (const char* name : kButtons) {
    // The spec's removeButton caption stands in for "E&xcluir" and becomes its key, so
    // hiddenButtons and followSteps must name it by that caption.
    const QString caption = QString::fromLatin1(name) == "E&xcluir" ? decl.removeButton : QString::fromLatin1(name);
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    buttons_.insert(caption, b);
    bar->addWidget(b);
  }
  // Buttons are hidden by caption; a caption that is not on the bar is ignored because value()
  // gives null.
  for (const QString& hidden : decl.hiddenButtons)
    if (QPushButton* b = buttons_.value(hidden)) b->hide();
  // Cancelling or leaving never waits for a field to hold a valid value first.
  buttons_["&Cancelar"]->setProperty("leavesFreely", true);
  buttons_["&Sair"]->setProperty("leavesFreely", true);
  bar->addStretch();
  lay->addLayout(bar);
  // The heading label is built from the open context and placed directly under the button bar.
  if (decl.heading) {
    auto* line = new QLabel(decl.heading(ctx), this);
    line->setObjectName(decl.headingName);
    setHeadingRow(line);
  }
  connect(buttons_["&Novo"], &QPushButton::clicked, this, &MaintenanceScreen::novo);
  connect(buttons_["&Editar"], &QPushButton::clicked, this, &MaintenanceScreen::editar);
  connect(buttons_["&Gravar"], &QPushButton::clicked, this, &MaintenanceScreen::gravar);
  connect(buttons_["&Cancelar"], &QPushButton::clicked, this, &MaintenanceScreen::cancelar);
  // Looked up by the spec's caption, because that is the key the remove button was stored under.
  connect(buttons_[decl.removeButton], &QPushButton::clicked, this, &MaintenanceScreen::excluir);
  connect(buttons_["C&onsultar"], &QPushButton::clicked, this, &MaintenanceScreen::consultar);
  // Calls through the virtual reject(), so this screen's reject() and its cancel question run.
  connect(buttons_["&Sair"], &QPushButton::clicked, this, &QDialog::reject);

  // The detail grid lists the rows; selecting one in Browse loads that record into the panel.
  if (decl.detail) {
    gridModel_ = new QueryModel(decl.detail->columns, this);
    grid_ = new QTableView(this);
    grid_->setObjectName("grid");
    // Without gridEdits the grid is read-only. Otherwise the proxy compares upper-case column
    // names, so the lists are upper-cased here.
    if (decl.gridEdits.isEmpty()) {
      grid_->setModel(gridModel_);
      grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
      QStringList names, editable;
      for (const GridColumn& c : decl.detail->columns) names << c.name.toUpper();
      for (const QString& c : decl.gridEdits) editable << c.toUpper();
      grid_->setModel(new GridEditProxy(this, gridModel_, names, editable));
      grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    }
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(grid_, 1);
    // A row change loads its record only in Browse; outside Browse the grid is disabled anyway
    // (followState).
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
              if (state() == State::Browse && now.isValid()) loadGridRow(now.row());
            });
    // The controller asks for a neighbour's key when the shown record goes away; gridNeighbour
    // answers from the grid's rows.
    ctl_->setNeighbourFinder([this](const QStringList& key) { return gridNeighbour(key); });
  }

  panel_ = new QWidget(this);
  buildPanel();
  // The panel takes the spare height only when there is no grid.
  lay->addWidget(panel_, decl.detail ? 0 : 1);
  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(status_);
  // Installed after the panel exists, so the filter covers the fields built here; pages added
  // later install it themselves (addPage).
  EnterMovesFocus::install(this);

  // The view follows the controller.
  ctl_->setValueSource([this](const QString& column) { return widgetValue(column); });
  // The asker is true only when Pergunta returns "S".
  ctl_->setAsker([](const QString& question) { return Pergunta(question) == "S"; });
  ctl_->setInformer([](const QString& text) { Mensagem(text); });
  connect(ctl_.get(), &RecordController::stateChanged, this, &MaintenanceScreen::followState);
  connect(ctl_.get(), &RecordController::valueSet, this, &MaintenanceScreen::showValue);
  // A snapshot of every visible field's text as shown; touched() compares against it to tell what
  // the clerk changed.
  connect(ctl_.get(), &RecordController::recordShown, this, [this] {
    shownTexts_.clear();
    for (const MaintenanceField& f : spec_.fields)
      if (!f.hidden) shownTexts_.insert(f.column.toUpper(), fieldText(f.column));
  });
  // A lock changes the widget only outside Browse; in Browse followState keeps fields as
  // fieldEnabled says.
  connect(ctl_.get(), &RecordController::lockChanged, this, [this](const QString& col, bool locked) {
    if (QWidget* w = widgets_.value(col); w && state() != State::Browse) w->setEnabled(!locked);
  });
  connect(ctl_.get(), &RecordController::focusRequested, this, &MaintenanceScreen::showFocus);
  connect(ctl_.get(), &RecordController::optionsChanged, this, &MaintenanceScreen::showOptions);
  connect(ctl_.get(), &RecordController::maskChanged, this, &MaintenanceScreen::showMask);
  // repaint() draws the text at once, so a status set before a long step is seen while it runs.
  connect(ctl_.get(), &RecordController::statusChanged, this, [this](const QString& text) {
    status_->setText(text);
    status_->repaint();
  });
  connect(ctl_.get(), &RecordController::stepsChanged, this, &MaintenanceScreen::followSteps);
  connect(ctl_.get(), &RecordController::rowsChanged, this, [this](const QStringList& select) {
    if (grid_) reloadGrid(select);
  });
  // The grid is filled before the first state and before open(); the first record is loaded later,
  // by showEvent.
  if (decl.detail) reloadGrid({});
  followState(State::Browse);
  ctl_->open();
}

// Hiding the dialog emits editingFinished on the focused field. closing_ stops runFieldLeft, and
// the disconnects cut every child's and the controller's signals to this screen.
MaintenanceScreen::~MaintenanceScreen() {
  // Hiding the dialog moves the focus out of a field: no field rule may run on a screen going away.
  closing_ = true;
  for (QObject* o : findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
  QObject::disconnect(ctl_.get(), nullptr, this, nullptr);
}

// Buttons in buttons_ that followSteps does not name, such as those from addButton, stay disabled
// until the screen's rules enable them.
void MaintenanceScreen::followState(State s) {
  // The screen's own buttons are off at every change of state; its rules turn them on.
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it) it.value()->setEnabled(false);
  followSteps();
  // Fields are typed while inserting or editing only; keys and fields locked on edit on insert only.
  for (const MaintenanceField& f : spec_.fields)
    if (QWidget* w = widgets_.value(f.column.toUpper())) w->setEnabled(ctl_->fieldEnabled(f.column));
  // The grid is usable in Browse only, so picking a row cannot replace the record while it is
  // being inserted or edited.
  if (grid_) grid_->setEnabled(s == State::Browse);
}

// Each bar button is enabled when the controller allows its step; captions missing from buttons_
// (the navigator when there is none) are skipped.
void MaintenanceScreen::followSteps() {
  using Step = RecordController::Step;
  const std::pair<QString, Step> steps[] = {{"&Novo", Step::New},       {"&Editar", Step::Edit},
                                            {"&Gravar", Step::Save},    {"&Cancelar", Step::Cancel},
                                            {spec_.removeButton, Step::Remove}, {"C&onsultar", Step::Consult},
                                            {"|<", Step::Navigate},     {"<", Step::Navigate},
                                            {">", Step::Navigate},      {">|", Step::Navigate}};
  for (const auto& [caption, step] : steps)
    if (QPushButton* b = buttons_.value(caption)) b->setEnabled(ctl_->allows(step));
  // Leaving by "&Sair" is possible in Browse only.
  buttons_["&Sair"]->setEnabled(state() == State::Browse);
}

// A mask can change while the screen runs: the digits are kept, the old mask is cleared so the
// text is not forced into it, the new one is applied, and the digits are put back.
void MaintenanceScreen::showMask(const QString& column, Mask mask) {
  const QString col = column.toUpper();
  QWidget* w = widgets_.value(col);
  auto* line = qobject_cast<QLineEdit*>(w);
  if (!line && w) line = w->findChild<QLineEdit*>();
  if (!line) return;
  const QString digits = unmasked(line->text());
  line->setInputMask(QString());
  applyMask(line, mask);
  line->setText(digits);
  if (digits.isEmpty()) line->setCursorPosition(0);  // typing starts at the mask's first place
}

// Builds the value the controller reads for a column; an empty field, a hidden field or an unknown
// column gives a null Value.
db::Value MaintenanceScreen::widgetValue(const QString& column) const {
  const QString col = column.toUpper();
  for (const MaintenanceField& f : spec_.fields) {
    if (f.column.toUpper() != col || f.hidden) continue;
    QWidget* w = widgets_.value(col);
    switch (f.kind) {
      case Kind::Date: {
        auto* d = static_cast<DateField*>(w);
        return d->isEmpty() ? db::Value() : db::Value(d->date());
      }
      case Kind::Choice: {
        const QString code = choiceCode(static_cast<QComboBox*>(w)->currentText());
        return code.isEmpty() ? db::Value() : db::Value(code);
      }
      case Kind::Integer: {
        const QString t = fieldText(col).trimmed();
        return t.isEmpty() ? db::Value() : db::Value(t.toInt());
      }
      // A money text that does not parse gives a null value here; gravar has already refused it
      // with its reason in refuseInvalidTyped.
      case Kind::Money: {
        const QString t = fieldText(col).trimmed();
        if (t.isEmpty()) return {};
        try {
          return parseMoney(t);
        } catch (...) {
          return {};
        }
      }
      // timeText gives the written form, so "7:05" is read as "07:05".
      case Kind::Time: {
        const QString t = fieldText(col).trimmed();
        return t.isEmpty() ? db::Value() : db::Value(timeText(t));
      }
      // Digits are taken only while a mask is still on the line. showMasked removes the mask for a
      // stored value that does not fit it, and such text is read back as shown.
      default: {
        QString t = fieldText(col);
        // A stored value shown as stored (it did not fit the mask) is saved as it stands.
        const Mask mask = ctl_->fieldMask(col);
        auto* line = qobject_cast<QLineEdit*>(w);
        if (!line && w) line = w->findChild<QLineEdit*>();
        if (((mask != Mask::None && mask != Mask::Date) || !f.inputMask.isEmpty()) && line &&
            !line->inputMask().isEmpty())
          t = unmasked(t);
        t = t.trimmed();
        return t.isEmpty() ? db::Value() : db::Value(t);
      }
    }
  }
  return {};
}

// Shows a controller value in its widget according to the field's kind.
void MaintenanceScreen::showValue(const QString& column, const db::Value& v) {
  const QString col = column.toUpper();
  for (const MaintenanceField& f : spec_.fields) {
    if (f.column.toUpper() != col || f.hidden) continue;
    QWidget* w = widgets_.value(col);
    if (f.kind == Kind::Date) static_cast<DateField*>(w)->setDate(v.date());
    else if (f.kind == Kind::Money) setFieldText(col, v.isNull() ? QString() : moneyText(v.decimal()));
    else if (f.kind == Kind::Choice) {
      // The last option whose code equals the value is chosen; no match leaves the drop-down empty
      // (index -1).
      auto* c = static_cast<QComboBox*>(w);
      int found = -1;
      for (int i = 0; i < c->count(); ++i)
        if (choiceCode(c->itemText(i)) == v.trimmed()) found = i;
      c->setCurrentIndex(found);
    } else if (f.kind == Kind::Radio) {
      // Auto-exclusive is switched off while setting, so a value that matches no code can leave
      // every button unchecked.
      auto buttons = w->findChildren<QRadioButton*>();
      for (auto* b : buttons) b->setAutoExclusive(false);
      for (auto* b : buttons) b->setChecked(b->property("code").toString() == v.trimmed());
      for (auto* b : buttons) b->setAutoExclusive(true);
    } else if ((f.mask != Mask::None && f.mask != Mask::Date) || !f.inputMask.isEmpty()) {
      auto* line = qobject_cast<QLineEdit*>(w);
      if (!line && w) line = w->findChild<QLineEdit*>();
      if (line) showMasked(f, line, v.trimmed());
    } else setFieldText(col, v.trimmed());
  }
}

// A field on another tab page is brought into view by switching to the page that holds it before
// the focus is set.
void MaintenanceScreen::showFocus(const QString& column) {
  if (QWidget* w = widgets_.value(column.toUpper())) {
    if (QWidget* page = tabs_ ? tabs_->currentWidget() : nullptr; page && !page->isAncestorOf(w))
      for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->widget(i)->isAncestorOf(w)) tabs_->setCurrentIndex(i);
    w->setFocus();
  }
}

// The options are replaced and the current code stays chosen when the new list holds it, else
// nothing is chosen. Signals are blocked while rebuilding, so listeners of the drop-down see none
// of the intermediate changes.
void MaintenanceScreen::showOptions(const QString& column, const QStringList& options) {
  auto* c = qobject_cast<QComboBox*>(widgets_.value(column.toUpper()));
  if (!c) return;
  const QString code = choiceCode(c->currentText());
  const QSignalBlocker block(c);
  c->clear();
  c->addItems(options);
  int found = -1;
  for (int i = 0; i < c->count() && !code.isEmpty(); ++i)
    if (choiceCode(c->itemText(i)) == code) found = i;
  c->setCurrentIndex(found);
}

// Field rules run only while inserting or editing and not during teardown; a refusal with no
// column of its own puts the cursor back in this field.
void MaintenanceScreen::runFieldLeft(const QString& column) {
  if (closing_ || state() == State::Browse) return;
  passes([&] { ctl_->fieldLeft(column); }, column);
}

// True only when the step ends without an exception. A WriteFailure is reported under the spec's
// dataSet, or its table when dataSet is empty. A Refusal shows its text, if any, and focuses its
// column or else `focus`; a Refusal with empty text and a column only moves the cursor. Anything
// else goes to reportException.
bool MaintenanceScreen::passes(const std::function<void()>& step, const QString& focus) {
  try {
    step();
    return true;
  } catch (const WriteFailure& f) {
    ui::reportWriteError(spec_.dataSet.isEmpty() ? spec_.table : spec_.dataSet, f.event, f.error, this);
  } catch (const Refusal& r) {
    if (!r.text.isEmpty()) showError(r.text, this);
    const QString column = r.column.isEmpty() ? focus : r.column;
    if (!column.isEmpty()) showFocus(column);
  } catch (...) {
    reportException(std::current_exception());
  }
  return false;
}

// Focuses the first field in spec order that is visible, not read-only and enabled; with none, the
// focus stays where it is.
void MaintenanceScreen::focusFirstField() {
  for (const MaintenanceField& f : spec_.fields)
    if (!f.readOnly && !f.hidden && widgets_.value(f.column.toUpper())->isEnabled()) return showFocus(f.column);
}

// Only from Browse; the cursor goes to the first field only when beginInsert was not refused.
void MaintenanceScreen::novo() {
  if (state() != State::Browse) return;
  if (!passes([&] { ctl_->beginInsert(); })) return;
  focusFirstField();
}

// `had` is read before beginEdit: the focus moves only when a record was on show and the edit
// state was reached.
void MaintenanceScreen::editar() {
  if (state() != State::Browse) return;
  const bool had = hasRecord();
  if (!passes([&] { ctl_->beginEdit(); })) return;
  if (had && state() == State::Edit) focusFirstField();
}

// The default texts and entries are the ones the spec declares, built by the controller;
// subclasses may override them.
QString MaintenanceScreen::changeText(const Record& before, const Record& after, QChar op) const {
  return ctl_->declaredChangeText(before, after, op);
}

QString MaintenanceScreen::keyText(const Record& values) const { return ctl_->declaredKeyText(values); }

WriteEntries MaintenanceScreen::writeEntries(QChar op, const Record& before, const Record& after) const {
  return ctl_->declaredEntries(op, before, after);
}

// Date and typed-text checks come first, then the fields are read, merged with stored and
// grid-typed values, and saved inside passes(). The result is false when a check refuses, the
// state is Browse, or the save is refused or fails.
bool MaintenanceScreen::gravar() {
  if (state() == State::Browse) return false;
  const bool inserting = state() == State::Insert;
  if (refuseInvalidDates() || refuseInvalidTyped()) return false;
  Record values = readFields();
  // A field the clerk did not touch keeps its stored value exactly, even where the field cannot
  // show it (a value outside a drop-down's options, a time of day in a date).
  const Record& stored = current();
  // On edit, an untouched field whose read value differs from the stored one gets the stored value
  // back; for example a drop-down lacking the stored code reads empty, and the stored code is
  // saved again.
  if (!inserting)
    for (const MaintenanceField& f : spec_.fields) {
      const QString col = f.column.toUpper();
      if (f.hidden || !stored.contains(col) || touched(f)) continue;
      if (values.value(col).trimmed() != stored.value(col).trimmed()) values.insert(col, stored.value(col));
    }
  // Values typed in a grid cell win over what the panel shows.
  for (auto it = typedInGrid_.cbegin(); it != typedInGrid_.cend(); ++it) values.insert(it.key(), it.value());
  bool saved = false;
  if (!passes([&] { saved = ctl_->save(values); })) return false;
  // The record is saved, but the controller reports that its log entry failed; the spec's message
  // says so.
  if (saved && ctl_->logFailed()) showError(spec_.savedWithoutLog, this);
  return saved;
}

// The default writes go through the controller's row methods.
void MaintenanceScreen::updateRecord(db::Database& db, const Record& values) { ctl_->updateRowChecked(db, values); }

void MaintenanceScreen::insertRecord(db::Database& db, Record& values) { ctl_->insertRow(db, values); }

void MaintenanceScreen::cancelar() { ctl_->cancel(); }

// Marks the call as the base one, so ScreenHooks gives the controller nullopt rather than this
// empty list.
std::vector<QStringList> MaintenanceScreen::navigatorKeys() const {
  navigatorByQuery_ = true;
  return {};
}

// The keys of the row after the one holding `key`, or of the row before it when it is the last
// row, or nullopt when it is the only row or is not found. For rows A, B, C: removing B gives C,
// removing C gives B.
std::optional<QStringList> MaintenanceScreen::gridNeighbour(const QStringList& key) {
  // Rows are fetched only as far as the removed one (it is on show, so already fetched).
  auto keyAt = [this](int i) {
    QStringList k;
    for (const QString& c : spec_.keyColumns) k << gridModel_->rowAt(i)[c].text();
    return k;
  };
  // The loop ends either on the matching row or when no more rows can be fetched.
  for (int i = 0;; ++i) {
    if (i >= gridModel_->loadedRows()) {
      if (!gridModel_->canFetchMore({})) return std::nullopt;
      gridModel_->fetchMore({});
      if (i >= gridModel_->loadedRows()) return std::nullopt;
    }
    if (keyAt(i) != key) continue;
    // When the found row is the last one loaded, one more batch is fetched so a following row can
    // be seen.
    if (i + 1 >= gridModel_->loadedRows() && gridModel_->canFetchMore({})) gridModel_->fetchMore({});
    if (i + 1 < gridModel_->loadedRows()) return keyAt(i + 1);
    if (i > 0) return keyAt(i - 1);
    return std::nullopt;
  }
}

// Only a shown record in Browse can be removed. checkRemoval runs before the question, and only
// the answer "N" stops the removal after it.
bool MaintenanceScreen::excluir() {
  if (!hasRecord() || state() != State::Browse) return false;
  if (!passes([&] { ctl_->checkRemoval(); })) return false;
  if (Pergunta(spec_.deleteQuestion) == "N") return false;
  bool removed = false;
  if (!passes([&] { removed = ctl_->remove(); })) return false;
  if (removed && ctl_->logFailed()) showError(spec_.removedWithoutLog, this);
  return removed;
}

bool MaintenanceScreen::removeRow(db::Database& db, const Record& values) { return ctl_->deleteRow(db, values); }

// The browse screen opens as a picker over this dialog with the screen's own arguments.
std::optional<db::Row> MaintenanceScreen::pickRecord() {
  OpenContext ctx = ctl_->context();
  ctx.parent = this;
  return pick(ctx, spec_.browseScreen, ctx.args);
}

// Picked columns are matched to screen columns by browseMatch pairs (picked column, screen
// column), or key to key when none are declared.
void MaintenanceScreen::consultar() {
  if (spec_.browseScreen.isEmpty() || state() != State::Browse) return;
  const std::optional<db::Row> picked = pickRecord();
  if (!picked) return;
  const db::Row& chosen = *picked;
  std::vector<std::pair<QString, QString>> match = spec_.browseMatch;
  if (match.empty())
    for (const QString& k : spec_.keyColumns) match.emplace_back(k, k);
  // With a grid, every row is fetched and the first row whose every pair matches is selected and
  // loaded. A pair whose column the picked row lacks fails the match, and with no matching row
  // nothing changes.
  if (grid_) {
    while (gridModel_->canFetchMore({})) gridModel_->fetchMore({});
    for (int i = 0; i < gridModel_->loadedRows(); ++i) {
      bool all = true;
      for (const auto& [from, to] : match)
        all = all && chosen.has(from.toUpper()) &&
              gridModel_->rowAt(i)[to.toUpper()].trimmed() == chosen[from.toUpper()].trimmed();
      if (all) {
        grid_->selectRow(i);
        loadGridRow(i);
        return;
      }
    }
    return;
  }
  // Without a grid, each key column takes the picked value of a pair aimed at it (the last such
  // pair wins), or "" when none is.
  QStringList keys;
  for (const QString& k : spec_.keyColumns) {
    QString v;
    for (const auto& [from, to] : match)
      if (to.toUpper() == k && chosen.has(from.toUpper())) v = chosen[from.toUpper()].text();
    keys << v;
  }
  load(keys);
}

Record MaintenanceScreen::readRecord(const QStringList& keyValues) const { return ctl_->readRow(keyValues); }

bool MaintenanceScreen::load(const QStringList& keyValues) { return ctl_->load(keyValues); }

// Only with a grid in Browse: the grid is refilled for the new parent key and its first row, if
// any, is shown.
void MaintenanceScreen::setParentKey(const QStringList& values) {
  if (!grid_ || state() != State::Browse) return;
  ctl_->setParentKey(values);
  reloadGrid({});
  if (gridModel_->loadedRows() > 0) {
    grid_->selectRow(0);
    loadGridRow(0);
  }
}

// Runs once, at the first show, and only when no record is shown in Browse. With keyArgs, the
// record is loaded only when every argument is non-empty; otherwise the grid's first row is shown,
// or with a navigator the first record.
void MaintenanceScreen::openInitial() {
  if (hasRecord() || state() != State::Browse) return;
  if (!spec_.keyArgs.isEmpty()) {
    QStringList keys;
    for (const QString& a : spec_.keyArgs) keys << context().args.value(a).toString();
    if (!keys.contains(QString())) load(keys);
  } else if (grid_) {
    if (gridModel_->loadedRows() > 0) {
      grid_->selectRow(0);
      loadGridRow(0);
    }
  } else if (spec_.navigator) {
    passes([&] { ctl_->navigate(RecordController::Where::First); });
  }
}

// Returns the widget to place in the form, which may be a holder with a name label beside it;
// widgets_ always maps the upper-case column to the input itself, never the holder. Every kind of
// input runs the field rules when it is left or chosen.
QWidget* MaintenanceScreen::buildField(const MaintenanceField& f, QWidget* parent) {
  const QString col = f.column.toUpper();
  // Widths are measured in 'M' widths of the screen's font.
  const int charWidth = fontMetrics().horizontalAdvance('M');
  QWidget* w = nullptr;
  QLineEdit* line = nullptr;
  switch (f.kind) {
    case Kind::Date: {
      auto* d = new DateField(parent);
      connect(d->edit(), &QLineEdit::editingFinished, this, [this, col] { runFieldLeft(col); });
      w = d;
      break;
    }
    case Kind::Memo: {
      auto* m = new QPlainTextEdit(parent);
      m->setReadOnly(f.readOnly);
      w = m;
      break;
    }
    case Kind::Choice: {
      auto* c = new QComboBox(parent);
      c->addItems(f.options);
      // activated is emitted for a choice made by the clerk, not for setCurrentIndex, so loading a
      // record does not run field rules.
      connect(c, &QComboBox::activated, this, [this, col] { runFieldLeft(col); });
      w = c;
      if (!f.lookupName.isEmpty()) {
        // The chosen option's name (e.g. a grade) shown beside the drop-down, however it is chosen.
        auto* name = new QLabel(parent);
        name->setObjectName(col + "_NOME");
        names_.insert(col, name);
        const QString sql = f.lookupName;
        // The label shows the first column of the query's first row for the chosen code, bound as
        // "v"; an empty code or no row leaves it blank.
        connect(c, &QComboBox::currentTextChanged, name, [this, name, sql](const QString& text) {
          QString shown;
          if (const QString code = choiceCode(text); !code.isEmpty()) {
            db::Query q(database(), sql);
            q.bind("v", code);
            if (auto r = q.first()) shown = (*r)[0].trimmed();
          }
          name->setText(shown);
        });
        auto* holder = new QWidget(parent);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(c, 1);
        row->addWidget(name);
        c->setObjectName(col);
        widgets_.insert(col, c);
        return holder;
      }
      break;
    }
    case Kind::Radio: {
      auto* box = new QWidget(parent);
      auto* row = new QHBoxLayout(box);
      row->setContentsMargins(0, 0, 0, 0);
      // The group, owned by the box, keeps one button checked at a time.
      auto* group = new QButtonGroup(box);
      for (const QString& o : f.options) {
        auto* b = new QRadioButton(choiceText(o), box);
        // The code, not the caption, is what showValue, fieldText and setFieldText compare.
        b->setProperty("code", choiceCode(o));
        group->addButton(b);
        row->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, col] { runFieldLeft(col); });
      }
      row->addStretch();
      w = box;
      break;
    }
    default:
      if (!f.lookupScreen.isEmpty()) {
        // The context is built each time the picker opens: lookupOnMain clears `web`, and
        // non-empty pickerArgs replace the arguments.
        auto* lf = new LookupField(
            f.lookupScreen, f.lookupColumn,
            [this, col, onMain = f.lookupOnMain] {
              OpenContext c = ctl_->context();
              if (onMain) c.web = nullptr;
              const QVariantMap args = ctl_->rules().pickerArgs(col);
              if (!args.isEmpty()) c.args = args;
              return c;
            },
            parent);
        // The controller takes the chosen row first, then the field's rules run as if the clerk
        // had left it.
        lf->onChosen = [this, col](const db::Row& row) {
          ctl_->lookupChosen(col, row);
          runFieldLeft(col);
        };
        // The picker's arguments may refuse it before it opens: the cursor stays in the field.
        lf->guard = [this, col](const std::function<void()>& open) { return passes(open, col); };
        line = lf->edit();
        w = lf;
      } else {
        line = new QLineEdit(parent);
        w = line;
      }
      if (f.kind == Kind::Integer) line->setValidator(new QIntValidator(line));
      if (f.kind == Kind::Password) {
        line->setEchoMode(QLineEdit::Password);
        // The password limit is the field's maxLength, or 8 when none is declared.
        line->setValidator(new PasswordValidator(f.maxLength > 0 ? f.maxLength : 8, line));
      }
      if (f.kind == Kind::Money) {
        // Digits and separators only; where they stand is checked on saving, with the reason.
        line->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9.,]{0,24}"), line));
        line->setAlignment(Qt::AlignRight);
      }
      if (f.upper) makeUpperCase(line);
      if (f.mask != Mask::None) applyMask(line, f.mask);
      if (!f.inputMask.isEmpty()) line->setInputMask(f.inputMask);
      if (f.maxLength > 0) {
        // With a mask the mask sets the length, so maxLength limits the width only.
        if (f.inputMask.isEmpty() && f.mask == Mask::None) line->setMaxLength(f.maxLength);
        // The width is (maxLength capped at 60, plus 2) characters, at least 6: maxLength 3 gives
        // 6, 20 gives 22, 100 gives 62.
        line->setMaximumWidth(std::max(6, std::min(f.maxLength, 60) + 2) * charWidth);
      }
      line->setReadOnly(f.readOnly);
      connect(line, &QLineEdit::editingFinished, this, [this, col] { runFieldLeft(col); });
      if (!f.lookupName.isEmpty()) {
        // The name follows the code however it is filled: loaded, new, typed or picked.
        auto* name = new QLabel(parent);
        name->setObjectName(col + "_NOME");
        name->setMinimumWidth(20 * charWidth);
        names_.insert(col, name);
        const QString sql = f.lookupName;
        // A masked code is looked up by its digits, never by the text with the mask's separators.
        const bool masked = f.mask != Mask::None || !f.inputMask.isEmpty();
        const bool onMain = f.lookupOnMain;
        connect(line, &QLineEdit::textChanged, name, [this, name, sql, masked, onMain, col](const QString& text) {
          QString shown;
          const bool digits = masked || ctl_->fieldMask(col) != Mask::None;
          if (const QString v = digits ? unmasked(text) : text.trimmed(); !v.isEmpty()) {
            // The name is read through the main connection when the lookup is declared onMain,
            // otherwise through the screen's database.
            db::Query q(onMain ? context().connections.main() : database(), sql);
            q.bind("v", v);
            if (auto r = q.first()) shown = (*r)[0].trimmed();
          }
          name->setText(shown);
        });
        auto* holder = new QWidget(parent);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        // The input moves into the holder; widgets_ keeps the input, not the holder.
        w->setParent(holder);
        row->addWidget(w);
        row->addWidget(name, 1);
        w->setObjectName(col);
        widgets_.insert(col, w);
        return holder;
      }
      break;
  }
  w->setObjectName(col);
  widgets_.insert(col, w);
  return w;
}

// Fields are placed by the pair of page and group: an empty page means the panel itself, an empty
// group a plain form; pages become tabs and groups become group boxes. A sameRow field joins the
// previous field's row, with its label inside the row.
void MaintenanceScreen::buildPanel() {
  auto* top = new QVBoxLayout(panel_);
  top->setContentsMargins(0, 0, 0, 0);
  QHash<QString, FormPlace> places;  // "page\ngroup" -> its form
  QHash<QString, QVBoxLayout*> pageLayouts;
  // Returns the form for a field's page and group, creating the tab page, group box and form on
  // first use.
  auto placeFor = [&](const MaintenanceField& f) -> FormPlace& {
    const QString key = f.page + "\n" + f.group;
    auto it = places.find(key);
    if (it != places.end()) return *it;
    QVBoxLayout* host = top;
    if (!f.page.isEmpty()) {
      if (!tabs_) {
        tabs_ = new QTabWidget(panel_);
        top->addWidget(tabs_, 1);
      }
      host = pageLayouts.value(f.page);
      if (!host) {
        auto* page = new QWidget(tabs_);
        host = new QVBoxLayout(page);
        tabs_->addTab(page, f.page);
        pageLayouts.insert(f.page, host);
      }
    }
    auto* form = new QFormLayout;
    if (f.group.isEmpty()) {
      // Plain fields come before the group boxes and pages of the same host.
      host->insertLayout(host == top && tabs_ ? top->indexOf(tabs_) : host->count(), form);
    } else {
      auto* box = new QGroupBox(f.group, panel_);
      box->setLayout(form);
      host->insertWidget(host == top && tabs_ ? top->indexOf(tabs_) : host->count(), box);
    }
    // A new place has no row yet, so the next field starts one even when it is sameRow.
    return *places.insert(key, FormPlace{form, nullptr});
  };
  for (const MaintenanceField& f : spec_.fields) {
    const QString col = f.column.toUpper();
    if (f.hidden) continue;
    FormPlace& place = placeFor(f);
    QWidget* w = buildField(f, panel_);
    // A sameRow field placed first in its form has no row to join and starts a new one.
    if (f.sameRow && place.lastRow) {
      if (!f.label.isEmpty()) place.lastRow->addWidget(new QLabel(f.label, panel_));
      place.lastRow->addWidget(w);
    } else {
      // A stretch closes the previous row so its fields stay packed to the left.
      if (place.lastRow) place.lastRow->addStretch();
      place.lastRow = new QHBoxLayout;
      place.lastRow->addWidget(w);
      place.form->addRow(f.label, place.lastRow);
    }
  }
  // The last row of each form is closed the same way, and each page's content is pushed to the
  // top.
  for (FormPlace& p : places)
    if (p.lastRow) p.lastRow->addStretch();
  for (QVBoxLayout* l : pageLayouts) l->addStretch();
}

// Creates the tab widget when no field declared a page, and installs the Enter filter on the page,
// since build() installed it before this page existed.
void MaintenanceScreen::addPage(const QString& title, QWidget* page) {
  if (!tabs_) {
    tabs_ = new QTabWidget(panel_);
    static_cast<QVBoxLayout*>(panel_->layout())->addWidget(tabs_, 1);
  }
  tabs_->addTab(page, title);
  EnterMovesFocus::install(page);
}

QPushButton* MaintenanceScreen::button(const QString& caption) const { return buttons_.value(caption); }

// The "..." button of a lookup or date field; null for any other column or kind.
QPushButton* MaintenanceScreen::dotsButton(const QString& column) const {
  QWidget* w = widgets_.value(column.toUpper());
  if (auto* lf = qobject_cast<LookupField*>(w)) return lf->button();
  if (auto* d = qobject_cast<DateField*>(w)) return d->button();
  return nullptr;
}


// Replaces any earlier heading; index 1 is directly under the button bar.
void MaintenanceScreen::setHeadingRow(QWidget* row) {
  auto* lay = static_cast<QBoxLayout*>(layout());
  if (heading_) {
    lay->removeWidget(heading_);
    heading_->deleteLater();
  }
  heading_ = row;
  lay->insertWidget(1, row);  // below the button bar
}

// The button starts disabled and followState disables it at every change of state, because
// followSteps does not know it, so the screen's rules must enable it. It goes just before the
// closing stretch of the bar that holds "&Sair".
QPushButton* MaintenanceScreen::addButton(const QString& caption) {
  auto* b = new QPushButton(caption, this);
  b->setAutoDefault(false);
  b->setEnabled(false);
  buttons_.insert(caption, b);
  // The shape's button bar: the layout holding "&Sair", before its closing stretch.
  for (int i = 0; i < layout()->count(); ++i)
    if (auto* bar = qobject_cast<QBoxLayout*>(layout()->itemAt(i)->layout()); bar && bar->indexOf(buttons_["&Sair"]) >= 0) {
      bar->insertWidget(bar->count() - 1, b);
      break;
    }
  return b;
}

// Puts text into the column's widget by its type. A drop-down takes the first option starting with
// the text, or none when none does; radio buttons whose code or caption matches are checked.
void MaintenanceScreen::setFieldText(const QString& column, const QString& text) {
  QWidget* w = widgets_.value(column.toUpper());
  if (auto* lf = qobject_cast<LookupField*>(w)) lf->edit()->setText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* d = qobject_cast<DateField*>(w)) d->edit()->setText(text);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(text);
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    const int i = c->findText(text, Qt::MatchStartsWith);
    c->setCurrentIndex(i);
  } else if (w) {
    for (auto* b : w->findChildren<QRadioButton*>())
      if (b->property("code").toString() == text.trimmed() || b->text() == text) b->setChecked(true);
  }
}

// The inner line edit of a lookup or date field is found first, a drop-down being excluded. A
// radio field gives the checked button's code, or "" when none is checked.
QString MaintenanceScreen::fieldText(const QString& column) const {
  QWidget* w = widgets_.value(column.toUpper());
  if (auto* e = w ? w->findChild<QLineEdit*>() : nullptr; e && !qobject_cast<QComboBox*>(w)) return e->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  if (w)
    for (auto* b : w->findChildren<QRadioButton*>())
      if (b->isChecked()) return b->property("code").toString();
  return {};
}

// The stored value is shown through the mask when its digits survive the round trip;
// "23108.048/24" in a "000000/0000-00" field does not, so the mask is removed and the text shown
// raw, with a length limit no smaller than the value's.
void MaintenanceScreen::showMasked(const MaintenanceField& f, QLineEdit* line, const QString& stored) {
  if (f.mask != Mask::None) applyMask(line, f.mask);
  else line->setInputMask(f.inputMask);
  line->setText(stored);
  if (stored.isEmpty() || unmasked(line->text()) == stored) return;
  // "23108.048/24" in a "000000/0000-00" field: shown and kept as it is stored, never as digits
  // forced into the mask.
  line->setInputMask(QString());
  line->setMaxLength(std::max(int(stored.size()), f.maxLength > 0 ? f.maxLength : 32767));
  line->setText(stored);
}

// A column with no snapshot (no record shown yet) counts as touched.
bool MaintenanceScreen::touched(const MaintenanceField& f) const {
  const QString col = f.column.toUpper();
  return !shownTexts_.contains(col) || fieldText(col) != shownTexts_.value(col);
}

// Checks money and time texts in typed fields (every field while inserting), then each time that
// must be later than another. The first refusal shows its message with the field's label, moves
// the cursor there and returns true.
bool MaintenanceScreen::refuseInvalidTyped() {
  const bool inserting = state() == State::Insert;
  // The label without its accelerator "&" and trailing ":" as it is named in messages.
  auto label = [](const MaintenanceField& f) { return QString(f.label).remove('&').remove(':').trimmed(); };
  auto refuse = [&](const MaintenanceField& f, const QString& text) {
    showError(label(f).isEmpty() ? text : label(f) + ": " + text, this);
    focusField(f.column);
    return true;
  };
  for (const MaintenanceField& f : spec_.fields) {
    if (f.hidden || (f.kind != Kind::Money && f.kind != Kind::Time) || (!inserting && !touched(f))) continue;
    const QString t = fieldText(f.column).trimmed();
    if (t.isEmpty()) continue;
    const QString why = f.kind == Kind::Money ? moneyRefusal(t) : timeRefusal(t);
    if (!why.isEmpty()) return refuse(f, why);
  }
  for (const MaintenanceField& f : spec_.fields) {
    if (f.hidden || f.kind != Kind::Time || f.laterThan.isEmpty()) continue;
    const MaintenanceField* start = nullptr;
    for (const MaintenanceField& o : spec_.fields)
      if (o.column.toUpper() == f.laterThan.toUpper()) start = &o;
    // On edit, the order is checked only when either time was touched; a missing start field skips
    // the check.
    if (!start || (!inserting && !touched(f) && !touched(*start))) continue;
    const QString end = fieldValue(f.column).trimmed(), begin = fieldValue(start->column).trimmed();
    // Malformed times are left to the first pass; this pass compares well-formed ones only.
    if (!timeRefusal(end).isEmpty() || !timeRefusal(begin).isEmpty()) continue;
    // Zero-padded "hh:mm" texts order correctly as strings: a begin of "13:00" and an end of
    // "09:30" is refused, and so are equal times.
    if (!end.isEmpty() && !begin.isEmpty() && end <= begin) {
      showError(QStringLiteral("%1 (%2) deve ser posterior a %3 (%4)!").arg(label(f), end, label(*start), begin), this);
      focusField(f.column);
      return true;
    }
  }
  return false;
}

// The first visible date field holding a partial or impossible date refuses the save and takes the
// cursor.
bool MaintenanceScreen::refuseInvalidDates() {
  for (const MaintenanceField& f : spec_.fields) {
    if (f.kind != Kind::Date || f.hidden) continue;
    if (static_cast<DateField*>(widgets_.value(f.column.toUpper()))->holdsInvalidDate()) {
      showError(kInvalidDate, this);
      focusField(f.column);
      return true;
    }
  }
  return false;
}

// Also reached by Escape. Outside Browse the dialog stays open: the answer "S" cancels the
// changes, and the clerk must leave again.
void MaintenanceScreen::reject() {
  if (state() != State::Browse) {
    // Unsaved changes are dropped only when the clerk says so.
    if (Pergunta(kCancelQuestion) == "S") cancelar();
    return;
  }
  QDialog::reject();
}

// The parent key's values are bound as p0, p1 and so on. With `select`, every row is fetched and
// the row with those keys is selected with selection signals blocked, then loaded once here rather
// than again through currentRowChanged.
void MaintenanceScreen::reloadGrid(const QStringList& select) {
  auto q = std::make_unique<db::Query>(
      database(), spec_.detail->select + (spec_.detail->orderBy.isEmpty() ? QString() : " order by " + spec_.detail->orderBy));
  for (int i = 0; i < ctl_->parentKey().size(); ++i) q->bind(QStringLiteral("p%1").arg(i), ctl_->parentKey()[i]);
  gridModel_->setQuery(std::move(q));
  fitColumns(grid_);  // declared widths hold (a whole RGA), the rest fits what is shown
  if (select.isEmpty()) return;
  while (gridModel_->canFetchMore({})) gridModel_->fetchMore({});
  for (int i = 0; i < gridModel_->loadedRows(); ++i) {
    QStringList k;
    for (const QString& c : spec_.keyColumns) k << gridModel_->rowAt(i)[c].text();
    if (k == select) {
      const QSignalBlocker block(grid_->selectionModel());
      grid_->selectRow(i);
      loadGridRow(i);
      return;
    }
  }
}

// A cell edit is a whole edit: the row's record is loaded, editing begins, the text is put in the
// field and the record is saved, and typedInGrid_ is cleared afterwards so it never leaks into a
// later save. The row is checked again because the grid may have reloaded before the timer ran.
void MaintenanceScreen::typedInGrid(int row, const QString& column, const QString& text) {
  if (!grid_ || state() != State::Browse || row < 0 || row >= gridModel_->loadedRows()) return;
  const QString col = column.toUpper();
  loadGridRow(row);
  editar();
  if (state() != State::Edit) return;  // refused, with its message
  setFieldText(col, text.trimmed());
  // A drop-down shows only its options: a typed code it does not hold is saved as typed, so that
  // the screen's checks see it (and refuse it with their own message).
  for (const MaintenanceField& f : spec_.fields)
    if (f.column.toUpper() == col && f.kind == Kind::Choice &&
        fieldValue(col).trimmed().compare(text.trimmed(), Qt::CaseInsensitive) != 0)
      typedInGrid_.insert(col, text.trimmed().isEmpty() ? db::Value() : db::Value(text.trimmed()));
  gravar();
  typedInGrid_.clear();
}

// A row's record is loaded by its key columns; rows out of the loaded range are ignored.
void MaintenanceScreen::loadGridRow(int row) {
  if (row < 0 || row >= gridModel_->loadedRows()) return;
  QStringList k;
  for (const QString& c : spec_.keyColumns) k << gridModel_->rowAt(row)[c].text();
  load(k);
}

// The first record is loaded at the first show only, after the dialog is visible.
void MaintenanceScreen::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The first row (or the record the chooser named) is shown as the screen opens.
  if (!shown_) {
    shown_ = true;
    openInitial();
  }
}

namespace {
// A function-local static: the registry exists from its first use, whatever order registrations
// run in.
QHash<QString, MaintenanceSpec>& maintenanceSpecs() {
  static QHash<QString, MaintenanceSpec> specs;
  return specs;
}
}  // namespace

// Null for a screen class never registered.
const MaintenanceSpec* findMaintenanceSpec(const QString& screenClass) {
  auto it = maintenanceSpecs().constFind(screenClass);
  return it == maintenanceSpecs().constEnd() ? nullptr : &*it;
}

// Without custom rules the screen uses the base MaintenanceRules.
void registerMaintenance(const MaintenanceSpec& decl) {
  registerMaintenance(decl, [] { return std::make_unique<MaintenanceRules>(); });
}

// The spec is stored by screenClass (a second registration of a class replaces it) and copied into
// the opener. Each opening builds a fresh screen with fresh rules from the factory and runs it
// modally until it closes.
void registerMaintenance(const MaintenanceSpec& decl, MaintenanceRulesFactory rules) {
  maintenanceSpecs().insert(decl.screenClass, decl);
  ScreenRegistry::instance().add(decl.screenClass, [decl, rules](const OpenContext& ctx) {
    MaintenanceScreen s(decl, ctx, rules());
    s.exec();
  });
}

}  // namespace ui
