#pragma once
// The course chooser TFrmEscCur: course, intake class, term and area for one mode word; "&OK"
// checks what the mode requires and opens its screen; the chooser stays open afterwards.
#include "shell/chooser/ChooserRules.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QLineEdit;
class QComboBox;
class QGroupBox;
class QLabel;

namespace ui {
class LookupField;
}

namespace shell::chooser {

class ChooserDialog : public QDialog {
  Q_OBJECT
public:
  ChooserDialog(const ChooserMode& mode, const ui::OpenContext& ctx);

  // "&OK": checks, then opens the mode's screen. The refusal shown, if any, stays in lastRefusal().
  void ok();
  QString lastRefusal() const { return lastRefusal_; }
  ChooserInput input() const;
  void setInput(const ChooserInput& in);
  QLineEdit* courseEdit() const;
  QGroupBox* termGroup() const { return termBox_; }
  QComboBox* areaList() const { return area_; }
  QLabel* courseLevel() const { return courseLevel_; }
  QLineEdit* intakeYear() const { return ano_; }
  QLineEdit* intakeSemester() const { return sem_; }

private:
  void courseLeft();
  void courseChosen(const QString& curso);
  void pickIntake();
  void refillAreas();
  void refuse(const Refusal& r);
  void openScreen();
  db::Database& db() const { return ctx_.connections.main(); }

  const ChooserMode& mode_;
  ui::OpenContext ctx_;
  ui::LookupField* course_;
  QLabel* courseName_;
  QLabel* courseLevel_;
  QLineEdit *ano_, *sem_, *anoTermo_, *semTermo_;
  QComboBox* pickBy_;
  QGroupBox* termBox_;
  QComboBox* area_;
  QString lastRefusal_;
  QString refusedCourse_;  // the typed course last refused on leaving the field
};

}  // namespace shell::chooser
