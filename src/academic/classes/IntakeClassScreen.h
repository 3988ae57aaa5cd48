#pragma once
// "Cadastro de Turmas do Curso": an intake class on the maintenance shape, on the pages "Curso",
// "Avaliação/Resultado" and "Área Concentração" (the areas the class offers, in browse state).
#include "academic/classes/ClassStore.h"
#include "ui/MaintenanceScreen.h"

#include <QSet>

class QTableView;

namespace academic::classes {

class IntakeClassScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit IntakeClassScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration(db::Database& db);

  // The areas page: both grids with their marks, and the four buttons.
  void addAllAreas();
  void addMarkedAreas();
  void removeMarkedArea();
  void removeAllAreas();
  void toggleMark(QTableView* grid, int row);
  QTableView* availableGrid() const { return available_; }
  QTableView* classGrid() const { return offered_; }

protected:
  // The loaded class's course (or the first the user may see), with that course's latest version,
  // CAPES concept and coordinator.
  void onNew(ui::Record& values) override;
  // A typed or picked course must be one the user may keep; a new class then takes that course's
  // version, concept and coordinator. A typed coordinator must be a professor.
  void fieldLeft(const QString& column) override;
  void lookupChosen(const QString& column, const db::Row& row) override;
  QVariantMap pickerArgs(const QString& column) const override;
  void prepare(ui::Record& values, bool inserting) override;
  void validate(const ui::Record& values, bool inserting) override;
  void beforeEdit(const ui::Record& values) override;
  void beforeDelete(const ui::Record& values) override;
  void onStateChanged(State s) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;
  // A new class: its areas, its first situation and its coordinator as number 1.
  void afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) override;
  void beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) override;

private:
  ClassKey key() const;
  bool courseAllowed(const QString& curso) const;
  void takeCourse(const QString& curso);
  void reloadAreas();
  void runAreas(const std::function<void()>& write);

  QWidget* areaTab_;
  QTableView* available_;
  QTableView* offered_;
  QStringList availableAreas_, offeredAreas_;
  QSet<QString> availableMarks_, offeredMarks_;
};

}  // namespace academic::classes
