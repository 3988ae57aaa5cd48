/*
 * Declares the maintenance screen for the EST_DISC rows of one course and area, and the rules
 * object that the generic maintenance screen calls at each step. declaration() builds the spec:
 * fields, key, a detail grid filtered by the chooser's "curso" and "areaCodigo", status texts and
 * a caption builder. The constructor hands that spec, with a StructureRules instance, to
 * MaintenanceScreen. The rules read the course and area from the open context's args and fill new
 * rows. They pad and check the discipline when its field is left and again on save, derive the end
 * date and the centre before writing, keep inactive rows from changing or being deleted, and turn
 * each write into queue and log entries.
 */
#include "academic/disciplines/StructureScreen.h"

#include "academic/disciplines/DisciplineRules.h"
#include "academic/disciplines/DisciplineStore.h"
#include "data/ops/Checks.h"
#include "data/ops/ReferenceLookups.h"
#include "db/Query.h"
#include "ui/QueryModel.h"

namespace academic::disciplines {

ui::MaintenanceSpec StructureScreen::declaration() {
  using F = ui::MaintenanceField;
  using Kind = F::Kind;
  // The same two options serve both the grade and the attendance radios.
  const QStringList yesNo = {"S - Sim", "N - Não"};
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadEst";
  m.caption = "Cadastro de Disciplinas Oferecidas pelo Curso";
  m.table = "EST_DISC";
  // With course, area and discipline as the key, a discipline can appear once per course area.
  m.keyColumns = {"EST_CURSO", "EST_AREAC", "EST_DISC"};
  m.fields = {
      F{.column = "EST_CURSO", .label = "Curso", .maxLength = 8,
        .lookupName = "select coalesce(nivc_nome || ' - ', '') || cur_nome from curso "
                      "left join nivel_curso on cur_nivel = nivc_cod where cur_cod = :v"},
      F{.column = "EST_AREAC", .label = "Área de Concentração:", .maxLength = 2},
      F{.column = "EST_DISC", .label = "Disciplina", .maxLength = 11, .upper = true, .lookupScreen = "TFrmConDisc",
        .lookupColumn = "DISC_COD",
        .lookupName = "select disc_nome || '   C.H.: ' || coalesce(disc_ch, 0) from disciplina where disc_cod = :v"},
      F{.column = "EST_MODALIDADE", .label = "Modalidade", .kind = Kind::Choice},
      F{.column = "EST_NOTOBR", .label = "Nota Obrigatória", .kind = Kind::Radio, .options = yesNo},
      F{.column = "EST_FRQOBR", .label = "Freqüência Obrigatória", .kind = Kind::Radio, .options = yesNo},
      F{.column = "EST_DTINI", .label = "Data Vigência: Início", .kind = Kind::Date},
      F{.column = "EST_DTFIM", .label = "Término", .kind = Kind::Date, .sameRow = true},
      F{.column = "EST_SIT", .label = "Situação", .kind = Kind::Radio, .options = {"A - Ativa", "I - Inativa"}},
      F{.column = "EST_CENTRO", .hidden = true}};
  // Only these six non-key columns are listed as written; the key columns and EST_CENTRO are not
  // among them.
  m.writtenColumns = {"EST_SIT", "EST_MODALIDADE", "EST_FRQOBR", "EST_NOTOBR", "EST_DTINI", "EST_DTFIM"};
  // The parent args are bound by position to :p0 and :p1. The inner joins with curso and
  // disciplina hide any structure row whose course or discipline has no matching row.
  m.detail = ui::DetailGrid{
      .parentColumns = {"EST_CURSO", "EST_AREAC"},
      .parentArgs = {"curso", "areaCodigo"},
      .select = "Select est_disc.*, cur_nome, cur_depto, cur_cent, disc_nome, disc_depto, disc_ch "
                "from est_disc, curso, disciplina where est_curso = cur_cod and est_disc = disc_cod "
                "and est_curso = :p0 and est_areac = :p1",
      .orderBy = "disc_nome",
      .columns = {{"EST_DISC", "Cód. Disc.", 11},
                  {"DISC_NOME", "Nome da Disciplina", 40},
                  {"DISC_CH", "C.H.", 5},
                  {"EST_MODALIDADE", "Modalidade", 4},
                  {"EST_NOTOBR", "Nota Obrigatória", 3},
                  {"EST_FRQOBR", "Freq. Obrigatória", 3},
                  {"EST_CURSO", "Curso", 8},
                  {"CUR_NOME", "Nome do Curso", 30},
                  {"EST_SIT", "Ativo", 3}}};
  m.captionArg = "area";
  m.browseScreen = "TFrmConEst";
  m.browseMatch = {{"EST_DISC", "EST_DISC"}};
  m.status.savingInsert = "Gravando a Disciplina na Estrutura do Curso...";
  m.status.saving = "Gravando alterações nos dados da Disciplina na Estrutura do Curso...";
  m.status.cancelling = "Cancelando alterações na Disciplina da Estrutura do Curso...";
  m.status.deleting = "Excluindo a Disciplina da Estrutura do Curso...";
  // The caption is captured by copy, so the lambda does not depend on m after it is returned. The
  // result is the caption, " - ", the "area" arg, "    ->    " and the unit name of the user's
  // department read from the main connection.
  m.captionFor = [caption = m.caption](const ui::OpenContext& ctx) {
    return caption + " - " + ctx.args.value("area").toString() + "    ->    " +
           data::ops::NomeUnidade(ctx.connections.main(), ctx.session, ctx.session.deptoUsuario);
  };
  return m;
}

// The rules object is created here and its ownership moves into the base screen.
StructureScreen::StructureScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<StructureRules>()) {}

// The modality choices are read from the main connection, not from database().
void StructureRules::opened() { setFieldOptions("EST_MODALIDADE", modalityItems(context().connections.main())); }

// Both values are trimmed so that padding in the chooser's args never reaches the queries that use
// them.
QString StructureRules::curso() const { return context().args.value("curso").toString().trimmed(); }
QString StructureRules::area() const { return context().args.value("areaCodigo").toString().trimmed(); }

// Takes the defaults from newStructureRow for the chooser's course and area, dated with the
// session date or, when that is invalid, today. Each pair is inserted into values, replacing any
// value already there.
void StructureRules::onNew(ui::Record& values) {
  const data::Session& s = context().session;
  for (auto [k, v] : newStructureRow(curso(), area(), s.dataSessao.isValid() ? s.dataSessao : QDate::currentDate())
                         .asKeyValueRange())
    values.insert(k, v);
}

// Acts only on EST_DISC while inserting. The padded code is written back only when padding changed
// it. A refused code is cleared from the field before the refusal is thrown, so it does not stay
// typed in. On success, focus jumps to the modality.
void StructureRules::fieldLeft(const QString& column) {
  if (column != "EST_DISC" || state() != State::Insert) return;
  const QString typed = fieldValue(column).text();
  const QString cod = padDiscipline(typed);
  if (cod.isEmpty()) return;
  if (cod != typed) setFieldValue(column, cod);
  if (const QString r = structureEntryRefusal(database(), context().session, curso(), cod); !r.isEmpty()) {
    setFieldValue(column, {});
    throw ui::Refusal(r, column);
  }
  focusField("EST_MODALIDADE");
}

// The discipline picker opens in "PorCurso" mode for this course; every other column's picker gets
// no args.
QVariantMap StructureRules::pickerArgs(const QString& column) const {
  if (column == "EST_DISC") return {{"modo", "PorCurso"}, {"curso", curso()}};
  return {};
}

// Runs before validate. A discipline that pads to blank becomes a null value, so the row check
// sees it as missing. On insert the previous situation is taken as empty; on edit it is the stored
// one, and structureEndDate decides from old and new situation, the typed end date and the session
// day. On insert the centre is the first two characters of the trimmed course, e.g. "12345678"
// gives "12".
void StructureRules::prepare(ui::Record& values, bool inserting) {
  values.insert("EST_DISC", padDiscipline(values.value("EST_DISC").text()));
  if (values.value("EST_DISC").trimmed().isEmpty()) values.insert("EST_DISC", db::Value());
  const QString before = inserting ? QString() : current().value("EST_SIT").trimmed();
  const QDate today = context().session.dataSessao.isValid() ? context().session.dataSessao : QDate::currentDate();
  const QDate end = structureEndDate(before, values.value("EST_SIT").trimmed(), values.value("EST_DTFIM").date(), today);
  values.insert("EST_DTFIM", end);
  if (inserting) values.insert("EST_CENTRO", values.value("EST_CURSO").trimmed().left(2));
}

// A refusal from checkStructureRow is thrown as it is; the course-entry check runs only for
// inserts.
void StructureRules::validate(const ui::Record& values, bool inserting) {
  if (auto r = checkStructureRow(values)) throw *r;
  if (!inserting) return;
  // The discipline is checked again on save, however the field was filled.
  if (const QString r = structureEntryRefusal(database(), context().session, curso(), values.value("EST_DISC").text());
      !r.isEmpty())
    throw ui::Refusal(r, "EST_DISC");
}

void StructureRules::beforeEdit(const ui::Record& values) {
  if (values.value("EST_SIT").trimmed() == "I") setFieldLocked("EST_SIT", true);
}

// The inactive row is refused before the user is asked to confirm the delete.
void StructureRules::beforeDeleteQuestion(const ui::Record& values) {
  if (values.value("EST_SIT").trimmed() == "I") throw ui::Refusal(kFrozenRow);
}

// A non-empty message from PodeRemoverDiscEstrutura blocks the delete; note that its arguments
// come in the order course, discipline, area.
void StructureRules::beforeDelete(const ui::Record& values) {
  const QString r = data::ops::PodeRemoverDiscEstrutura(database(), values.value("EST_CURSO").trimmed(),
                                                        values.value("EST_DISC").trimmed(),
                                                        values.value("EST_AREAC").trimmed());
  if (!r.isEmpty()) throw ui::Refusal(r);
}

// A delete ('E') takes its keys from the before record and every other op from after. An edit
// ('A') with no changed column yields neither a queue nor a log entry. An edit queues type "2"
// with only the changed columns, values and types, and logs the change text. An insert queues "1"
// and any other op queues "3"; in each case a queue entry is added only when structureQueue
// returns one. The log key is built from course and discipline.
ui::WriteEntries StructureRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  ui::WriteEntries out;
  const ui::Record& v = op == 'E' ? before : after;
  const QString c = v.value("EST_CURSO").trimmed(), d = v.value("EST_DISC").trimmed(), a = v.value("EST_AREAC").trimmed();
  if (op == 'A') {
    const Change ch = structureChange(before, after);
    if (ch.empty()) return out;
    if (auto e = structureQueue("2", c, d, a)) {
      e->columns = ch.columns;
      e->columnTypes = ch.types;
      e->values = ch.values;
      out.queue.push_back(*e);
    }
    out.log.push_back({'A', "Est_Disc", ch.text, structureLogKey(c, d)});
    return out;
  }
  if (auto e = structureQueue(op == 'I' ? "1" : "3", c, d, a)) out.queue.push_back(*e);
  out.log.push_back({op, "Est_Disc", {}, structureLogKey(c, d)});
  return out;
}

}  // namespace academic::disciplines
