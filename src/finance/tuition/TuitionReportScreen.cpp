#include "finance/tuition/TuitionReportScreen.h"

#include "finance/Closing.h"
#include "report/Preview.h"
#include "report/Render.h"
#include "ui/Dialogs.h"
#include "db/Query.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace finance {

TuitionReportScreen::TuitionReportScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx) {
  setWindowTitle(ctx.windowCaption.isEmpty() ? QStringLiteral("Relatório de Alunos") : ctx.windowCaption);
  auto* lay = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  kind_ = new QComboBox(this);
  kind_->addItems({"Relatório de Mensalidades", "Mensalidades por Academico", "Mensalidades em Atraso"});
  form->addRow("Tipo de Relatório", kind_);
  const struct { const char* name; const char* label; int len; const char* arg; } fields[] = {
      {"curso", "Curso", 8, "curso"}, {"ano", "Turma (ano)", 4, "ano"}, {"semestre", "Semestre", 1, "semestre"},
      {"rga", "RGA", 16, nullptr}, {"de", "Referência de (mm/yyyy)", 7, nullptr},
      {"ate", "Referência até (mm/yyyy)", 7, nullptr}};
  for (const auto& f : fields) {
    QLineEdit* e = nullptr;
    QWidget* w = nullptr;
    if (QString(f.name) == "curso") {  // the course list behind "..."
      auto* lf = new ui::LookupField("TFrmConCurDisc", "CUR_COD", [this] { return ctx_; }, this);
      e = lf->edit();
      w = lf;
    } else {
      e = new QLineEdit(this);
      w = e;
    }
    e->setMaxLength(f.len);
    if (f.arg && ctx.args.contains(f.arg)) e->setText(ctx.args.value(f.arg).toString());
    fields_.insert(f.name, e);
    form->addRow(f.label, w);
  }
  // The situation type, then one of the situations of that type ("code - description").
  tipocor_ = new QComboBox(this);
  tipocor_->addItems({"", "ING", "MAT", "AFA", "EXC", "OUT"});
  form->addRow("Tipo de Situação", tipocor_);
  ocor_ = new QComboBox(this);
  ocor_->addItem("");
  form->addRow("Situação", ocor_);
  connect(tipocor_, &QComboBox::currentTextChanged, this, [this](const QString& tipo) {
    ocor_->clear();
    ocor_->addItem("");
    if (tipo.isEmpty()) return;
    db::Query q(ctx_.connections.main(),
                "select ts_sigla || ' - ' || ts_nome from tiposit where ts_tipo = :tipo order by ts_sigla");
    q.bind("tipo", tipo);
    for (const db::Row& r : q) ocor_->addItem(r[0].trimmed());
  });
  nivel_ = new QComboBox(this);
  nivel_->addItems({"", "1 - Especialização", "2 - Mestrado", "3 - Doutorado"});
  form->addRow("Nível", nivel_);
  lay->addLayout(form);
  status_ = new QLabel(this);
  lay->addWidget(status_);
  auto* row = new QHBoxLayout;
  auto* ver = new QPushButton("&Visualizar", this);
  auto* sair = new QPushButton("&Sair", this);
  for (auto* b : {ver, sair}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  connect(ver, &QPushButton::clicked, this, [this] { visualizar(); });
  connect(sair, &QPushButton::clicked, this, &QDialog::accept);
  lay->addLayout(row);
}

void TuitionReportScreen::visualizar(const QString& pdfPath) {
  TuitionReportFilter f;
  f.turma = {field("curso")->text().trimmed(), field("ano")->text().toInt(), field("semestre")->text().toInt()};
  f.rga = field("rga")->text().trimmed();
  f.tipocor = tipocor_->currentText();
  f.ocor = ocor_->currentText().section(" - ", 0, 0).trimmed();
  f.refFrom = field("de")->text();
  f.refTo = field("ate")->text();
  f.nivel = nivel_->currentText().left(1);
  f.referenceDay = QDate::currentDate();
  status_->setText("Gerando o Relatório...");
  try {
    const report::Document doc = tuitionReportDocument(ctx_.connections.main(), TuitionReportKind(kind_->currentIndex()),
                                                       f, ctx_.session.dataSessao);
    status_->clear();
    if (pdfPath.isEmpty()) report::preview(doc, this);
    else report::writePdf(doc, pdfPath);
  } catch (const FinanceRefusal& r) {
    status_->clear();
    ui::Mensagem(r.text);
  }
}

}  // namespace finance
