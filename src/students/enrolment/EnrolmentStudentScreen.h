#pragma once
// "Matrícula de Alunos" per student (TFrmCadMatAln), opened by the chooser with the course, intake
// class, area and term: the student is chosen on the screen (RGA typed or picked with "..."), the
// student's enrolments fill the grid, and each enrolment is one record of the edit cycle. The
// discipline comes from the offer list of the course, class and term; its section from that
// discipline's sections.
#include "students/enrolment/EnrolmentRules.h"
#include "ui/MaintenanceScreen.h"

class QLineEdit;

namespace students::enrolment {

class EnrolmentStudentScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit EnrolmentStudentScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(const ui::OpenContext& ctx);

  // Loads the student of the typed RGA (what leaving the field does). False when refused.
  bool showStudent(const QString& rga);
  // The RGA's "...": the student browse of the chooser's course.
  void chooseStudent();
  QLineEdit* rgaEdit() const { return rga_; }
  QLineEdit* studentName() const { return name_; }
  const Values& student() const { return student_; }

protected:
  void onNew(ui::Record& values) override;
  void prepare(ui::Record& values, bool inserting) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeEdit(const ui::Record& values) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  void onStateChanged(State s) override;
  void fieldLeft(const QString& column) override;
  void lookupChosen(const QString& column, const db::Row& row) override;
  QVariantMap pickerArgs(const QString& column) const override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;

private:
  void clearStudent();
  void fillSections(const QString& curso, int turAno, int turSem, int ano, int sem, const QString& disc,
                    const QString& chosen);
  QString curso_;
  int turAno_ = 0, turSem_ = 0, ano_ = 0, sem_ = 0;
  QString area_;
  QLineEdit* rga_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* course_ = nullptr;
  Values student_;
};

}  // namespace students::enrolment
