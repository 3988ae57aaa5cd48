/*
 * Builds the tuition dialog for one intake class in three tabs and passes each action to the
 * TuitionRules functions. The class key and the fee settings are read once, in the constructor. On
 * the pay tab, the due day, payment date and reference month feed recompute, which shows the
 * charge for those choices. Students and payments are marked with "X" in column 0. generate and
 * undoPayments collect the marked rows, call the rules, show any Refusal and reload the grids. The
 * consult tab only reloads the pay tab's student list with a filter and switches back to that tab.
 */
#include "finance/tuition/TuitionScreen.h"

#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace finance {

namespace {
QLineEdit* readOnly(const QString& text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setReadOnly(true);
  return e;
}

// The grids take no typing; marks are changed only through toggle and markAll.
QTableWidget* grid(const QStringList& headers, QWidget* parent) {
  auto* g = new QTableWidget(0, int(headers.size()), parent);
  g->setHorizontalHeaderLabels(headers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// Flips the mark cell between "X" and " ". A row outside the grid, such as the -1 of no current
// row, is ignored. Column 0 must hold an item, and setRow always puts one there.
void toggle(QTableWidget* g, int row) {
  if (row < 0 || row >= g->rowCount()) return;
  auto* it = g->item(row, 0);
  it->setText(it->text() == "X" ? " " : "X");
}

// Unmarks every row only when all rows are already marked; otherwise it marks them all. With 3
// rows of which 2 are marked, all 3 become "X", and a second press clears them. An empty grid is
// left as it is.
void markAll(QTableWidget* g) {
  bool all = g->rowCount() > 0;
  for (int i = 0; i < g->rowCount(); ++i) all = all && g->item(i, 0)->text() == "X";
  for (int i = 0; i < g->rowCount(); ++i) g->item(i, 0)->setText(all ? " " : "X");
}

// Creates a new item for each text in column order, so the row must already exist through
// insertRow.
void setRow(QTableWidget* g, int row, const QStringList& texts) {
  for (int c = 0; c < texts.size(); ++c) g->setItem(row, c, new QTableWidgetItem(texts[c]));
}
}  // namespace

TuitionScreen::TuitionScreen(const ui::OpenContext& ctx)
    : QDialog(ctx.parent), ctx_(ctx),
      key_{ctx.args.value("curso").toString(), ctx.args.value("ano").toInt(), ctx.args.value("semestre").toInt()} {
  db::Database& db = ctx_.connections.main();
  // The fees must be loaded before the tabs are built, because buildPayTab shows them and builds
  // the reference months from them.
  fees_ = loadFeeSettings(db, key_);
  setWindowTitle("Mensalidades      -      " + tuitionCourseTitle(db, key_.curso));
  auto* lay = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(buildPayTab(), "Pagar");
  tabs_->addTab(buildConsultTab(), "Consultar");
  tabs_->addTab(buildPaymentsTab(), "Pagamentos");
  lay->addWidget(tabs_);
  auto* sair = new QPushButton("&Sair", this);
  sair->setAutoDefault(false);
  connect(sair, &QPushButton::clicked, this, &QDialog::accept);
  // Buttons are looked up by caption with the mnemonic ampersand included, so this one is "&Sair".
  buttons_.insert(sair->text(), sair);
  lay->addWidget(sair, 0, Qt::AlignRight);
  // Needs the students and paid-months grids, so it runs only after the tabs exist.
  loadStudents();
  // The chooser hands over the class's due day (the day of its first payment); the clerk may change it.
  dueDay_->setText(ctx_.args.value("diaVencimento").toString());
  // Called directly because setting an unchanged text, such as an empty due day, emits no
  // textChanged.
  recompute();
}

// QMap::value gives nullptr for a caption or filter name that was never inserted.
QPushButton* TuitionScreen::button(const QString& caption) const { return buttons_.value(caption); }
QLineEdit* TuitionScreen::filter(const QString& name) const { return filters_.value(name); }
QRadioButton* TuitionScreen::paidChoice(bool paid) const { return paid ? paidYes_ : paidNo_; }

QWidget* TuitionScreen::buildPayTab() {
  auto* page = new QWidget(this);
  auto* lay = new QVBoxLayout(page);
  auto* info = new QHBoxLayout;
  const auto addInfo = [&](const QString& label, QWidget* w) {
    info->addWidget(new QLabel(label, page));
    info->addWidget(w);
  };
  addInfo("Turma", readOnly(QStringLiteral("%1/%2").arg(key_.ano).arg(key_.sem), page));
  addInfo("Qtde Parcelas", readOnly(QString::number(fees_.parcelas), page));
  addInfo("Vr Parcela", readOnly(ui::moneyText(fees_.valor), page));
  addInfo("Juros % ao mês", readOnly(ui::moneyText(fees_.juro), page));
  addInfo("Início Pagto", readOnly(fees_.inicio.toString("dd/MM/yyyy"), page));
  dueDay_ = new QLineEdit(page);
  dueDay_->setMaxLength(2);
  dueDay_->setObjectName("diaVenc");
  addInfo("Dia Venc.", dueDay_);
  lay->addLayout(info);

  students_ = grid({"", "RGA", "Nome"}, page);
  connect(students_, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { toggleStudent(r); });
  // Moving the current row shows that student's paid months; showPaidOf reads the RGA from column
  // 1.
  connect(students_, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) { showPaidOf(r); });
  lay->addWidget(students_);
  auto* todos = new QPushButton("Todos", page);
  todos->setAutoDefault(false);
  connect(todos, &QPushButton::clicked, this, [this] { markAll(students_); });
  buttons_.insert("Todos", todos);
  lay->addWidget(todos, 0, Qt::AlignLeft);

  auto* bottom = new QHBoxLayout;
  auto* box = new QGroupBox("Mensalidade", page);
  auto* form = new QFormLayout(box);
  payDate_ = new ui::DateField(box);
  payDate_->setDate(ctx_.session.dataSessao);
  form->addRow("Data de Pagamento:", payDate_);
  reference_ = new QComboBox(box);
  reference_->addItems(referenceMonths(fees_));
  form->addRow("Mes/Ano de Referência:", reference_);
  valor_ = readOnly(ui::moneyText(fees_.valor), box);
  multa_ = readOnly("0,00", box);
  total_ = readOnly({}, box);
  form->addRow("Valor:", valor_);
  form->addRow("Multa:", multa_);
  form->addRow("TOTAL:", total_);
  auto* gerar = new QPushButton("GERAR MENSALIDADES", box);
  gerar->setAutoDefault(false);
  connect(gerar, &QPushButton::clicked, this, &TuitionScreen::generate);
  buttons_.insert(gerar->text(), gerar);
  form->addRow(gerar);
  bottom->addWidget(box);
  auto* paidBox = new QGroupBox("Mensalidades Pagas", page);
  auto* paidLay = new QVBoxLayout(paidBox);
  paid_ = grid({"Mês", "Ano", "Valor", "Juros", "Pagamento"}, paidBox);
  paidLay->addWidget(paid_);
  bottom->addWidget(paidBox);
  lay->addLayout(bottom);

  // Connected last: filling the combo and setting the date above would otherwise call recompute
  // before multa_ and total_ exist.
  connect(dueDay_, &QLineEdit::textChanged, this, &TuitionScreen::recompute);
  connect(reference_, &QComboBox::currentIndexChanged, this, &TuitionScreen::recompute);
  connect(payDate_->edit(), &QLineEdit::textChanged, this, &TuitionScreen::recompute);
  return page;
}

QWidget* TuitionScreen::buildConsultTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  const auto add = [&](const QString& name, const QString& label, int len) {
    auto* e = new QLineEdit(page);
    e->setMaxLength(len);
    // Filters are stored by name, and consult and filterPayments read them by that name.
    filters_.insert(name, e);
    form->addRow(label, e);
  };
  add("rga", "RGA", 16);
  add("nome", "Nome", 60);
  add("subturma", "Sub-Turma", 3);
  add("referencia", "Mês/Ano de Referência (mm/yyyy)", 7);
  paidYes_ = new QRadioButton("Paga", page);
  paidNo_ = new QRadioButton("Não Paga", page);
  // The paid or unpaid choice is applied only when a reference month is typed.
  paidYes_->setChecked(true);
  auto* radios = new QHBoxLayout;
  radios->addWidget(paidYes_);
  radios->addWidget(paidNo_);
  form->addRow(radios);
  auto* consultar = new QPushButton("C&onsultar", page);
  auto* retornar = new QPushButton("&Retornar Consulta", page);
  for (auto* b : {consultar, retornar}) {
    b->setAutoDefault(false);
    buttons_.insert(b->text(), b);
  }
  connect(consultar, &QPushButton::clicked, this, &TuitionScreen::consult);
  // Lists the whole class again without any consult filter, then goes back to the pay tab.
  connect(retornar, &QPushButton::clicked, this, [this] {
    loadStudents();
    tabs_->setCurrentIndex(0);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(consultar);
  row->addWidget(retornar);
  form->addRow(row);
  return page;
}

QWidget* TuitionScreen::buildPaymentsTab() {
  auto* page = new QWidget(this);
  auto* lay = new QVBoxLayout(page);
  auto* form = new QFormLayout;
  const auto add = [&](const QString& name, const QString& label, int len) {
    auto* e = new QLineEdit(page);
    e->setMaxLength(len);
    filters_.insert(name, e);
    form->addRow(label, e);
  };
  add("pagNome", "Nome", 60);
  add("pagRga", "RGA", 16);
  add("pagDe", "Referência de (mm/yyyy)", 7);
  add("pagAte", "Referência até (mm/yyyy)", 7);
  add("pagData", "Data do Pagamento", 10);
  lay->addLayout(form);
  auto* filtrar = new QPushButton("&Filtrar", page);
  filtrar->setAutoDefault(false);
  connect(filtrar, &QPushButton::clicked, this, &TuitionScreen::filterPayments);
  buttons_.insert(filtrar->text(), filtrar);
  lay->addWidget(filtrar, 0, Qt::AlignLeft);
  // undoPayments reads the RGA from column 2 and the sequence from column 3, so this column order
  // is part of the payment key.
  payments_ = grid({"", "Nome", "RGA", "Seq.", "Mês", "Ano", "Valor", "Juros", "Total", "Pagamento"}, page);
  connect(payments_, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { togglePayment(r); });
  lay->addWidget(payments_);
  auto* row = new QHBoxLayout;
  auto* todos = new QPushButton("Todos", page);
  auto* desfazer = new QPushButton("Desfazer Pagamentos", page);
  for (auto* b : {todos, desfazer}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  buttons_.insert("TodosPagamentos", todos);
  buttons_.insert(desfazer->text(), desfazer);
  connect(todos, &QPushButton::clicked, this, [this] { markAll(payments_); });
  connect(desfazer, &QPushButton::clicked, this, &TuitionScreen::undoPayments);
  lay->addLayout(row);
  return page;
}

void TuitionScreen::toggleStudent(int row) { toggle(students_, row); }
void TuitionScreen::togglePayment(int row) { toggle(payments_, row); }

void TuitionScreen::loadStudents(const StudentFilter& filter) {
  students_->setRowCount(0);
  for (const TuitionStudent& s : tuitionStudents(ctx_.connections.main(), key_, filter)) {
    const int row = students_->rowCount();
    students_->insertRow(row);
    setRow(students_, row, {" ", s.rga, s.nome});
  }
  // Selecting the first row shows its paid months through currentCellChanged. With no rows, the
  // paid grid is emptied so it shows no months of a student who is no longer listed.
  if (students_->rowCount() > 0) students_->setCurrentCell(0, 1);
  else paid_->setRowCount(0);
}

void TuitionScreen::showPaidOf(int row) {
  paid_->setRowCount(0);
  // Clearing the students grid reports row -1, which empties this grid and stops here.
  if (row < 0 || row >= students_->rowCount()) return;
  for (const PaidMonth& m : paidMonths(ctx_.connections.main(), students_->item(row, 1)->text())) {
    const int i = paid_->rowCount();
    paid_->insertRow(i);
    setRow(paid_, i, {m.mesRef, QString::number(m.anoRef), ui::moneyText(m.valor), ui::moneyText(m.juro),
                      m.pagamento.toString("dd/MM/yyyy")});
  }
}

void TuitionScreen::recompute() {
  int y = 0, m = 0;
  bool okDay = false;
  const int day = dueDay_->text().toInt(&okDay);
  // The default when the inputs are incomplete is the instalment value, zero interest and that
  // value as the total. A due day of "35", or an empty one, shows "0,00" and the list price.
  Charge c{fees_.valor, db::Decimal(0, 2), fees_.valor};
  try {
    if (okDay && day >= 1 && day <= 31 && parseReference(reference_->currentText(), y, m))
      c = charge(fees_, payDate_->date(), y, m, day);
  } catch (const Refusal& r) {
    // Out of the interest rule's bounds: nothing to show; "GERAR MENSALIDADES" says why.
    multa_->clear();
    total_->clear();
    multa_->setToolTip(r.text);
    return;
  }
  multa_->setToolTip({});
  multa_->setText(ui::moneyText(c.juros));
  total_->setText(ui::moneyText(c.total));
}

void TuitionScreen::generate() {
  PaymentRun run;
  run.turma = key_;
  run.pagamento = payDate_->date();
  bool okDay = false;
  run.diaVenc = dueDay_->text().toInt(&okDay);
  // A non-numeric day becomes 0, so payTuition refuses it as outside 1-31.
  if (!okDay) run.diaVenc = 0;
  // An unreadable reference month or no marked student returns without any message.
  if (!parseReference(reference_->currentText(), run.anoRef, run.mesRef)) return;
  for (int i = 0; i < students_->rowCount(); ++i)
    if (students_->item(i, 0)->text() == "X") run.rgas << students_->item(i, 1)->text();
  if (run.rgas.isEmpty()) return;
  PaymentResult result;
  try {
    result = payTuition(ctx_.connections.main(), ctx_.session, run);
  } catch (const Refusal& r) {
    ui::showError(r.text, this);
    // Only a refusal whose text starts with "Dia" is about the due day, so only then does focus go
    // back there.
    if (r.text.startsWith("Dia")) dueDay_->setFocus();
    return;
  }
  // Committed: the refusals of the run, then the conclusion.
  for (const QString& r : result.refusals) ui::Mensagem(r);
  ui::Mensagem("Operação Concluída");
  const int current = students_->currentRow();
  // Reloading clears every mark and drops any consult filter. The current row is restored by
  // position, so it can land on another student if the list changed.
  loadStudents();
  if (current >= 0 && current < students_->rowCount()) students_->setCurrentCell(current, 1);
}

void TuitionScreen::consult() {
  StudentFilter f;
  f.rga = filter("rga")->text().trimmed();
  f.nome = filter("nome")->text().trimmed();
  if (const QString v = filter("subturma")->text().trimmed(); !v.isEmpty()) f.subturma = v.toInt();
  if (const QString v = filter("referencia")->text().trimmed(); !v.isEmpty()) {
    int y = 0, m = 0;
    // An unreadable reference month stops the consult with an error and leaves the list as it was.
    if (!parseReference(v, y, m)) return ui::showError("Corriga o mês/ano de referência", this);
    f.reference = {y, m};
    f.paid = paidYes_->isChecked();
  }
  loadStudents(f);
  // The filtered students are shown on the pay tab, in its grid.
  tabs_->setCurrentIndex(0);
}

void TuitionScreen::filterPayments() {
  PaymentFilter f;
  f.nome = filter("pagNome")->text().trimmed();
  f.rga = filter("pagRga")->text().trimmed();
  int y = 0, m = 0;
  if (const QString v = filter("pagDe")->text().trimmed(); !v.isEmpty()) {
    if (!parseReference(v, y, m)) return ui::showError("Corriga o mês/ano de referência", this);
    f.from = {y, m};
  }
  if (const QString v = filter("pagAte")->text().trimmed(); !v.isEmpty()) {
    if (!parseReference(v, y, m)) return ui::showError("Corriga o mês/ano de referência", this);
    f.to = {y, m};
  }
  if (const QString v = filter("pagData")->text().trimmed(); !v.isEmpty()) {
    f.day = QDate::fromString(v, "dd/MM/yyyy");
    if (!f.day.isValid()) return ui::showError("Data inválida!", this);
  }
  // The grid is cleared only after every filter has parsed, so any error above leaves the previous
  // list in place.
  payments_->setRowCount(0);
  for (const PaymentRow& p : classPayments(ctx_.connections.main(), key_, f)) {
    const int i = payments_->rowCount();
    payments_->insertRow(i);
    setRow(payments_, i, {" ", p.nome, p.rga, QString::number(p.seq), p.mesRef, QString::number(p.anoRef),
                          ui::moneyText(p.valor), ui::moneyText(p.juro), ui::moneyText(p.total),
                          p.pagamento.toString("dd/MM/yyyy")});
  }
}

void TuitionScreen::undoPayments() {
  std::vector<PaymentKey> marked;
  for (int i = 0; i < payments_->rowCount(); ++i)
    if (payments_->item(i, 0)->text() == "X") marked.push_back({payments_->item(i, 2)->text(), payments_->item(i, 3)->text().toInt()});
  if (marked.empty()) return;
  try {
    // The rules refuse the whole set before removing anything, so after a Refusal no payment was
    // removed and the grid is left as it was.
    finance::undoPayments(ctx_.connections.main(), ctx_.session, key_, marked);
  } catch (const Refusal& r) {
    return ui::showError(r.text, this);
  }
  ui::Mensagem("Operação Concluída");
  // Refreshes the list with the filters as typed, and reloads the students so the paid-months grid
  // no longer shows the undone months.
  filterPayments();
  loadStudents();
}

}  // namespace finance
