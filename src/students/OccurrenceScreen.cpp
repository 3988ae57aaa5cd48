/*
 * Maintains the occurrences of one student, whose RGA comes from the open arguments and scopes
 * every query and write. onNew refuses or fills a new row from the student record and the session
 * date. The field hooks keep type, situation, year and semester consistent. validate, beforeEdit
 * and beforeDeleteQuestion apply the rules in StudentRules. writeEntries, afterWrite and
 * beforeRowRemoved add the log lines, queue entries, enrolment purge and student-record sync to
 * each write. enteredType_ holds the last type seen, so a change of type can clear the situation.
 */
#include "students/OccurrenceScreen.h"

#include "data/Rga.h"
#include "data/ops/Conclusion.h"
#include "students/StudentStore.h"
#include "ui/Dialogs.h"

#include <QPushButton>

namespace students {

namespace {
using F = ui::MaintenanceField;
using Kind = F::Kind;

// Log text as "TIPSIT - SIT", and log key as "RGA - SEQ" with the sequence printed as a plain
// integer, e.g. seq 4 gives "... - 4".
QString logText(const ui::Record& r) { return r.value("OCOR_TIPSIT").trimmed() + " - " + r.value("OCOR_SIT").trimmed(); }
QString logKey(const ui::Record& r) { return r.value("OCOR_RGA").trimmed() + " - " + QString::number(r.value("OCOR_SEQ").toInt()); }
}  // namespace

// Key is RGA plus sequence. The detail grid binds the parent's OCOR_RGA, passed as the "rga"
// argument, to :p0. writtenColumns matches the three columns writeEntries queues for a change.
ui::MaintenanceSpec OccurrenceScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadOcor";
  m.caption = "Cadastro de Ocorrências";
  m.table = "OCORRENC";
  m.keyColumns = {"OCOR_RGA", "OCOR_SEQ"};
  m.fields = {
      F{.column = "OCOR_RGA", .hidden = true},
      F{.column = "OCOR_SEQ", .label = "Seq.", .maxLength = 4, .kind = Kind::Integer, .readOnly = true},
      F{.column = "OCOR_TIPSIT", .label = "Tipo Sit.", .kind = Kind::Choice, .options = QStringList{""} + kOccurrenceTypes},
      F{.column = "OCOR_SIT", .label = "Situação", .maxLength = 3, .upper = true, .lookupScreen = "TFrmConTSit",
        .lookupColumn = "TS_SIGLA"},
      F{.column = "OCOR_DATA", .label = "Data", .kind = Kind::Date},
      F{.column = "OCOR_ANO", .label = "Ano", .maxLength = 4, .kind = Kind::Integer, .lockedOnEdit = true},
      F{.column = "OCOR_SEM", .label = "Sem.", .maxLength = 1, .kind = Kind::Integer, .sameRow = true,
        .lockedOnEdit = true},
  };
  m.detail = ui::DetailGrid{
      .parentColumns = {"OCOR_RGA"},
      .parentArgs = {"rga"},
      .select = "select ocorrenc.*, ts_nome from ocorrenc left join tiposit on ocor_tipsit = ts_tipo "
                "and ocor_sit = ts_sigla where ocor_rga = :p0",
      .orderBy = "ocor_seq",
      .columns = {{"OCOR_SEQ", "Seq.", 4}, {"OCOR_DATA", "Data", 10}, {"OCOR_TIPSIT", "Tipo Sit.", 5},
                  {"OCOR_SIT", "Situação", 5}, {"TS_NOME", "Descrição da Situação", 40}}};
  m.writtenColumns = {"OCOR_TIPSIT", "OCOR_SIT", "OCOR_DATA"};
  return m;
}

// The RGA is trimmed because it is bound into every query; the name is used only in the title. The
// "C&onsultar" button is hidden because the screen only shows the student it was opened for.
OccurrenceScreen::OccurrenceScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx),
      rga_(ctx.args.value("rga").toString().trimmed()),
      nome_(ctx.args.value("nome").toString()) {
  setWindowTitle("Cadastro de Ocorrências - " + data::dottedRga(rga_) + " - " + nome_);
  button("C&onsultar")->hide();
}

// Throws before filling anything if newOccurrenceRefusal objects. Otherwise the sequence follows
// the student's last one (last 3 gives 4), and year and semester follow the session date: a date
// in July gives semester 2. enteredType_ is cleared so the first type entered counts as a change.
void OccurrenceScreen::onNew(ui::Record& values) {
  db::Database& db = database();
  const Values student = loadStudent(db, rga_);
  if (const QString r = newOccurrenceRefusal(student.value("ACD_TIPOCOR").text(), student.value("ACD_OCOR").text(),
                                             context().session.nivelUsuario);
      !r.isEmpty())
    throw ui::Refusal(r);
  const QDate d = context().session.dataSessao;
  values.insert("OCOR_RGA", rga_);
  values.insert("OCOR_SEQ", lastOccurrenceSeq(db, rga_) + 1);
  values.insert("OCOR_DATA", d);
  values.insert("OCOR_ANO", d.year());
  values.insert("OCOR_SEM", occurrenceSemester(d));
  enteredType_.clear();
}

// Leaving the date recomputes year and semester only while inserting. An empty or invalid date
// leaves them as they were.
void OccurrenceScreen::fieldLeft(const QString& column) {
  if (column == "OCOR_DATA" && state() == State::Insert) {
    const QDate d = fieldValue("OCOR_DATA").date();
    if (d.isValid()) {
      setFieldValue("OCOR_ANO", d.year());
      setFieldValue("OCOR_SEM", occurrenceSemester(d));
    }
  } else if (column == "OCOR_TIPSIT") {
    const QString tipo = fieldValue("OCOR_TIPSIT").trimmed();
    // A situation belongs to a type (situationExists checks the pair), so a different type clears
    // it.
    if (tipo != enteredType_) setFieldValue("OCOR_SIT", db::Value());
    enteredType_ = tipo;
    // A warning only: saving stays possible.
    if (const QString w = occurrenceTypeWarning(tipo); !w.isEmpty()) ui::showWarning(w, this);
  } else if (column == "OCOR_SIT") {
    const QString tipo = fieldValue("OCOR_TIPSIT").trimmed(), sit = fieldValue("OCOR_SIT").trimmed();
    if (sit.isEmpty()) return;
    // A situation with no type is cleared and refused, with the focus sent to OCOR_TIPSIT.
    if (tipo.isEmpty()) {
      setFieldValue("OCOR_SIT", db::Value());
      throw ui::Refusal("O Tipo da Ocorrência deve ser Informado!", "OCOR_TIPSIT");
    }
    // An unknown type/situation pair is cleared without a message.
    if (!situationExists(database(), tipo, sit)) setFieldValue("OCOR_SIT", db::Value());
  }
}

// Picking from the situation lookup sets the type from the chosen row. Because enteredType_ is set
// first, leaving the type field afterwards sees no change and keeps the picked situation.
void OccurrenceScreen::lookupChosen(const QString& column, const db::Row& row) {
  if (column != "OCOR_SIT") return;
  enteredType_ = row["TS_TIPO"].trimmed();
  setFieldValue("OCOR_TIPSIT", enteredType_);
}

QVariantMap OccurrenceScreen::pickerArgs(const QString& column) const {
  // The picker receives the current type as "tipo", or an empty text when none has been entered.
  if (column == "OCOR_SIT") return {{"tipo", fieldValue("OCOR_TIPSIT").trimmed()}};
  return {};
}

// checkOccurrence runs first, and only type "EXC" goes on. For the situations "EDI" and "EXD",
// VerificaConclusao must answer exactly "Ok". Then, if the student still has open enrolments, any
// answer other than "S" refuses the save with an empty message.
void OccurrenceScreen::validate(const ui::Record& v, bool) {
  if (auto r = checkOccurrence(v)) throw *r;
  if (v.value("OCOR_TIPSIT").trimmed() != "EXC") return;
  db::Database& db = database();
  const QString sit = v.value("OCOR_SIT").trimmed();
  if (sit == "EDI" || sit == "EXD") {
    const Values s = loadStudent(db, rga_);
    const QString answer = data::ops::VerificaConclusao(db, rga_, s.value("ACD_NOME").trimmed(),
                                                        s.value("ACD_CURSO").trimmed(), s.value("ACD_ANOCONC").toInt(),
                                                        s.value("ACD_SEMCONC").toInt(), false);
    if (answer != "Ok") throw ui::Refusal("O aluno não cursou todos os créditos obrigatórios!", "OCOR_SIT");
  }
  if (hasOpenEnrolments(db, rga_) &&
      ui::Pergunta("O aluno ainda está cursando disciplinas!\rEssa operação remove todas as disciplinas nas quais o "
                   "aluno está matriculado. Deseja prosseguir?") != "S")
    throw ui::Refusal(QString());
}

// Same refusal rules as removal, with the edit texts. On success, enteredType_ starts from the
// stored type, so leaving the type unchanged keeps the situation.
void OccurrenceScreen::beforeEdit(const ui::Record& r) {
  const QString why = occurrenceChangeRefusal(r.value("OCOR_SEQ").toInt(), lastOccurrenceSeq(database(), rga_),
                                              r.value("OCOR_SIT").text(), context().session.nivelUsuario, false);
  if (!why.isEmpty()) throw ui::Refusal(why);
  enteredType_ = r.value("OCOR_TIPSIT").trimmed();
}

void OccurrenceScreen::beforeDeleteQuestion(const ui::Record& r) {
  const QString why = occurrenceChangeRefusal(r.value("OCOR_SEQ").toInt(), lastOccurrenceSeq(database(), rga_),
                                              r.value("OCOR_SIT").text(), context().session.nivelUsuario, true);
  if (!why.isEmpty()) throw ui::Refusal(why);
}

// For a removal ('E') the values come from before. A change with an empty change text produces no
// log and no queue entry. A change queues type "2" with exactly the three columns, typed "SSD" and
// the date as dd/MM/yyyy. Insert and removal queue "1" and "3". Whenever occurrenceQueue returns
// nothing, only the log line is kept.
ui::WriteEntries OccurrenceScreen::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& v = op == 'E' ? before : after;
  const QString curso = loadStudent(database(), rga_).value("ACD_CURSO").trimmed();
  const int seq = v.value("OCOR_SEQ").toInt();
  ui::WriteEntries out;
  if (op == 'A') {
    const QString text = occurrenceChangeText(before, after);
    if (text.isEmpty()) return out;
    if (auto e = occurrenceQueue("2", curso, rga_, seq)) {
      e->columns = {"ocor_tipsit", "ocor_sit", "ocor_data"};
      e->columnTypes = "SSD";
      e->values = {after.value("OCOR_TIPSIT").trimmed(), after.value("OCOR_SIT").trimmed(),
                   after.value("OCOR_DATA").date().toString("dd/MM/yyyy")};
      out.queue.push_back(*e);
    }
    out.log.push_back({'A', "Ocorrenc", text, logKey(v)});
    return out;
  }
  if (auto e = occurrenceQueue(op == 'I' ? "1" : "3", curso, rga_, seq)) out.queue.push_back(*e);
  out.log.push_back({op, "Ocorrenc", logText(v), logKey(v)});
  return out;
}

void OccurrenceScreen::afterWrite(data::WriteBracket& w, QChar, const ui::Record&, const ui::Record& after) {
  // Leaving the course ends every enrolment still open.
  if (after.value("OCOR_TIPSIT").trimmed() == "EXC") purgeEnrolments(w, rga_);
  syncMirror(w, rga_, -1, {"acd_ocor", "acd_tipocor", "acd_seqocor"});
}

// Before the row is removed, the same sync runs with the removed sequence and also covers the
// conclusion year and semester.
void OccurrenceScreen::beforeRowRemoved(data::WriteBracket& w, const ui::Record& values) {
  syncMirror(w, rga_, values.value("OCOR_SEQ").toInt(),
             {"acd_ocor", "acd_tipocor", "acd_seqocor", "acd_anoconc", "acd_semconc"});
}

}  // namespace students
