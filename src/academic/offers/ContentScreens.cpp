/*
 * Declares two maintenance screens that read their parameters from the open context's args. The
 * programme-content screen lists the offered classes of an intake class and term in a detail grid
 * and edits six memo fields spread over two tabs. It adds a read-only heading with the course name
 * and offer term, and its state hook disables creating, deleting and querying. The partial-report
 * screen edits ATIVEXECUTADAS entries of an intake class: onNew numbers each new entry,
 * navigatorKeys feeds the navigator and writeEntries logs each write.
 */
#include "academic/offers/ContentScreens.h"

#include "ui/Fields.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace academic::offers {

using Kind = ui::MaintenanceField::Kind;
using F = ui::MaintenanceField;

namespace {
// Fields that name the same page title are placed on one tab, so these constants group the six
// texts into two tabs.
const QString kPlanPage = QStringLiteral("Conteúdo Programático");
const QString kTextsPage = QStringLiteral("Ementa / Objetivos / Bibliografia / Procedimentos de Ensino / Avaliação");
}  // namespace

ui::MaintenanceSpec ProgrammeContentScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadCProg";
  m.caption = "Plano de Ensino";
  m.table = "LISTA_OFERTA";
  // These seven columns together identify one offered class.
  m.keyColumns = {"LSTO_CURSO", "LSTO_TURANO", "LSTO_TURSEM", "LSTO_ANO", "LSTO_SEMESTRE", "LSTO_DISC", "LSTO_TURMA"};
  m.fields = {F{.column = "LSTO_CURSO", .hidden = true},
              F{.column = "LSTO_TURANO", .hidden = true},
              F{.column = "LSTO_TURSEM", .hidden = true},
              F{.column = "LSTO_ANO", .hidden = true},
              F{.column = "LSTO_SEMESTRE", .hidden = true},
              F{.column = "LSTO_DISC", .hidden = true},
              F{.column = "LSTO_TURMA", .hidden = true},
              F{.column = "LSTO_CONTPROG", .label = "Conteúdo Programático", .kind = Kind::Memo, .page = kPlanPage},
              F{.column = "LSTO_EMENTA", .label = "Ementa: ", .kind = Kind::Memo, .page = kTextsPage},
              F{.column = "LSTO_OBJETIVO", .label = "Objetivos: ", .kind = Kind::Memo, .page = kTextsPage},
              F{.column = "LSTO_BIBLIOGRAFIA", .label = "Bibliografia Básica: ", .kind = Kind::Memo, .page = kTextsPage},
              F{.column = "LSTO_PROCED", .label = "Procedimentos de Ensino (Metodologia): ", .kind = Kind::Memo,
                .page = kTextsPage},
              F{.column = "LSTO_AVALIACAO", .label = "Avaliação: ", .kind = Kind::Memo, .page = kTextsPage}};
  // A save writes the six texts only, by the class's key.
  m.writtenColumns = {"LSTO_CONTPROG", "LSTO_EMENTA", "LSTO_OBJETIVO", "LSTO_BIBLIOGRAFIA", "LSTO_PROCED", "LSTO_AVALIACAO"};
  m.status = {.saving = "Gravando...", .editing = "Alterando...", .cancelling = "Cancelando..."};
  // The five args bind by position to :p0..:p4: the intake class (course, year, semester), then
  // the offer year and semester.
  m.detail = ui::DetailGrid{
      .parentColumns = {"LSTO_CURSO", "LSTO_TURANO", "LSTO_TURSEM", "LSTO_ANO", "LSTO_SEMESTRE"},
      .parentArgs = {"curso", "ano", "semestre", "anoOferta", "semOferta"},
      .select = "select lista_oferta.lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, lsto_disc, "
                "lsto_turma, lsto_qtde, disc_nome, disc_ch from lista_oferta, disciplina where lsto_disc = disc_cod "
                "and lsto_curso = :p0 and lsto_turano = :p1 and lsto_tursem = :p2 and lsto_ano = :p3 "
                "and lsto_semestre = :p4",
      .orderBy = "disc_nome, lsto_turma",
      .columns = {{"LSTO_DISC", "Cód. Disc.", 11}, {"LSTO_TURMA", "Turma", 5}, {"LSTO_QTDE", "Qtde", 5},
                  {"DISC_CH", "C.H.", 4}, {"DISC_NOME", "Nome da Disciplina", 40}}};
  return m;
}

ProgrammeContentScreen::ProgrammeContentScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(), ctx) {
  const QString curso = ctx.args.value("curso").toString().trimmed();
  const auto r = courseAndLevel(database(), curso);
  // Only the level name goes in the title; with no course row it is empty.
  setWindowTitle("Plano de Ensino   -   " + (r ? r->level : QString()));
  // Course name and term above the class grid, read-only.
  auto* head = new QWidget(this);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel("Disciplinas Ofertadas no Semestre ( Lista de Oferta)", head));
  // A width of 0 sets no length limit and a stretch factor of 1, so the course name fills the row.
  // Year and semester are capped at 4 and 1 characters.
  const auto readOnly = [head, row](const QString& label, const QString& text, int width, const char* name) {
    row->addWidget(new QLabel(label, head));
    auto* e = new QLineEdit(text, head);
    e->setObjectName(name);
    e->setReadOnly(true);
    if (width) e->setMaxLength(width);
    row->addWidget(e, width ? 0 : 1);
  };
  readOnly("Curso", r ? r->name : QString(), 0, "curso");
  readOnly("Ano", ctx.args.value("anoOferta").toString(), 4, "ano");
  readOnly("Sem.", ctx.args.value("semOferta").toString(), 1, "sem");
  setHeadingRow(head);
  // pages() is checked because it can be null; the first tab, the programme content, is shown
  // first.
  if (pages()) pages()->setCurrentIndex(0);
  // Enter moves on to the next field inside the six texts too, as in every other field.
  auto* enter = new ui::EnterMovesFocus(this);
  // The filter reaches only the text editors that exist when the constructor runs.
  for (auto* text : findChildren<QPlainTextEdit*>()) text->installEventFilter(enter);
}

// Classes come from the offer list: this screen neither adds nor removes them.
void ProgrammeContentScreen::onStateChanged(State s) {
  button("&Novo")->setEnabled(false);
  button("E&xcluir")->setEnabled(false);
  button("C&onsultar")->setEnabled(false);
  // "&Editar" is enabled only in browse with a current record.
  button("&Editar")->setEnabled(s == State::Browse && hasRecord());
}

// ATE_SEQ is read-only because onNew sets it. The three dates carry their own messages for a
// missing value.
ui::MaintenanceSpec PartialReportScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadAtivExec";
  m.caption = "Cadastro de Informações sobre Atividades Executadas";
  m.table = "ATIVEXECUTADAS";
  m.keyColumns = {"ATE_CURSO", "ATE_ANO", "ATE_SEM", "ATE_SEQ"};
  m.fields = {F{.column = "ATE_CURSO", .hidden = true},
              F{.column = "ATE_ANO", .hidden = true},
              F{.column = "ATE_SEM", .hidden = true},
              F{.column = "ATE_SEQ", .label = "Sequência", .maxLength = 4, .kind = Kind::Integer, .readOnly = true},
              F{.column = "ATE_DTINIATIEXEC", .label = "Período de Realização:  De", .kind = Kind::Date,
                .requiredMessage = "Informe a data início!"},
              F{.column = "ATE_DTFINATIEXEC", .label = "Até", .kind = Kind::Date,
                .requiredMessage = "Informe a data término!", .sameRow = true},
              F{.column = "ATE_DATA", .label = "Data de Impressão:", .kind = Kind::Date,
                .requiredMessage = "Informe a data atual!"},
              F{.column = "ATE_OBS", .label = "Observação", .kind = Kind::Memo}};
  m.navigator = true;
  return m;
}

PartialReportScreen::PartialReportScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(), ctx) {
  // "Dados da Turma": the course and the intake class, read-only.
  auto* head = new QWidget(this);
  auto* row = new QHBoxLayout(head);
  row->setContentsMargins(0, 0, 0, 0);
  const auto readOnly = [head, row](const QString& label, const QString& text, const char* name) {
    row->addWidget(new QLabel(label, head));
    auto* e = new QLineEdit(text, head);
    e->setObjectName(name);
    e->setReadOnly(true);
    row->addWidget(e);
  };
  readOnly("Curso", ctx.args.value("nomeCurso").toString(), "curso");
  readOnly("Turma de Ingresso",
           ctx.args.value("ano").toString() + "/" + ctx.args.value("semestre").toString(), "turma");
  setHeadingRow(head);
  // Hiding the close button leaves the screen's own buttons as the way out.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  // Called once here so the buttons match the starting state before any state change arrives.
  onStateChanged(state());
}

// Key values come from the args; the entry number is read when the new row starts, as the highest
// stored number plus one.
void PartialReportScreen::onNew(ui::Record& values) {
  const QString curso = context().args.value("curso").toString().trimmed();
  const int ano = context().args.value("ano").toInt(), sem = context().args.value("semestre").toInt();
  values["ATE_CURSO"] = curso;
  values["ATE_ANO"] = ano;
  values["ATE_SEM"] = sem;
  values["ATE_SEQ"] = nextPartialReportSequence(database(), curso, ano, sem);
}

// "C&onsultar" is always off; editing and deleting need browse mode and a current record.
void PartialReportScreen::onStateChanged(State s) {
  button("C&onsultar")->setEnabled(false);
  const bool any = s == State::Browse && hasRecord();
  button("&Editar")->setEnabled(any);
  button("E&xcluir")->setEnabled(any);
}

// The course is passed untrimmed; partialReportKeys trims it before binding.
std::vector<QStringList> PartialReportScreen::navigatorKeys() const {
  return partialReportKeys(database(), context().args.value("curso").toString(), context().args.value("ano").toInt(),
                           context().args.value("semestre").toInt());
}

// Writes are logged only, with no queue entry. The text is a single space, and the key is course,
// year and semester without the entry number.
ui::WriteEntries PartialReportScreen::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& row = op == 'E' ? before : after;
  ui::WriteEntries out;
  out.log.push_back({op, "AtivExecutadas", " ",
                     row.value("ATE_CURSO").trimmed() + " - " + row.value("ATE_ANO").trimmed() + " - " +
                         row.value("ATE_SEM").trimmed()});
  return out;
}

}  // namespace academic::offers
