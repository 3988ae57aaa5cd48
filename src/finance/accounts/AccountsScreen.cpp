#include "finance/accounts/AccountsScreen.h"

#include "db/Query.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace finance {

AccountsScreen::AccountsScreen(const ui::OpenContext& ctx)
    : QDialog(ctx.parent), ctx_(ctx),
      key_{ctx.args.value("curso").toString(), ctx.args.value("ano").toInt(), ctx.args.value("semestre").toInt()} {
  setWindowTitle("Prestação de Contas");
  auto* lay = new QVBoxLayout(this);
  db::Query q(ctx_.connections.main(), "select cur_nome from curso where cur_cod = :c");
  q.bind("c", key_.curso);
  lay->addWidget(new QLabel(QStringLiteral("Curso: %1 - %2   Turma: %3/%4")
                                .arg(key_.curso, q.scalar().trimmed()).arg(key_.ano).arg(key_.sem), this));
  periods_ = new QTableWidget(0, 5, this);
  periods_->setHorizontalHeaderLabels({"Seq.", "Início", "Término", "Data", "Saldo"});
  periods_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  periods_->setSelectionBehavior(QAbstractItemView::SelectRows);
  periods_->horizontalHeader()->setStretchLastSection(true);
  lay->addWidget(periods_);
  auto* form = new QFormLayout;
  start_ = new QLineEdit(this);
  start_->setReadOnly(true);
  end_ = new ui::DateField(this);
  form->addRow("Data Inicial", start_);
  form->addRow("Data Final", end_);
  const std::pair<const char*, const char*> figs[] = {{"ANTERIOR", "Saldo Anterior"}, {"MENSALIDADE", "Mensalidades"},
                                                      {"RECEITA", "Receitas"}, {"DESPESA", "Despesas"},
                                                      {"LABORE", "Pró-Labore"}, {"TOTAL", "Saldo Atual"}};
  for (const auto& [col, label] : figs) {
    auto* e = new QLineEdit(this);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    figures_.insert(col, e);
    form->addRow(label, e);
  }
  lay->addLayout(form);
  auto* row = new QHBoxLayout;
  for (const char* caption : {"&Calcular", "&Gravar", "Desfazer", "&Sair"}) {
    auto* b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    buttons_.insert(caption, b);
    row->addWidget(b);
  }
  lay->addLayout(row);
  connect(buttons_["&Calcular"], &QPushButton::clicked, this, &AccountsScreen::calculate);
  connect(buttons_["&Gravar"], &QPushButton::clicked, this, &AccountsScreen::save);
  connect(buttons_["Desfazer"], &QPushButton::clicked, this, &AccountsScreen::undo);
  connect(buttons_["&Sair"], &QPushButton::clicked, this, &QDialog::accept);
  // A different end date than the one calculated must be calculated again.
  connect(end_->edit(), &QLineEdit::textChanged, this, [this] {
    buttons_["&Gravar"]->setEnabled(calculated_ && end_->date() == calculatedEnd_);
  });
  reload();
}

void AccountsScreen::reload() {
  db::Database& db = ctx_.connections.main();
  state_ = periodState(db, key_);
  start_->setText(state_.inicio.toString("dd/MM/yyyy"));
  db::Query q(db, "SELECT * FROM PRESTCONTA WHERE PC_CURSO=:CURSO AND PC_ANOTURMA=:ANO AND PC_SEMTURMA=:SEM ORDER BY PC_SEQ");
  q.bind("CURSO", key_.curso).bind("ANO", key_.ano).bind("SEM", key_.sem);
  periods_->setRowCount(0);
  for (const db::Row& r : q) {
    const int i = periods_->rowCount();
    periods_->insertRow(i);
    const QStringList texts = {QString::number(r["PC_SEQ"].toInt()), r["PC_DTINI"].date().toString("dd/MM/yyyy"),
                               r["PC_DTFIM"].date().toString("dd/MM/yyyy"), r["PC_DATA"].date().toString("dd/MM/yyyy"),
                               ui::moneyText(r["PC_SALDO"].decimal())};
    for (int c = 0; c < texts.size(); ++c) periods_->setItem(i, c, new QTableWidgetItem(texts[c]));
  }
  if (periods_->rowCount() > 0) periods_->selectRow(periods_->rowCount() - 1);
  calculated_.reset();
  showFigures(nullptr);
  buttons_["&Gravar"]->setEnabled(false);
}

void AccountsScreen::showFigures(const Figures* f) {
  const std::pair<const char*, const db::Decimal*> v[] = {
      {"ANTERIOR", f ? &f->anterior : nullptr}, {"MENSALIDADE", f ? &f->mensalidade : nullptr},
      {"RECEITA", f ? &f->receita : nullptr},   {"DESPESA", f ? &f->despesa : nullptr},
      {"LABORE", f ? &f->labore : nullptr},     {"TOTAL", f ? &f->total : nullptr}};
  for (const auto& [col, d] : v) figures_[col]->setText(d ? ui::moneyText(*d) : QString());
}

void AccountsScreen::calculate() {
  try {
    calculated_ = calculatePeriod(ctx_.connections.main(), key_, state_.inicio, end_->date());
  } catch (const FinanceRefusal& r) {
    calculated_.reset();
    showFigures(nullptr);
    buttons_["&Gravar"]->setEnabled(false);
    return ui::showError(r.text, this);
  }
  calculatedEnd_ = end_->date();
  showFigures(&*calculated_);
  buttons_["&Gravar"]->setEnabled(true);
}

void AccountsScreen::save() {
  if (!calculated_ || end_->date() != calculatedEnd_) return;
  try {
    savePeriod(ctx_.connections.main(), ctx_.session, key_, state_.inicio, calculatedEnd_, *calculated_,
               QDate::currentDate());
  } catch (const FinanceRefusal& r) {
    buttons_["&Gravar"]->setEnabled(false);
    return ui::showError(r.text, this);
  }
  end_->setDate({});
  reload();
}

void AccountsScreen::undo() {
  const int row = periods_->currentRow();
  if (row < 0) return;
  const int seq = periods_->item(row, 0)->text().toInt();
  if (seq != state_.lastSeq) return ui::showError("Só é possível desfazer a última prestação de conta", this);
  if (ui::Pergunta("Deseja realmente desfazer a prestação de conta?") != "S") return;
  try {
    undoPeriod(ctx_.connections.main(), ctx_.session, key_, seq);
  } catch (const FinanceRefusal& r) {
    ui::showError(r.text, this);
  }
  reload();
}

}  // namespace finance
