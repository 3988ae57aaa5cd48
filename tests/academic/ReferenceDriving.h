#pragma once
// Driving the reference screens as a clerk does: open a screen through the registry (as the menu
// does), type into fields, press keys and buttons, answer the dialogs that follow.
#include "support/GuiHelpers.h"
#include "ui/MaintenanceScreen.h"
#include "ui/ScreenRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <type_traits>
#include <functional>
#include <gtest/gtest.h>

namespace reference_driving {

// Answers the next `n` message, question or error dialogs with "&Sim"/"OK", recording their
// texts; the screens (also modal) are left alone. Waiting stops when `scope` (the screen being
// driven) is gone, so a dialog that never came cannot be answered into a finished test.
inline void answerDialogs(QObject* scope, QStringList* texts, int n) {
  if (n == 0) return;
  QTimer::singleShot(5, scope, [scope, texts, n] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {  // the error box
      *texts << box->text();
      box->accept();
      return answerDialogs(scope, texts, n - 1);
    }
    auto* frase = w ? w->findChild<QLabel*>("Frase") : nullptr;
    if (!frase) return answerDialogs(scope, texts, n);
    *texts << frase->text();
    for (auto* b : w->findChildren<QPushButton*>())
      if (b->text() == "&Sim" || b->text() == "OK") {
        b->click();
        break;
      }
    answerDialogs(scope, texts, n - 1);
  });
}

// When the next window of type T opens modally (over `over`, if given), runs `drive` on it.
template <class T>
void whenOpen(std::function<void(T*)> drive, QWidget* over = nullptr) {
  QTimer::singleShot(5, [drive, over] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!w || w == over) return whenOpen<T>(drive, over);
    drive(w);
  });
}

// Opens the screen as the menu does and runs `drive` on it; the screen is closed afterwards (an
// edit left open is cancelled first, as a clerk does before "&Sair").
template <class T>
void openScreen(ui::OpenContext ctx, const QString& screenClass, std::function<void(T*)> drive) {
  bool opened = false;
  whenOpen<T>([&](T* s) {
    opened = true;
    drive(s);
    if constexpr (std::is_base_of_v<ui::MaintenanceScreen, T>)
      if (s->state() != ui::MaintenanceScreen::State::Browse) s->button("&Cancelar")->click();
    s->reject();
  });
  ui::ScreenRegistry::instance().open(screenClass, ctx);
  if (!opened) ADD_FAILURE() << "screen " << screenClass.toStdString() << " not opened";
}

inline void type(QLineEdit* e, const QString& text) {
  e->setFocus();
  e->clear();
  e->insert(text);
}

inline void press(QWidget* w, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

}  // namespace reference_driving
