#pragma once
// "Cadastro de Aluno Regular" / "Cadastro de Alunos Especiais" (mode "R" or "E"): a student on the
// maintenance shape, on the pages "Acadêmico", "Dados Pessoais", "Documentos" and
// "Curso Superior/Exame", with the button "Ocorrênci&as" over the loaded student.
#include "ui/MaintenanceScreen.h"

namespace students {

class StudentScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit StudentScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& db, const QString& mode);
  // "Ocorrênci&as": the occurrences of the loaded student; the student is read again afterwards.
  void ocorrencias();

protected:
  void onNew(ui::Record& values) override;
  void fieldLeft(const QString& column) override;
  void lookupChosen(const QString& column, const db::Row& row) override;
  QVariantMap pickerArgs(const QString& column) const override;
  void prepare(ui::Record& values, bool inserting) override;
  void beforeEdit(const ui::Record& values) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  void onStateChanged(State s) override;
  ui::WriteEntries writeEntries(QChar, const ui::Record&, const ui::Record&) const override { return {}; }
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;
  void beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) override;

private:
  // The course, intake class, area and RGA that follow a course or class typed or picked.
  void takeCourse(const QString& curso);
  void takeIntake(int ano, int sem);
  void fillAreas(const QString& curso, int ano, int sem, bool pickLast);
  void fillRecognitions(const QString& curso, bool pickNewest);
  void fillLines();
  void generateRga();
  QString mode_;
  QString enteredCourse_;
  std::pair<int, int> enteredIntake_{0, 0};
  QPushButton* occurrences_;
};

}  // namespace students
