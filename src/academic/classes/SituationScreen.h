#pragma once
// "Cadastro de Situação de turma": the situation history of one intake class (args "curso",
// "ano", "semestre" from the chooser), a detail screen on the maintenance shape.
#include "academic/classes/ClassStore.h"
#include "ui/MaintenanceScreen.h"

namespace academic::classes {

// The situations' rules over the class's rows; the screen is the shape's view over them.
class SituationRules : public ui::MaintenanceRules {
public:
  explicit SituationRules(ClassKey key) : key_(std::move(key)) {}
  void onNew(ui::Record& values) override;
  void validate(const ui::Record& values, bool inserting) override;
  // Only the last situation goes, after the question.
  void beforeDelete(const ui::Record& values) override;
  // No new situation once the class is concluded; the only situation cannot go.
  void onStateChanged(State s) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  // A new situation closes the previous one and becomes the class's; a removal reopens the one before.
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;

private:
  ClassKey key_;
};

class SituationScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit SituationScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& db);
};

}  // namespace academic::classes
