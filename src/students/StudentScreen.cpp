/*
 * The student maintenance screen, regular or special by its mode, over table ACADEMIC keyed by
 * ACD_RGA. declaration builds the field spec page by page, and the constructor adds an occurrences
 * button. While inserting, leaving the course or the intake class fields runs takeCourse and
 * takeIntake, which fill the area, line and recognition drop-downs and call generateRga.
 * enteredCourse_ and enteredIntake_ remember what was already taken, so leaving an unchanged field
 * does not reset those choices. On save, prepare checks the user's scope and the student rules,
 * then derives the curriculum structure and the hidden columns; afterWrite and beforeRowRemoved
 * write admission, log and occurrence rows inside the same write bracket.
 */
#include "students/StudentScreen.h"

#include "academic/CourseField.h"
#include "data/Utilities.h"
#include "data/ops/ReferenceLookups.h"
#include "students/StudentStore.h"
#include "ui/Dialogs.h"

#include <QPushButton>

namespace students {

namespace {
using F = ui::MaintenanceField;
using Kind = F::Kind;

// The page titles; every field helper below takes one of these as its page.
const QString kAcad = QStringLiteral("Acadêmico"), kPessoais = QStringLiteral("Dados Pessoais"),
              kDocs = QStringLiteral("Documentos"), kSuperior = QStringLiteral("Curso Superior/Exame");

// The proficiency-exam columns that beforeEdit locks for a concluded student; they must name the
// same columns pushed in the exam group of declaration.
const char* kExamColumns[] = {"ACD_LINGUA1", "ACD_LOBS1", "ACD_LDATA1", "ACD_LINGUA2", "ACD_LOBS2", "ACD_LDATA2"};

// A plain text field whose maxLength is `width`; an empty group puts it in no group, and sameRow
// is passed through as given.
F text(const char* column, const char* label, int width, const QString& page, const QString& group = {},
       bool sameRow = false) {
  return F{.column = column, .label = QString::fromUtf8(label), .maxLength = width, .sameRow = sameRow,
           .group = group, .page = page};
}
// A text kept in upper case (the register book, the transcript observation).
F upperText(const char* column, const char* label, int width, const QString& page, const QString& group = {},
            bool sameRow = false) {
  F f = text(column, label, width, page, group, sameRow);
  f.upper = true;
  return f;
}
// A date field carries no maxLength.
F date(const char* column, const char* label, const QString& page, const QString& group = {}, bool sameRow = false) {
  return F{.column = column, .label = QString::fromUtf8(label), .kind = Kind::Date, .sameRow = sameRow, .group = group,
           .page = page};
}
F integer(const char* column, const char* label, int width, const QString& page, const QString& group = {},
          bool sameRow = false) {
  return F{.column = column, .label = QString::fromUtf8(label), .maxLength = width, .kind = Kind::Integer,
           .sameRow = sameRow, .group = group, .page = page};
}
// Unlike the other helpers, sameRow defaults to true here, so a UF field sits beside the field
// before it unless told otherwise; the lookup picks UF_SIGLA from the state browse.
F uf(const char* column, const QString& page, const QString& group = {}, bool sameRow = true) {
  return F{.column = column, .label = "UF", .maxLength = 2, .upper = true, .lookupScreen = "TFrmConUf",
           .lookupColumn = "UF_SIGLA", .sameRow = sameRow, .group = group, .page = page};
}
// A three-letter country code with a lookup. `nationality` only switches the shown name from
// pais_nome to pais_nac. This helper takes no sameRow, so a trailing true is the nationality flag.
F country(const char* column, const char* label, const QString& page, const QString& group = {}, bool nationality = false) {
  return F{.column = column, .label = QString::fromUtf8(label), .maxLength = 3, .upper = true,
           .lookupScreen = "TFrmConPais", .lookupColumn = "PAIS_SIGLA",
           .lookupName = nationality ? "select pais_nac from pais where pais_sigla = :v"
                                     : "select pais_nome from pais where pais_sigla = :v",
           .group = group, .page = page};
}
// A document species code whose name is shown from espdoc.
F species(const char* column, const QString& page, const QString& group) {
  return F{.column = column, .label = "Espécie", .maxLength = 3, .upper = true, .lookupScreen = "TFrmConED",
           .lookupColumn = "ED_SIGLA", .lookupName = "select ed_nome from espdoc where ed_sigla = :v", .group = group,
           .page = page};
}
// An issuing-organ code of up to five characters whose name is shown from orgdoc.
F organ(const char* column, const QString& page, const QString& group) {
  return F{.column = column, .label = "Órgão Expedidor", .maxLength = 5, .upper = true, .lookupScreen = "TFrmConOD",
           .lookupColumn = "OD_SIGLA", .lookupName = "select od_nome from orgdoc where od_sigla = :v", .group = group,
           .page = page};
}
// A column kept in the record but not shown; its value is set by code (onNew, prepare or
// courseData) rather than typed.
F hidden(const char* column) { return F{.column = column, .hidden = true}; }

// The eleven items of a previous degree ("" graduation, "M" master's, "PD" post-doctoral stage).
void degree(std::vector<F>& out, const QString& p, const QString& group) {
  // Builds the column name from the prefix: p "M" with rest "IES" gives "ACD_MIES", p "" gives
  // "ACD_IES", and p "PD" with "DTCNCIES" gives "ACD_PDDTCNCIES".
  auto c = [&](const char* rest) { return QByteArray("ACD_") + p.toLatin1() + rest; };
  // The names are held in named locals, and their constData() pointers are handed to the helpers.
  const QByteArray ies = c("IES"), crs = c("IESCRS"), ano = c("IESANO"), cid = c("IESCID"), ufc = c("IESUF"),
                   pais = c("IESPAIS"), nr = c("NRIES"), lv = c("LVIES"), fo = c("FOIES"),
                   cnc = c("DTCNCIES"), dip = c("DTDIPLIES");
  out.push_back(text(ies.constData(), "Instituição", 80, kSuperior, group));
  out.push_back(text(crs.constData(), "Curso", 80, kSuperior, group));
  out.push_back(integer(ano.constData(), "Conclusão", 4, kSuperior, group));
  out.push_back(text(cid.constData(), "Cidade", 30, kSuperior, group));
  out.push_back(uf(ufc.constData(), kSuperior, group));
  out.push_back(country(pais.constData(), "País", kSuperior, group));
  out.push_back(text(nr.constData(), "Nº Registro", 15, kSuperior, group));
  out.push_back(text(lv.constData(), "Nº Livro", 15, kSuperior, group, true));
  out.push_back(text(fo.constData(), "Nº Folha", 15, kSuperior, group, true));
  out.push_back(date(cnc.constData(), "Conclusão", kSuperior, group));
  out.push_back(date(dip.constData(), "Diploma", kSuperior, group, true));
}

// The trimmed RGA used as the key for the scope checks, the removal checks and the occurrence
// screen.
QString rgaOf(const ui::Record& r) { return r.value("ACD_RGA").trimmed(); }
}  // namespace

// The mode only picks the caption here; regular and special students share every field.
ui::MaintenanceSpec StudentScreen::declaration(db::Database&, const QString& mode) {
  const bool special = isSpecial(mode);
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCad3Acd";
  m.caption = special ? "Cadastro de Alunos Especiais    ->    " : "Cadastro de Aluno Regular    ->    ";
  m.table = "ACADEMIC";
  m.keyColumns = {"ACD_RGA"};
  const QString ingresso = "Dados do Ingresso", situacao = "Situação Atual do Aluno",
                conclusao = "Conclusão do Curso", registro = "Registro do Diploma";
  std::vector<F>& f = m.fields;
  // The RGA is never typed. onNew and generateRga fill it from nextRga.
  f.push_back(F{.column = "ACD_RGA", .label = "RGA", .readOnly = true, .mask = ui::Mask::Rga});
  f.push_back(F{.column = "ACD_NOME", .label = "Nome", .maxLength = 120, .upper = true});
  // The course, intake year and intake semester are lockedOnEdit, so only an insert can choose
  // them. That is why fieldLeft acts on them only in Insert.
  F curso = academic::courseLookupField("ACD_CURSO");
  curso.page = kAcad;
  curso.group = ingresso;
  curso.lockedOnEdit = true;
  f.push_back(curso);
  f.push_back(F{.column = "ACD_ANOTURMA", .label = "Turma de Ingresso", .maxLength = 4, .kind = Kind::Integer,
                .lookupScreen = "TFrmConTurCur", .lookupColumn = "TUR_ANO", .group = ingresso, .page = kAcad,
                .lockedOnEdit = true});
  // The unlabelled intake semester; lookupChosen fills it from TUR_SEM when a class is picked in
  // the browse.
  f.push_back(F{.column = "ACD_SEMTURMA", .maxLength = 1, .kind = Kind::Integer, .sameRow = true, .group = ingresso,
                .page = kAcad, .lockedOnEdit = true});
  f.push_back(integer("ACD_TURMA", "Sub-Turma", 1, kAcad, ingresso));
  f.push_back(integer("ACD_ANO", "Ano", 4, kAcad, ingresso));
  f.push_back(integer("ACD_SEM", "Sem. Ingresso", 1, kAcad, ingresso, true));
  // The curriculum structure is read-only. prepare sets it from intakeStructure, and picking it in
  // the browse also fills ACD_SEMCONC from ECR_SEMINI.
  f.push_back(F{.column = "ACD_ANOCONC", .label = "Estrutura do Curso", .maxLength = 4, .kind = Kind::Integer,
                .lookupScreen = "TFrmConEstCur", .lookupColumn = "ECR_ANOINI", .readOnly = true, .group = ingresso,
                .page = kAcad});
  f.push_back(F{.column = "ACD_SEMCONC", .maxLength = 1, .kind = Kind::Integer, .readOnly = true, .sameRow = true,
                .group = ingresso, .page = kAcad});
  // No static options: fillAreas and fillLines supply the choices for the course, class and area
  // at run time.
  f.push_back(F{.column = "ACD_AREAC", .label = "Área de Concentração", .kind = Kind::Choice, .group = ingresso,
                .page = kAcad});
  f.push_back(F{.column = "ACD_LINHAPESQ", .label = "Linha de pesquisa", .kind = Kind::Choice, .group = ingresso,
                .page = kAcad});
  // The grade of the chosen recognition act is shown beside it.
  f.push_back(F{.column = "ACD_RECONHECIMENTO_ID", .label = "Reconhecimento/Portaria", .kind = Kind::Choice,
                .lookupName = "select rec_conceito from reconhecimento_curso where rec_id = :v", .group = ingresso,
                .page = kAcad});
  f.push_back(F{.column = "ACD_INSTITUICAO", .label = "Instituição", .maxLength = 2, .upper = true,
                .lookupName = "select inst_nome from instituicao where inst_cod = :v", .group = ingresso,
                .page = kAcad});
  // The situation and last occurrence are read-only, because the occurrence screen keeps them.
  f.push_back(F{.column = "ACD_TIPOCOR", .label = "Sit", .maxLength = 3, .readOnly = true, .group = situacao,
                .page = kAcad});
  f.push_back(F{.column = "ACD_OCOR", .label = "Última Ocorrência", .maxLength = 3, .readOnly = true,
                .lookupName = "select first 1 ts_nome from tiposit where ts_sigla = :v", .sameRow = true,
                .group = situacao, .page = kAcad});
  f.push_back(F{.column = "ACD_DTCAD", .label = "Dt. Cadastro", .kind = Kind::Date, .readOnly = true,
                .group = situacao, .page = kAcad});
  f.push_back(date("ACD_DTINGRESSO", "Ingresso", kAcad, conclusao));
  f.push_back(date("ACD_DTCONC", "Conclusão", kAcad, conclusao, true));
  f.push_back(date("ACD_DTDIPLOMA", "Data do Diploma", kAcad, conclusao, true));
  f.push_back(date("ACD_DIPEXP", "Dt. Expedição", kAcad, registro));
  f.push_back(text("ACD_DIPNUM", "Número", 12, kAcad, registro, true));
  f.push_back(text("ACD_PROCESS", "Processo", 13, kAcad, registro));
  f.push_back(upperText("ACD_DIPLIV", "Livro de Registro", 15, kAcad, registro, true));
  f.push_back(text("ACD_DIPFOL", "Folha", 10, kAcad, registro, true));
  f.push_back(upperText("ACD_OBSHIST", "Observação  no historico", 120, kAcad));

  // The CPF is checked when its field is left and again in prepare.
  f.push_back(F{.column = "ACD_CPF", .label = "CPF", .mask = ui::Mask::Cpf, .page = kPessoais});
  // The sex has no default value; checkAdmission refuses an insert while it is empty.
  f.push_back(F{.column = "ACD_SEXO", .label = "Sexo", .kind = Kind::Radio,
                .options = {"F - Feminino", "M - Masculino"}, .sameRow = true, .page = kPessoais});
  f.push_back(F{.column = "ACD_ESTCIV", .label = "Estado Civil", .kind = Kind::Choice,
                .options = {"", "Solteiro", "Casado", "Desquitado", "Divorciado", "Viúvo", "Separado Judicialmente"},
                .page = kPessoais});
  f.push_back(date("ACD_DTNASC", "Dt. Nasc.", kPessoais, {}, true));
  f.push_back(text("ACD_NATCID", "Cid. - Natural", 60, kPessoais));
  f.push_back(uf("ACD_NATUF", kPessoais));
  // The trailing true is the nationality flag, so this field shows pais_nac rather than the
  // country's name.
  f.push_back(country("ACD_NAC", "Nacionalidade", kPessoais, {}, true));
  f.push_back(text("ACD_PAI", "Nome do Pai", 60, kPessoais));
  f.push_back(text("ACD_MAE", "Nome da Mãe", 60, kPessoais));
  f.push_back(text("ACD_END", "Endereço", 40, kPessoais));
  f.push_back(text("ACD_COMPL", "Complemento", 20, kPessoais, {}, true));
  f.push_back(text("ACD_BAIRRO", "Bairro", 30, kPessoais));
  f.push_back(text("ACD_CIDADE", "Cidade", 30, kPessoais, {}, true));
  f.push_back(uf("ACD_UF", kPessoais));
  f.push_back(text("ACD_CEP", "CEP", 8, kPessoais));
  f.push_back(text("ACD_FONE", "Fone", 30, kPessoais));
  f.push_back(text("ACD_CELULAR", "Celular", 30, kPessoais, {}, true));
  f.push_back(F{.column = "ACD_EMAIL", .label = "E-mail", .maxLength = 50, .page = kPessoais});

  // The group titles of the documents page.
  const QString rg = "Identidade", mil = "Documento Militar", tit = "Título de Eleitor", crm = "Conselho Profissional",
                pas = "Passaporte";
  f.push_back(text("ACD_RGNUM", "Nº RG", 15, kDocs, rg));
  f.push_back(species("ACD_RGESP", kDocs, rg));
  f.push_back(organ("ACD_RGEXP", kDocs, rg));
  f.push_back(uf("ACD_RGUF", kDocs, rg));
  f.push_back(date("ACD_RGDT", "Dt. Expedição", kDocs, rg));
  f.push_back(country("ACD_RGPAIS", "País", kDocs, rg));
  f.push_back(text("ACD_MILNUM", "Número", 15, kDocs, mil));
  f.push_back(upperText("ACD_MILCAT", "Cat.", 1, kDocs, mil, true));
  f.push_back(species("ACD_MILESP", kDocs, mil));
  f.push_back(organ("ACD_MILEXP", kDocs, mil));
  f.push_back(uf("ACD_MILUF", kDocs, mil));
  f.push_back(date("ACD_MILDT", "Dt. Expedição", kDocs, mil));
  f.push_back(text("ACD_TITNUM", "Número", 12, kDocs, tit));
  f.push_back(text("ACD_TITZE", "Zona", 4, kDocs, tit, true));
  f.push_back(text("ACD_TITSEC", "Seção", 4, kDocs, tit, true));
  f.push_back(uf("ACD_TITUF", kDocs, tit));
  f.push_back(date("ACD_TITDT", "Dt. Expedição", kDocs, tit));
  // The council number is as wide as its column.
  f.push_back(text("ACD_CRM", "Número", 10, kDocs, crm));
  f.push_back(uf("ACD_CRMUF", kDocs, crm));
  f.push_back(text("ACD_PNUMERO", "Número", 25, kDocs, pas));
  f.push_back(country("ACD_PLOCAL", "Local", kDocs, pas));

  // The proficiency and qualification exam groups; the six proficiency columns match kExamColumns.
  const QString exame = "Exame de Proficiência", qualif = "Exame de Qualificação";
  f.push_back(text("ACD_LINGUA1", "Língua", 15, kSuperior, exame));
  f.push_back(text("ACD_LOBS1", "Observação", 15, kSuperior, exame, true));
  f.push_back(date("ACD_LDATA1", "Data", kSuperior, exame, true));
  f.push_back(text("ACD_LINGUA2", "Língua", 15, kSuperior, exame));
  f.push_back(text("ACD_LOBS2", "Observação", 15, kSuperior, exame, true));
  f.push_back(date("ACD_LDATA2", "Data", kSuperior, exame, true));
  f.push_back(text("ACD_QOBS", "Observação", 15, kSuperior, qualif));
  f.push_back(date("ACD_QDATA", "Data", kSuperior, qualif, true));
  // Each call adds the eleven items of one previous degree, 33 fields in all for these three
  // calls.
  degree(f, "", "Graduação");
  degree(f, "M", "Mestrado");
  degree(f, "PD", "Estágio de Pos-Doutorado");

  // Columns carried with the record but not shown: prepare sets ACD_CENT, ACD_NIVEL, ACD_ESPECIAL
  // and ACD_INTERNET on insert.
  for (const char* c : {"ACD_CENT", "ACD_NIVEL", "ACD_DEPTO", "ACD_ESPECIAL", "ACD_SIT", "ACD_SEQOCOR", "ACD_INTERNET"})
    f.push_back(hidden(c));
  m.browseScreen = "TFrmConAcd";
  // An update writes only the columns that editableColumns lists.
  m.writtenColumns = editableColumns();
  m.status.inserting = "Incluindo novo Aluno...";
  m.status.savingInsert = "Gravando o Aluno...";
  m.status.saving = "Gravando alterações nos dados do Aluno...";
  m.status.cancelling = "Cancelando Alterações nos dados do Aluno...";
  m.status.deleting = "Excluindo o Aluno do Cadastro da DAVEN...";
  return m;
}

namespace {
// The browse opened by "C&onsultar" lists the students of the screen's mode.
ui::OpenContext withModeArg(const ui::OpenContext& ctx) {
  // Copies the context and adds the "especial" argument: a mode that isSpecial accepts, including
  // the legacy "S", sends "E"; any other mode sends "R".
  ui::OpenContext c = ctx;
  c.args["especial"] = isSpecial(ctx.mode) ? "E" : "R";
  return c;
}
}  // namespace

// The base screen gets the spec built from the main connection. mode_ is kept because onNew and
// prepare read it after construction.
StudentScreen::StudentScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx.connections.main(), ctx.mode), withModeArg(ctx)), mode_(ctx.mode) {
  // The caption ends in an arrow separator, and the name of the user's unit follows it.
  setWindowTitle(decl().caption +
                 data::ops::NomeUnidade(ctx.connections.main(), ctx.session, ctx.session.deptoUsuario));
  occurrences_ = addButton("Ocorrênci&as");
  connect(occurrences_, &QPushButton::clicked, this, &StudentScreen::ocorrencias);
}

void StudentScreen::onStateChanged(State s) {
  // Occurrences need a saved student, so the button works only while browsing a record.
  occurrences_->setEnabled(s == State::Browse && hasRecord());
  // A new student's curriculum version comes from the intake class.
  if (s == State::Insert) setFieldLocked("ACD_ANOCONC", true);
  // The drop-downs get the options of the shown student's course and class before their values are
  // set. fillAreas already ran fillLines with the old area, so fillLines runs again after
  // ACD_AREAC is set, and only then is the line chosen.
  if (s == State::Browse && hasRecord()) {
    const ui::Record& r = current();
    fillAreas(r.value("ACD_CURSO").trimmed(), r.value("ACD_ANOTURMA").toInt(), r.value("ACD_SEMTURMA").toInt(), false);
    fillRecognitions(r.value("ACD_CURSO").trimmed(), false);
    setFieldValue("ACD_AREAC", r.value("ACD_AREAC"));
    fillLines();
    setFieldValue("ACD_LINHAPESQ", r.value("ACD_LINHAPESQ"));
    setFieldValue("ACD_RECONHECIMENTO_ID", r.value("ACD_RECONHECIMENTO_ID"));
  }
}

// Options are a blank entry plus the intake's areas. With pickLast the value becomes the code
// before " - " of the last area ("X - Name" gives "X"), or it is cleared when the list is empty.
// The lines are then reloaded for that area.
void StudentScreen::fillAreas(const QString& curso, int ano, int sem, bool pickLast) {
  const QStringList areas = intakeAreas(database(), curso, ano, sem);
  setFieldOptions("ACD_AREAC", QStringList{""} + areas);
  if (pickLast) setFieldValue("ACD_AREAC", areas.isEmpty() ? db::Value() : db::Value(areas.last().section(" - ", 0, 0)));
  fillLines();
}

// Reads the course and area from the fields, so it must run after ACD_AREAC holds the wanted area.
void StudentScreen::fillLines() {
  setFieldOptions("ACD_LINHAPESQ", QStringList{""} + areaLines(database(), fieldText("ACD_CURSO").trimmed(),
                                                              fieldValue("ACD_AREAC").trimmed()));
}

// The options are the course's recognition items. With pickNewest the value becomes the code of
// items[1]; with one item or none it is cleared.
void StudentScreen::fillRecognitions(const QString& curso, bool pickNewest) {
  const QStringList items = recognitionOptions(database(), curso);
  setFieldOptions("ACD_RECONHECIMENTO_ID", items);
  if (pickNewest)
    setFieldValue("ACD_RECONHECIMENTO_ID", items.size() > 1 ? db::Value(items[1].section(" - ", 0, 0)) : db::Value());
}

// Returns without change unless a course and a positive intake year and semester are present.
void StudentScreen::generateRga() {
  const QString curso = fieldText("ACD_CURSO").trimmed();
  const int ano = fieldValue("ACD_ANOTURMA").toInt(), sem = fieldValue("ACD_SEMTURMA").toInt();
  if (curso.isEmpty() || ano <= 0 || sem <= 0) return;
  showStatus("Gerando o R.G.A do Aluno...");
  // The RGA is cleared first, so a failing nextRga leaves no stale RGA on screen.
  setFieldValue("ACD_RGA", db::Value());
  try {
    setFieldValue("ACD_RGA", nextRga(database(), ano, sem, curso));
  } catch (const std::runtime_error&) {
    showStatus({});
    throw ui::Refusal(kRgaFull, "ACD_ANOTURMA");
  }
  showStatus({});
  // After a new RGA the cursor goes to the CPF.
  focusField("ACD_CPF");
}

// The intake class is also copied into ACD_ANO/ACD_SEM. enteredIntake_ records it, so fieldLeft
// skips this when the same pair is left again, and the last area of the class is chosen.
void StudentScreen::takeIntake(int ano, int sem) {
  const QString curso = fieldText("ACD_CURSO").trimmed();
  setFieldValue("ACD_ANOTURMA", ano);
  setFieldValue("ACD_SEMTURMA", sem);
  setFieldValue("ACD_ANO", ano);
  setFieldValue("ACD_SEM", sem);
  enteredIntake_ = {ano, sem};
  fillAreas(curso, ano, sem, true);
}

// Copies the course's column values into the fields and picks the newest recognition. It then
// takes the course's latest intake class, or clears the class and loads the areas for 0/0 when
// there is none.
void StudentScreen::takeCourse(const QString& curso) {
  const Values c = courseData(database(), curso);
  for (auto it = c.begin(); it != c.end(); ++it) setFieldValue(it.key(), it.value());
  enteredCourse_ = curso;
  fillRecognitions(curso, true);
  if (auto last = latestIntake(database(), curso)) takeIntake(last->first, last->second);
  else {
    setFieldValue("ACD_ANOTURMA", db::Value());
    setFieldValue("ACD_SEMTURMA", db::Value());
    enteredIntake_ = {0, 0};
    fillAreas(curso, 0, 0, true);
  }
  // With no intake class, ano is 0 here, so generateRga returns and no RGA is shown.
  generateRga();
}

// The defaults come first. While a student is shown, the new one copies that student's course,
// class and structure; otherwise it gets the first course in the user's scope, with its latest
// class and last area.
void StudentScreen::onNew(ui::Record& values) {
  const data::Session& s = context().session;
  for (auto [k, v] : newStudentDefaults(mode_, s.dataSessao).asKeyValueRange()) values.insert(k, v);
  // Reset, so a course or class typed afterwards counts as new in fieldLeft.
  enteredCourse_.clear();
  enteredIntake_ = {0, 0};
  if (hasRecord()) {
    // A new student typed while another is shown joins that student's course and intake class.
    const ui::Record& r = current();
    for (const char* c : {"ACD_CURSO", "ACD_CENT", "ACD_DEPTO", "ACD_NIVEL", "ACD_AREAC", "ACD_ANOTURMA",
                          "ACD_SEMTURMA", "ACD_TURMA", "ACD_SEM", "ACD_ANOCONC", "ACD_SEMCONC"})
      values.insert(c, r.value(c));
    // ACD_ANO takes the shown student's intake year, not that student's own ACD_ANO.
    values.insert("ACD_ANO", r.value("ACD_ANOTURMA"));
  } else if (const QString curso = firstCourseInScope(database(), s); !curso.isEmpty()) {
    values.insert("ACD_CURSO", curso);
    for (auto [k, v] : courseData(database(), curso).asKeyValueRange()) values.insert(k, v);
    if (auto last = latestIntake(database(), curso)) {
      values.insert("ACD_ANOTURMA", last->first);
      values.insert("ACD_SEMTURMA", last->second);
      values.insert("ACD_ANO", last->first);
      values.insert("ACD_SEM", last->second);
      const QStringList areas = intakeAreas(database(), curso, last->first, last->second);
      if (!areas.isEmpty()) values.insert("ACD_AREAC", areas.last().section(" - ", 0, 0));
    }
  }
  // Read back from the merged values, whichever branch filled them.
  const QString curso = values.value("ACD_CURSO").trimmed();
  const int ano = values.value("ACD_ANOTURMA").toInt(), sem = values.value("ACD_SEMTURMA").toInt();
  // An RGA is computed only when the course and class are complete; otherwise it waits for
  // fieldLeft.
  if (!curso.isEmpty() && ano > 0 && sem > 0) {
    enteredCourse_ = curso;
    enteredIntake_ = {ano, sem};
    // The areas and acts of the course are the drop-downs' options before the values are shown.
    fillAreas(curso, ano, sem, false);
    // fillLines reads the fields, which need not show these values yet, so the lines are loaded
    // here from the area in `values`.
    setFieldOptions("ACD_LINHAPESQ", QStringList{""} + areaLines(database(), curso, values.value("ACD_AREAC").trimmed()));
    fillRecognitions(curso, false);
    const QString rga = nextRga(database(), ano, sem, curso);
    values.insert("ACD_RGA", rga);
  }
}

// Checks and derivations run when the cursor leaves a field; a thrown Refusal keeps the cursor in
// that field.
void StudentScreen::fieldLeft(const QString& column) {
  if (column == "ACD_CPF") {
    // A refused CPF stays in the field, with the cursor, to be corrected.
    if (state() == State::Browse) return;
    // On insert the stored CPF is empty, so any invalid typed CPF is refused. On edit an unchanged
    // stored CPF passes even if invalid.
    const QString stored = state() == State::Edit ? current().value("ACD_CPF").trimmed() : QString();
    if (auto r = checkCpf(fieldValue("ACD_CPF").text(), stored)) throw *r;
    return;
  }
  if (column == "ACD_AREAC") return fillLines();  // the lines of the chosen area
  // A birth date after today only warns; prepare does not refuse it here.
  if (column == "ACD_DTNASC") {
    const QDate d = fieldValue("ACD_DTNASC").date();
    if (d.isValid() && d > QDate::currentDate()) ui::showWarning("Data de Nascimento Inválida ! ", this);
    return;
  }
  // A reference code is replaced by the code referenceCode returns, when that differs from what
  // was typed.
  if (isReferenceCodeColumn(column)) {
    const QString typed = fieldText(column);
    if (const QString kept = referenceCode(database(), column, typed); kept != typed) setFieldValue(column, kept);
    return;
  }
  // Course and class are locked on edit, so the rest concerns inserts only.
  if (state() != State::Insert) return;
  if (column == "ACD_CURSO") {
    const QString curso = fieldText("ACD_CURSO").trimmed();
    if (curso.isEmpty()) return;
    // An out-of-scope course is cleared together with the RGA and enteredCourse_, so typing the
    // same code again runs takeCourse anew.
    if (!courseInScope(database(), context().session, curso)) {
      setFieldValue("ACD_CURSO", db::Value());
      setFieldValue("ACD_RGA", db::Value());
      enteredCourse_.clear();
      throw ui::Refusal("Curso não Cadastrado!", "ACD_CURSO");
    }
    if (curso != enteredCourse_) takeCourse(curso);
  } else if (column == "ACD_ANOTURMA" || column == "ACD_SEMTURMA") {
    const QString curso = fieldText("ACD_CURSO").trimmed();
    const int ano = fieldValue("ACD_ANOTURMA").toInt(), sem = fieldValue("ACD_SEMTURMA").toInt();
    // Waits until both year and semester are typed; leaving the first one alone does nothing.
    if (fieldText("ACD_ANOTURMA").trimmed().isEmpty() || fieldText("ACD_SEMTURMA").trimmed().isEmpty()) return;
    // Only the field just left is cleared, with the RGA, and the cursor is sent back to it.
    if (!intakeExists(database(), curso, ano, sem)) {
      setFieldValue(column, db::Value());
      setFieldValue("ACD_RGA", db::Value());
      throw ui::Refusal("Turma de Ingresso não cadastrada!", column);
    }
    // takeIntake, which resets the area, runs only for a new pair. generateRga runs every time:
    // leaving 2024/1 unchanged keeps the area but draws the RGA again.
    if (std::make_pair(ano, sem) != enteredIntake_) takeIntake(ano, sem);
    generateRga();
  }
}

// Picking a class or structure in a browse fills its semester half from the chosen row.
void StudentScreen::lookupChosen(const QString& column, const db::Row& row) {
  if (column == "ACD_ANOTURMA") setFieldValue("ACD_SEMTURMA", row["TUR_SEM"]);
  if (column == "ACD_ANOCONC") setFieldValue("ACD_SEMCONC", row["ECR_SEMINI"]);
}

// The class and structure browses are limited to the course in the field.
QVariantMap StudentScreen::pickerArgs(const QString& column) const {
  if (column == "ACD_ANOTURMA" || column == "ACD_ANOCONC") return {{"curso", fieldText("ACD_CURSO").trimmed()}};
  return {};
}

// Runs before any write, in this order: scope, checkStudent, CPF, admission (insert only),
// structure, then the derived columns. The first failure throws.
void StudentScreen::prepare(ui::Record& v, bool inserting) {
  db::Database& db = database();
  const data::Session& s = context().session;
  // The user's scope is checked again on save, whatever was typed or loaded.
  if (inserting) {
    const QString curso = v.value("ACD_CURSO").trimmed();
    if (!curso.isEmpty() && !courseInScope(db, s, curso)) throw ui::Refusal("Curso não Cadastrado!", "ACD_CURSO");
  } else if (!studentInScope(db, s, rgaOf(current()))) {
    throw ui::Refusal("Aluno não Cadastrado!");
  }
  if (auto r = checkStudent(v)) throw *r;
  if (auto r = checkCpf(v.value("ACD_CPF").text(), inserting ? QString() : current().value("ACD_CPF").text()))
    throw *r;
  if (inserting)
    if (auto r = checkAdmission(v)) throw *r;
  const QString curso = v.value("ACD_CURSO").trimmed();
  const int ano = v.value("ACD_ANOTURMA").toInt(), sem = v.value("ACD_SEMTURMA").toInt();
  // On insert the structure is always looked up. On edit it is looked up only if the class differs
  // from the stored one, so an unchanged class keeps the stored structure.
  const bool classChanged = inserting || ano != current().value("ACD_ANOTURMA").toInt() ||
                            sem != current().value("ACD_SEMTURMA").toInt();
  if (classChanged) {
    const auto structure = intakeStructure(db, curso, ano, sem);
    // A class with no curriculum structure cannot be saved, and the cursor goes to the intake
    // year.
    if (!structure) throw ui::Refusal("Turma do Curso está sem Estrutura do curso", "ACD_ANOTURMA");
    v.insert("ACD_ANOCONC", structure->first);
    v.insert("ACD_SEMCONC", structure->second);
  }
  // On insert ACD_ANO always equals the class year, but a typed ACD_SEM is kept. Empty centre and
  // level come from the course code: "0215" gives ACD_CENT "02" and ACD_NIVEL "1".
  if (inserting) {
    v.insert("ACD_INTERNET", "N");
    v.insert("ACD_ANO", ano);
    if (v.value("ACD_SEM").isNull()) v.insert("ACD_SEM", sem);
    if (v.value("ACD_CENT").trimmed().isEmpty()) v.insert("ACD_CENT", curso.left(2));
    if (v.value("ACD_NIVEL").trimmed().isEmpty()) v.insert("ACD_NIVEL", curso.mid(2, 1));
    // The mode decides at admission only: editing never turns a student regular or special.
    v.insert("ACD_ESPECIAL", isSpecial(mode_) ? "E" : "R");
  } else {
    // On edit the stored mark is written back, whatever mode the screen has.
    v.insert("ACD_ESPECIAL", current().value("ACD_ESPECIAL"));
  }
}

void StudentScreen::beforeEdit(const ui::Record& r) {
  if (!studentInScope(database(), context().session, rgaOf(r))) throw ui::Refusal("Aluno não Cadastrado!");
  const QString curso = r.value("ACD_CURSO").trimmed();
  // The third character of the course is the one prepare stores as ACD_NIVEL; when it is "1", the
  // structure stays locked on edit.
  if (curso.mid(2, 1) == "1") setFieldLocked("ACD_ANOCONC", true);
  // A concluded student's proficiency exams change only with the operation "ALTEXAME".
  if (r.value("ACD_OCOR").trimmed() == "EDI" && !context().session.permissions.contains("ALTEXAME"))
    for (const char* c : kExamColumns) setFieldLocked(c, true);
}

// The scope is checked before removalRefusal. Any non-empty reason refuses the delete before the
// question is asked.
void StudentScreen::beforeDeleteQuestion(const ui::Record& r) {
  if (!studentInScope(database(), context().session, rgaOf(r))) throw ui::Refusal("Aluno não Cadastrado!");
  if (const QString why = removalRefusal(database(), rgaOf(r)); !why.isEmpty()) throw ui::Refusal(why);
}

// An insert also writes the admission rows. Every operation is logged with its op letter in the
// same bracket, so it commits or fails with the row.
void StudentScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) {
  if (op == 'I') writeAdmission(w, after);
  logStudent(w, op, before, after);
}

// The occurrences of the RGA and course go first, and the removal is logged as 'E' with an empty
// after-record, in the row's bracket.
void StudentScreen::beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) {
  removeOccurrences(w, rgaOf(values), values.value("ACD_CURSO").trimmed());
  logStudent(w, 'E', values, {});
}

// Acts only on a shown student while browsing, the same condition that enables the button.
void StudentScreen::ocorrencias() {
  if (!hasRecord() || state() != State::Browse) return;
  const QString rga = rgaOf(current());
  ui::OpenContext ctx = context();
  ctx.parent = this;
  ctx.args = {{"rga", rga}, {"nome", current().value("ACD_NOME").trimmed()}};
  // When the occurrence screen cannot be opened, a not-available message is shown and the student
  // is not reloaded.
  if (!ui::ScreenRegistry::instance().open("TFrmCadOcor", ctx)) return ui::Mensagem(ui::kNotAvailable);
  // The student is loaded again by its RGA, so the shown row is read anew from the table.
  load({rga});
}

}  // namespace students
