#pragma once
// The edit-cycle button bar of a hand-built maintenance screen ("&Novo" ... "&Sair"), enabled
// by state, and the report of a failed write in the data set's own words.
#include <QHBoxLayout>
#include <QMap>
#include <QString>
#include <exception>

class QPushButton;
class QWidget;

namespace academic {

class EditCycleBar {
public:
  enum class State { Browse, Insert, Edit };
  // Creates the buttons in `owner` and adds them to `layout`.
  EditCycleBar(QWidget* owner, QHBoxLayout* layout);
  QPushButton* button(const QString& caption) const { return buttons_.value(caption); }
  // Browse: "&Novo", "C&onsultar", "&Sair", and "&Editar"/"E&xcluir" when a record is loaded;
  // insert and edit: "&Gravar" and "&Cancelar" only.
  void setState(State s, bool hasRecord);

private:
  QMap<QString, QPushButton*> buttons_;
};

// Shows a failed write: a refusal's text, or the data set's text for the engine's error (the
// generic text when it has none).
void reportWriteError(QWidget* parent, const QString& dataSet, bool removing, std::exception_ptr e);

}  // namespace academic
