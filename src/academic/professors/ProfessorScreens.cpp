/*
 * The professor and accreditation maintenance screens are declared here as field specs, each
 * paired with a rules object. The maintenance screen calls that object's hooks on edit, on leaving
 * a field, on save, on delete and on write. A hook stops the action by throwing ui::Refusal, which
 * can name the field to focus. The checks themselves come from ProfessorRules. registerBrowses
 * declares the browses that fields open by screen class: professors, coordinators, assignment
 * units and titles. registerProfessorScreens then registers everything under its class name.
 */
#include "academic/professors/ProfessorScreens.h"

#include "data/ops/ReferenceLookups.h"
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
  using F = ui::MaintenanceField;
  // Each lookupName select takes the field's value as :v. For DOC_LOTFUNC the coalesce gives "Não
  // Informado" for the code of zeros even when lotacao has no such row.
  m.fields = {
      F{.column = "DOC_CPF", .label = "CPF/PASSAPORTE", .maxLength = 11, .upper = true},
      F{.column = "DOC_ESTRANGEIRO", .label = "Estrangeiro", .maxLength = 1, .kind = Kind::Choice,
        .options = {"N - Não", "S - Sim"}, .sameRow = true, .initial = "N"},
      F{.column = "DOC_SIAPE", .label = "SIAPE", .maxLength = 7},
      F{.column = "DOC_NOME", .label = "Nome do Docente", .maxLength = 80, .upper = true},
      F{.column = "DOC_SEXO", .label = "Sexo", .maxLength = 1, .kind = Kind::Choice,
        .options = {"F - Feminino", "M - Masculino"}, .initial = "F"},
      F{.column = "DOC_TITULO", .label = "Título", .maxLength = 2, .upper = true, .lookupScreen = "TFrmConTit",
        .lookupColumn = "TIT_COD", .lookupName = "select tit_nome from titulacao where tit_cod = :v"},
      F{.column = "DOC_IES", .label = "Instituição de Ensino Superior ou  Empresa", .maxLength = 60, .upper = true},
      F{.column = "DOC_OBS", .label = "Observação", .maxLength = 80},
      F{.column = "DOC_FONE", .label = "Telefone", .maxLength = 30},
      F{.column = "DOC_CELULAR", .label = "Celular", .maxLength = 30, .sameRow = true},
      F{.column = "DOC_EMAIL", .label = "E-mail", .maxLength = 50},
      F{.column = "DOC_SITE", .label = "Site", .maxLength = 30, .sameRow = true},
      // A new professor starts "Não Informado" (the code of zeros).
      F{.column = "DOC_LOTFUNC", .label = "Código de Lotação ", .maxLength = 12, .lookupScreen = "TFrmConLot",
        .lookupColumn = "LOT_COD",
        .lookupName = "select coalesce(max(lot_desc), case when :v = '000000000000' then 'Não Informado' end) "
                      "from lotacao where lot_cod = :v",
        .lockedOnEdit = true, .initial = "000000000000"},
      F{.column = "DOC_CATFUNC", .label = "Categoria Funcional", .maxLength = 5},
      F{.column = "DOC_REGTRAB", .label = "Regime de Trabalho", .maxLength = 5, .sameRow = true},
      // The original unit is the one given on insert; the bond starts as "00".
      F{.column = "DOC_LOTORIG", .maxLength = 12, .hidden = true},
      F{.column = "DOC_VINCULO", .maxLength = 2, .hidden = true, .initial = "00"}};
  m.browseScreen = "TFrmConDoc";
  return m;
}

ProfessorScreen::ProfessorScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<ProfessorRules>()) {}

void ProfessorRules::beforeEdit(const ui::Record& values) {
  // The refusal comes before any field can change, and it tests the CPF as loaded.
  if (auto refusal = editRefusal(values.value("DOC_CPF").trimmed())) throw ui::Refusal(*refusal);
}

void ProfessorRules::fieldLeft(const QString& column) {
  // This runs only when the CPF field is left during an insert. On edit the CPF is the key and is
  // not checked again.
  if (column != "DOC_CPF" || state() != State::Insert) return;
  // The choice field's text is "S - Sim" or "N - Não", so its first letter decides whether the
  // professor is foreign.
  if (!cpfAccepted(fieldValue("DOC_CPF").text(), fieldValue("DOC_ESTRANGEIRO").text().startsWith('S'))) {
    // The field is cleared before the throw, so focus returns to an empty DOC_CPF.
    setFieldValue("DOC_CPF", {});
    throw ui::Refusal("CPF inválido!", "DOC_CPF");
  }
}

void ProfessorRules::validate(const ui::Record& values, bool inserting) {
  // Required fields are checked first, so DOC_TITULO is never empty when degreeExists looks it up.
  if (auto missing = missingProfessorField(values)) throw ui::Refusal(*missing);
  // The CPF test runs only on insert. Here the record holds the bare code, so it is compared to
  // "S" as a whole.
  if (inserting && !cpfAccepted(values.value("DOC_CPF").trimmed(), values.value("DOC_ESTRANGEIRO").trimmed() == "S"))
    throw ui::Refusal("CPF inválido!", "DOC_CPF");
  if (!degreeExists(database(), values.value("DOC_TITULO").trimmed()))
    throw ui::Refusal("Titulação informada não Existe!", "DOC_TITULO");
  // A null assignment is let through. Any code that is given, including the default of zeros, must
  // have a lotacao row.
  if (!values.value("DOC_LOTFUNC").isNull() && !assignmentExists(database(), values.value("DOC_LOTFUNC").trimmed()))
    throw ui::Refusal(" Código de Lotação inválido !!! ", "DOC_LOTFUNC");
}

void ProfessorRules::beforeDeleteQuestion(const ui::Record& values) {
  if (auto refusal = removeRefusal(values.value("DOC_CPF").trimmed())) throw ui::Refusal(*refusal);
}

ui::WriteEntries ProfessorRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  // A removal uses the before record for both the key and the logged name; every other operation
  // uses the after record.
  const QString cpf = (op == 'E' ? before : after).value("DOC_CPF").trimmed();
  data::QueueEntry e{op == 'I' ? "1" : op == 'A' ? "2" : "3", 1, "", "Docente", {"doc_cpf"}, "S", {cpf}};
  ui::WriteEntries out;
  if (op == 'A') {
    const courses::ChangeSet c = professorChanges(before, after);
    if (c.empty()) return out;  // nothing changed: neither logged nor queued
    // For a change, the entry carries only the changed columns, with their types and new values,
    // in place of the key-only defaults.
    e.columns = c.columns;
    e.columnTypes = c.types;
    e.values = c.values;
    out.log.push_back({'A', "Docente", c.text, cpf});
  } else {
    // Insertions and removals log the professor's name instead of a list of changes.
    out.log.push_back({op, "Docente", (op == 'E' ? before : after).value("DOC_NOME").trimmed(), cpf});
  }
  out.queue.push_back(e);
  return out;
}

void ProfessorRules::prepare(ui::Record& values, bool inserting) {
  // The hidden DOC_LOTORIG is filled just before the insert is written. Edits leave the stored
  // value unchanged.
  if (inserting) values.insert("DOC_LOTORIG", values.value("DOC_LOTFUNC"));
}

ui::MaintenanceSpec AccreditationScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadDocCur";
  m.caption = "Cadastro de Docente po Curso";
  m.table = "DOCCURSO";
  m.logTable = "DocCurso";
  // Because DOCC_SEQ is part of the key, one professor can hold several periods in the same
  // course. fieldLeft supplies the number.
  m.keyColumns = {"DOCC_CURSO", "DOCC_CPF", "DOCC_SEQ"};
  using F = ui::MaintenanceField;
  m.fields = {
      F{.column = "DOCC_CURSO", .label = "Curso", .maxLength = 8, .readOnly = true,
        .lookupName = "select cur_nome from curso where cur_cod = :v"},
      F{.column = "DOCC_CPF", .label = "CPF - Docente", .maxLength = 11, .upper = true, .lookupScreen = "TFrmConDoc",
        .lookupColumn = "DOC_CPF", .lookupName = "select doc_nome from docente where doc_cpf = :v"},
      F{.column = "DOCC_SEQ", .label = "Sequência", .maxLength = 4, .kind = Kind::Integer, .readOnly = true,
        .sameRow = true},
      F{.column = "DOCC_ATIVO", .label = "Situação do Docente", .maxLength = 1, .kind = Kind::Radio,
        .options = {"S - Ativo", "N - Inativo"}, .initial = "S"},
      F{.column = "DOCC_RESCOLEG", .label = "Resolução do Colegiado", .maxLength = 50},
      F{.column = "DOCC_DTINI", .label = "Data  do início", .kind = Kind::Date},
      F{.column = "DOCC_DTFIM", .label = "Data  do Término", .kind = Kind::Date, .sameRow = true}};
  m.captionArg = "curso";
  // The grid's :p0 comes from the "curso" argument the screen opens with, matched to DOCC_CURSO.
  // The select joins docente, so only periods whose CPF has a docente row are listed.
  m.detail = ui::DetailGrid{
      .parentColumns = {"DOCC_CURSO"},
      .parentArgs = {"curso"},
      .select = "select doccurso.*, doc_cpf, doc_nome from docente, doccurso where doc_cpf = docc_cpf and docc_curso = :p0",
      .orderBy = "doc_nome, docc_seq",
      .columns = {{"DOCC_CPF", "CPF", 12}, {"DOC_NOME", "Nome do Docente", 40}, {"DOCC_SEQ", "Seq.", 4},
                  {"DOCC_ATIVO", "Ativo", 5}, {"DOCC_RESCOLEG", "Resolução do Colegiado", 20},
                  {"DOCC_DTINI", "Início", 10}, {"DOCC_DTFIM", "Término", 10}}};
  // "C&onsultar" finds the chosen professor's period in the grid.
  m.browseScreen = "TFrmConDoc";
  // Maps the browse's DOC_CPF onto the grid's DOCC_CPF column.
  m.browseMatch = {{"DOC_CPF", "DOCC_CPF"}};
  return m;
}

AccreditationScreen::AccreditationScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<AccreditationRules>()) {}

void AccreditationRules::fieldLeft(const QString& column) {
  // Only leaving the CPF during an insert sets the sequence; an edited period keeps its stored
  // number.
  if (column != "DOCC_CPF" || state() != State::Insert) return;
  const QString cpf = fieldValue("DOCC_CPF").trimmed();
  // An emptied CPF clears the sequence, and validate then refuses the insert.
  if (cpf.isEmpty()) return setFieldValue("DOCC_SEQ", {});
  if (!data::ops::professorExists(database(), cpf)) {
    setFieldValue("DOCC_SEQ", {});
    throw ui::Refusal("Docente não cadastrado!", "DOCC_CPF");
  }
  const QString curso = fieldValue("DOCC_CURSO").trimmed();
  // The sequence is computed from the stored periods at the moment the field is left. For example,
  // periods 1 and 2 already stored give 3.
  setFieldValue("DOCC_SEQ", nextAccreditationSeq(database(), curso, cpf));
}

void AccreditationRules::validate(const ui::Record& values, bool inserting) {
  // The professor is checked again at save, on edits as well as inserts, whatever fieldLeft did
  // before.
  if (!data::ops::professorExists(database(), values.value("DOCC_CPF").trimmed())) throw ui::Refusal("Docente não cadastrado!", "DOCC_CPF");
  if (auto missing = missingAccreditationField(values)) {
    // The field to focus follows the same order as missingAccreditationField: status, then start
    // date, then resolution. The two must change together.
    const QString col = values.value("DOCC_ATIVO").trimmed().isEmpty() ? "DOCC_ATIVO"
                        : values.value("DOCC_DTINI").isNull()           ? "DOCC_DTINI"
                                                                        : "DOCC_RESCOLEG";
    throw ui::Refusal(*missing, col);
  }
  // A null sequence on insert means fieldLeft never accepted a CPF, so the same "not registered"
  // message is shown.
  if (inserting && values.value("DOCC_SEQ").isNull()) throw ui::Refusal("Docente não cadastrado!", "DOCC_CPF");
}

ProfessorBrowse::ProfessorBrowse(const ui::BrowseSpec& decl, const ui::OpenContext& ctx) : BrowseScreen(decl, ctx) {
  // The web connection is used when the context has one; otherwise the main connection.
  db::Database& db = ctx.web ? *ctx.web : ctx.connections.main();
  // The browse's own select and order are reused, with a condition on the session user's
  // department added.
  model()->setQuery(departmentProfessors(db, decl.select, decl.orderBy, ctx.session.deptoUsuario));
  // The first row is selected only when at least one row loaded, so an empty department leaves
  // nothing selected.
  if (model()->loadedRows() > 0) grid()->selectRow(0);
}

void registerBrowses() {
  ui::BrowseSpec d;
  d.screenClass = "TFrmConDoc";
  d.caption = "Consulta de Docentes";
  // The joins sit in the where clause, so a professor whose assignment or bond code has no lotacao
  // or vinculo row is not listed.
  d.select = "select docente.*, lot_desc, lot_sigla, vinc_desc from docente, lotacao, vinculo "
             "where doc_lotfunc = lot_cod and doc_vinculo = vinc_cod";
  d.orderBy = "doc_nome";
  // Each of the three name filters adds its own containing condition, so every fragment typed must
  // appear in the name.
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
  // The spec is registered as a browse declaration and also as the ProfessorBrowse screen, which
  // replaces the query when it opens.
  ui::registerScreen<ProfessorBrowse>(d.screenClass, d);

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
  // "lot_cod = lot_cod" gives the filters a where clause to extend with "and". It also leaves out
  // rows whose code is null.
  l.select = "select * from lotacao where lot_cod = lot_cod";
  l.orderBy = "lot_sigla";
  // These filters compare whole values with "=", unlike the containing filters of the other
  // browses.
  l.filters = {{"sigla", "Sigla", 30, " and lot_sigla = :sigla", true}, {"desc", "Descrição", 80, " and lot_desc = :desc", true}};
  l.columns = {{"LOT_COD", "Código", 14}, {"LOT_SIGLA", "Sigla", 12}, {"LOT_DESC", "Descrição", 40}};
  l.emptyMessage = "Nenhuma Lotação foi encontrada ";
  l.keyColumn = "LOT_COD";
  ui::registerBrowse(l);

  // The titles a professor's "Título" is picked from.
  ui::BrowseSpec t;
  t.screenClass = "TFrmConTit";
  t.caption = "Consulta de Titulação";
  // "1 = 1" does the same for titles: the name filter can append its "and" condition.
  t.select = "select * from titulacao where 1 = 1";
  t.orderBy = "tit_cod";
  t.filters = {{"nome", "Nome", 50, " and tit_nome containing :nome", true}};
  t.columns = {{"TIT_COD", "Código", 6}, {"TIT_NOME", "Titulação", 40}};
  t.runOnOpen = true;
  t.keyColumn = "TIT_COD";
  ui::registerBrowse(t);
}
}  // namespace professors

void registerProfessorScreens() {
  // These names match the screenClass in each declaration.
  ui::registerMaintenanceScreen<professors::ProfessorScreen>("TFrmCadDoc");
  ui::registerMaintenanceScreen<professors::AccreditationScreen>("TFrmCadDocCur");
  professors::registerBrowses();
}

}  // namespace academic
