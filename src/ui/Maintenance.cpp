#include "ui/Maintenance.h"

#include "db/Error.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/WriteErrors.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

using Kind = MaintenanceField::Kind;

namespace {
const char* const kButtons[] = {"&Novo", "&Editar", "&Gravar", "&Cancelar", "E&xcluir", "C&onsultar", "&Sair"};

QString keyWhere(const QStringList& keys) {
  QStringList parts;
  for (int i = 0; i < keys.size(); ++i) parts << QStringLiteral("%1 = :k%2").arg(keys[i]).arg(i);
  return parts.join(" and ");
}

QString choiceCode(const QString& text) {
  const int dash = int(text.indexOf(" - "));
  return (dash >= 0 ? text.left(dash) : text).trimmed();
}
}  // namespace

MaintenanceScreen::MaintenanceScreen(const MaintenanceSpec& decl, const OpenContext& ctx)
    : QDialog(ctx.parent), spec_(decl), ctx_(ctx) {
  setWindowTitle(decl.caption);
  setObjectName(decl.screenClass);
  auto* lay = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout;
  if (decl.navigator) {
    const char* nav[] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
      auto* b = new QPushButton(nav[i], this);
      b->setFixedWidth(32);
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this, i] { navigate(i); });
      buttons_.insert(nav[i], b);
      bar->addWidget(b);
    }
  }
  for (const char* caption : kButtons) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    buttons_.insert(caption, b);
    bar->addWidget(b);
  }
  bar->addStretch();
  lay->addLayout(bar);
  connect(buttons_["&Novo"], &QPushButton::clicked, this, &MaintenanceScreen::novo);
  connect(buttons_["&Editar"], &QPushButton::clicked, this, &MaintenanceScreen::editar);
  connect(buttons_["&Gravar"], &QPushButton::clicked, this, &MaintenanceScreen::gravar);
  connect(buttons_["&Cancelar"], &QPushButton::clicked, this, &MaintenanceScreen::cancelar);
  connect(buttons_["E&xcluir"], &QPushButton::clicked, this, &MaintenanceScreen::excluir);
  connect(buttons_["C&onsultar"], &QPushButton::clicked, this, &MaintenanceScreen::consultar);
  connect(buttons_["&Sair"], &QPushButton::clicked, this, &QDialog::reject);

  panel_ = new QWidget(this);
  auto* form = new QFormLayout(panel_);
  const int charWidth = fontMetrics().horizontalAdvance('M');
  for (const MaintenanceField& f : decl.fields) {
    QWidget* w = nullptr;
    QLineEdit* line = nullptr;
    switch (f.kind) {
      case Kind::Date: w = new DateField(panel_); break;
      case Kind::Memo: w = new QPlainTextEdit(panel_); break;
      case Kind::Choice: {
        auto* c = new QComboBox(panel_);
        c->addItems(f.options);
        w = c;
        break;
      }
      default:
        if (!f.lookupScreen.isEmpty()) {
          auto* lf = new LookupField(f.lookupScreen, f.lookupColumn, [this] { return ctx_; }, panel_);
          line = lf->edit();
          w = lf;
        } else {
          line = new QLineEdit(panel_);
          w = line;
        }
        if (f.kind == Kind::Integer) line->setValidator(new QIntValidator(line));
        if (f.upper) makeUpperCase(line);
        if (f.mask != Mask::None) applyMask(line, f.mask);
        if (f.maxLength > 0) {
          line->setMaxLength(f.maxLength);
          line->setMaximumWidth(std::max(6, std::min(f.maxLength, 60) + 2) * charWidth);
        }
        line->setReadOnly(f.readOnly);
        break;
    }
    w->setObjectName(f.column.toUpper());
    widgets_.insert(f.column.toUpper(), w);
    form->addRow(f.label, w);
  }
  lay->addWidget(panel_, 1);
  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(status_);
  EnterMovesFocus::install(this);
  setState(State::Browse);
}

QPushButton* MaintenanceScreen::button(const QString& caption) const { return buttons_.value(caption); }

void MaintenanceScreen::showStatus(const QString& text) {
  status_->setText(text);
  status_->repaint();
}

void MaintenanceScreen::setState(State s) {
  state_ = s;
  const bool browsing = s == State::Browse;
  panel_->setEnabled(!browsing);
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it) {
    const QString c = it.key();
    bool on = false;
    if (browsing) on = c == "&Novo" || c == "C&onsultar" || c == "&Sair" || c.contains('<') || c.contains('>') ||
                       ((c == "&Editar" || c == "E&xcluir") && hasRecord());
    else on = c == "&Gravar" || c == "&Cancelar";
    it.value()->setEnabled(on);
  }
  // Keys are typed on insert only.
  for (const QString& k : spec_.keyColumns)
    if (QWidget* w = widgets_.value(k)) w->setEnabled(s != State::Edit);
}

void MaintenanceScreen::setFieldText(const QString& column, const QString& text) {
  QWidget* w = widgets_.value(column.toUpper());
  if (auto* lf = qobject_cast<LookupField*>(w)) lf->edit()->setText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* d = qobject_cast<DateField*>(w)) d->setDate(QDate::fromString(text, "dd/MM/yyyy"));
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(text);
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    const int i = c->findText(text, Qt::MatchStartsWith);
    c->setCurrentIndex(i);
  }
}

QString MaintenanceScreen::fieldText(const QString& column) const {
  QWidget* w = widgets_.value(column.toUpper());
  if (auto* e = w ? w->findChild<QLineEdit*>() : nullptr; e && !qobject_cast<QComboBox*>(w)) return e->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return {};
}

Record MaintenanceScreen::readFields() const {
  Record r;
  for (const MaintenanceField& f : spec_.fields) {
    const QString col = f.column.toUpper();
    QWidget* w = widgets_.value(col);
    db::Value v;
    switch (f.kind) {
      case Kind::Date: {
        auto* d = static_cast<DateField*>(w);
        if (!d->isEmpty()) v = d->date();
        break;
      }
      case Kind::Choice: {
        const QString code = choiceCode(static_cast<QComboBox*>(w)->currentText());
        if (!code.isEmpty()) v = code;
        break;
      }
      case Kind::Integer: {
        const QString t = fieldText(col).trimmed();
        if (!t.isEmpty()) v = t.toInt();
        break;
      }
      default: {
        QString t = fieldText(col);
        if (f.mask != Mask::None && f.mask != Mask::Date) t = unmasked(t);
        t = t.trimmed();
        if (!t.isEmpty()) v = t;
      }
    }
    r.insert(col, v);
  }
  return r;
}

void MaintenanceScreen::writeFields(const Record& r) {
  for (const MaintenanceField& f : spec_.fields) {
    const db::Value v = r.value(f.column.toUpper());
    if (f.kind == Kind::Date) static_cast<DateField*>(widgets_.value(f.column.toUpper()))->setDate(v.date());
    else if (f.kind == Kind::Choice) {
      auto* c = static_cast<QComboBox*>(widgets_.value(f.column.toUpper()));
      int found = -1;
      for (int i = 0; i < c->count(); ++i)
        if (choiceCode(c->itemText(i)) == v.trimmed()) found = i;
      c->setCurrentIndex(found);
    } else setFieldText(f.column, v.trimmed());
  }
}

void MaintenanceScreen::focusField(const QString& column) {
  if (QWidget* w = widgets_.value(column.toUpper())) w->setFocus();
}

void MaintenanceScreen::novo() {
  Record blank;
  for (const MaintenanceField& f : spec_.fields) blank.insert(f.column.toUpper(), {});
  try {
    onNew(blank);
  } catch (...) {
    reportException(std::current_exception());
    return;
  }
  showStatus(spec_.status.inserting);
  writeFields(blank);
  setState(State::Insert);
  for (const MaintenanceField& f : spec_.fields)
    if (!f.readOnly) return focusField(f.column);
}

void MaintenanceScreen::editar() {
  if (!hasRecord()) return;
  showStatus(spec_.status.editing);
  setState(State::Edit);
  for (const MaintenanceField& f : spec_.fields)
    if (!f.readOnly && !spec_.keyColumns.contains(f.column.toUpper())) return focusField(f.column);
}

QString MaintenanceScreen::changeText(const Record& before, const Record& after, QChar op) const {
  QStringList parts;
  for (const MaintenanceField& f : spec_.fields) {
    const QString col = f.column.toUpper();
    if (spec_.keyColumns.contains(col)) continue;
    if (op == 'A') {
      if (before.value(col).trimmed() != after.value(col).trimmed())
        parts << QStringLiteral("%1: %2 para: %3").arg(QString(f.label).remove('&').remove(':').trimmed(),
                                                       before.value(col).trimmed(), after.value(col).trimmed());
    } else if (!after.value(col).isNull()) {
      parts << after.value(col).trimmed();
    }
  }
  return parts.join(op == 'A' ? "; " : " ");
}

QString MaintenanceScreen::keyText(const Record& values) const {
  QStringList parts;
  for (const QString& k : spec_.keyColumns) parts << values.value(k).trimmed();
  return parts.join(" - ");
}

bool MaintenanceScreen::reportWriteError(data::DataEvent event, const std::exception_ptr& ep) {
  ui::reportWriteError(spec_.dataSet.isEmpty() ? spec_.table : spec_.dataSet, event, ep, this);
  return false;
}

bool MaintenanceScreen::gravar() {
  if (state_ == State::Browse) return false;
  const bool inserting = state_ == State::Insert;
  const Record values = readFields();
  for (const MaintenanceField& f : spec_.fields) {
    if (!f.requiredMessage.isEmpty() && values.value(f.column.toUpper()).isNull()) {
      showError(f.requiredMessage, this);
      focusField(f.column);
      return false;
    }
  }
  try {
    validate(values, inserting);
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  showStatus(spec_.status.saving);
  const QChar op = inserting ? 'I' : 'A';
  try {
    db::Database& db = database();
    data::WriteBracket w(ctx_.connections.main(), ctx_.session);
    std::unique_ptr<db::Transaction> webTx;
    if (&db != &ctx_.connections.main()) webTx = std::make_unique<db::Transaction>(db);
    QStringList cols = values.keys();
    if (inserting) {
      QStringList params;
      for (const QString& c : cols) params << ":" + c;
      db::Query q(db, QStringLiteral("insert into %1 (%2) values (%3)").arg(spec_.table, cols.join(", "), params.join(", ")));
      for (const QString& c : cols) q.bind(c, values.value(c));
      q.exec();
    } else {
      QStringList sets;
      for (const QString& c : cols)
        if (!spec_.keyColumns.contains(c)) sets << QStringLiteral("%1 = :%1").arg(c);
      db::Query q(db, QStringLiteral("update %1 set %2 where %3").arg(spec_.table, sets.join(", "), keyWhere(spec_.keyColumns)));
      for (const QString& c : cols) q.bind(c, values.value(c));
      for (int i = 0; i < spec_.keyColumns.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), current_.value(spec_.keyColumns[i]));
      if (q.exec() == 0)
        throw db::rowRemovedByAnother();
    }
    if (!spec_.logTable.isEmpty()) w.log(op, spec_.logTable, changeText(current_, values, op), keyText(values));
    if (spec_.queue) {
      if (auto centre = spec_.queue->centre(values, ctx_.session)) {
        QStringList keyValues;
        for (const QString& k : spec_.keyColumns) keyValues << values.value(k).trimmed();
        w.enqueue({inserting ? "1" : "2", spec_.queue->allCent, *centre, spec_.queue->table,
                   spec_.queue->keyColumns, spec_.queue->keyTypes, keyValues});
      }
    }
    afterWrite(w, op, current_, values);
    if (webTx) webTx->commit();
    w.commit();
  } catch (...) {
    showStatus({});
    return reportWriteError(data::DataEvent::Save, std::current_exception());
  }
  showStatus({});
  QStringList keys;
  for (const QString& k : spec_.keyColumns) keys << values.value(k).text();
  setState(State::Browse);
  load(keys);
  return true;
}

void MaintenanceScreen::cancelar() {
  showStatus(spec_.status.cancelling);
  writeFields(current_);
  setState(State::Browse);
  showStatus({});
}

bool MaintenanceScreen::excluir() {
  if (!hasRecord() || state_ != State::Browse) return false;
  if (Pergunta(spec_.deleteQuestion) == "N") return false;
  try {
    beforeDelete(current_);
  } catch (...) {
    reportException(std::current_exception());
    return false;
  }
  showStatus(spec_.status.deleting);
  try {
    db::Database& db = database();
    data::WriteBracket w(ctx_.connections.main(), ctx_.session);
    std::unique_ptr<db::Transaction> webTx;
    if (&db != &ctx_.connections.main()) webTx = std::make_unique<db::Transaction>(db);
    db::Query q(db, QStringLiteral("delete from %1 where %2").arg(spec_.table, keyWhere(spec_.keyColumns)));
    for (int i = 0; i < spec_.keyColumns.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), current_.value(spec_.keyColumns[i]));
    if (q.exec() == 0) throw db::rowRemovedByAnother();
    if (!spec_.logTable.isEmpty()) w.log('E', spec_.logTable, changeText(current_, current_, 'E'), keyText(current_));
    if (spec_.queue) {
      if (auto centre = spec_.queue->centre(current_, ctx_.session)) {
        QStringList keyValues;
        for (const QString& k : spec_.keyColumns) keyValues << current_.value(k).trimmed();
        w.enqueue({"3", spec_.queue->allCent, *centre, spec_.queue->table, spec_.queue->keyColumns,
                   spec_.queue->keyTypes, keyValues});
      }
    }
    afterWrite(w, 'E', current_, current_);
    if (webTx) webTx->commit();
    w.commit();
  } catch (...) {
    showStatus({});
    return reportWriteError(data::DataEvent::Remove, std::current_exception());
  }
  showStatus({});
  current_.clear();
  writeFields({});
  setState(State::Browse);
  return true;
}

void MaintenanceScreen::consultar() {
  if (spec_.browseScreen.isEmpty()) return;
  OpenContext ctx = ctx_;
  db::Row chosen;
  ctx.chosen = &chosen;
  ctx.parent = this;
  const bool saved = ctx_.session.modoConsulta;
  ctx_.session.modoConsulta = false;
  ctx_.session.escolheu = false;
  const bool opened = ScreenRegistry::instance().open(spec_.browseScreen, ctx);
  ctx_.session.modoConsulta = saved;
  if (!opened) return Mensagem(kNotAvailable);
  if (!ctx_.session.escolheu) return;
  QStringList keys;
  for (const QString& k : spec_.keyColumns) keys << (chosen.has(k) ? chosen[k].text() : QString());
  load(keys);
}

bool MaintenanceScreen::load(const QStringList& keyValues) {
  db::Query q(database(), QStringLiteral("select * from %1 where %2").arg(spec_.table, keyWhere(spec_.keyColumns)));
  for (int i = 0; i < keyValues.size(); ++i) q.bind(QStringLiteral("k%1").arg(i), keyValues[i]);
  auto row = q.first();
  current_.clear();
  if (row)
    for (int i = 0; i < row->size(); ++i) current_.insert(row->names()[i], (*row)[i]);
  writeFields(current_);
  setState(State::Browse);
  return row.has_value();
}

void MaintenanceScreen::navigate(int where) {
  db::Query q(database(), QStringLiteral("select %1 from %2 order by %1").arg(spec_.keyColumns.join(", "), spec_.table));
  std::vector<QStringList> keys;
  for (const db::Row& r : q) {
    QStringList k;
    for (int i = 0; i < r.size(); ++i) k << r[i].text();
    keys.push_back(k);
  }
  if (keys.empty()) return;
  QStringList cur;
  for (const QString& k : spec_.keyColumns) cur << current_.value(k).text();
  int pos = -1;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == cur) pos = int(i);
  const int last = int(keys.size()) - 1;
  const int target = where == 0 ? 0 : where == 3 ? last : where == 1 ? std::max(0, pos - 1) : std::min(last, pos + 1);
  load(keys[size_t(target)]);
}

namespace {
QHash<QString, MaintenanceSpec>& maintenanceSpecs() {
  static QHash<QString, MaintenanceSpec> specs;
  return specs;
}
}  // namespace

const MaintenanceSpec* findMaintenanceSpec(const QString& screenClass) {
  auto it = maintenanceSpecs().constFind(screenClass);
  return it == maintenanceSpecs().constEnd() ? nullptr : &*it;
}

void registerMaintenance(const MaintenanceSpec& decl) {
  maintenanceSpecs().insert(decl.screenClass, decl);
  ScreenRegistry::instance().add(decl.screenClass, [decl](const OpenContext& ctx) {
    MaintenanceScreen s(decl, ctx);
    s.exec();
  });
}

}  // namespace ui
