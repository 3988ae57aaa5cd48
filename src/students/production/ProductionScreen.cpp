/*
 * Maintenance screen whose main record is the author row (AUTOR), with an extra page that lists
 * and edits that author's productions. The base MaintenanceScreen handles the author through the
 * declaration and the overrides validate, insertRecord, beforeDelete and writeEntries. The
 * production page has its own state (pageState_: Browse, Insert, Edit) and its own buttons, which
 * call the production rules directly, each in a bracket of its own. onStateChanged keeps the two
 * in step by reloading the grid whenever the screen returns to Browse on another author, and
 * setPageState disables the author's buttons while a production is being typed. rows_ holds the
 * grid's productions in the same order as its rows, and editing_ holds the production loaded when
 * editing began, which saveProduction compares with the stored row.
 */
#include "students/production/ProductionScreen.h"

#include "data/ErrorTexts.h"
#include "db/Error.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace students::production {

namespace {
using F = ui::MaintenanceField;
using Kind = ui::MaintenanceField::Kind;
const QString kAuthorGroup = QStringLiteral("Dados do Autor");
const QString kPage = QStringLiteral("Dados da Publicação");

// Keeps the code before " - ", so an item "12 - Description" gives "12", the value stored in
// PC_TIPO or PC_COLABORACAO.
QString codeOf(const QComboBox* c) { return c->currentText().section(" - ", 0, 0).trimmed(); }

// Compares only the code part of each item. When nothing matches, for example the empty code of a
// new production, the first item is selected.
void choose(QComboBox* c, const QString& code) {
  for (int i = 0; i < c->count(); ++i)
    if (c->itemText(i).section(" - ", 0, 0).trimmed() == code) return c->setCurrentIndex(i);
  c->setCurrentIndex(0);
}
}  // namespace

// The author's CPF/RGA and kind are locked on edit, so an author row is only ever inserted or
// removed. The kind starts at "D" (professor). browseMatch maps the browse's PC_CPF onto this
// screen's AT_CPF.
ui::MaintenanceSpec ProductionScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadProdCient";
  m.caption = "Cadastro de Produções Científicas";
  m.table = "AUTOR";
  m.keyColumns = {"AT_CPF"};
  m.navigator = true;
  m.fields = {
      // One name query serves both kinds: a professor's CPF has 11 digits, a student's RGA 16.
      F{.column = "AT_RGACPF", .label = "CPF/RGA", .maxLength = 16, .lookupScreen = "TFrmConAutor",
        .lookupName = "select doc_nome from docente where doc_cpf = cast(:v as varchar(20)) "
                      "union all select acd_nome from academic where acd_rga = cast(:v as varchar(20))",
        .page = kAuthorGroup, .lockedOnEdit = true},
      F{.column = "AT_DOCDISC", .label = "Tipo do Autor:", .kind = Kind::Radio,
        .options = {"D - Docente", "A - Acadêmico"}, .page = kAuthorGroup,
        .lockedOnEdit = true, .initial = "D"},
  };
  m.browseScreen = "TFrmConProdCient";
  m.browseMatch = {{"PC_CPF", "AT_CPF"}};
  m.deleteQuestion = "Deseja Realmente Excluir o Registro ?";
  m.removeButton = "&Excluir";
  m.status.savingInsert = "Gravando novo Autor...";
  m.status.deleting = "Excluindo o Autor...";
  return m;
}

// Builds the production page: the form fields, a six-column grid that mirrors rows_, and the
// page's own button bar. It then links the kind radios to the CPF/RGA mask and starts the page in
// Browse.
ProductionScreen::ProductionScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(), ctx) {
  db::Database& main = ctx.connections.main();
  page_ = new QWidget(this);
  auto* lay = new QVBoxLayout(page_);
  auto* box = new QGroupBox(kPage, page_);
  auto* form = new QFormLayout(box);
  tipo_ = new QComboBox(box);
  tipo_->setObjectName("PC_TIPO");
  tipo_->addItems(productionTypes(main));
  form->addRow("Tipo", tipo_);
  titulo_ = new QPlainTextEdit(box);
  titulo_->setObjectName("PC_TITULO");
  titulo_->setTabChangesFocus(true);
  titulo_->setMaximumHeight(5 * fontMetrics().height());
  form->addRow("Titulo", titulo_);
  local_ = new QLineEdit(box);
  local_->setObjectName("PC_LOCAL");
  local_->setMaxLength(80);
  form->addRow("Local", local_);
  data_ = new ui::DateField(box);  // typed, or picked with the calendar
  data_->setObjectName("PC_DATA");
  form->addRow("Data", data_);
  colab_ = new QComboBox(box);
  colab_->setObjectName("PC_COLABORACAO");
  colab_->addItems(collaborations(main));
  form->addRow("Colaboração:", colab_);
  lay->addWidget(box);
  grid_ = new QTableWidget(0, 6, page_);
  grid_->setObjectName("producoes");
  grid_->setHorizontalHeaderLabels({"Código", "CPF", "Data", "Local", "Colaboração", "Tipo"});
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Selecting a grid row shows that production only in Browse, so moving the selection never
  // overwrites what is being typed.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (pageState_ == PageState::Browse) showProduction(row);
  });
  lay->addWidget(grid_, 1);
  auto* bar = new QHBoxLayout;
  // Gravar and Excluir have no slot here because gravarProducao and excluirProducao return bool
  // and do not fit the void member-pointer type. They are connected through lambdas below.
  const std::pair<const char*, void (ProductionScreen::*)()> buttons[] = {
      {"&Novo", &ProductionScreen::novaProducao},     {"&Editar", &ProductionScreen::editarProducao},
      {"&Gravar", nullptr},                           {"&Excluir", nullptr},
      {"&Cancelar", &ProductionScreen::cancelarProducao}};
  for (const auto& [caption, slot] : buttons) {
    auto* b = new QPushButton(caption, page_);
    b->setAutoDefault(false);
    // Object names such as "producao_Novo" come from the caption with its '&' removed.
    b->setObjectName(QStringLiteral("producao_") + QString(caption).remove('&'));
    pageButtons_.insert(caption, b);
    bar->addWidget(b);
    if (slot) connect(b, &QPushButton::clicked, this, [this, s = slot] { (this->*s)(); });
  }
  pageButtons_["&Cancelar"]->setProperty("leavesFreely", true);  // a half-typed date never keeps the clerk in
  connect(pageButtons_["&Gravar"], &QPushButton::clicked, this, [this] { gravarProducao(); });
  connect(pageButtons_["&Excluir"], &QPushButton::clicked, this, [this] { excluirProducao(); });
  lay->addLayout(bar);
  addPage(kPage, page_);
  // toggled fires for the radio being unchecked as well, so the `on` guard updates the mask once,
  // for the newly checked one.
  for (QRadioButton* r : findChildren<QRadioButton*>())
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on) maskFollowsKind();
    });
  maskFollowsKind();
  setPageState(PageState::Browse);
}

QLineEdit* ProductionScreen::data() const { return data_->edit(); }

// The student kind gets the RGA mask, and any other kind gets the CPF mask.
void ProductionScreen::maskFollowsKind() {
  setFieldMask("AT_RGACPF", fieldValue("AT_DOCDISC").trimmed() == kStudent ? ui::Mask::Rga : ui::Mask::Cpf);
  // A loaded author's code is shown whole in its own mask (it may have been shown in the other).
  if (state() == State::Browse && hasRecord()) setFieldText("AT_RGACPF", current().value("AT_RGACPF").trimmed());
}

QPushButton* ProductionScreen::pageButton(const QString& caption) const { return pageButtons_.value(caption); }

// Reads the author from the database on every call, so it comes back empty when another
// workstation has removed the row.
std::optional<Author> ProductionScreen::currentAuthor() const {
  if (!hasRecord()) return std::nullopt;
  return loadAuthor(database(), current().value("AT_CPF").trimmed());
}

// The column is ignored, and the picker always gets the kind currently selected.
QVariantMap ProductionScreen::pickerArgs(const QString& column) const {
  return {{"tipo", fieldValue("AT_DOCDISC").trimmed()}};
}

// The picker row carries DOC_CPF for a professor or ACD_RGA for a student, and that value is
// written into the CPF/RGA field.
void ProductionScreen::lookupChosen(const QString& column, const db::Row& row) {
  if (column != "AT_RGACPF") return;
  if (row.has("DOC_CPF")) setFieldText(column, row["DOC_CPF"].trimmed());
  else if (row.has("ACD_RGA")) setFieldText(column, row["ACD_RGA"].trimmed());
}

// Runs only on insert, since the author fields cannot change on edit. It runs the same resolution
// and duplicate check as insertAuthor, so refusals arrive before anything is written.
void ProductionScreen::validate(const ui::Record& values, bool inserting) {
  if (!inserting) return;
  // The author's refusals put the cursor in the author's field.
  const Author a = resolveAuthor(database(), values.value("AT_DOCDISC").trimmed(), values.value("AT_RGACPF").text());
  if (loadAuthor(database(), a.cpf)) throw ui::Refusal("Autor já cadastrado!", "AT_RGACPF");
}

// Replaces the record with the resolved columns, so the base writes the digit-only RGA/CPF and the
// CPF found for a student as the key.
void ProductionScreen::insertRecord(db::Database& db, ui::Record& values) {
  const Author a = resolveAuthor(db, values.value("AT_DOCDISC").trimmed(), values.value("AT_RGACPF").text());
  values = {{"AT_CPF", a.cpf}, {"AT_RGACPF", a.rgaCpf}, {"AT_DOCDISC", a.kind}};
  MaintenanceScreen::insertRecord(db, values);
}

// Only the text is passed on, so this refusal does not move the cursor to a field.
void ProductionScreen::beforeDelete(const ui::Record& values) {
  if (auto r = authorRemovalRefusal(database(), values.value("AT_CPF").trimmed())) throw ui::Refusal(r->text);
}

// A removal ('E') has no after-record, so it uses the before-record. These log and queue rows are
// written by the base in its own write.
ui::WriteEntries ProductionScreen::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& r = op == 'E' ? before : after;
  // The author row decides the kind, whatever the option shows.
  const Author a{r.value("AT_CPF").trimmed(), r.value("AT_RGACPF").trimmed(), r.value("AT_DOCDISC").trimmed()};
  ui::WriteEntries e;
  e.log.push_back({op, "AUTOR", {}, a.cpf});
  if (auto q = authorQueue(a, context().session.centroUsuario, op)) e.queue.push_back(*q);
  return e;
}

// The grid reloads when the shown author's CPF changes or when the page was not in Browse.
// Otherwise the selection is kept. setPageState then reapplies every button's enabled state.
void ProductionScreen::onStateChanged(State s) {
  if (auto* b = button("&Editar")) b->setEnabled(false);  // an author is replaced, never changed
  if (tipo_) maskFollowsKind();  // a loaded author shows its CPF or RGA with its own mask
  if (s == State::Browse) {
    const QString cpf = hasRecord() ? current().value("AT_CPF").trimmed() : QString();
    if (cpf != shownAuthor_ || pageState_ != PageState::Browse) {
      shownAuthor_ = cpf;
      pageState_ = PageState::Browse;
      reloadProductions();
    }
  }
  setPageState(pageState_);
}

// rows_ and the grid are filled in the same loop, so grid row i is always rows_[i]. When keepCode
// matches no code, the first row is selected; with no rows, -1 clears the fields.
void ProductionScreen::reloadProductions(int keepCode) {
  rows_.clear();
  grid_->setRowCount(0);
  if (auto a = currentAuthor()) {
    for (const ProductionRow& r : authorProductions(database(), a->cpf)) {
      const Production& p = r.production;
      rows_.push_back(p);
      const int i = grid_->rowCount();
      grid_->insertRow(i);
      const QStringList cells = {QString::number(p.code), r.cpf, p.data.toString("dd/MM/yyyy"), p.local.trimmed(),
                                 r.colaboracaoDesc, r.tipoDesc};
      for (int c = 0; c < cells.size(); ++c) grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
  }
  int at = rows_.empty() ? -1 : 0;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].code == keepCode) at = int(i);
  if (at >= 0) grid_->selectRow(at);
  showProduction(at);
}

// An out-of-range row, including -1, shows an empty Production: both drop-downs go to their first
// item and the texts and date are cleared.
void ProductionScreen::showProduction(int row) {
  const Production p = row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)] : Production{};
  choose(tipo_, p.tipo);
  choose(colab_, p.colaboracao);
  local_->setText(p.local);
  data_->setDate(p.data);
  titulo_->setPlainText(p.titulo);
}

// Typing enables the page fields plus Gravar/Cancelar, and disables the grid and the author's
// Novo, Excluir, Consultar and Sair. Sair is also off whenever the author part is not in Browse.
// Editar and Excluir on the page also need at least one production.
void ProductionScreen::setPageState(PageState s) {
  pageState_ = s;
  const bool authorIdle = state() == State::Browse && hasRecord();
  const bool typing = s != PageState::Browse;
  for (QWidget* w : std::initializer_list<QWidget*>{tipo_, colab_, local_, data_, titulo_}) w->setEnabled(typing);
  const bool has = !rows_.empty();
  pageButtons_["&Novo"]->setEnabled(authorIdle && !typing);
  pageButtons_["&Editar"]->setEnabled(authorIdle && !typing && has);
  pageButtons_["&Excluir"]->setEnabled(authorIdle && !typing && has);
  pageButtons_["&Gravar"]->setEnabled(typing);
  pageButtons_["&Cancelar"]->setEnabled(typing);
  grid_->setEnabled(!typing && state() == State::Browse);
  // While a production is typed the author stays where it is.
  for (const char* c : {"&Novo", "&Excluir", "C&onsultar", "&Sair"})
    if (auto* b = button(c)) b->setEnabled(!typing && state() == State::Browse && (QString(c) != "&Excluir" || hasRecord()));
  if (state() != State::Browse)
    if (auto* b = button("&Sair")) b->setEnabled(false);
}

// Holds the codes from the drop-downs and the trimmed texts. An invalid date is caught by
// holdsInvalidDate before this value is used.
Production ProductionScreen::typed() const {
  Production p;
  p.tipo = codeOf(tipo_);
  p.colaboracao = codeOf(colab_);
  p.local = local_->text().trimmed();
  p.titulo = titulo_->toPlainText().trimmed();
  p.data = data_->date();
  return p;
}

void ProductionScreen::focusPageField(const QString& column) {
  if (auto* w = page_->findChild<QWidget*>(column)) w->setFocus();
}

// editing_ is reset, so its code is 0 both for the insert and for the reload after Cancelar.
void ProductionScreen::novaProducao() {
  if (pageState_ != PageState::Browse || !currentAuthor()) return;
  grid_->clearSelection();
  showProduction(-1);
  editing_ = {};
  setPageState(PageState::Insert);
  tipo_->setFocus();
}

// The selected row's values become the `before` that changeProduction compares with the stored
// row.
void ProductionScreen::editarProducao() {
  if (pageState_ != PageState::Browse) return;
  const int row = grid_->currentRow();
  if (row < 0 || size_t(row) >= rows_.size()) return;
  editing_ = rows_[size_t(row)];  // the old type, place, date and title for the log
  setPageState(PageState::Edit);
  tipo_->setFocus();
}

// Reloading drops whatever was typed and selects the row that was being edited again.
void ProductionScreen::cancelarProducao() {
  if (pageState_ == PageState::Browse) return;
  setPageState(PageState::Browse);
  reloadProductions(editing_.code);
}

// The invalid-date check comes first; otherwise checkProduction would report the date as missing
// rather than invalid. A Refusal keeps the page in Insert or Edit with the typed values. Only a
// changed-or-removed error goes back to Browse and reloads.
bool ProductionScreen::gravarProducao() {
  if (pageState_ == PageState::Browse) return false;
  const auto author = currentAuthor();
  if (!author) return false;
  Production p = typed();
  if (data_->holdsInvalidDate()) {
    ui::showError("Data inválida!", this);
    focusPageField("PC_DATA");
    return false;
  }
  if (auto r = checkProduction(p)) {
    ui::showError(r->text, this);
    focusPageField(r->column);
    return false;
  }
  const bool inserting = pageState_ == PageState::Insert;
  showStatus(inserting ? "Gravando Produção Cientifica..." : "Gravando Alterações na Produção Cientifica...");
  int code = editing_.code;
  try {
    code = saveProduction(database(), context().session, *author, editing_, p, inserting);
  } catch (const Refusal& r) {
    showStatus({});
    ui::showError(r.text, this);
    return false;
  } catch (const db::Error& e) {
    showStatus({});
    ui::showError(data::genericErrorText(data::DataEvent::Save, e), this);
    if (db::changedOrRemovedByAnother(e)) {
      // Nothing was written: the productions as another workstation left them.
      setPageState(PageState::Browse);
      reloadProductions(editing_.code);
    }
    return false;
  }
  showStatus({});
  // Switching to Browse before reloading lets the selection handler show the selected production.
  // The second call recomputes Editar/Excluir now that rows_ has changed.
  setPageState(PageState::Browse);
  reloadProductions(code);
  setPageState(PageState::Browse);
  return true;
}

bool ProductionScreen::excluirProducao() {
  if (pageState_ != PageState::Browse) return false;
  const auto author = currentAuthor();
  const int row = grid_->currentRow();
  if (!author || row < 0 || size_t(row) >= rows_.size()) {
    ui::Mensagem("Não existem itens para serem excluidos !");
    return false;
  }
  // Only an "N" answer cancels the removal.
  if (ui::Pergunta("Deseja realente excluir a Produção Científica?") == "N") return false;
  showStatus("Excluindo a produção Científica");
  try {
    removeProduction(database(), context().session, *author, rows_[size_t(row)].code);
  } catch (const Refusal& r) {
    showStatus({});
    ui::showError(r.text, this);
    // A Refusal here means the delete found no row, and the reload removes it from the grid.
    reloadProductions();
    return false;
  } catch (const db::Error& e) {
    showStatus({});
    ui::showError(data::genericErrorText(data::DataEvent::Remove, e), this);
    return false;
  }
  showStatus({});
  reloadProductions();
  setPageState(PageState::Browse);
  return true;
}

}  // namespace students::production
