#pragma once
// "Transferência de  Disciplinas para a estrutura de disciplinas" (TFrmTransDisc): the course's
// active disciplines not yet in the area's structure on the left, the area's structure on the
// right; ">>" and ">" put all or the marked ones in with the chosen modality, flags and dates,
// "<<" and "<" take all or the current one out. Every move is one write (TransferStore rules).
#include "ui/ScreenRegistry.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QStandardItemModel;
class QTableView;

namespace ui {
class DateField;
}

namespace academic::disciplines {

class TransferScreen : public QDialog {
  Q_OBJECT
public:
  explicit TransferScreen(const ui::OpenContext& ctx);

  // What the buttons do. Refusals are shown; nothing is written then.
  void addAll();
  void addMarked();
  void removeCurrent();
  void removeAll();
  // What a double click on an available row does: marks it "X" or takes the mark away.
  void toggleMark(int row);

  QTableView* availableGrid() const { return available_; }
  QTableView* structureGrid() const { return structure_; }
  QComboBox* modalityBox() const { return modality_; }
  QComboBox* gradeBox() const { return grade_; }
  QComboBox* attendanceBox() const { return attendance_; }
  ui::DateField* startField() const { return start_; }
  ui::DateField* endField() const { return end_; }

private:
  void reload();
  void add(const QStringList& discs, const QString& question);
  void remove(const QStringList& discs);
  db::Database& database() const { return ctx_.connections.main(); }

  ui::OpenContext ctx_;
  QString curso_, area_;
  QComboBox* modality_;
  QComboBox* grade_;
  QComboBox* attendance_;
  ui::DateField* start_;
  ui::DateField* end_;
  QTableView* available_;
  QTableView* structure_;
  QStandardItemModel* availableModel_;
  QStandardItemModel* structureModel_;
  QStringList availableCodes_, structureCodes_;
  QSet<QString> marks_;
};

}  // namespace academic::disciplines
