#pragma once
// The maintenance screens of the knowledge-area tree, one per level (TFrmCadGArea, TFrmCadArea,
// TFrmCadSArea, TFrmCadLPesq). The parents of a new row are chosen first in the drop-downs
// above the field panel; "&Novo" then generates the code with its check digit, and changing
// a parent while inserting generates it again.
#include "academic/reference/KnowledgeAreas.h"
#include "ui/MaintenanceScreen.h"

class QComboBox;

namespace academic {

class KnowledgeAreaScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  KnowledgeAreaScreen(AreaLevel level, const ui::OpenContext& ctx);
  static const ui::MaintenanceSpec& specFor(AreaLevel level);
  // The parent drop-down of that depth (0 great area, 1 area, 2 area of concentration), or
  // null when this level has none.
  QComboBox* parentCombo(int depth) const { return depth < 3 ? combos_[depth] : nullptr; }
  // Selects the parent with this two-digit code (refilling the drop-downs below it).
  bool chooseParent(int depth, const QString& code);

protected:
  void onNew(ui::Record& values) override;
  void beforeDelete(const ui::Record& values) override;
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;

private:
  void fillCombo(int depth);
  QString parentCode(int depth) const;
  void generate(ui::Record& values) const;

  AreaLevel level_;
  QComboBox* combos_[3] = {nullptr, nullptr, nullptr};
};

void registerKnowledgeAreaScreens();

}  // namespace academic
