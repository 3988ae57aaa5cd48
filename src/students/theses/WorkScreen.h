#pragma once
// "Cadastro de Trabalhos e Bancas": the works of one course and intake class in the maintenance
// shape (navigator over the class's works, the code taken inside the save), with the work's
// students and its board on two pages of the screen's own, each with its own small edit state,
// and "&Resumo" for the abstract. The rules live in ThesisRules.
#include "students/theses/ThesisRules.h"
#include "ui/MaintenanceScreen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class LookupField;
}

namespace students::theses {

class WorkScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit WorkScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& db);

  // The student page: the first button reads "&Incluir" or, while a row is typed, "&Gravar"; the
  // second "&Editar" or "&Cancelar".
  void studentFirst();
  void studentSecond();
  void removeStudentRow();
  // The board page: "&Incluir"/"&Gravar", "&Excluir"/"&Cancelar", and the copy of the previous board.
  void boardFirst();
  void boardSecond();
  void copyBoard();
  void editAbstract();

  // "aluno" or "banca", and 1, 2, 3 for the buttons in their order (4: the copy).
  QPushButton* pageButton(const QString& page, int n) const;
  QLineEdit* studentRga() const;
  QComboBox* studentGrade() const { return grade_; }
  QTableWidget* studentGrid() const { return studentGrid_; }
  QLineEdit* memberCpf() const;
  QLabel* memberName() const { return memberName_; }
  QTableWidget* boardGrid() const { return boardGrid_; }
  WorkKey key() const { return keyOf(current()); }

protected:
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  void fieldLeft(const QString& column) override;
  void onStateChanged(State s) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void insertRecord(db::Database& db, ui::Record& values) override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;
  void beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) override;
  std::vector<QStringList> navigatorKeys() const override;

private:
  QString curso() const;
  int ano() const;
  int sem() const;
  void refreshStudents();
  void refreshBoard();
  void showStudent(int row);
  void showMember(int row);
  void setStudentEditing(int mode);  // 0 none, 1 new row, 2 changing a grade
  void setBoardEditing(bool on);
  void enableMainButtons(bool on);
  bool checkTypedStudent();
  void labelsFollowKind();

  QMap<QString, QPushButton*> pageButtons_;
  QList<QPushButton*> mainDisabled_;
  ui::LookupField* rga_ = nullptr;
  QComboBox* grade_ = nullptr;
  QTableWidget* studentGrid_ = nullptr;
  ui::LookupField* cpf_ = nullptr;
  QLabel* memberName_ = nullptr;
  QTableWidget* boardGrid_ = nullptr;
  int studentMode_ = 0;
  bool boardEditing_ = false;
  std::vector<WorkStudent> students_;
  std::vector<Member> members_;
};

// "Banca": the previous board of the course, copied into the current work on "&Confirmar".
class BoardCopyDialog : public QDialog {
  Q_OBJECT
public:
  BoardCopyDialog(const ui::OpenContext& ctx, const WorkKey& key, const WorkKey& previous);
  int copied() const { return copied_; }
  QTableWidget* grid() const { return grid_; }
  void confirm();

private:
  const ui::OpenContext& ctx_;
  WorkKey key_;
  QTableWidget* grid_;
  int copied_ = -1;
};

}  // namespace students::theses
