#include "ui/Fields.h"

#include "ui/Dialogs.h"
#include "ui/ScreenRegistry.h"

#include <QComboBox>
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

DateField::DateField(QWidget* parent) : QWidget(parent) {
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  edit_ = new QLineEdit(this);
  applyMask(edit_, Mask::Date);
  edit_->setMaximumWidth(110);
  auto* b = dotsButton(this);
  lay->addWidget(edit_);
  lay->addWidget(b);
  lay->addStretch();
  setFocusProxy(edit_);
  connect(b, &QPushButton::clicked, this, [this] {
    if (auto d = escolheData(this)) setDate(*d);
  });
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

bool LookupField::pick() {
  OpenContext ctx = context_();
  db::Row chosen;
  ctx.chosen = &chosen;
  ctx.parent = window();
  // A picker is never view-only, whatever the caller's state: save, clear, restore.
  const bool savedMode = ctx.session.modoConsulta;
  ctx.session.modoConsulta = false;
  ctx.session.escolheu = false;
  const bool opened = ScreenRegistry::instance().open(screen_, ctx);
  ctx.session.modoConsulta = savedMode;
  if (!opened) {
    Mensagem(kNotAvailable);
    return false;
  }
  if (!ctx.session.escolheu || chosen.size() == 0) return false;
  if (chosen.has(column_)) edit_->setText(chosen[column_].text());
  if (onChosen) onChosen(chosen);
  return true;
}

bool EnterMovesFocus::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        (qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o))) {
      auto* w = static_cast<QWidget*>(o);
      if (QWidget* next = w->nextInFocusChain()) {
        while (next != w && !(next->focusPolicy() & Qt::TabFocus && next->isEnabled() && next->isVisible()))
          next = next->nextInFocusChain();
        next->setFocus(Qt::TabFocusReason);
      }
      return true;
    }
  }
  return false;
}

void EnterMovesFocus::install(QWidget* window) {
  auto* f = new EnterMovesFocus(window);
  for (auto* w : window->findChildren<QLineEdit*>()) w->installEventFilter(f);
  for (auto* w : window->findChildren<QComboBox*>()) w->installEventFilter(f);
}

}  // namespace ui
