#pragma once
// A clerk's steps on a screen, shared by the walks: bring the window to the front, type
// into a line and leave it with Enter, type into a field on its page, choose a drop-down entry by
// its code.
#include "ui/MaintenanceScreen.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace clerk_steps {

// Shows the window and waits until it is the active one.
inline void activate(QWidget* w) {
  w->show();
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Replaces the line's text by typing, as a clerk does, and leaves it with Enter; the line's
// window (or `window`) is brought to the front first.
inline void typeInto(QLineEdit* e, const QString& text, QWidget* window = nullptr) {
  activate(window ? window : e->window());
  e->setFocus();
  e->selectAll();
  e->del();
  e->setCursorPosition(0);
  QTest::keyClicks(e, text);
  QTest::keyClick(e, Qt::Key_Return);
}

// The line a field is typed in: the field itself, or the line inside a "..." lookup or date.
inline QLineEdit* lineOf(ui::MaintenanceScreen& s, const QString& column) {
  QWidget* w = s.fieldWidget(column);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
  return w->findChild<QLineEdit*>();
}

// Turns to the tab page that holds the widget.
inline void showPageOf(QTabWidget* pages, QWidget* w) {
  for (int i = 0; pages && i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(w)) pages->setCurrentIndex(i);
}

// Types into a field on its page and leaves it with Enter.
inline void typeInto(ui::MaintenanceScreen& s, const QString& column, const QString& text) {
  showPageOf(s.pages(), s.fieldWidget(column));
  typeInto(lineOf(s, column), text, &s);
}

// Chooses the entry that is the code or starts with "code - ", as a click would.
inline void choose(QComboBox* c, const QString& code) {
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i) == code || c->itemText(i).startsWith(code + " - ")) {
      c->setCurrentIndex(i);
      emit c->activated(i);
      return;
    }
  ADD_FAILURE() << "no option " << code.toStdString();
}

}  // namespace clerk_steps
