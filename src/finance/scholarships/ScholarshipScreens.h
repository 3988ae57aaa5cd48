#pragma once
// "Cadastro de Bolsista" (TFrmCadBol), the scholarships of one intake class on the maintenance
// shape, and "Consulta de Bolsista" (TFrmConBol), the browse that also prints
// "Relação de Bolsista por Curso".
#include "finance/Money.h"
#include "academic/reference/CheckedBrowse.h"
#include "ui/Browse.h"
#include "ui/MaintenanceScreen.h"

namespace finance {

// A scholarship's rules; the screen is the shape's view over the declaration and these rules.
class ScholarshipRules : public ui::MaintenanceRules {
public:
  explicit ScholarshipRules(ClassKey key) : key_(std::move(key)) {}
  void onNew(ui::Record& values) override;
  void fieldLeft(const QString& column) override;
  void validate(const ui::Record& values, bool inserting) override;
  QVariantMap pickerArgs(const QString& column) const override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;

private:
  void checkStudent();
  ClassKey key_;
};

class ScholarshipScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  static ui::MaintenanceSpec declaration(db::Database& db);
  explicit ScholarshipScreen(const ui::OpenContext& ctx);
};

class ScholarshipBrowse : public academic::CheckedBrowse {
  Q_OBJECT
public:
  ScholarshipBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx);
  // "&Imprimir" (the declared print): previews the list (to a PDF when a path is given, as tests do).
  void print(const QString& pdfPath = {});
};

void registerScholarshipScreens();

}  // namespace finance
