#pragma once
// "Cadastro de Produções Científicas" (TFrmCadProdCient): the authors (professors and students,
// walked with the navigator) and, on the page "Dados da Publicação", the current author's
// productions with an edit state of their own: the author stays in browse state while one of its
// productions is typed.
#include "students/production/ProductionRules.h"
#include "ui/MaintenanceScreen.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
namespace ui {
class DateField;
}

namespace students::production {

class ProductionScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit ProductionScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();

  // The productions page, as its buttons do it.
  enum class PageState { Browse, Insert, Edit };
  void novaProducao();
  void editarProducao();
  bool gravarProducao();
  void cancelarProducao();
  bool excluirProducao();
  PageState pageState() const { return pageState_; }
  QTableWidget* productionGrid() const { return grid_; }
  QComboBox* tipo() const { return tipo_; }
  QComboBox* colaboracao() const { return colab_; }
  QLineEdit* local() const { return local_; }
  QLineEdit* data() const;
  ui::DateField* dataField() const { return data_; }
  QPlainTextEdit* titulo() const { return titulo_; }
  QPushButton* pageButton(const QString& caption) const;

protected:
  void validate(const ui::Record& values, bool inserting) override;
  void insertRecord(db::Database& db, ui::Record& values) override;
  void beforeDelete(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  void onStateChanged(State s) override;
  void lookupChosen(const QString& column, const db::Row& row) override;
  QVariantMap pickerArgs(const QString& column) const override;

private:
  std::optional<Author> currentAuthor() const;
  void reloadProductions(int keepCode = 0);
  void showProduction(int row);
  void setPageState(PageState s);
  Production typed() const;
  void focusPageField(const QString& column);
  // The CPF/RGA field takes the mask of the author type chosen: a professor's CPF, a student's RGA.
  void maskFollowsKind();

  PageState pageState_ = PageState::Browse;
  QWidget* page_ = nullptr;
  QComboBox* tipo_ = nullptr;
  QComboBox* colab_ = nullptr;
  QLineEdit* local_ = nullptr;
  ui::DateField* data_ = nullptr;
  QPlainTextEdit* titulo_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QMap<QString, QPushButton*> pageButtons_;
  std::vector<Production> rows_;
  Production editing_;
  QString shownAuthor_;
};

}  // namespace students::production
