#pragma once
// "Cadastro de Curso de Especialização" / "Cadastro de Programa de Mestrado/Doutorado": a course
// in the maintenance shape, its areas of concentration and the research lines of the current
// area on two pages of the screen's own, each with its own edit state. The rules live in
// CourseRules/CourseStore.
#include "academic/courses/CourseStore.h"
#include "ui/MaintenanceScreen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class DateField;
}

namespace academic::courses {

class CourseScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit CourseScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(const QString& mode);

  // The area page.
  void novaArea();
  void editarArea();
  bool gravarArea();
  void cancelarArea();
  bool excluirArea();
  void selectArea(int row);
  // The research-line page.
  void novaLinha();
  void editarLinha();
  bool gravarLinha();
  void cancelarLinha();
  bool excluirLinha();

  QComboBox* combo(const QString& column) const;
  QLineEdit* edit(const QString& column) const;
  // A button of the area ("area") or research-line ("linha") page.
  QPushButton* pageButton(const QString& page, const QString& caption) const { return buttons_.value(page + caption); }
  QTableWidget* areaGrid() const { return areaGrid_; }
  QTableWidget* lineGrid() const { return lineGrid_; }
  QLineEdit* areaName() const { return areaNome_; }
  QLineEdit* lineName() const { return lineNome_; }
  const std::vector<AreaRow>& areas() const { return areas_; }
  const std::vector<LineRow>& lines() const { return lines_; }

protected:
  void onNew(ui::Record& values) override;
  void prepare(ui::Record& values, bool inserting) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  void onStateChanged(State s) override;
  void fieldLeft(const QString& column) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;
  void beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) override;
  ui::Record readRecord(const QStringList& keyValues) const override;
  // The navigator walks the courses of this mode that the session may see.
  std::vector<QStringList> navigatorKeys() const override;

private:
  void fillChoice(const QString& column, const CodeNames& items);
  void fillCentres();
  void fillDepartments();
  void fillAreaNames();
  bool central() const;
  bool inserting() const { return state() == State::Insert; }
  // The code of the course the pages belong to (none while a new one is being typed).
  QString courseCode() const;
  QString courseCentre() const;
  void setPagesVisible(bool on);
  void refreshAreas(int select = -1);
  void refreshLines();
  void setAreaEditing(bool on);
  void setLineEditing(bool on);
  QPushButton* addPageButton(QLayout* bar, const QString& page, const QString& caption);

  QString mode_;
  QMap<QString, QPushButton*> buttons_;
  std::vector<AreaRow> areas_;
  std::vector<LineRow> lines_;
  std::vector<LineRow> pendingLines_;  // lines of a course not saved yet
  int areaRow_ = -1, lineRow_ = -1;
  bool areaNew_ = false, lineNew_ = false, areaEditing_ = false, lineEditing_ = false;
  QString lastCode_;
  QTableWidget* areaGrid_ = nullptr;
  QTableWidget* lineGrid_ = nullptr;
  QLineEdit* areaNome_ = nullptr;
  QLineEdit* areaSit_ = nullptr;
  ui::DateField* areaData_ = nullptr;
  QLineEdit* lineNome_ = nullptr;
  QLabel* lineHeader_ = nullptr;
};

}  // namespace academic::courses
