/*
 * Declares the discipline maintenance screen and supplies the rules the maintenance shape calls
 * around it. A new record gets situation "A" and a course: the one loaded, or else the first one
 * the session's course lookup returns. Department and centre always come from that course's
 * CUR_DEPTO. On insert, leaving the course field pads and checks it, and prepare checks it again.
 * validate runs the rule checks, the workload lock and the duplicate name-and-workload query.
 * insertRecord takes the code inside the save, and writeEntries turns each insert, change or
 * removal into change-log and queue rows.
 */
#include "academic/disciplines/DisciplineScreen.h"

#include "academic/disciplines/DisciplineRules.h"
#include "academic/disciplines/DisciplineStore.h"
#include "data/ops/CourseLookups.h"
#include "data/ops/ReferenceLookups.h"

#include <QTimer>

namespace academic::disciplines {

namespace {
// Compared by value with what courseRefusal returns, which tells an unknown course (the field is
// cleared) from one the user may not see (the field keeps its text).
const QString kUnknownCourse = QStringLiteral("Curso não cadastrado!");
}

// DISC_COD is read-only because the code is only assigned at save. Course, code, department and
// centre are not in writtenColumns, and the course field is also lockedOnEdit.
ui::MaintenanceSpec DisciplineScreen::declaration() {
  using F = ui::MaintenanceField;
  using Kind = F::Kind;
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadDisc";
  m.caption = "Cadastro";
  m.table = "DISCIPLINA";
  m.keyColumns = {"DISC_COD"};
  m.fields = {
      F{.column = "DISC_COD", .label = "Código da Disciplina", .maxLength = 11, .readOnly = true},
      F{.column = "DISC_CURSO", .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCurDisc",
        .lookupColumn = "CUR_COD",
        .lookupName = "select coalesce(nivc_nome || ' - ', '') || cur_nome from curso "
                      "left join nivel_curso on cur_nivel = nivc_cod where cur_cod = :v",
        .lockedOnEdit = true},
      F{.column = "DISC_NOME", .label = "Descrição", .maxLength = 150, .upper = true},
      F{.column = "DISC_CH", .label = "Carga horária", .maxLength = 4, .kind = Kind::Integer},
      F{.column = "DISC_CHTEORICA", .label = "Carga Horária Teórica", .maxLength = 4, .kind = Kind::Integer},
      F{.column = "DISC_CHPRATICA", .label = "Carga Horária Prática", .maxLength = 4, .kind = Kind::Integer,
        .sameRow = true},
      F{.column = "DISC_ATIVO", .label = "Situação", .maxLength = 1, .upper = true, .initial = "A"},
      // The column holds 8 characters: the field takes no more.
      F{.column = "DISC_CAPES", .label = "Cód. Disciplina na CAPES", .maxLength = 8, .upper = true},
      F{.column = "DISC_INTERNET", .label = "Aparecer na Internet", .kind = Kind::Radio,
        .options = {"S - Sim", "N - Não"}, .initial = "N"},
      F{.column = "DISC_DEPTO", .hidden = true},
      F{.column = "DISC_CENTRO", .hidden = true}};
  m.writtenColumns = {"DISC_NOME", "DISC_CH", "DISC_CHTEORICA", "DISC_CHPRATICA", "DISC_ATIVO", "DISC_CAPES",
                      "DISC_INTERNET"};
  m.browseScreen = "TFrmConDisc";
  m.status.savingInsert = "Gravando a Disciplina...";
  m.status.saving = "Gravando alterações na Disciplina...";
  m.status.editing = "Editando a Disciplina...";
  m.status.cancelling = "Cancelando alterações na Disciplina...";
  m.status.deleting = "Excluindo a Disciplina...";
  // The caption carries the name that NomeUnidade gives for the user's department.
  m.captionFor = [](const ui::OpenContext& ctx) {
    return "Cadastro    ->    " + data::ops::NomeUnidade(ctx.connections.main(), ctx.session, ctx.session.deptoUsuario);
  };
  return m;
}

DisciplineScreen::DisciplineScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<DisciplineRules>()) {}

// Runs the course lookup with the session, so a course the user may not see gives no row. An empty
// course or no row returns false and leaves the hidden fields as they were. Example: CUR_DEPTO
// "0312" gives DISC_DEPTO "0312" and DISC_CENTRO "03". A blank department writes null into both.
bool DisciplineRules::takeCourse(const QString& curso) {
  const auto rows = data::ops::BuscaCurso(database(), context().session, curso);
  if (curso.isEmpty() || rows.empty()) return false;
  const QString depto = rows.front()["CUR_DEPTO"].trimmed();
  setFieldValue("DISC_DEPTO", depto.isEmpty() ? db::Value() : db::Value(depto));
  setFieldValue("DISC_CENTRO", depto.isEmpty() ? db::Value() : db::Value(depto.left(2)));
  return true;
}

// Writes into the values of the new record, not into the fields. When no course is loaded and the
// user sees none, or the course lookup finds no row, the record gets only DISC_ATIVO.
void DisciplineRules::onNew(ui::Record& values) {
  values.insert("DISC_ATIVO", "A");
  QString curso = current().value("DISC_CURSO").trimmed();
  if (curso.isEmpty()) {
    const auto first = data::ops::BuscaCurso(database(), context().session);
    if (!first.empty()) curso = first.front()["CUR_COD"].trimmed();
  }
  if (curso.isEmpty()) return;
  const auto rows = data::ops::BuscaCurso(database(), context().session, curso);
  if (rows.empty()) return;
  const QString depto = rows.front()["CUR_DEPTO"].trimmed();
  values.insert("DISC_CURSO", curso);
  values.insert("DISC_DEPTO", depto.isEmpty() ? db::Value() : db::Value(depto));
  values.insert("DISC_CENTRO", depto.isEmpty() ? db::Value() : db::Value(depto.left(2)));
}

void DisciplineRules::onStateChanged(State s) {
  // With a course already given, a new discipline starts at its name.
  if (s == State::Insert && !fieldValue("DISC_CURSO").trimmed().isEmpty())
    QTimer::singleShot(0, &controller(), [this] {
      // The focus runs on a later turn of the event loop, so the state is tested again: by then
      // the record may have left Insert.
      if (state() == State::Insert) focusField("DISC_NOME");
    });
}

// The course is checked only while inserting, since the field is locked on edit. Typed text is
// padded to 8 characters and written back only when padding changed it. Blank text is not checked.
void DisciplineRules::fieldLeft(const QString& column) {
  if (column == "DISC_CURSO" && state() == State::Insert) {
    const QString typed = fieldValue(column).text();
    const QString curso = padCourse(typed);
    if (curso.isEmpty()) return;
    if (curso != typed) setFieldValue(column, curso);
    if (!takeCourse(curso)) {
      // A course outside the user's courses is named as such and stays typed; an unknown one is cleared.
      const QString m = data::ops::courseRefusal(database(), curso, kUnknownCourse);
      if (m == kUnknownCourse) setFieldValue(column, {});
      throw ui::Refusal(m, column);
    }
  } else if (column == "DISC_ATIVO" || column == "DISC_CAPES" || column == "DISC_CH") {
    // The refusal always points at DISC_ATIVO, even when the field being left was CAPES or the
    // workload.
    if (const QString r = situationRefusal(fieldValue("DISC_ATIVO").text()); !r.isEmpty()) throw ui::Refusal(r, "DISC_ATIVO");
  }
}

// takeCourse fills the fields, not the record, so department and centre are copied from the fields
// into values afterwards. Without that copy the insert would write the values the record had
// before.
void DisciplineRules::prepare(ui::Record& values, bool inserting) {
  if (!inserting) return;
  // The course is checked against what the user may see again, however it was filled.
  const QString curso = padCourse(values.value("DISC_CURSO").text());
  if (curso.isEmpty()) return;
  values.insert("DISC_CURSO", curso);
  if (!takeCourse(curso)) throw ui::Refusal(data::ops::courseRefusal(database(), curso, kUnknownCourse), "DISC_CURSO");
  values.insert("DISC_DEPTO", fieldValue("DISC_DEPTO"));
  values.insert("DISC_CENTRO", fieldValue("DISC_CENTRO"));
}

// Checks run in this order: rule checks, then the workload change against the loaded record (edit
// only), then the duplicate query. On insert the code is removed, so the query binds "" and
// excludes nothing. On edit the loaded code is put back, so the discipline does not match itself.
void DisciplineRules::validate(const ui::Record& values, bool inserting) {
  if (auto r = checkDiscipline(values)) throw *r;
  if (!inserting)
    if (auto r = checkWorkloadChange(context().session.nivelUsuario, current(), values))
      throw *r;
  ui::Record v = values;
  if (inserting) v.remove("DISC_COD");
  else v.insert("DISC_COD", current().value("DISC_COD"));
  if (sameNameAndHours(database(), v)) throw ui::Refusal(kSameNameAndHours, "DISC_NOME");
}

// This only locks the field. validate still refuses a workload change that reached the record
// another way.
void DisciplineRules::beforeEdit(const ui::Record&) {
  // Only the system administrator changes the workload of a saved discipline.
  if (context().session.nivelUsuario != 0) setFieldLocked("DISC_CH", true);
}

// Any code in the record is dropped so insertDiscipline picks one from the course's highest. It
// writes the chosen code back into values.
void DisciplineRules::insertRecord(db::Database& db, ui::Record& values) {
  values.remove("DISC_COD");
  insertDiscipline(db, values);
}

ui::WriteEntries DisciplineRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  ui::WriteEntries out;
  // On a removal ('E') the code is taken from the record before the change, and otherwise from the
  // one after it.
  const QString cod = (op == 'E' ? before : after).value("DISC_COD").trimmed();
  // A change with no changed columns writes neither a log row nor a queue row. Queue type "2"
  // carries the changed columns, their types and their new values.
  if (op == 'A') {
    const Change c = disciplineChange(before, after);
    if (c.empty()) return out;
    if (auto e = disciplineQueue("2", cod)) {
      e->columns = c.columns;
      e->columnTypes = c.types;
      e->values = c.values;
      out.queue.push_back(*e);
    }
    out.log.push_back({'A', "Disciplina", c.text, cod});
    return out;
  }
  // Queue type "1" is used for an insert and "3" for a removal. disciplineQueue gives no entry
  // when the course is not replicated.
  if (auto e = disciplineQueue(op == 'I' ? "1" : "3", cod)) out.queue.push_back(*e);
  // A removal is logged under the table name campus readers know for it.
  out.log.push_back({op, op == 'I' ? "Disciplina" : "Discipli", op == 'I' ? after.value("DISC_NOME").trimmed() : QString(), cod});
  return out;
}

}  // namespace academic::disciplines
