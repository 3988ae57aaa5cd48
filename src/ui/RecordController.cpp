/*
 * Runs a single-record maintenance screen in three states. In Browse a row is read by its key and
 * shown. Insert or Edit takes changes until save() or cancel() returns the screen to Browse. Each
 * screen has a MaintenanceRules object whose default hooks forward to the controller's declared
 * implementations, so a subclass can override one step and still call the others. The constructor
 * must link the rules to the controller before any forwarder runs. Saves and removals go through
 * runWrite, which puts the row, its change-log and queue entries and the rules' further writes in
 * one bracket. Signals tell the view of each value, lock, mask, state and status change.
 */
#include "ui/RecordController.h"

#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace ui {

namespace {
// Gives "K1 = :k0 and K2 = :k1" for keys K1, K2, so callers bind k0, k1… in keyColumns order.
QString keyWhere(const QStringList& keys) {
  QStringList parts;
  for (int i = 0; i < keys.size(); ++i) parts << QStringLiteral("%1 = :k%2").arg(keys[i]).arg(i);
  return parts.join(" and ");
}

// Strips accelerator ampersands and colons so a label reads plainly in the change log, e.g.
// "&Nome:" becomes "Nome".
QString plainLabel(const QString& label) { return QString(label).remove('&').remove(':').trimmed(); }
}  // namespace

// ---- the rules' defaults and requests -----------------------------------------------------

WriteEntries MaintenanceRules::writeEntries(QChar op, const Record& before, const Record& after) const {
  // Each default below forwards to controller(), the controller that set controller_ when it took
  // ownership of these rules.
  return controller().declaredEntries(op, before, after);
}
QString MaintenanceRules::changeText(const Record& before, const Record& after, QChar op) const {
  return controller().declaredChangeText(before, after, op);
}
QString MaintenanceRules::keyText(const Record& values) const { return controller().declaredKeyText(values); }
bool MaintenanceRules::removeRow(db::Database& db, const Record& values) { return controller().deleteRow(db, values); }
void MaintenanceRules::insertRecord(db::Database& db, Record& values) { controller().insertRow(db, values); }
void MaintenanceRules::updateRecord(db::Database& db, const Record& values) { controller().updateRowChecked(db, values); }
Record MaintenanceRules::readRecord(const QStringList& keyValues) const { return controller().readRow(keyValues); }

const MaintenanceSpec& MaintenanceRules::decl() const { return controller().decl(); }
const OpenContext& MaintenanceRules::context() const { return controller().context(); }
db::Database& MaintenanceRules::database() const { return controller().database(); }
MaintenanceRules::State MaintenanceRules::state() const { return controller().state(); }
bool MaintenanceRules::hasRecord() const { return controller().hasRecord(); }
const Record& MaintenanceRules::current() const { return controller().current(); }
db::Value MaintenanceRules::fieldValue(const QString& column) const { return controller().value(column); }
void MaintenanceRules::setFieldValue(const QString& column, const db::Value& v) { controller().setValue(column, v); }
Record MaintenanceRules::readFields() const { return controller().values(); }
void MaintenanceRules::setFieldLocked(const QString& column, bool locked) { controller().setFieldLocked(column, locked); }
void MaintenanceRules::focusField(const QString& column) { controller().focusField(column); }
void MaintenanceRules::setFieldOptions(const QString& column, const QStringList& options) {
  controller().setFieldOptions(column, options);
}
void MaintenanceRules::setFieldMask(const QString& column, Mask mask) { controller().setFieldMask(column, mask); }
void MaintenanceRules::showStatus(const QString& text) { controller().showStatus(text); }
void MaintenanceRules::allowStep(Step step, bool allowed) { controller().allowStep(step, allowed); }
std::vector<db::Row> MaintenanceRules::detailRows() const { return controller().detailRows(); }
bool MaintenanceRules::ask(const QString& question) const { return controller().ask(question); }
void MaintenanceRules::inform(const QString& text) const { controller().inform(text); }

// ---- the controller ------------------------------------------------------------------------

RecordController::RecordController(const MaintenanceSpec& decl, const OpenContext& ctx,
                                   std::unique_ptr<MaintenanceRules> rules)
    : spec_(decl), ctx_(ctx), rules_(rules ? std::move(rules) : std::make_unique<MaintenanceRules>()) {
  // From here on every forwarder of the rules reaches this controller; without rules given, the
  // plain defaults are used.
  rules_->controller_ = this;
  // A detail screen's parent key is taken from the context arguments in parentArgs order;
  // detailRows binds it as p0, p1… and beginInsert copies it into parentColumns.
  if (spec_.detail)
    for (const QString& a : spec_.detail->parentArgs) parentKey_ << ctx.args.value(a).toString();
}

RecordController::~RecordController() = default;

void RecordController::allowStep(Step step, bool allowed) {
  // An override holds only until the next setState, which clears every override.
  stepOverrides_.insert(int(step), allowed);
  emit stepsChanged();
}

std::vector<db::Row> RecordController::detailRows() const {
  std::vector<db::Row> rows;
  if (!spec_.detail) return rows;
  // Reads the detail rows afresh on every call, with the parent key bound in order; nothing is
  // cached.
  db::Query q(database(), spec_.detail->select + (spec_.detail->orderBy.isEmpty() ? QString() : " order by " + spec_.detail->orderBy));
  for (int i = 0; i < parentKey_.size(); ++i) q.bind(QStringLiteral("p%1").arg(i), parentKey_[i]);
  for (const db::Row& r : q) rows.push_back(r);
  return rows;
}

bool RecordController::allows(Step step) const {
  // A rules override wins over the state; otherwise Browse allows New, Consult and Navigate, and
  // Edit and Remove only with a record shown, while Insert and Edit allow only Save and Cancel.
  if (stepOverrides_.contains(int(step))) return stepOverrides_.value(int(step));
  const bool browsing = state_ == State::Browse;
  switch (step) {
    case Step::New:
    case Step::Consult:
    case Step::Navigate:
      return browsing;
    case Step::Edit:
    case Step::Remove:
      return browsing && hasRecord();
    case Step::Save:
    case Step::Cancel:
      return !browsing;
  }
  return false;
}

bool RecordController::fieldEnabled(const QString& column) const {
  const QString col = column.toUpper();
  // Order of the checks: Browse and locked columns first, then a detail's parent columns (fixed by
  // the parent key), then in Edit the key columns and fields declared lockedOnEdit.
  if (state_ == State::Browse || locked_.contains(col)) return false;
  if (spec_.detail && spec_.detail->parentColumns.contains(col)) return false;
  if (state_ == State::Edit) {
    if (spec_.keyColumns.contains(col)) return false;
    for (const MaintenanceField& f : spec_.fields)
      if (f.column.toUpper() == col && f.lockedOnEdit) return false;
  }
  return true;
}

Mask RecordController::fieldMask(const QString& column) const {
  const QString col = column.toUpper();
  // A mask set through setFieldMask takes precedence over the declared one; columns are compared
  // upper-cased.
  if (masks_.contains(col)) return masks_.value(col);
  for (const MaintenanceField& f : spec_.fields)
    if (f.column.toUpper() == col) return f.mask;
  return Mask::None;
}

db::Value RecordController::value(const QString& column) const {
  const QString col = column.toUpper();
  for (const MaintenanceField& f : spec_.fields)
    if (f.column.toUpper() == col) {
      // Hidden fields live only in hidden_; shown ones are read through source_ (the live editor)
      // when set, else from edited_. An undeclared column reads as null.
      if (f.hidden) return hidden_.value(col);
      return source_ ? source_(col) : edited_.value(col);
    }
  return {};
}

Record RecordController::values() const {
  Record r;
  // Keys are upper-case column names, as Record lookups elsewhere expect.
  for (const MaintenanceField& f : spec_.fields) r.insert(f.column.toUpper(), value(f.column));
  return r;
}

void RecordController::setValue(const QString& column, const db::Value& v) {
  const QString col = column.toUpper();
  for (const MaintenanceField& f : spec_.fields)
    if (f.column.toUpper() == col) {
      // The loop does not stop at the first match, so a column declared twice is set for each
      // declaration; hidden fields are kept without telling the view.
      if (f.hidden) hidden_.insert(col, v);
      else edited_.insert(col, v);
      if (!f.hidden) emit valueSet(col, v);
    }
}

void RecordController::showRecord(const Record& r) {
  // A declared field missing from r is shown as null, so showRecord({}) empties the screen.
  for (const MaintenanceField& f : spec_.fields) setValue(f.column, r.value(f.column.toUpper()));
  emit recordShown();
}

void RecordController::setState(State s) {
  // Leaving for Browse drops the rules' locks; the view hears of the state before the rules'
  // onStateChanged runs.
  state_ = s;
  stepOverrides_.clear();
  if (s == State::Browse) locked_.clear();
  emit stateChanged(s);
  rules_->onStateChanged(s);
}

void RecordController::setFieldLocked(const QString& column, bool locked) {
  const QString col = column.toUpper();
  if (locked) locked_.insert(col);
  else locked_.remove(col);
  emit lockChanged(col, locked);
}

void RecordController::focusField(const QString& column) {
  focus_ = column.toUpper();
  emit focusRequested(focus_);
}

void RecordController::setFieldOptions(const QString& column, const QStringList& options) {
  emit optionsChanged(column.toUpper(), options);
}

void RecordController::setFieldMask(const QString& column, Mask mask) {
  const QString col = column.toUpper();
  // A redundant call is skipped only when an explicit mask is already stored; a first call equal
  // to the declared mask is still stored and announced.
  if (fieldMask(col) == mask && masks_.contains(col)) return;
  masks_.insert(col, mask);
  emit maskChanged(col, mask);
}

void RecordController::showStatus(const QString& text) {
  status_ = text;
  emit statusChanged(text);
}

QStringList RecordController::keysOf(const Record& r) const {
  QStringList keys;
  // The key as texts in keyColumns order, the form load, navigatorKey and rowsChanged take.
  for (const QString& k : spec_.keyColumns) keys << r.value(k).text();
  return keys;
}

// ---- the steps -----------------------------------------------------------------------------

void RecordController::beginInsert() {
  if (state_ != State::Browse) return;
  Record blank;
  // The blank row starts from the declared initial values, then a detail's parent columns are
  // filled pairwise from parentKey_, up to the shorter of the two lists.
  for (const MaintenanceField& f : spec_.fields) blank.insert(f.column.toUpper(), f.initial);
  if (spec_.detail)
    for (int i = 0; i < spec_.detail->parentColumns.size() && i < parentKey_.size(); ++i)
      blank.insert(spec_.detail->parentColumns[i].toUpper(), parentKey_[i]);
  // The rules may change the blank row before it is shown; the values are shown before setState,
  // so stateChanged handlers see the blank row.
  rules_->onNew(blank);
  showStatus(spec_.status.inserting);
  showRecord(blank);
  setState(State::Insert);
}

void RecordController::beginEdit() {
  if (state_ != State::Browse) return;
  if (!hasRecord()) {
    rules_->editWithoutRecord();  // the rules may say why there is nothing to edit
    return;
  }
  // Locks are cleared so beforeEdit can set its own; if it throws they are cleared again and the
  // state stays Browse.
  locked_.clear();
  try {
    rules_->beforeEdit(current_);
  } catch (...) {
    locked_.clear();
    throw;
  }
  showStatus(spec_.status.editing);
  setState(State::Edit);
}

// Saves what the fields hold now.
bool RecordController::save() { return save(values()); }

bool RecordController::save(Record values) {
  if (state_ == State::Browse) return false;
  const bool inserting = state_ == State::Insert;
  // Order matters: prepare may fill values before the required check, and validate sees only rows
  // that passed it; a missing required value focuses its field and throws Refusal naming the
  // column.
  rules_->prepare(values, inserting);
  for (const MaintenanceField& f : spec_.fields)
    if (!f.requiredMessage.isEmpty() && values.value(f.column.toUpper()).isNull()) {
      focusField(f.column);
      throw Refusal(f.requiredMessage, f.column.toUpper());
    }
  rules_->validate(values, inserting);
  // A change carries the read row's other columns (the log and queue rules see the whole row).
  Record after = inserting ? values : current_;
  if (!inserting)
    for (auto it = values.begin(); it != values.end(); ++it) after.insert(it.key(), it.value());
  showStatus(inserting && !spec_.status.savingInsert.isEmpty() ? spec_.status.savingInsert : spec_.status.saving);
  const QChar op = inserting ? 'I' : 'A';
  const Record before = inserting ? Record{} : current_;
  try {
    // A screen with savedWithoutLog set commits its web row before the log. On insert, after is
    // taken from values once insertRecord returns, as insertRecord receives values by reference.
    runWrite(op, before, after, !spec_.savedWithoutLog.isEmpty(), [&](db::Database& db, data::WriteBracket&) {
      if (inserting) {
        rules_->insertRecord(db, values);
        after = values;
      } else {
        rules_->updateRecord(db, values);
      }
    });
  } catch (...) {
    showStatus({});
    const std::exception_ptr ep = std::current_exception();
    // Only an edit can meet a row changed or removed by another; the screen then reloads that key
    // (empty when removed) and tells listeners before the failure is rethrown.
    const bool changedMeanwhile = !inserting && db::changedOrRemovedByAnother(ep);
    if (changedMeanwhile) {
      // Nothing was written: the row as it now stands (or none when it was removed).
      const QStringList keys = keysOf(current_);
      load(keys);
      emit rowsChanged(keys);
    }
    throw WriteFailure(data::DataEvent::Save, ep, changedMeanwhile);
  }
  showStatus({});
  // The keys of the written row, or of the read row when no values were given.
  const QStringList keys = keysOf(values.isEmpty() ? current_ : after);
  setState(State::Browse);
  load(keys);
  emit rowsChanged(keys);
  return true;
}

// One save or removal: the row (the web database's first when the screen is over it), then the
// change-log and queue rows and the rules' further writes, all in one bracket. With `webFirst`
// the web row is committed before its log, and a failed log leaves the row as written.
template <class F>
void RecordController::runWrite(QChar op, const Record& before, const Record& after, bool webFirst, F&& writeRow) {
  // logFailed_ tells only about this write. The bracket runs on the main connection; a screen over
  // another database gets a separate transaction there.
  logFailed_ = false;
  db::Database& db = database();
  data::WriteBracket w(ctx_.connections.main(), ctx_.session);
  std::unique_ptr<db::Transaction> webTx;
  if (&db != &ctx_.connections.main()) webTx = std::make_unique<db::Transaction>(db);
  writeRow(db, w);
  // For a removal ('E') the entries and afterWrite see the removed row as the row after.
  const Record& shownAfter = op == 'E' ? before : after;
  auto entries = [&] {
    const WriteEntries e = rules_->writeEntries(op, before, op == 'E' ? before : after);
    for (const LogEntry& l : e.log) w.log(l.operation, l.table, l.changeText, l.keyText);
    for (const data::QueueEntry& q : e.queue) w.enqueue(q);
    rules_->afterWrite(w, op, before, shownAfter);
  };
  // With webFirst the web row is committed before the entries; a failure in the entries or the
  // bracket's commit is not rethrown but recorded in logFailed_. Otherwise entries come first,
  // then the web commit, then the bracket's, and any exception propagates before later commits.
  if (webTx && webFirst) {
    webTx->commit();
    webTx.reset();
    try {
      entries();
      w.commit();
    } catch (...) {
      logFailed_ = true;
    }
  } else {
    entries();
    if (webTx) webTx->commit();
    w.commit();
  }
}

void RecordController::cancel() {
  if (state_ == State::Browse) return;
  showStatus(spec_.status.cancelling);
  // Cancelling puts back the row as read, dropping the screen's changes.
  showRecord(current_);
  setState(State::Browse);
  showStatus({});
}

void RecordController::checkRemoval() {
  if (!hasRecord() || state_ != State::Browse) return;
  // Lets the rules raise their question or refusal before the removal is confirmed.
  rules_->beforeDeleteQuestion(current_);
}

bool RecordController::remove() {
  if (!hasRecord() || state_ != State::Browse) return false;
  rules_->beforeDelete(current_);
  // The row shown after the removal: the next one, or the one before when it was the last.
  std::optional<QStringList> following;
  const QStringList cur = keysOf(current_);
  if (spec_.detail) {
    if (neighbour_) following = neighbour_(cur);
  } else if (spec_.navigator) {
    following = navigatorKey(Where::Next, cur);
    if (!following) following = navigatorKey(Where::Prior, cur);
  }
  showStatus(spec_.status.deleting);
  const Record removed = current_;
  bool kept = false;  // the removal kept the row (it is shown again)
  try {
    runWrite('E', removed, removed, !spec_.removedWithoutLog.isEmpty(), [&](db::Database& db, data::WriteBracket& w) {
      rules_->beforeRowRemoved(w, removed);
      // removeRow returns true when the row is kept; the declared deleteRow always returns false,
      // and a kept row is reloaded by its own key.
      if (rules_->removeRow(db, removed)) kept = true;
    });
  } catch (...) {
    showStatus({});
    throw WriteFailure(data::DataEvent::Remove, std::current_exception(), db::changedOrRemovedByAnother(std::current_exception()));
  }
  showStatus({});
  if (kept) following = cur;
  // Once the removal is written the screen empties. A detail tells its listeners the neighbour (or
  // an empty key); otherwise the neighbour, when found, is loaded.
  current_.clear();
  hidden_.clear();
  showRecord({});
  setState(State::Browse);
  if (spec_.detail) emit rowsChanged(following.value_or(QStringList{}));
  else if (following) load(*following);
  return true;
}

bool RecordController::load(const QStringList& keyValues) {
  // An empty Record from readRecord leaves the screen empty; the result says whether a row was
  // found.
  current_ = rules_->readRecord(keyValues);
  hidden_.clear();
  showRecord(current_);
  setState(State::Browse);
  return hasRecord();
}

void RecordController::setParentKey(const QStringList& values) {
  // Only a detail screen in Browse takes a new parent key; the shown row is dropped as it belonged
  // to the old parent.
  if (!spec_.detail || state_ != State::Browse) return;
  parentKey_ = values;
  current_.clear();
  hidden_.clear();
  showRecord({});
  setState(State::Browse);
}

void RecordController::fieldLeft(const QString& column) {
  if (state_ == State::Browse) return;
  rules_->fieldLeft(column);
}

void RecordController::lookupChosen(const QString& column, const db::Row& row) { rules_->lookupChosen(column, row); }

// ---- the navigator ---------------------------------------------------------------------------

void RecordController::navigate(Where where) {
  if (state_ != State::Browse) return;
  const QStringList cur = hasRecord() ? keysOf(current_) : QStringList{};
  // Nothing shown: prior and next start at the first row; at either end the row stays.
  const Where step = cur.isEmpty() && (where == Where::Prior || where == Where::Next) ? Where::First : where;
  if (auto key = navigatorKey(step, cur)) load(*key);
  else if (!cur.isEmpty() && (where == Where::Prior || where == Where::Next)) load(cur);
}

std::optional<QStringList> RecordController::navigatorKey(Where where, const QStringList& from) const {
  // A listed key not found among the rules' keys yields the first key; an empty list yields none.
  if (auto listed = rules_->navigatorKeys()) {
    // The rules list the rows themselves.
    const auto& keys = *listed;
    if (keys.empty()) return std::nullopt;
    if (where == Where::First) return keys.front();
    if (where == Where::Last) return keys.back();
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == from) {
        if (where == Where::Next) return i + 1 < keys.size() ? std::optional(keys[i + 1]) : std::nullopt;
        return i > 0 ? std::optional(keys[i - 1]) : std::nullopt;
      }
    return keys.front();
  }
  const QStringList& k = spec_.keyColumns;
  const bool forward = where == Where::First || where == Where::Next;
  QStringList order;
  // Prior and Last sort descending, so "first 1" gives the nearest row before, or the last one.
  for (const QString& c : k) order << (forward ? c : c + " desc");
  QStringList conditions;
  if (!spec_.navigatorWhere.isEmpty()) conditions << "(" + spec_.navigatorWhere + ")";
  const bool relative = (where == Where::Next || where == Where::Prior) && !from.isEmpty();
  if (relative) {
    // The rows after (or before) the key in key order: k1 > c1 or (k1 = c1 and k2 > c2) ...
    QStringList alternatives;
    // For keys A, B the condition reads "(A > :c0) or (A = :c0 and B > :c1)", with "<" when going
    // back.
    for (int i = 0; i < k.size(); ++i) {
      QStringList parts;
      for (int j = 0; j < i; ++j) parts << QStringLiteral("%1 = :c%2").arg(k[j]).arg(j);
      parts << QStringLiteral("%1 %2 :c%3").arg(k[i], forward ? ">" : "<").arg(i);
      alternatives << "(" + parts.join(" and ") + ")";
    }
    conditions << "(" + alternatives.join(" or ") + ")";
  }
  db::Query q(database(), QStringLiteral("select first 1 %1 from %2%3 order by %4")
                              .arg(k.join(", "), spec_.table,
                                   conditions.isEmpty() ? QString() : " where " + conditions.join(" and "),
                                   order.join(", ")));
  for (const QString& a : spec_.navigatorArgs) q.bind(a, ctx_.args.value(a).toString());
  if (relative)
    for (int i = 0; i < k.size(); ++i) {
      const db::Value v = current_.value(k[i]);
      // The current row's own value keeps its type; a key given as text is bound as text.
      if (keysOf(current_) == from && !v.isNull()) q.bind(QStringLiteral("c%1").arg(i), v);
      else q.bind(QStringLiteral("c%1").arg(i), from.value(i));
    }
  auto row = q.first();
  if (!row) return std::nullopt;
  QStringList key;
  // The found key as texts in keyColumns order, the form keysOf gives.
  for (int i = 0; i < row->size(); ++i) key << (*row)[i].text();
  return key;
}

// ---- the declared store ----------------------------------------------------------------------

Record RecordController::readRow(const QStringList& keyValues) const {
  // Key values are bound as texts, k0, k1… in keyColumns order; with no row found the Record stays
  // empty.
  db::Query q(database(), QStringLiteral("select * from %1 where %2").arg(spec_.table, keyWhere(spec_.keyColumns)));
  for (int i = 0; i < keyValues.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), keyValues[i]);
  Record r;
  if (auto row = q.first())
    for (int i = 0; i < row->size(); ++i) r.insert(row->names()[i], (*row)[i]);
  return r;
}

void RecordController::insertRow(db::Database& db, Record& values) {
  // Inserts exactly the Record's columns, each bound to a parameter of the column's own name.
  const QStringList cols = values.keys();
  QStringList params;
  for (const QString& c : cols) params << ":" + c;
  db::Query q(db, QStringLiteral("insert into %1 (%2) values (%3)").arg(spec_.table, cols.join(", "), params.join(", ")));
  for (const QString& c : cols) q.bind(c, values.value(c));
  q.exec();
}

// A change is written only where the row still holds what was read: the row is read again under
// a lock, and a written column that differs means another workstation changed it.
void RecordController::updateRowChecked(db::Database& db, const Record& values) {
  // Without declared writtenColumns, every non-key declared field is written.
  QStringList written = spec_.writtenColumns;
  if (written.isEmpty())
    for (const MaintenanceField& f : spec_.fields)
      if (!spec_.keyColumns.contains(f.column.toUpper())) written << f.column.toUpper();
  for (QString& c : written) c = c.toUpper();
  db::Query check(db, QStringLiteral("select * from %1 where %2 with lock").arg(spec_.table, keyWhere(spec_.keyColumns)));
  for (int i = 0; i < spec_.keyColumns.size(); ++i) check.bind(QStringLiteral("k%1").arg(i), current_.value(spec_.keyColumns[i]));
  auto row = check.first();
  if (!row) throw db::rowRemovedByAnother();
  for (const QString& c : written) {
    // A column missing from the read row or from the locked re-read is not compared.
    if (!current_.contains(c) || !row->has(c)) continue;
    if (!((*row)[c] == current_.value(c))) throw db::rowChangedByAnother();
  }
  QStringList sets;
  for (const QString& c : written) sets << QStringLiteral("%1 = :%1").arg(c);
  // With nothing to write the lock and comparison have still been made, but no update runs.
  if (sets.isEmpty()) return;
  db::Query q(db, QStringLiteral("update %1 set %2 where %3").arg(spec_.table, sets.join(", "), keyWhere(spec_.keyColumns)));
  // A written column the screen does not show keeps what was read.
  for (const QString& c : written) q.bind(c, values.contains(c) ? values.value(c) : current_.value(c));
  for (int i = 0; i < spec_.keyColumns.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), current_.value(spec_.keyColumns[i]));
  // No row updated means the row went away between the check and the update.
  if (q.exec() == 0) throw db::rowRemovedByAnother();
}

bool RecordController::deleteRow(db::Database& db, const Record& values) {
  db::Query q(db, QStringLiteral("delete from %1 where %2").arg(spec_.table, keyWhere(spec_.keyColumns)));
  for (int i = 0; i < spec_.keyColumns.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), values.value(spec_.keyColumns[i]));
  // No row deleted means another removed it first; false tells remove() the row is gone.
  if (q.exec() == 0) throw db::rowRemovedByAnother();
  return false;
}

QString RecordController::declaredChangeText(const Record& before, const Record& after, QChar op) const {
  QStringList parts;
  for (const MaintenanceField& f : spec_.fields) {
    const QString col = f.column.toUpper();
    if (spec_.keyColumns.contains(col) || f.hidden) continue;
    if (op == 'A') {
      // An edit logs only fields whose trimmed texts differ, e.g. "Nome: Ana para: Ann", joined
      // with "; ". Insert and removal list the non-null values, joined with spaces; key and hidden
      // fields are left out.
      if (before.value(col).trimmed() != after.value(col).trimmed())
        parts << QStringLiteral("%1: %2 para: %3").arg(plainLabel(f.label), before.value(col).trimmed(), after.value(col).trimmed());
    } else if (!after.value(col).isNull()) {
      parts << after.value(col).trimmed();
    }
  }
  return parts.join(op == 'A' ? "; " : " ");
}

QString RecordController::declaredKeyText(const Record& values) const {
  QStringList parts;
  // e.g. keys 12 and 3 give "12 - 3".
  for (const QString& k : spec_.keyColumns) parts << values.value(k).trimmed();
  return parts.join(" - ");
}

WriteEntries RecordController::declaredEntries(QChar op, const Record& before, const Record& after) const {
  WriteEntries out;
  const Record& row = op == 'E' ? before : after;
  // The log entry goes only where a log table is declared, with texts from the rules' changeText
  // and keyText, so an override of either takes effect here.
  if (!spec_.logTable.isEmpty()) out.log.push_back({op, spec_.logTable, rules_->changeText(before, after, op), rules_->keyText(row)});
  if (spec_.queue) {
    // The queue gets an entry only when the declared centre function gives a centre for the row;
    // the operation code is "1" for insert, "2" for edit and "3" for removal.
    if (auto centre = spec_.queue->centre(row, ctx_.session)) {
      QStringList keyValues;
      for (const QString& k : spec_.keyColumns) keyValues << row.value(k).trimmed();
      out.queue.push_back({op == 'I' ? "1" : op == 'A' ? "2" : "3", spec_.queue->allCent, *centre, spec_.queue->table,
                           spec_.queue->keyColumns, spec_.queue->keyTypes, keyValues});
    }
  }
  return out;
}

}  // namespace ui
