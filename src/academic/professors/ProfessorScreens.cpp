#include "academic/professors/ProfessorScreens.h"

#include "academic/AcademicScreens.h"
#include "academic/professors/ProfessorRules.h"
#include "academic/reference/CheckedBrowse.h"
#include "db/Query.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <stdexcept>

namespace academic {

namespace professors {
using Kind = ui::MaintenanceField::Kind;

ui::MaintenanceSpec ProfessorScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadDoc";
  m.caption = "Cadastro de Docentes";
  m.table = "DOCENTE";
  m.keyColumns = {"DOC_CPF"};
  m.fields = {{"DOC_CPF", "CPF/PASSAPORTE", 11, Kind::Text, true},
              {"DOC_ESTRANGEIRO", "Estrangeiro", 1, Kind::Choice, false, {}, {"N - Não", "S - Sim"}},
              {"DOC_SIAPE", "SIAPE", 7},
              {"DOC_NOME", "Nome do Docente", 80, Kind::Text, true},
              {"DOC_SEXO", "Sexo", 1, Kind::Choice, false, {}, {"F - Feminino", "M - Masculino"}},
              {"DOC_TITULO", "Título", 2, Kind::Text, true, {}, {}, "TFrmConTit", "TIT_COD"},
              {"DOC_IES", "Instituição de Ensino Superior ou  Empresa", 60, Kind::Text, true},
              {"DOC_OBS", "Observação", 80},
              {"DOC_FONE", "Telefone", 30},
              {"DOC_CELULAR", "Celular", 30},
              {"DOC_EMAIL", "E-mail", 50},
              {"DOC_SITE", "Site", 30},
              {"DOC_LOTFUNC", "Código de Lotação ", 12, Kind::Text, false, {}, {}, "TFrmConLot", "LOT_COD"},
              {"DOC_CATFUNC", "Categoria Funcional", 5},
              {"DOC_REGTRAB", "Regime de Trabalho", 5},
              {"DOC_LOTORIG", "", 12, Kind::Text, false, {}, {}, {}, {}, true},
              {"DOC_VINCULO", "", 2, Kind::Text, false, {}, {}, {}, {}, true}};
  m.browseScreen = "TFrmConDoc";
  return m;
}

ProfessorScreen::ProfessorScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(), ctx) {
  for (const char* c : {"DOC_LOTORIG", "DOC_VINCULO"}) fieldWidget(c)->setVisible(false);
  QPushButton* edit = button("&Editar");
  edit->disconnect();
  connect(edit, &QPushButton::clicked, this, &ProfessorScreen::editarDocente);
  auto* cpf = qobject_cast<QLineEdit*>(fieldWidget("DOC_CPF"));
  connect(cpf, &QLineEdit::editingFinished, this, &ProfessorScreen::cpfLeft);
  // The unit's name follows the code however it is filled: loaded, new, typed or picked.
  QWidget* lot = fieldWidget("DOC_LOTFUNC");
  assignment_ = new QLabel(lot);
  assignment_->setObjectName("lotacaoNome");
  if (auto* row = qobject_cast<QHBoxLayout*>(lot->layout())) row->addWidget(assignment_, 1);
  auto* code = qobject_cast<QLineEdit*>(lot);
  if (!code) code = lot->findChild<QLineEdit*>();
  connect(code, &QLineEdit::textChanged, this,
          [this](const QString& text) { assignment_->setText(assignmentName(database(), text)); });
  assignment_->setText(assignmentName(database(), code->text()));
}

void ProfessorScreen::editarDocente() {
  if (auto refusal = editRefusal(current().value("DOC_CPF").trimmed())) return ui::showError(*refusal, this);
  editar();
  fieldWidget("DOC_LOTFUNC")->setEnabled(false);
}

void ProfessorScreen::cpfLeft() {
  if (state() != State::Insert) return;
  if (!cpfAccepted(fieldText("DOC_CPF"), fieldText("DOC_ESTRANGEIRO").startsWith('S'))) {
    setFieldText("DOC_CPF", QString());
    ui::showError("CPF inválido!", this);
  }
}

void ProfessorScreen::onNew(ui::Record& values) {
  values.insert("DOC_SEXO", "F");
  values.insert("DOC_ESTRANGEIRO", "N");
  values.insert("DOC_LOTFUNC", "000000000000");
  values.insert("DOC_VINCULO", "00");
  fieldWidget("DOC_LOTFUNC")->setEnabled(true);
}

void ProfessorScreen::validate(const ui::Record& values, bool inserting) {
  if (auto missing = missingProfessorField(values)) throw std::runtime_error(missing->toStdString());
  if (inserting && !cpfAccepted(values.value("DOC_CPF").trimmed(), values.value("DOC_ESTRANGEIRO").trimmed() == "S"))
    throw std::runtime_error("CPF inválido!");
  db::Query t(database(), "select tit_cod from titulacao where tit_cod = :t");
  t.bind("t", values.value("DOC_TITULO").trimmed());
  if (!t.first()) throw std::runtime_error("Titulação informada não Existe!");
  db::Query l(database(), "select * from lotacao where lot_cod = :lot");
  l.bind("lot", values.value("DOC_LOTFUNC").trimmed());
  if (!values.value("DOC_LOTFUNC").isNull() && !l.first()) throw std::runtime_error(" Código de Lotação inválido !!! ");
}

void ProfessorScreen::beforeDelete(const ui::Record& values) {
  if (auto refusal = removeRefusal(values.value("DOC_CPF").trimmed())) throw std::runtime_error(refusal->toStdString());
}

void ProfessorScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) {
  const QString cpf = (op == 'E' ? before : after).value("DOC_CPF").trimmed();
  data::QueueEntry e{op == 'I' ? "1" : op == 'A' ? "2" : "3", 1, "", "Docente", {"doc_cpf"}, "S", {cpf}};
  if (op == 'I') {
    // The original assignment unit is the one given on insert; the bond starts as "00".
    w.exec("update docente set doc_lotorig = doc_lotfunc, doc_vinculo = '00' where doc_cpf = :c", {{"c", cpf}});
    w.log('I', "Docente", after.value("DOC_NOME").trimmed(), cpf);
  } else if (op == 'A') {
    const courses::ChangeSet c = professorChanges(before, after);
    if (c.empty()) return;
    e.columns = c.columns;
    e.columnTypes = c.types;
    e.values = c.values;
    w.log('A', "Docente", c.text, cpf);
  } else {
    w.log('E', "Docente", before.value("DOC_NOME").trimmed(), cpf);
  }
  w.enqueue(e);
}

ui::MaintenanceSpec AccreditationScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadDocCur";
  m.caption = "Cadastro de Docente po Curso";
  m.table = "DOCCURSO";
  m.logTable = "DocCurso";
  m.keyColumns = {"DOCC_CURSO", "DOCC_CPF", "DOCC_SEQ"};
  m.fields = {{"DOCC_CURSO", "Curso", 8, Kind::Text, false, {}, {}, {}, {}, true},
              {"DOCC_CPF", "CPF - Docente", 11, Kind::Text, true, {}, {}, "TFrmConDoc", "DOC_CPF"},
              {"DOCC_SEQ", "Sequência", 4, Kind::Integer, false, {}, {}, {}, {}, true},
              {"DOCC_ATIVO", "Situação do Docente", 1, Kind::Choice, false, {}, {"S - Ativo", "N - Inativo"}},
              {"DOCC_RESCOLEG", "Resolução do Colegiado", 50},
              {"DOCC_DTINI", "Data  do início", 0, Kind::Date},
              {"DOCC_DTFIM", "Data  do Término", 0, Kind::Date}};
  return m;
}

AccreditationScreen::AccreditationScreen(const ui::OpenContext& ctx) : MaintenanceScreen(declaration(), ctx) {
  setWindowTitle(decl().caption + " - " + ctx.args.value("curso").toString());
  auto* cpf = fieldWidget("DOCC_CPF")->findChild<QLineEdit*>();
  connect(cpf, &QLineEdit::editingFinished, this, &AccreditationScreen::cpfLeft);
}

void AccreditationScreen::cpfLeft() {
  if (state() != State::Insert || fieldText("DOCC_CPF").trimmed().isEmpty()) return;
  const QString curso = context().args.value("curso").toString();
  setFieldText("DOCC_SEQ", QString::number(nextAccreditationSeq(database(), curso, fieldText("DOCC_CPF").trimmed())));
}

void AccreditationScreen::onNew(ui::Record& values) {
  values.insert("DOCC_CURSO", context().args.value("curso").toString());
  values.insert("DOCC_ATIVO", "S");
}

void AccreditationScreen::validate(const ui::Record& values, bool inserting) {
  db::Query q(database(), "select doc_nome from docente where doc_cpf = :cpf");
  q.bind("cpf", values.value("DOCC_CPF").trimmed());
  if (!q.first()) throw std::runtime_error("Docente não cadastrado!");
  if (auto missing = missingAccreditationField(values)) throw std::runtime_error(missing->toStdString());
  if (inserting && values.value("DOCC_SEQ").isNull()) throw std::runtime_error("Docente não cadastrado!");
}

ProfessorBrowse::ProfessorBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx) : BrowseScreen(decl, ctx) {
  db::Database& db = ctx.web ? *ctx.web : ctx.connections.main();
  auto q = std::make_unique<db::Query>(db, decl.select + " and doc_depto = :dep order by " + decl.orderBy);
  q->bind("dep", ctx.session.deptoUsuario);
  model()->setQuery(std::move(q));
  if (model()->loadedRows() > 0) grid()->selectRow(0);
}

void registerBrowses() {
  ui::BrowseSpec d;
  d.screenClass = "TFrmConDoc";
  d.caption = "Consulta de Docentes";
  d.select = "select docente.*, lot_desc, lot_sigla, vinc_desc from docente, lotacao, vinculo "
             "where doc_lotfunc = lot_cod and doc_vinculo = vinc_cod";
  d.orderBy = "doc_nome";
  d.filters = {{"nome1", "Nome", 60, " and doc_nome containing :nome1", true},
               {"nome2", "", 60, " and doc_nome containing :nome2", true},
               {"nome3", "", 60, " and doc_nome containing :nome3", true},
               {"cpf", "CPF", 11, " and doc_cpf = :cpf"}};
  d.columns = {{"DOC_CPF", "CPF", 12},       {"DOC_SIAPE", "Siape", 8},     {"DOC_NOME", "Nome", 30},
               {"LOT_SIGLA", "Sigla Lotação", 10}, {"VINC_DESC", "Vínculo", 12}, {"DOC_FONE", "Telefone", 12},
               {"DOC_SEXO", "Sexo", 4},      {"DOC_TITULO", "Título", 4},   {"DOC_IES", "IES", 20},
               {"DOC_EMAIL", "E-mail", 20},  {"LOT_DESC", "Lotação funcional", 30}};
  d.emptyMessage = "Nenhum Docente foi Selecionado!";
  d.keyColumn = "DOC_CPF";
  ui::registerBrowse(d);
  ui::ScreenRegistry::instance().add(d.screenClass, [d](const ui::OpenContext& ctx) {
    ProfessorBrowse screen(d, ctx);
    screen.exec();
  });

  ui::BrowseSpec c;
  c.screenClass = "TFrmConCoord";
  c.caption = "Consulta de Coordenador";
  c.select = "select * from curso, coordenador, docente where cur_cod = cord_curso and cord_cpf = doc_cpf";
  c.orderBy = "cord_curso, cord_cod";
  c.filters = {{"curso", "Curso", 8, " and cord_curso = :curso", true, 0, {}, "TFrmConCur", "CUR_COD"},
               {"cpf", "C.P.F.", 11, " and cord_cpf = :cpf", false, 0, {}, "TFrmConDoc", "DOC_CPF"}};
  c.columns = {{"CORD_CURSO", "Curso", 10}, {"CUR_NOME", "Nome do Curso", 30}, {"CORD_TURANO", "Ano", 5},
               {"CORD_TURSEM", "Sem.", 4}, {"CORD_COD", "Nº", 3},          {"DOC_CPF", "CPF", 12},
               {"DOC_NOME", "Coordenador", 30}, {"CORD_DATA", "Data", 10}};
  c.emptyMessage = "Nenhum item foi encotrado!";
  c.scope = data::ScopeColumns{};
  c.keyColumn = "CORD_CPF";
  // A typed course or CPF must exist.
  registerCheckedBrowse(c, {{"curso", "select cur_cod from curso where cur_cod = :v", "Curso Incorreto!"},
                            {"cpf", "select doc_cpf from docente where doc_cpf = :v", "C.P.F. Incorreto!"}});

  ui::BrowseSpec l;
  l.screenClass = "TFrmConLot";
  l.caption = "Consulta de Lotação";
  l.select = "select * from lotacao where lot_cod = lot_cod";
  l.orderBy = "lot_sigla";
  l.filters = {{"sigla", "Sigla", 30, " and lot_sigla = :sigla", true}, {"desc", "Descrição", 80, " and lot_desc = :desc", true}};
  l.columns = {{"LOT_COD", "Código", 14}, {"LOT_SIGLA", "Sigla", 12}, {"LOT_DESC", "Descrição", 40}};
  l.emptyMessage = "Nenhuma Lotação foi encontrada ";
  l.keyColumn = "LOT_COD";
  ui::registerBrowse(l);
}
}  // namespace professors

void registerProfessorScreens() {
  ui::registerMaintenanceScreen<professors::ProfessorScreen>("TFrmCadDoc");
  ui::registerMaintenanceScreen<professors::AccreditationScreen>("TFrmCadDocCur");
  professors::registerBrowses();
}

}  // namespace academic
