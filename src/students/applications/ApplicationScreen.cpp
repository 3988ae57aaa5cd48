/*
 * Builds the declaration of the application maintenance screen and implements its rules.
 * declaration reads the state and country lists from the main database and lays out the visible
 * fields on two pages, then appends the hidden preset columns. The constructor hands
 * MaintenanceScreen that declaration, the open context and an ApplicationRules that holds the
 * intake class read from the context's arguments. The rule hooks fill a new record, take the
 * number again inside the save and run the save checks. They also refuse to change or remove web
 * applications, turn unknown document codes into the none code when a field is left, and build the
 * log entry.
 */
#include "students/applications/ApplicationScreen.h"

#include "data/ops/CourseLookups.h"
#include "students/Names.h"

namespace students::applications {

namespace {
using F = ui::MaintenanceField;
using Kind = ui::MaintenanceField::Kind;

// Page captions: every field names one of these two as its page.
const QString kPersonal = QStringLiteral("Dados Pessoais");
const QString kDocuments = QStringLiteral("Documentos/Ensino Superior");

// Reads the class from the open arguments curso, ano and semestre. The course is trimmed, and a
// missing or non-numeric year or semester becomes 0 through toInt.
IntakeClass intakeOf(const ui::OpenContext& ctx) {
  return {ctx.args.value("curso").toString().trimmed(), ctx.args.value("ano").toInt(),
          ctx.args.value("semestre").toInt()};
}

// The columns of a new application the clerk does not type.
const QStringList kPreset = {"CAND_INTERNET", "CAND_DTINSCRICAO", "CAND_TRANSF", "CAND_APROVADO",
                             "CAND_INSTITUICAO", "CAND_CENT",     "CAND_NIVEL", "CAND_ANO",
                             "CAND_SEQOCOR",     "CAND_AREAC",    "CAND_CANCELADO"};
// The course and intake class come from the chooser: shown, never typed nor rewritten.
const QStringList kShownOnly = {"CAND_RGC", "CAND_CURSO", "CAND_TURANO", "CAND_TURSEM"};
}  // namespace

// Both option lists are read once per declaration, and every UF and country drop-down on the two
// pages shares them.
ui::MaintenanceSpec ApplicationScreen::declaration(db::Database& main) {
  const QStringList ufs = stateOptions(main);
  const QStringList countries = countryOptions(main);
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadInsc";
  m.caption = "Inscrição de Candidatos";
  m.table = "CANDIDATO";
  m.dataSet = "Candidato";
  m.logTable = "Candidato";
  // CAND_RGC alone identifies a row. It is read-only on the form and is filled only by onNew and
  // insertRecord.
  m.keyColumns = {"CAND_RGC"};
  m.navigator = true;
  // The navigator walks the class's applications.
  m.navigatorWhere = "cand_curso = :curso and cand_turano = :ano and cand_tursem = :semestre";
  // These three names match the placeholders of navigatorWhere and the argument keys that intakeOf
  // reads.
  m.navigatorArgs = {"curso", "ano", "semestre"};
  // Built for each open from the context: the course code, the course name looked up in the main
  // database, then the year and semester joined as Turma ano/semestre.
  m.captionFor = [](const ui::OpenContext& ctx) {
    const IntakeClass t = intakeOf(ctx);
    return QStringLiteral("Inscrição de Candidatos - %1 %2 - Turma %3/%4")
        .arg(t.curso, data::ops::courseName(ctx.connections.main(), t.curso))
        .arg(t.ano)
        .arg(t.semestre);
  };
  // These texts cover a save or removal that reached the web database when its log row could not
  // then be written in the main one.
  m.savedWithoutLog = kSavedWithoutLog;
  m.removedWithoutLog = kRemovedWithoutLog;
  const QString p = kPersonal, d = kDocuments;
  const QString idGroup = "Documento de Identificação", degree = "Ensino Superior";
  // The organ and species fields look up their names in orgdoc and espdoc on the main database.
  // For these two columns, fieldLeft also replaces an unknown typed code with the none code.
  m.fields = {
      F{.column = "CAND_CURSO", .label = "Curso", .maxLength = 8, .readOnly = true,
        .lookupName = "select cur_nome from curso where cur_cod = :v", .page = p, .lookupOnMain = true},
      F{.column = "CAND_TURANO", .label = "Turma de Ingresso", .maxLength = 4, .kind = Kind::Integer, .readOnly = true,
        .page = p},
      F{.column = "CAND_TURSEM", .maxLength = 1, .kind = Kind::Integer, .readOnly = true, .sameRow = true, .page = p},
      F{.column = "CAND_RGC", .label = "Nº de Inscrição", .maxLength = 16, .readOnly = true, .page = p},
      F{.column = "CAND_NOME", .label = "Nome Completo", .maxLength = 120, .upper = true, .page = p},
      F{.column = "CAND_ESTCIV", .label = "Estado Civil", .kind = Kind::Choice,
        .options = {"", "Solteiro", "Casado", "Desquitado", "Divorciado", "Viúvo"}, .page = p},
      F{.column = "CAND_SEXO", .label = "Sexo", .kind = Kind::Choice, .options = {"", "F - Feminino", "M - Masculino"},
        .sameRow = true, .page = p},
      F{.column = "CAND_DTNASC", .label = "Dt. Nascimento", .kind = Kind::Date, .sameRow = true, .page = p},
      F{.column = "CAND_NATCID", .label = "Naturalidade - Cidade", .maxLength = 60, .upper = true, .page = p},
      F{.column = "CAND_NATUF", .label = "UF", .kind = Kind::Choice, .options = ufs, .sameRow = true, .page = p},
      F{.column = "CAND_NAC", .label = "Nacionalidade", .kind = Kind::Choice, .options = countries, .sameRow = true,
        .page = p},
      F{.column = "CAND_END", .label = "Endereço", .maxLength = 40, .upper = true, .page = p},
      F{.column = "CAND_NUM", .label = "Número", .maxLength = 10, .sameRow = true, .page = p},
      F{.column = "CAND_CEP", .label = "Cep", .maxLength = 8, .sameRow = true, .page = p},
      F{.column = "CAND_COMPL", .label = "Complemento ", .maxLength = 20, .upper = true, .page = p},
      F{.column = "CAND_BAIRRO", .label = "Bairro", .maxLength = 30, .upper = true, .sameRow = true, .page = p},
      F{.column = "CAND_CIDADE", .label = "Cidade", .maxLength = 30, .upper = true, .page = p},
      F{.column = "CAND_UF", .label = "UF", .kind = Kind::Choice, .options = ufs, .sameRow = true, .page = p},
      F{.column = "CAND_TELRES", .label = "Telefone Residencial", .maxLength = 30, .page = p},
      F{.column = "CAND_TELCOM", .label = "Telefone Comercial", .maxLength = 30, .sameRow = true, .page = p},
      F{.column = "CAND_CELULAR", .label = "Celular", .maxLength = 30, .sameRow = true, .page = p},
      F{.column = "CAND_EMAIL", .label = "E-mail", .maxLength = 50, .page = p},
      F{.column = "CAND_PROFISSAO", .label = "Profissão", .maxLength = 100, .upper = true, .page = p},
      F{.column = "CAND_CLASSIF", .label = "Nº de Ordem", .kind = Kind::Money, .page = p},
      F{.column = "CAND_CONCEITA", .label = "Conceito/Avaliação", .maxLength = 10, .upper = true, .sameRow = true,
        .page = p},
      F{.column = "CAND_RGNUM", .label = "Número", .maxLength = 15, .group = idGroup, .page = d},
      F{.column = "CAND_RGEXP", .label = "Órgão Expedidor", .maxLength = 5, .upper = true, .lookupScreen = "TFrmConOD",
        .lookupColumn = "OD_SIGLA", .lookupName = "select od_nome from orgdoc where od_sigla = :v", .group = idGroup,
        .page = d, .lookupOnMain = true},
      F{.column = "CAND_RGESP", .label = "Espécie", .maxLength = 3, .upper = true, .lookupScreen = "TFrmConED",
        .lookupColumn = "ED_SIGLA", .lookupName = "select ed_nome from espdoc where ed_sigla = :v", .group = idGroup,
        .page = d, .lookupOnMain = true},
      F{.column = "CAND_RGUF", .label = "UF", .kind = Kind::Choice, .options = ufs, .group = idGroup, .page = d},
      F{.column = "CAND_PNUMERO", .label = "Passaporte", .maxLength = 25, .upper = true, .group = idGroup, .page = d},
      F{.column = "CAND_PLOCAL", .label = " País de Origem", .kind = Kind::Choice, .options = countries, .sameRow = true,
        .group = idGroup, .page = d},
      F{.column = "CAND_CPF", .label = "CPF", .maxLength = 11, .mask = ui::Mask::Cpf, .group = idGroup, .page = d},
      F{.column = "CAND_NUMCR", .label = "Número do Conselho Regional", .maxLength = 20, .sameRow = true,
        .group = idGroup, .page = d},
      F{.column = "CAND_IES", .label = "Instituição", .maxLength = 80, .upper = true, .group = degree, .page = d},
      F{.column = "CAND_IESCRS", .label = "Curso", .maxLength = 80, .upper = true, .group = degree, .page = d},
      F{.column = "CAND_IESANO", .label = "Conclusão", .maxLength = 4, .group = degree, .page = d},
      F{.column = "CAND_IESCID", .label = "Cidade", .maxLength = 30, .upper = true, .sameRow = true, .group = degree,
        .page = d},
      F{.column = "CAND_IESUF", .label = "UF", .kind = Kind::Choice, .options = ufs, .sameRow = true, .group = degree,
        .page = d},
      F{.column = "CAND_IESPAIS", .label = "País", .kind = Kind::Choice, .options = countries, .sameRow = true,
        .group = degree, .page = d},
  };
  // A change writes what the clerk sees; the preset columns stay as they were.
  for (const F& f : m.fields)
    if (!kShownOnly.contains(f.column)) m.writtenColumns << f.column;
  // These are appended after writtenColumns is built, so the hidden preset columns travel with the
  // record but are never written by a change. Moving this line above the loop would let edits
  // rewrite them.
  for (const QString& c : kPreset) m.fields.push_back(F{.column = c, .hidden = true});
  return m;
}

// The declaration is rebuilt against the main connection on each open, so the option lists reflect
// the tables at that moment.
ApplicationScreen::ApplicationScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx.connections.main()), ctx, std::make_unique<ApplicationRules>(intakeOf(ctx))) {}

// Navigating to Last shows the final row of the navigator's set, that is, the class's highest
// application.
void ApplicationRules::opened() { controller().navigate(ui::RecordController::Where::Last); }

// The preset values of newApplication for the session's date are inserted over whatever the record
// held. CAND_RGC is then set to the number the class would take now.
void ApplicationRules::onNew(ui::Record& values) {
  const Values preset = newApplication(intake_, context().session.dataSessao);
  for (auto it = preset.begin(); it != preset.end(); ++it) values.insert(it.key(), it.value());
  // The number shown is the one the class would take now; the save takes it again.
  values.insert("CAND_RGC", nextApplicationNumber(database(), intake_));
}

void ApplicationRules::insertRecord(db::Database& db, ui::Record& values) {
  // The number is computed again on the database the save uses, because another application may
  // have been saved since onNew. For example, if the class's highest ended in 005 when the form
  // opened and someone then saved 006, this save gets 007 instead of reusing 006.
  values.insert("CAND_RGC", nextApplicationNumber(db, intake_));
  MaintenanceRules::insertRecord(db, values);
}

void ApplicationRules::validate(const ui::Record& values, bool inserting) {
  // checkApplication gives the first failing check. Throwing that Refusal stops the save with its
  // text.
  if (auto c = checkApplication(values, inserting)) throw *c;
}

// Thrown before any change is made, so a web-made application cannot be edited here.
void ApplicationRules::beforeEdit(const ui::Record& values) {
  if (madeOnWeb(values)) throw ui::Refusal(kEditWebRefused);
}

// The same test blocks removal before the confirmation question is asked.
void ApplicationRules::beforeDeleteQuestion(const ui::Record& values) {
  if (madeOnWeb(values)) throw ui::Refusal(kRemoveWebRefused);
}

// Acts only outside Browse and only for the organ and species fields. documentCode maps empty or
// unknown text to the none code: an unknown organ becomes 0000 and an unknown species becomes 000.
// The field is rewritten only when its text differs from the resulting code, so a known code stays
// as typed.
void ApplicationRules::fieldLeft(const QString& column) {
  if (state() == State::Browse) return;
  if (column != "CAND_RGEXP" && column != "CAND_RGESP") return;
  const DocumentCode c = documentCode(context().connections.main(),
                                      column == "CAND_RGEXP" ? DocumentKind::Organ : DocumentKind::Species,
                                      fieldValue(column).text());
  if (fieldValue(column).text() != c.code) setFieldValue(column, c.code);
}

ui::WriteEntries ApplicationRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  ui::WriteEntries e;
  // For op 'E' the key is read from the before record, for any other op from the after record, and
  // it is trimmed. Only op 'A' carries the text editar.
  const QString key = (op == 'E' ? before : after).value("CAND_RGC").trimmed();
  e.log.push_back({op, "Candidato", op == 'A' ? QStringLiteral("editar") : QString(), key});
  return e;
}

}  // namespace students::applications
