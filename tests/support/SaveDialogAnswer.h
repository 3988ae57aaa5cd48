#pragma once
// Answers the next save dialog as a clerk does: types the file's full name and presses Enter,
// retried until the dialog closes (the folder it lists may still be loading). Give up with
// `cancel` to press Esc instead. The answerer lives as long as this object: a retry still pending
// when the step ends finds it gone and does nothing.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace testing_support {

struct SaveDialogAnswer {
  // What the dialog showed when it was answered: its suggested name, and the widget of that name.
  QString suggested;
  std::function<void(QFileDialog*)> inspect;

  explicit SaveDialogAnswer(const QString& path, bool cancel = false) {
    auto state = std::make_shared<State>();
    state_ = state;
    state->step = [this, path, cancel, weak = std::weak_ptr<State>(state)] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* d = qobject_cast<QFileDialog*>(modal))
        if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) {
          if (suggested.isEmpty()) suggested = name->text();
          if (inspect) inspect(d);
          if (cancel) {
            d->reject();
            return;
          }
          name->setFocus();
          name->setText(path);
          QTest::keyClick(name, Qt::Key_Return);
        }
      QTimer::singleShot(50, [weak] {
        if (auto s = weak.lock()) s->step();
      });
    };
    QTimer::singleShot(20, [weak = std::weak_ptr<State>(state)] {
      if (auto s = weak.lock()) s->step();
    });
  }

private:
  struct State {
    std::function<void()> step;
  };
  std::shared_ptr<State> state_;
};

}  // namespace testing_support
