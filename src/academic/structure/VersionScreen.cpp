/*
 * Declares the maintenance screen for EST_CURSO rows and plugs VersionRules into the shared
 * maintenance cycle. The rules object hooks into new-record defaults, leaving the course field,
 * lookups, preparation before a write, validation, the edit and delete guards, and the log and
 * queue entries written with each change. It reaches the database, the session and the field
 * values through the base-class accessors. The pure rules come from VersionRules.h; the database
 * checks come from the data::ops lookups.
 */
#include "academic/structure/VersionScreen.h"

#include "academic/CourseField.h"
#include "academic/structure/VersionRules.h"
#include "academic/structure/VersionStore.h"
#include "data/ops/Checks.h"
#include "data/ops/CourseLookups.h"
#include "data/ops/ReferenceLookups.h"

#include <QLabel>

namespace academic::structure {

namespace {
const QString kCourseNotFound = QStringLiteral("Curso não encontrado!");
}  // namespace

ui::MaintenanceSpec VersionScreen::declaration(db::Database& db) {
  using F = ui::MaintenanceField;
  using Kind = F::Kind;
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadEstCur";
  m.caption = "Cadastro de Estrutura do Curso";
  m.table = "EST_CURSO";
  // A version is identified by course, start year and start semester together.
  m.keyColumns = {"ECR_CURSO", "ECR_ANOINI", "ECR_SEMINI"};
  m.fields = {
      courseLookupField("ECR_CURSO"),
      F{.column = "ECR_ANOINI", .label = "Ano Início", .maxLength = 4, .kind = Kind::Integer},
      F{.column = "ECR_SEMINI", .label = "Sem.", .maxLength = 1, .kind = Kind::Integer, .sameRow = true},
      F{.column = "ECR_CHCFE", .label = "C.H. CNE", .maxLength = 5, .kind = Kind::Integer},
      F{.column = "ECR_CHRUVA", .label = "C.H. RUVA", .maxLength = 5, .kind = Kind::Integer},
      F{.column = "ECR_CHOBR", .label = "C.H. Obrigatória", .maxLength = 5, .kind = Kind::Integer},
      F{.column = "ECR_CHOPT", .label = "C.H. Optativas", .maxLength = 5, .kind = Kind::Integer},
      F{.column = "ECR_CREDITO", .label = "Créditos", .maxLength = 3, .kind = Kind::Integer},
      F{.column = "ECR_FREQMIN", .label = "Freq. Mínima", .maxLength = 3},
      F{.column = "ECR_CONCMIN", .label = "Conc. Mínimo", .kind = Kind::Choice, .options = conceptItems(db)},
      F{.column = "ECR_DURACAO", .label = "Duração do Curso (meses)", .maxLength = 5, .kind = Kind::Integer},
      F{.column = "ECR_RUVA", .label = "Resolução da RUVA (COEPE, COUN, CD...)", .maxLength = 60, .upper = true},
      F{.column = "ECR_TIPOMEC", .label = "Reconhecimento por", .kind = Kind::Radio, .options = {"1 - CES/CNE", "2 - CFE"}},
      F{.column = "ECR_MEC", .label = "Nº do Reconhecimento pelo CES/CNE ou CFE", .maxLength = 60, .upper = true},
      F{.column = "ECR_RECOMENDA", .label = "Recomendação do Curso", .maxLength = 80},
      F{.column = "ECR_CONSFED", .maxLength = 50, .group = "Conselho Federal de"},
      F{.column = "ECR_PORTARIA", .label = "Portaria(s)", .maxLength = 50},
      F{.column = "ECR_CREDENCIAMENTO", .label = "Credenciamento do Curso", .maxLength = 80},
      // Kept with the version, not shown.
      F{.column = "ECR_DEPTO", .hidden = true},
      F{.column = "ECR_ANOFIM", .hidden = true},
      F{.column = "ECR_SEMFIM", .hidden = true},
      F{.column = "ECR_SITCUR", .hidden = true},
      F{.column = "ECR_SIT", .hidden = true},
      F{.column = "ECR_OBS", .hidden = true}};
  m.browseScreen = "TFrmConEstCur";
  // Only these columns are written on a change, so the key columns and ECR_DEPTO keep their stored
  // values.
  m.writtenColumns = editableColumns();
  m.status.savingInsert = "Gravando Ingresso de Turma...";
  m.status.saving = "Gravando alterações no Ingresso de Turma...";
  m.status.cancelling = "Cancelando alterações no Curso... ";
  m.status.deleting = "Excluindo o Curso...";
  // The title ends with the name of the unit for the user's own department.
  m.captionFor = [](const ui::OpenContext& ctx) {
    return "Cadastro de Estrutura do Curso    ->    " +
           data::ops::NomeUnidade(ctx.connections.main(), ctx.session, ctx.session.deptoUsuario);
  };
  return m;
}

VersionScreen::VersionScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx.connections.main()), ctx, std::make_unique<VersionRules>()) {}

// The name label's text up to its first " - ".
QString VersionScreen::courseName() const { return nameLabel("ECR_CURSO")->text().section(" - ", 0, 0); }

void VersionRules::onNew(ui::Record& values) {
  // The defaults overwrite any value already held for the same column.
  for (auto [k, v] : newVersionDefaults(context().session).asKeyValueRange()) values.insert(k, v);
}

// Returns the department of the course when the user may keep versions of it, and nothing
// otherwise.
std::optional<QString> VersionRules::courseInScope(const QString& curso) const {
  // A department secretariat keeps its own department's versions only.
  return versionCourseDepartment(database(), context().session, curso, fieldValue("ECR_DEPTO").trimmed());
}

void VersionRules::fieldLeft(const QString& column) {
  // Only applies when the course field is left during an insert; an empty field is left for
  // checkVersion to refuse.
  if (column != "ECR_CURSO" || state() != State::Insert) return;
  const QString curso = fieldValue("ECR_CURSO").trimmed();
  if (curso.isEmpty()) return;
  if (!courseInScope(curso)) {
    // A course outside the user's courses is named as such and stays typed; an unknown one is cleared.
    const QString m = data::ops::courseRefusal(database(), curso, kCourseNotFound);
    if (m == kCourseNotFound) setFieldValue("ECR_CURSO", {});
    // The refusal names ECR_CURSO, so that field gets the cursor again.
    throw ui::Refusal(m, "ECR_CURSO");
  }
}

void VersionRules::lookupChosen(const QString& column, const db::Row& row) {
  // A level-4 user keeps their preset department; every other user takes the department of the
  // course they picked.
  if (column == "ECR_CURSO" && context().session.nivelUsuario != 4) setFieldValue("ECR_DEPTO", row["CUR_DEPTO"]);
}

void VersionRules::prepare(ui::Record& values, bool inserting) {
  // An edit is written as typed; only an insert is normalised and has its department set.
  if (!inserting) return;
  normaliseNewVersion(values);
  const QString curso = values.value("ECR_CURSO").trimmed();
  if (!curso.isEmpty()) {
    auto depto = courseInScope(curso);
    if (!depto) throw ui::Refusal(data::ops::courseRefusal(database(), curso, kCourseNotFound), "ECR_CURSO");
    // The department found by the scope check overwrites whatever the field held.
    values.insert("ECR_DEPTO", *depto);
  }
}

void VersionRules::validate(const ui::Record& values, bool) {
  // The first refusal from checkVersion is thrown as is, keeping its message and target column.
  if (auto r = checkVersion(values)) throw *r;
}

void VersionRules::beforeEdit(const ui::Record& values) {
  // This check with "EDI" counts as "a diploma was generated". It decides whether editing is
  // refused and, when it is allowed, whether the RUVA hours are locked.
  const bool diploma = data::ops::AlunosNaEstrutura(database(), values.value("ECR_CURSO").text(),
                                                    values.value("ECR_ANOINI").toInt(),
                                                    values.value("ECR_SEMINI").toInt(), "EDI");
  if (const QString refusal = editRefusal(context().session.nivelUsuario, diploma); !refusal.isEmpty())
    throw ui::Refusal(refusal);
  setFieldLocked("ECR_CHRUVA", frozenFieldsReadOnly(diploma));
}

void VersionRules::beforeDelete(const ui::Record& v) {
  // Without the extra argument, any student in the version blocks the removal.
  if (data::ops::AlunosNaEstrutura(database(), v.value("ECR_CURSO").text(), v.value("ECR_ANOINI").toInt(),
                                   v.value("ECR_SEMINI").toInt()))
    throw ui::Refusal(kRemoveWithStudents);
}

ui::WriteEntries VersionRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  ui::WriteEntries out;
  // A change queues an entry of type "1", keyed by the old values, only when some written column
  // differs after trimming. It logs the change text only when a logged column differs.
  if (op == 'A') {
    bool changed = false;
    for (const QString& c : editableColumns()) changed = changed || before.value(c).trimmed() != after.value(c).trimmed();
    if (changed)
      if (auto e = versionQueueEntry("1", before)) out.queue.push_back(*e);
    if (const QString text = versionChangeText(before, after); !text.isEmpty())
      out.log.push_back({'A', "Est_Curso", text, versionLogKey(before)});
    return out;
  }
  // A removal ('E') takes its keys from the row as it was, with queue type "3". Any other
  // operation uses the new values with type "1". Both log an empty change text.
  const ui::Record& v = op == 'E' ? before : after;
  if (auto e = versionQueueEntry(op == 'E' ? "3" : "1", v)) out.queue.push_back(*e);
  out.log.push_back({op, "Est_Curso", {}, versionLogKey(v)});
  return out;
}

}  // namespace academic::structure
