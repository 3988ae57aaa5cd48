/*
 * Provides the line-edit helpers the screens share: upper-casing, fixed input masks and digit
 * extraction. It also formats and parses money in the "1.234,56" form and checks times, and it
 * defines the composite DateField and LookupField widgets. plainAmount is the one parser of typed
 * amounts: moneyRefusal asks it only for the reason, and parseMoney asks it for the value.
 * DateField refuses to let focus leave while it holds an invalid date, checking after a zero-delay
 * timer once focus has moved. LookupField opens a browse screen as a picker through ui::pick, and
 * EnterMovesFocus makes Enter step to the next input field or press a field's bound button.
 */
#include "ui/Fields.h"

#include "db/Error.h"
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
#include <QRegularExpression>
#include <QValidator>

namespace ui {

namespace {
class UpperValidator : public QValidator {
public:
  using QValidator::QValidator;
  // Upper-cases the input in place and accepts any text, so typed or pasted letters end up upper
  // case.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

QPushButton* dotsButton(QWidget* parent) {
  auto* b = new QPushButton("...", parent);
  b->setFixedWidth(28);
  // Tab and Enter go from a code to the next field; "..." is pressed with the mouse.
  b->setFocusPolicy(Qt::NoFocus);
  // Not auto-default, so Enter in a dialog never presses a "..." button.
  b->setAutoDefault(false);
  return b;
}
}  // namespace

// The validator is parented to the edit and deleted with it.
void makeUpperCase(QLineEdit* edit) { edit->setValidator(new UpperValidator(edit)); }

void applyMask(QLineEdit* edit, Mask mask) {
  switch (mask) {
    // ";_" shows unfilled positions as underscores; unmasked later keeps only the digits.
    case Mask::Date: edit->setInputMask("99/99/9999;_"); break;
    case Mask::Rga: edit->setInputMask("9999.9.99999999.999;_"); break;
    case Mask::Cpf: edit->setInputMask("999.999.999-99;_"); break;
    case Mask::AreaCode: edit->setInputMask("99.99.99.99-9;_"); break;
    case Mask::None: break;
  }
}

// For example, "123.456.789-01" gives "12345678901", and an untouched mask gives an empty text.
QString unmasked(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c.isDigit()) d += c;
  return d;
}

QString moneyText(const db::Decimal& d) {
  // Rounds to two places, then groups the whole part from the right. For example, -1234567.5
  // becomes "-1234567.50", whole "1234567" gets dots at 4 then 1, and the result is
  // "-1.234.567,50".
  const QString plain = d.rescaled(2).toString();  // "-1234.56"
  const bool neg = plain.startsWith('-');
  const QString digits = plain.mid(neg ? 1 : 0);
  const qsizetype dot = digits.indexOf('.');
  QString whole = digits.left(dot);
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, '.');
  return (neg ? "-" : "") + whole + "," + digits.mid(dot + 1);
}

// Keeps the value's own scale and also handles a value with no point. For example, "1234567" gives
// "1.234.567" and "-1234.567" gives "-1.234,567".
QString decimalText(const db::Decimal& d) {
  const QString plain = d.toString();  // "-1234.567"
  const bool neg = plain.startsWith('-');
  const QString digits = plain.mid(neg ? 1 : 0);
  const qsizetype dot = digits.indexOf('.');
  QString whole = dot < 0 ? digits : digits.left(dot);
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, '.');
  return (neg ? "-" : "") + whole + (dot < 0 ? QString() : "," + digits.mid(dot + 1));
}

namespace {
// The typed amount in the engine's form ("-1234.5"), or the reason it is none.
QString plainAmount(const QString& text, QString* refusal) {
  const QString t = text.trimmed();
  // Writes the reason and returns an empty text, so callers must test the refusal rather than the
  // returned value.
  auto refuse = [&](const QString& why) {
    *refusal = QStringLiteral("Valor inválido: \"%1\". %2").arg(t, why);
    return QString();
  };
  const QString form = QStringLiteral("Digite o valor como 1.234,56 (o ponto separa os milhares e a vírgula, os centavos).");
  QString body = t;
  const bool neg = body.startsWith('-');
  if (neg) body = body.mid(1);
  // Empty text or a lone "-" is refused; typedFieldValue never passes empty text here.
  if (body.isEmpty()) return refuse(form);
  for (QChar c : body)
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != '.' && c != ',') return refuse(form);
  if (body.count(',') > 1) return refuse(QStringLiteral("Há mais de uma vírgula. ") + form);
  const qsizetype comma = body.indexOf(',');
  const QString whole = comma < 0 ? body : body.left(comma);
  const QString cents = comma < 0 ? QString() : body.mid(comma + 1);
  if (cents.contains('.')) return refuse(QStringLiteral("Há um ponto depois da vírgula. ") + form);
  if (cents.size() > 2) return refuse(QStringLiteral("O valor tem mais de duas casas decimais."));
  // A lone "," has neither whole part nor cents and is refused. ",5" passes and becomes "0.5"
  // below.
  if (whole.isEmpty() && cents.isEmpty()) return refuse(form);
  // For example, "1.234" splits into "1" and "234" and passes. "12.34" fails because "34" is not
  // three digits. "1234" has no dots and is accepted as is.
  if (whole.contains('.')) {
    // Groups of three digits after the first one (1 to 3 digits).
    const QStringList groups = whole.split('.');
    bool ok = !groups.front().isEmpty() && groups.front().size() <= 3;
    for (qsizetype i = 1; i < groups.size(); ++i) ok = ok && groups[i].size() == 3;
    if (!ok) return refuse(QStringLiteral("Um ponto está fora do lugar. ") + form);
  }
  QString digits = QString(whole).remove('.');
  if (digits.isEmpty()) digits = QStringLiteral("0");
  // At most 18 digits in total across the whole part and the cents.
  if (digits.size() + cents.size() > 18) return refuse(QStringLiteral("O valor é grande demais."));
  // For example, "-1.234,5" becomes "-1234.5".
  return (neg ? "-" : "") + digits + (cents.isEmpty() ? QString() : "." + cents);
}
}  // namespace

QString moneyRefusal(const QString& text) {
  QString refusal;
  plainAmount(text, &refusal);
  return refusal;
}

db::Decimal parseMoney(const QString& text) {
  QString refusal;
  const QString plain = plainAmount(text, &refusal);
  // A refused amount is thrown as a db::Error with the Usage condition.
  if (!refusal.isEmpty()) throw db::Error(db::Condition::Usage, refusal);
  // Rescaling to two places turns "5" into 5.00.
  return db::Decimal::parse(plain).rescaled(2);
}

QString timeRefusal(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  // The hour takes one or two digits and the minutes exactly two. "7:05" passes, while "24:00" and
  // "7:5" are refused; empty text is accepted.
  static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
  const auto m = re.match(t);
  if (m.hasMatch() && m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59) return {};
  return QStringLiteral("Hora inválida: \"%1\". Digite a hora como hh:mm, de 00:00 a 23:59.").arg(t);
}

QString timeText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || !timeRefusal(t).isEmpty()) return t;
  const qsizetype colon = t.indexOf(':');
  // Pads the hour to two digits, so "7:05" becomes "07:05". Refused or empty text is returned
  // trimmed and unchanged.
  return QStringLiteral("%1:%2").arg(t.left(colon).toInt(), 2, 10, QLatin1Char('0')).arg(t.mid(colon + 1));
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
  // Giving focus to the DateField gives it to its line.
  setFocusProxy(edit_);
  // Both parts are watched, since focus can leave from the line or from the button.
  edit_->installEventFilter(this);
  button_->installEventFilter(this);
  connect(button_, &QPushButton::clicked, this, [this] {
    // A cancelled chooser leaves the typed text as it was.
    if (auto d = escolheData(this)) setDate(*d);
  });
}

bool DateField::eventFilter(QObject* o, QEvent* e) {
  // The check is deferred to a zero-delay timer so that focusWidget already names the new owner.
  // Returning false lets the focus change proceed.
  if ((o == edit_ || o == button_) && e->type() == QEvent::FocusOut && holdsInvalidDate() && !refusing_)
    QTimer::singleShot(0, this, &DateField::checkLeft);
  return false;
}

void DateField::checkLeft() {
  // State is read again because it may have changed between the focus-out and the timer.
  if (refusing_ || !holdsInvalidDate() || !isEnabled() || !isVisible()) return;
  QWidget* now = QApplication::focusWidget();
  if (now && (now == edit_ || now == button_)) return;
  // A widget whose leavesFreely property is true may take the focus without a refusal.
  if (now && now->property("leavesFreely").toBool()) return;
  if (!now || now->window() != window()) return;  // another window (a dialog) took the focus
  // refusing_ is set around the modal error box, so the focus-out the box itself causes queues no
  // second check.
  refusing_ = true;
  showError(kInvalidDate, this);
  edit_->setFocus(Qt::OtherFocusReason);
  refusing_ = false;
}

// Incomplete or impossible text gives an invalid QDate.
QDate DateField::date() const { return QDate::fromString(edit_->text(), "dd/MM/yyyy"); }
// An invalid date clears the line.
void DateField::setDate(const QDate& d) { edit_->setText(d.isValid() ? d.toString("dd/MM/yyyy") : QString()); }
bool DateField::isEmpty() const { return unmasked(edit_->text()).isEmpty(); }

// The column is stored upper-cased, and that form is what the chosen row is searched by.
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

bool LookupField::pick() {
  std::optional<OpenContext> opened;
  if (guard) {
    // With a guard, the context is built inside it. A Refusal from the field's picker arguments is
    // then handled by the guard, and the picker never opens.
    if (!guard([&] { opened.emplace(context_()); }) || !opened) return false;
  } else {
    opened.emplace(context_());
  }
  OpenContext& ctx = *opened;
  // The picker is parented to the field's window, overriding whatever the context supplied.
  ctx.parent = window();
  const auto chosen = ui::pick(ctx, screen_, ctx.args);
  if (!chosen) return false;
  // The line is filled only when the chosen row has the column, but onChosen runs for every
  // choice.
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
    // A button bound with enterRuns consumes Enter; when it is disabled, Enter does nothing and
    // focus stays.
    if (auto* action = qobject_cast<QAbstractButton*>(w->property("enterRuns").value<QObject*>())) {
      if (action->isEnabled()) action->click();
      return true;
    }
    // A combo's own line edit passes Enter on to the combo.
    if (auto* combo = qobject_cast<QComboBox*>(w->parentWidget()); combo && combo->lineEdit() == w) w = combo;
    // Walks the focus chain, skipping widgets of other windows, and stops after one full circle.
    // Enter is consumed even when no next field is found.
    for (QWidget* next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
      if (next->window() != w->window()) continue;
      if (isInputField(next) && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
          next->isVisible()) {
        // An editable combo's inner line edit is skipped, so the combo is reached through its own
        // entry in the chain.
        if (auto* le = qobject_cast<QLineEdit*>(next); le && qobject_cast<QComboBox*>(le->parentWidget())) continue;
        next->setFocus(Qt::TabFocusReason);
        break;
      }
    }
    return true;
  }
  return false;
}

void enterRuns(QLineEdit* field, QAbstractButton* action) {
  // Stored as a QObject property; a null field is ignored, and a null action leaves Enter moving
  // focus as usual.
  if (field) field->setProperty("enterRuns", QVariant::fromValue<QObject*>(action));
}

// Covers only the line edits and combos existing at the time of the call. The filter is parented
// to the window and deleted with it.
void EnterMovesFocus::install(QWidget* window) {
  auto* f = new EnterMovesFocus(window);
  for (auto* w : window->findChildren<QLineEdit*>()) w->installEventFilter(f);
  for (auto* w : window->findChildren<QComboBox*>()) w->installEventFilter(f);
}

}  // namespace ui
