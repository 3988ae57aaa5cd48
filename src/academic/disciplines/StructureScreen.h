#pragma once
// "Cadastro de Disciplinas Oferecidas pelo Curso" (TFrmCadEst): the structure rows of the course
// and area given by the chooser, in a grid above the fields (the shape's detail variant).
#include "ui/MaintenanceScreen.h"

namespace academic::disciplines {

// The structure rows' rules; the screen is the shape's view over the declaration and these rules.
class StructureRules : public ui::MaintenanceRules {
public:
  // The modalities are read as the screen opens.
  void opened() override;
  void onNew(ui::Record& values) override;
  // A typed or picked discipline is padded and must be an active discipline of the course.
  void fieldLeft(const QString& column) override;
  QVariantMap pickerArgs(const QString& column) const override;
  // The end date becomes the session date when the row turns inactive.
  void prepare(ui::Record& values, bool inserting) override;
  void validate(const ui::Record& values, bool inserting) override;
  // An inactive row's situation stays as it is.
  void beforeEdit(const ui::Record& values) override;
  void beforeDeleteQuestion(const ui::Record& values) override;
  void beforeDelete(const ui::Record& values) override;
  ui::WriteEntries writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const override;

private:
  QString curso() const;
  QString area() const;
};

class StructureScreen : public ui::MaintenanceScreen {
  Q_OBJECT
public:
  explicit StructureScreen(const ui::OpenContext& ctx);
  static ui::MaintenanceSpec declaration();
};

}  // namespace academic::disciplines
