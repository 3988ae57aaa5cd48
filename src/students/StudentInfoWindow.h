#pragma once
// "Informações sobre <RGA> <nome>" (TFrmConHstAcd), opened by "Mais informações" in the student
// browse: the student's course, address and phone, occurrences, enrolments and final work with
// its board. It only reads.
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QLabel;
class QTableView;

namespace ui {
class QueryModel;
}

namespace students {

class StudentInfoWindow : public QDialog {
  Q_OBJECT
public:
  explicit StudentInfoWindow(const ui::OpenContext& ctx);
  QLabel* course() const { return course_; }
  ui::QueryModel* occurrences() const { return occurrences_; }
  ui::QueryModel* enrolments() const { return enrolments_; }
  ui::QueryModel* board() const { return board_; }
  QLabel* work() const { return work_; }

private:
  QLabel *course_, *address_, *work_;
  ui::QueryModel *occurrences_, *enrolments_, *board_;
};

}  // namespace students
