/*
 * Builds the fixed-layout message and yes/no dialogs, a calendar date chooser, and thin wrappers
 * over QMessageBox for plain, error, warning and alert boxes. The custom dialogs place a standard
 * icon and a plain-text label by hand. They then size themselves from the label's measured width
 * and height and centre on the primary screen. Mensagem, Pergunta and escolheData build a dialog
 * on the stack, run it modally with exec and return what it recorded. Every message text passes
 * through messageText, so carriage returns become line feeds before it is measured or shown.
 */
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {
// Minimum height of the message and question dialogs. A one-line text gets buttonTop 66, and 66 +
// 44 = 110, so this minimum is the single-line layout.
constexpr int kHeight = 110;

// Puts a 32x32 standard style icon in the fixed top-left slot (16 to 48). The text label at x=56
// starts 8 pixels to its right.
QLabel* pictureLabel(QWidget* parent, QStyle::StandardPixmap which) {
  auto* pic = new QLabel(parent);
  pic->setPixmap(parent->style()->standardIcon(which).pixmap(32, 32));
  pic->setGeometry(16, 16, 32, 32);
  return pic;
}

QLabel* textLabel(QWidget* parent, const QString& text) {
  // Line breaks are normalised before adjustSize, so a "\r\n" text is measured as the lines it
  // actually shows.
  auto* l = new QLabel(messageText(text), parent);
  l->setObjectName("Frase");
  l->setTextFormat(Qt::PlainText);
  l->adjustSize();  // as wide as the longest line, one line per line of the text
  l->move(56, 24);
  return l;
}

// The buttons go under the text: a text of several lines makes the dialog taller.
int buttonTop(const QLabel* label) { return std::max(66, label->geometry().bottom() + 14); }

// Centres on the primary screen's available area, not on the parent. With no primary screen the
// widget keeps its position. Callers run it after setFixedSize because it reads the final width
// and height.
void centre(QWidget* w) {
  if (auto* screen = QApplication::primaryScreen()) {
    const QRect r = screen->availableGeometry();
    w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
  }
}
}  // namespace

// Adds 70 pixels to the text width and never goes below 250. For example, a 300-pixel text gives
// 370 and a 100-pixel text gives 250.
int dialogWidthFor(int textWidth) { return std::max(textWidth + 70, 250); }

QString messageText(QString text) {
  // "\r\n" must be replaced before lone "\r". In the other order each "\r\n" would become two line
  // breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

MessageDialog::MessageDialog(const QString& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Mensagem");
  pictureLabel(this, QStyle::SP_MessageBoxInformation);
  QLabel* label = textLabel(this, text);
  const int w = dialogWidthFor(label->width());
  const int top = buttonTop(label);
  // Height is the button row's top plus 44, which is the 28-pixel button and a 16-pixel bottom
  // margin, and never less than kHeight.
  setFixedSize(w, std::max(kHeight, top + 44));
  ok_ = new QPushButton("OK", this);
  // Centres the 80-pixel button; for example, w=250 puts it at x=85.
  ok_->setGeometry((w - 80) / 2, top, 80, 28);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  centre(this);
}

QuestionDialog::QuestionDialog(const QString& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Pergunta");
  pictureLabel(this, QStyle::SP_MessageBoxQuestion);
  QLabel* label = textLabel(this, text);
  const int w = dialogWidthFor(label->width());
  const int top = buttonTop(label);
  setFixedSize(w, std::max(kHeight, top + 44));
  yes_ = new QPushButton("&Sim", this);
  no_ = new QPushButton("&Não", this);
  // Two 80-pixel buttons with a 10-pixel gap span 170 pixels. For example, w=250 gives left=40,
  // with "&Sim" at 40 and "&Não" at 130.
  const int left = (w - 170) / 2;
  yes_->setGeometry(left, top, 80, 28);
  no_->setGeometry(left + 90, top, 80, 28);
  yes_->setDefault(true);
  yes_->setFocus();
  // answer_ starts as "N", so closing with Esc, which rejects without any click, also reports "N".
  connect(yes_, &QPushButton::clicked, this, [this] { answer_ = "S"; accept(); });
  connect(no_, &QPushButton::clicked, this, [this] { answer_ = "N"; reject(); });
  centre(this);
}

CalendarDialog::CalendarDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Calendário");
  // CustomizeWindowHint drops the default title-bar buttons and WindowTitleHint keeps only the
  // title.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* lay = new QVBoxLayout(this);
  cal_ = new QCalendarWidget(this);
  cal_->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));  // Portuguese month names
  cal_->setFirstDayOfWeek(Qt::Sunday);
  lay->addWidget(cal_);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("&Ok", this);
  auto* cancel = new QPushButton("&Cancelar", this);
  // Neither button is auto-default, and the filter below turns Enter on them into a focus move
  // instead of a press.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  lay->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // activated fires on a double click or Enter inside the calendar, so either one chooses the day.
  // The filter is not installed on the calendar, so its Enter still reaches it.
  connect(cal_, &QCalendarWidget::activated, this, &QDialog::accept);
  for (QWidget* w : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
    w->installEventFilter(this);
}

QDate CalendarDialog::date() const { return cal_->selectedDate(); }

void CalendarDialog::showEvent(QShowEvent* e) {
  // Today is selected again on every show, so a reused dialog does not reopen on an earlier
  // choice.
  cal_->setSelectedDate(QDate::currentDate());
  QDialog::showEvent(e);
}

bool CalendarDialog::eventFilter(QObject* o, QEvent* e) {
  // Enter moves to the next control instead of closing the dialog.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void Mensagem(const QString& text) {
  MessageDialog d(text, QApplication::activeWindow());
  // The beep comes before exec because exec blocks until the dialog closes.
  QApplication::beep();
  d.exec();
}

QString Pergunta(const QString& text) {
  QuestionDialog d(text, QApplication::activeWindow());
  d.exec();
  return d.answer();
}

std::optional<QDate> escolheData(QWidget* parent) {
  // With no parent given, the dialog is owned by the currently active window, which may itself be
  // null.
  CalendarDialog d(parent ? parent : QApplication::activeWindow());
  if (d.exec() == QDialog::Accepted) return d.date();
  return std::nullopt;
}

namespace {
void messageBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent) {
  // The box is modal on the stack and falls back to the active window as parent, like the custom
  // dialogs.
  QMessageBox box(icon, title, messageText(text), QMessageBox::Ok, parent ? parent : QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
}  // namespace

void plainMessage(const QString& text, QWidget* parent, const QString& title) {
  messageBox(QMessageBox::NoIcon, title, text, parent);
}

void showError(const QString& text, QWidget* parent) { messageBox(QMessageBox::Critical, "Erro", text, parent); }

void showWarning(const QString& text, QWidget* parent) { messageBox(QMessageBox::Warning, "Aviso", text, parent); }

void showAlert(const QString& text, QWidget* parent) { messageBox(QMessageBox::Warning, "Alerta", text, parent); }

}  // namespace ui
