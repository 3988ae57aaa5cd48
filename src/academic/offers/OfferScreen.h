#pragma once
// "Lista de Oferta" (TFrmCadOferta): the classes of an intake class's list in one term on the
// maintenance shape (the class grid above the fields), and the page "Docentes" with the chosen
// class's professors, the chosen professor's timetable and the buttons that open the timetable
// and the approval resolution.
#include "academic/offers/OfferRules.h"
#include "ui/MaintenanceScreen.h"

class QLineEdit;
class QTableView;

namespace ui {
class LookupField;
class QueryModel;
}

namespace academic::offers {

class OfferScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit OfferScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(const ui::OpenContext& ctx);

  // The professors page, as its buttons do it.
  void newProfessor();
  bool saveProfessor();
  bool removeProfessor();
  void openTimetable();
  void openResolution();
  ui::LookupField* professorField() const { return profCpf_; }
  QLineEdit* professorHours() const { return profHours_; }
  QTableView* professorGrid() const { return profGrid_; }
  QTableView* timetableGrid() const { return horGrid_; }
  QPushButton* pageButton(const QString& caption) const;
  // Reloads the professors of the current class (and the first professor's timetable).
  void reloadProfessors();
  void reloadTimetable();

protected:
  void onNew(ui::Record& values) override;
  void fieldLeft(const QString& column) override;
  QVariantMap pickerArgs(const QString& column) const override;
  void prepare(ui::Record& values, bool inserting) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeEdit(const ui::Record& values) override;
  void beforeDelete(const ui::Record& values) override;
  void onStateChanged(State s) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void insertRecord(db::Database& db, ui::Record& values) override;

private:
  OfferList list() const;
  std::optional<ClassKey> currentClass() const;
  QString currentProfessor() const;
  int intakeVacancies() const;
  void setProfessorEditing(bool on);
  void updateButtons(State s);

  ui::LookupField* profCpf_;
  QLineEdit* profHours_;
  QTableView* profGrid_;
  QTableView* horGrid_;
  ui::QueryModel* profModel_;
  ui::QueryModel* horModel_;
  QMap<QString, QPushButton*> pageButtons_;
  bool profEditing_ = false;
};

}  // namespace academic::offers
