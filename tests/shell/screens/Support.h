#pragma once
// Shared pieces of the shell screen tests: a client with accounts and courses, and a helper that
// answers several modal dialogs in a row.
#include "app/Screens.h"
#include "data/Accounts.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"

#include <QPointer>
#include <memory>

namespace shelltest {

// Answers the next `count` modal dialogs as they appear ("&Sim"/"OK", message boxes accepted),
// recording their texts.
struct Answerer {
  QStringList texts;
  int left = 0;
  QPointer<QWidget> last;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  ~Answerer() { *alive = false; }  // a dialog that never came must not reach a later test
  void answer(int count, bool yes = true) {
    left = count;
    poll(yes);
  }
  void poll(bool yes) {
    QTimer::singleShot(5, [this, yes, alive = alive] {
      if (!*alive || left <= 0) return;
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w == last) return poll(yes);
      last = w;
      --left;
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        texts << box->text();
        box->accept();
      } else if (auto* frase = w->findChild<QLabel*>("Frase")) {
        texts << frase->text();
        for (auto* b : w->findChildren<QPushButton*>())
          if (b->text() == (yes ? "&Sim" : "&Não") || b->text() == "OK") {
            b->click();
            break;
          }
      } else {
        static_cast<QDialog*>(w)->reject();
      }
      poll(yes);
    });
  }
};

struct Client : testing_support::ClientOnScratch {
  explicit Client(int level = 0) : ClientOnScratch(level) {
    app::registerAllScreens();
    addAccount("ROOT", 0, "Administrador Raiz", "raiz1");
    session.loginUsuario = "ROOT";
  }
  void addAccount(const QString& login, int level, const QString& name, const QString& pw = "senha1") {
    data::addAccount(db(), {login, level, name}, pw);
  }
  void exec(const QString& sql) { db::executeRaw(db(), sql); }
  int count(const QString& sql) { return db::Query(db(), sql).scalar().toInt(); }
  ui::OpenContext ctx() { return ui::OpenContext{*connections, session, nullptr, {}, {}, nullptr}; }
};

}  // namespace shelltest
