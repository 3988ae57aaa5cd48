#pragma once
// "Relatório de Alunos" (TFrmRelMensalidade): the tuition reports of one intake class, previewed
// (or written to a PDF, as tests do).
#include "finance/tuition/TuitionReports.h"
#include "ui/ScreenRegistry.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace finance {

class TuitionReportScreen : public QDialog {
  Q_OBJECT
public:
  explicit TuitionReportScreen(const ui::OpenContext& ctx);
  QLineEdit* field(const QString& name) const { return fields_.value(name); }
  QComboBox* kind() const { return kind_; }
  QComboBox* tipocor() const { return tipocor_; }
  QComboBox* ocor() const { return ocor_; }
  QLabel* status() const { return status_; }
  // "&Visualizar": the preview, or the PDF file when a path is given.
  void visualizar(const QString& pdfPath = {});

private:
  ui::OpenContext ctx_;
  QMap<QString, QLineEdit*> fields_;
  QComboBox* kind_ = nullptr;
  QComboBox* nivel_ = nullptr;
  QComboBox* tipocor_ = nullptr;
  QComboBox* ocor_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace finance
