/*
 * Dialog for querying the change log. consultar reads the filter fields into a LogFilter, runs
 * logQuery on the main connection and shows the result in a read-only grid. visualisar turns the
 * selected grid rows into report rows and previews them with the log report layout. It finds
 * nothing to print until consultar has loaded rows.
 */
#include "shell/changelog/LogScreen.h"

#include "report/Layout.h"
#include "report/Preview.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/QueryModel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace shell::changelog {

namespace {
QLineEdit* edit(int max, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(max);
  return e;
}
}  // namespace

LogScreen::LogScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx) {
  setWindowTitle(ctx.windowCaption.isEmpty() ? "Consulta Login" : ctx.windowCaption);
  auto* lay = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Maximum lengths bound what each filter field accepts.
  nome = edit(10, this);
  tipo = new QComboBox(this);
  tipo->addItems({"", "I", "E", "A"});
  login = edit(7, this);
  // Typed in upper case, matching the login's upper-cased account names.
  ui::makeUpperCase(login);
  de = new ui::DateField(this);
  ate = new ui::DateField(this);
  tabela = edit(10, this);
  chave = edit(20, this);
  auto* period = new QHBoxLayout;
  period->addWidget(de);
  period->addWidget(new QLabel("a", this));
  period->addWidget(ate);
  form->addRow("Nome do Usuário:", nome);
  form->addRow("Tipo:", tipo);
  form->addRow("Login:", login);
  form->addRow("Período:", period);
  form->addRow("Tabela:", tabela);
  form->addRow("Chave:", chave);
  lay->addLayout(form);

  auto* buttons = new QHBoxLayout;
  auto* run = new QPushButton("&Consultar", this);
  auto* print = new QPushButton("&Visualisar", this);
  auto* leave = new QPushButton("&Sair", this);
  run->setDefault(true);
  buttons->addStretch();
  for (QPushButton* b : {run, print, leave}) buttons->addWidget(b);
  lay->addLayout(buttons);

  model_ = new ui::QueryModel({{.name = "LOG_DATA", .caption = "Data", .width = 10},
                               {.name = "LOG_HORA", .caption = "Hora", .width = 8},
                               {.name = "USER_NOME", .caption = "Nome", .width = 25},
                               {.name = "LOG_TABELA", .caption = "Tabela", .width = 12},
                               {.name = "LOG_TIPO", .caption = "Tipo", .width = 4},
                               {.name = "LOG_OBS", .caption = "Observação", .width = 40},
                               {.name = "LOG_CHAVE", .caption = "Chave", .width = 20}},
                              this);
  grid_ = new QTableView(this);
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setStretchLastSection(true);
  lay->addWidget(grid_, 1);
  status_ = new QLabel(this);
  lay->addWidget(status_);
  resize(900, 600);

  // The Consultar button is the default, so Enter from the last field can run the query.
  connect(run, &QPushButton::clicked, this, [this] { consultar(); });
  connect(print, &QPushButton::clicked, this, [this] { visualisar(); });
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
  ui::EnterMovesFocus::install(this);
}

LogFilter LogScreen::filter() const {
  return {nome->text(), tipo->currentText(), login->text(), de->date(), ate->date(), tabela->text(), chave->text()};
}

void LogScreen::consultar() {
  status_->setText("Gerando a Consulta...");
  // Repainted at once, so the message shows while the query keeps the event loop busy.
  status_->repaint();
  model_->setQuery(logQuery(ctx_.connections.main(), ctx_.session, filter()));
  status_->clear();
  // With no rows, the message is shown and nothing is selected.
  if (model_->loadedRows() == 0) return ui::Mensagem("Não foi encontrado nenhum dado!");
  grid_->selectRow(0);
}

std::vector<db::Row> LogScreen::selectedRows() const {
  std::vector<db::Row> rows;
  QModelIndexList sel = grid_->selectionModel()->selectedRows();
  // With no selected rows, the current row alone is used.
  if (sel.isEmpty() && grid_->currentIndex().isValid()) sel << grid_->currentIndex();
  // Sorted by row number, so the report follows grid order whatever order the rows were clicked
  // in.
  std::sort(sel.begin(), sel.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& i : sel) rows.push_back(model_->rowAt(i.row()));
  return rows;
}

void LogScreen::visualisar() {
  const QModelIndex cur = grid_->currentIndex();
  // The key test looks only at the current row; the rows printed are the whole selection.
  if (!cur.isValid() || model_->rowAt(cur.row())["LOG_CHAVE"].trimmed().isEmpty())
    return ui::Mensagem("Não existem itens para serem impressos!");
  std::vector<report::Row> rows;
  for (const db::Row& r : selectedRows()) rows.push_back(reportRow(r));
  report::VectorSource src(rows);
  // The report is dated with the session date read at login.
  report::preview(report::layout(logReport(ctx_.session.dataSessao), src), this);
}

}  // namespace shell::changelog
