#pragma once
// "Cadastro de Curso de Especialização" / "Cadastro de Programa de Mestrado/Doutorado": a course
// on its page, its areas of concentration and the research lines of the current area on two
// more pages, each page with its own edit state. The rules live in CourseRules/CourseStore.
#include "academic/courses/CourseStore.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
namespace ui {
class DateField;
}

namespace academic::courses {

class CourseScreen : public QDialog {
  Q_OBJECT
public:
  enum class State { Browse, Insert, Edit };
  explicit CourseScreen(const ui::OpenContext& ctx);

  // The course page's edit cycle, as its buttons do it.
  void novo();
  void editar();
  bool gravar();
  void cancelar();
  bool excluir();
  void consultar();
  bool load(const QString& code);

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

  State state() const { return state_; }
  const Record& current() const { return current_; }
  QWidget* field(const QString& column) const { return fields_.value(column); }
  QComboBox* combo(const QString& column) const;
  QLineEdit* edit(const QString& column) const;
  QPushButton* button(const QString& page, const QString& caption) const { return buttons_.value(page + caption); }
  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* areaName() const { return areaNome_; }
  QLineEdit* lineName() const { return lineNome_; }
  const std::vector<AreaRow>& areas() const { return areas_; }
  const std::vector<LineRow>& lines() const { return lines_; }
  // Lookup chain steps (what leaving or choosing in each lookup does).
  void greatAreaChosen();
  void centreChosen();
  void departmentLeft();
  void areaNameChosen();

private:
  QPushButton* addButton(QLayout* bar, const QString& page, const QString& caption);
  void fillCombo(QComboBox* c, const QString& sql, const QString& code, const QString& name,
                 std::initializer_list<std::pair<QString, db::Value>> values = {});
  void setComboCode(QComboBox* c, const QString& code);
  QString comboCode(const QComboBox* c) const;
  Record readFields() const;
  void writeFields(const Record& r);
  void setState(State s);
  void setPagesVisible(bool on);
  void refreshAreas(int select = -1);
  void refreshLines();
  void setAreaEditing(bool on);
  void setLineEditing(bool on);
  void status(const QString& text);
  bool central() const;
  bool inserting() const { return state_ == State::Insert; }
  db::Database& db() const { return ctx_.connections.main(); }

  ui::OpenContext ctx_;
  QString mode_;
  State state_ = State::Browse;
  Record current_;
  QString remembered_;
  QMap<QString, QWidget*> fields_;
  QMap<QString, QPushButton*> buttons_;
  QTabWidget* tabs_;
  QWidget* panel_;
  QLabel* status_;
  // areas and lines
  std::vector<AreaRow> areas_;
  std::vector<LineRow> lines_;
  std::vector<LineRow> pendingLines_;  // lines of a course not saved yet
  int areaRow_ = -1, lineRow_ = -1;
  bool areaNew_ = false, lineNew_ = false, areaEditing_ = false, lineEditing_ = false;
  QString lastCode_;
  QTableWidget* areaGrid_;
  QTableWidget* lineGrid_;
  QLineEdit* areaNome_;
  QLineEdit* areaSit_;
  ui::DateField* areaData_;
  QLineEdit* lineNome_;
  QLabel* lineHeader_;
};

}  // namespace academic::courses
