#include "ui/Fields.h"

#include "ui/Dialogs.h"
#include "ui/ScreenRegistry.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QValidator>

namespace ui {

namespace {
class UpperValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

QPushButton* dotsButton(QWidget* parent) {
  auto* b = new QPushButton("...", parent);
  b->setFixedWidth(28);
  b->setFocusPolicy(Qt::TabFocus);
  b->setAutoDefault(false);
  return b;
}
}  // namespace

void makeUpperCase(QLineEdit* edit) { edit->setValidator(new UpperValidator(edit)); }

void applyMask(QLineEdit* edit, Mask mask) {
  switch (mask) {
    case Mask::Date: edit->setInputMask("99/99/9999;_"); break;
    case Mask::Rga: edit->setInputMask("9999.9.99999999.999;_"); break;
    case Mask::Cpf: edit->setInputMask("999.999.999-99;_"); break;
    case Mask::AreaCode: edit->setInputMask("99.99.99.99-9;_"); break;
    case Mask::None: break;
  }
}

QString unmasked(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c.isDigit()) d += c;
  return d;
}

QString moneyText(const db::Decimal& d) {
  const QString plain = d.rescaled(2).toString();  // "-1234.56"
  const bool neg = plain.startsWith('-');
  const QString digits = plain.mid(neg ? 1 : 0);
  const qsizetype dot = digits.indexOf('.');
  QString whole = digits.left(dot);
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, '.');
  return (neg ? "-" : "") + whole + "," + digits.mid(dot + 1);
}

db::Decimal parseMoney(const QString& text) {
  QString t = text.trimmed();
  // "1.234,56": the points group thousands; "1234.56": the point marks the cents.
  if (t.contains(',')) t.remove('.');
  return db::Decimal::parse(t).rescaled(2);
}

DateField::DateField(QWidget* parent) : QWidget(parent) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  edit_ = new QLineEdit(this);
  applyMask(edit_, Mask::Date);
  edit_->setMaximumWidth(110);
  button_ = dotsButton(this);
  lay->addWidget(edit_);
  lay->addWidget(button_);
  lay->addStretch();
  setFocusProxy(edit_);
  edit_->installEventFilter(this);
  button_->installEventFilter(this);
  connect(button_, &QPushButton::clicked, this, [this] {
    if (auto d = escolheData(this)) setDate(*d);
  });
}

bool DateField::eventFilter(QObject* o, QEvent* e) {
  if ((o == edit_ || o == button_) && e->type() == QEvent::FocusOut && holdsInvalidDate() && !refusing_)
    QTimer::singleShot(0, this, &DateField::checkLeft);
  return false;
}

void DateField::checkLeft() {
  if (refusing_ || !holdsInvalidDate() || !isEnabled() || !isVisible()) return;
  QWidget* now = QApplication::focusWidget();
  if (now && (now == edit_ || now == button_)) return;
  if (now && now->property("leavesFreely").toBool()) return;
  if (!now || now->window() != window()) return;  // another window (a dialog) took the focus
  refusing_ = true;
  showError(kInvalidDate, this);
  edit_->setFocus(Qt::OtherFocusReason);
  refusing_ = false;
}

QDate DateField::date() const { return QDate::fromString(edit_->text(), "dd/MM/yyyy"); }
void DateField::setDate(const QDate& d) { edit_->setText(d.isValid() ? d.toString("dd/MM/yyyy") : QString()); }
bool DateField::isEmpty() const { return unmasked(edit_->text()).isEmpty(); }

LookupField::LookupField(const QString& browseScreen, const QString& column,
                         std::function<OpenContext()> context, QWidget* parent)
    : QWidget(parent), screen_(browseScreen), column_(column.toUpper()), context_(std::move(context)) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  edit_ = new QLineEdit(this);
  button_ = dotsButton(this);
  lay->addWidget(edit_);
  lay->addWidget(button_);
  setFocusProxy(edit_);
  connect(button_, &QPushButton::clicked, this, [this] { pick(); });
}

std::optional<db::Row> pickRow(const QString& screenClass, OpenContext ctx) {
  db::Row chosen;
  ctx.chosen = &chosen;
  // A picker is never view-only, whatever the caller's state: save, clear, restore.
  const bool savedMode = ctx.session.modoConsulta;
  ctx.session.modoConsulta = false;
  ctx.session.escolheu = false;
  const bool opened = ScreenRegistry::instance().open(screenClass, ctx);
  ctx.session.modoConsulta = savedMode;
  if (!opened) {
    Mensagem(kNotAvailable);
    return std::nullopt;
  }
  if (!ctx.session.escolheu || chosen.size() == 0) return std::nullopt;
  return chosen;
}

bool LookupField::pick() {
  OpenContext ctx = context_();
  ctx.parent = window();
  const auto chosen = pickRow(screen_, ctx);
  if (!chosen) return false;
  if (chosen->has(column_)) edit_->setText((*chosen)[column_].text());
  if (onChosen) onChosen(*chosen);
  return true;
}

namespace {
bool isInputField(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w);
}
}  // namespace

bool EnterMovesFocus::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // Texts take part only where a screen installs the filter on them (their Enter then moves on too).
  if (!(qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o) || qobject_cast<QPlainTextEdit*>(o))) return false;
  if ((k->modifiers() & Qt::AltModifier) && !(k->modifiers() & Qt::ControlModifier) &&
      k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
    return true;  // an Alt-letter reaching a field was no enabled button's: not typed
  if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
    auto* w = static_cast<QWidget*>(o);
    // A combo's own line edit passes Enter on to the combo.
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w) w = combo;
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
      if (next->window() != w->window()) continue;
      if (isInputField(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
          next->isVisible()) {
        if (auto* le = qobject_cast<QLineEdit*>(next); le && qobject_cast<QComboBox*>(le->parentWidget())) continue;
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    }
    return true;
  }
  return false;
}

void EnterMovesFocus::install(QWidget* window) {
  auto* f = new EnterMovesFocus(window);
  for (auto* w : window->findChildren<QLineEdit*>()) w->installEventFilter(f);
  for (auto* w : window->findChildren<QComboBox*>()) w->installEventFilter(f);
}

}  // namespace ui
