#pragma once
// "Pareceres CNRM/MEC Residências Médicas" (TfrmConReconhecimentoCurso): the recognition,
// accreditation and re-accreditation acts of one course, chosen on the screen with "...", in a
// grid above the act's fields (newest year first). Medical residency courses (level "7") keep only
// the year and the act text.
#include "academic/offers/RecognitionRules.h"
#include "ui/MaintenanceScreen.h"

#include <QStringList>

class QLineEdit;

namespace academic::offers {

class RecognitionScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit RecognitionScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();

  // The course's "...": the course browse; a chosen course shows its acts.
  void chooseCourse();
  // Shows the acts of that course (what a pick does).
  void showCourse(const QString& code);
  QLineEdit* courseCode() const { return code_; }
  QLineEdit* courseName() const { return name_; }

protected:
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  void prepare(ui::Record& values, bool inserting) override;
  void editWithoutRecord() override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  void onStateChanged(State s) override;
  void insertRecord(db::Database& db, ui::Record& values) override;

private:
  void applyLevel();
  // "Nenhum curso foi selecionado para o cadastro" (and a silent refusal) without a course.
  void refuseWithoutCourse();
  QLineEdit* code_ = nullptr;
  QLineEdit* name_ = nullptr;
  QString level_;
};

}  // namespace academic::offers
