// A clerk's first minute with an installed client, played from inside the real program: loaded
// into `zepo` with LD_PRELOAD by package_test.sh, it answers the first-start dialog with the
// password in ZEPO_PROBE_PASSWORD, logs in as ADMIN, opens the user guide ("Ajuda2"), closes it
// and leaves through "Sair1" (with ZEPO_PROBE_STAY set it stays, for a signal to end it). Every
// window it meets is printed ("janela: <title>"), every message box with its text
// ("mensagem: <title>: <text>"), so that the script can tell how far the client got.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSet>
#include <QTimer>
#include <cstdio>

namespace {

enum class Stage { Starting, LoggingIn, OpeningHelp, InHelp, Leaving };

struct Probe {
  QString password = qEnvironmentVariable("ZEPO_PROBE_PASSWORD");
  Stage stage = Stage::Starting;
  bool unexpected = false;  // a message was shown: once the session is open, leave at once
  QSet<QWidget*> seen;

  static void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
  }

  static void clickLater(QAbstractButton* b) { QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection); }

  static QAbstractButton* button(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QAbstractButton*>())
      if (QString(b->text()).remove('&').compare(text, Qt::CaseInsensitive) == 0) return b;
    return nullptr;
  }

  static QMainWindow* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  static void trigger(const QString& actionName) {
    QMainWindow* m = mainWindow();
    QAction* a = m ? m->findChild<QAction*>(actionName) : nullptr;
    if (!a) return say("falta: " + actionName);
    QTimer::singleShot(0, a, &QAction::trigger);
  }

  void answer(QDialog* d) {
    const QString title = d->windowTitle();
    QStringList texts;
    for (auto* l : d->findChildren<QLabel*>())
      if (!l->text().isEmpty()) texts << l->text().simplified();
    if (title == "Primeira execução") {
      say("janela: " + title);
      for (auto* e : d->findChildren<QLineEdit*>()) e->setText(password);
      if (auto* ok = button(d, "OK")) clickLater(ok);
    } else if (title == "Acesso ao Sistema") {
      say("janela: " + title);
      if (auto* e = d->findChild<QLineEdit*>("EditUsuario")) e->setText("ADMIN");
      if (auto* e = d->findChild<QLineEdit*>("EditSenha")) e->setText(password);
      stage = Stage::LoggingIn;
      if (auto* ok = button(d, "Ok")) clickLater(ok);
    } else if (title == "Ajuda do ZEPO") {
      say("janela: " + title);
      stage = Stage::InHelp;
      QTimer::singleShot(500, d, &QDialog::reject);
    } else if (title == "Pergunta" && texts.join(' ').contains("encerramento")) {
      say("janela: " + title + ": " + texts.join(' '));
      if (auto* yes = button(d, "Sim")) clickLater(yes);
    } else {
      // Anything else is a message the clerk would have to read: print it and close it.
      say("mensagem: " + title + ": " + texts.join(' '));
      unexpected = true;
      if (auto* ok = button(d, "OK")) clickLater(ok);
      else QTimer::singleShot(0, d, &QDialog::reject);
    }
  }

  void poll() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible() || seen.contains(d)) continue;
      seen.insert(d);
      // A dialog object may be reused (the login window): forget it once it is hidden.
      QObject::connect(d, &QDialog::finished, d, [this, d] { seen.remove(d); });
      answer(d);
    }
    if (QApplication::activeModalWidget()) return;
    if (stage == Stage::LoggingIn && mainWindow()) {
      say("sessão aberta: " + mainWindow()->windowTitle());
      stage = Stage::OpeningHelp;
      trigger("Ajuda2");
    } else if ((stage == Stage::InHelp || (unexpected && stage == Stage::OpeningHelp)) &&
               qEnvironmentVariableIsEmpty("ZEPO_PROBE_STAY")) {
      stage = Stage::Leaving;
      trigger("Sair1");
    }
  }
};

void startProbe() {
  if (qEnvironmentVariableIsEmpty("ZEPO_PROBE_PASSWORD")) return;
  auto* probe = new Probe;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [probe] { probe->poll(); });
  timer->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
