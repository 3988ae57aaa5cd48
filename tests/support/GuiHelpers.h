#pragma once
// Driving screens offscreen: the application object, and answering the modal dialogs a step opens.
#include "data/Connections.h"
#include "data/Session.h"
#include "support/ClientConfig.h"
#include "support/ScratchDb.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <utility>

namespace testing_support {

inline QApplication* guiApp() {
  static int argc = 1;
  static char name[] = "zepo_test";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return a;
}

// Handles the next modal window when it appears: message boxes and the Mensagem/Pergunta
// dialogs are answered (their text recorded); any other dialog is given to `other`.
struct ModalHandler {
  QStringList texts;
  void answer(bool yes = true, std::function<void(QDialog*)> other = {}) {
    QTimer::singleShot(0, [this, yes, other] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return answer(yes, other);
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        return box->accept();
      }
      if (auto* frase = w->findChild<QLabel*>("Frase")) {
        texts << frase->text();
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == (yes ? "&Sim" : "&Não") || b->text() == "OK") return b->click();
      }
      if (other) return other(static_cast<QDialog*>(w));
      static_cast<QDialog*>(w)->reject();
    });
  }
};

// A logged-in client on a scratch database: connections and session as the screens get them.
struct ClientOnScratch {
  ScratchDb scratch;
  std::unique_ptr<data::Connections> connections;
  data::Session session;
  explicit ClientOnScratch(int level = 0) {
    guiApp();
    configureClient(scratch.dir.root(), scratch.params.database);
    connections = std::make_unique<data::Connections>(data::SiteConfig::load());
    connections->openMain();
    session.loginUsuario = "TESTE";
    session.nivelUsuario = level;
    session.nivCursoUsuario = "0";
    session.dataSessao = QDate::currentDate();
  }
  db::Database& db() { return connections->main(); }
};

// Answers every message box and question as it opens ("OK" / "&Sim", or "&Não" to questions
// while `no` is set) and keeps their texts. The screens are left alone, but for the next one a
// button opens while `drive` is set: it is handed to `drive` (once), outside the answering, so
// that the messages its steps raise are answered too. A step that meets an unexpected refusal
// fails with its text instead of waiting.
struct AnswerEveryMessage {
  QStringList texts;
  bool no = false;
  std::function<void(QDialog*)> drive;
  QTimer timer;
  AnswerEveryMessage() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        return box->accept();
      }
      if (auto* frase = w->findChild<QLabel*>("Frase")) {
        texts << frase->text();
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == (no ? "&Não" : "&Sim") || b->text() == "OK") return b->click();
        return;
      }
      if (drive) {
        auto step = std::exchange(drive, {});
        QTimer::singleShot(0, [step, w] { step(static_cast<QDialog*>(w)); });
      }
    });
    timer.start(20);
  }
  QString last() const { return texts.isEmpty() ? QString() : texts.last(); }
  std::string all() const { return texts.join(" | ").toStdString(); }
};

}  // namespace testing_support
