#pragma once
// "Cadastro de Estrutura do Curso": one curriculum version of a course, on the maintenance shape.
#include "ui/MaintenanceScreen.h"

namespace academic::structure {

// A version's rules; the screen is the shape's view over the declaration and these rules.
class VersionRules : public ui::MaintenanceRules {
public:
  void onNew(ui::Record& values) override;
  // A course typed or picked must be one the user may keep (department, and centre for a
  // centre secretariat); checked where it is typed and again on save.
  void fieldLeft(const QString& column) override;
  void lookupChosen(const QString& column, const db::Row& row) override;
  void prepare(ui::Record& values, bool inserting) override;
  void validate(const ui::Record& values, bool inserting) override;
  // Refused once students of the version have a diploma (below level 2); RUVA hours then frozen.
  void beforeEdit(const ui::Record& values) override;
  void beforeDelete(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;

private:
  // The department the course belongs to, when the user may keep it.
  std::optional<QString> courseInScope(const QString& curso) const;
};

class VersionScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit VersionScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& db);
  // The name shown beside the course code.
  QString courseName() const;
};

}  // namespace academic::structure
