#pragma once
// The dialogs every screen talks through: Mensagem (a message with "OK"), Pergunta (a yes/no
// question answering "S" or "N"), the calendar, and the error box of the global handler.
#include <QDate>
#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QPushButton;
class QCalendarWidget;

namespace ui {

// The message dialog "Mensagem": picture, text on one line, "OK" (Enter and Esc close it).
class MessageDialog : public QDialog {
public:
  explicit MessageDialog(const QString& text, QWidget* parent = nullptr);
  QPushButton* okButton() const { return ok_; }

private:
  QPushButton* ok_;
};

// The question dialog "Pergunta": "&Sim" (default, focused) and "&Não" (Esc).
class QuestionDialog : public QDialog {
public:
  explicit QuestionDialog(const QString& text, QWidget* parent = nullptr);
  QString answer() const { return answer_; }
  QPushButton* yesButton() const { return yes_; }
  QPushButton* noButton() const { return no_; }

private:
  QString answer_ = "N";
  QPushButton* yes_;
  QPushButton* no_;
};

// The calendar "Calendário": today selected on show; double click or "&Ok" chooses the day.
class CalendarDialog : public QDialog {
public:
  explicit CalendarDialog(QWidget* parent = nullptr);
  QDate date() const;
  QCalendarWidget* calendar() const { return cal_; }

protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  QCalendarWidget* cal_;
};

// Width of the message and question dialogs for a text of that width in pixels.
int dialogWidthFor(int textWidth);
// The one conversion of a message's line breaks: "\r\n" and "\r" become "\n", which every
// dialog shows as a new line (texts are shown as plain text, never as markup).
QString messageText(QString text);

void Mensagem(const QString& text);
// "S" when the user chose "&Sim", "N" otherwise.
QString Pergunta(const QString& text);
// The chosen date, or nothing when the user cancelled.
std::optional<QDate> escolheData(QWidget* parent = nullptr);
// A plain message box (no beep, no picture), as used for notices; titled "Mensagem" unless the
// caller names another title.
void plainMessage(const QString& text, QWidget* parent = nullptr, const QString& title = QStringLiteral("Mensagem"));
// The global error box "Erro": shows the error's text; the screen stays open.
void showError(const QString& text, QWidget* parent = nullptr);
// A notice titled "Aviso", and one titled "Alerta".
void showWarning(const QString& text, QWidget* parent = nullptr);
void showAlert(const QString& text, QWidget* parent = nullptr);

}  // namespace ui
