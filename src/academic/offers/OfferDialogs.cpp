/*
 * Declares the timetable and resolution maintenance screens, each with a rules object passed to
 * the generic screen. TimetableRules loads the weekday choices when the screen opens and validates
 * with checkTimetable. It reads one record by its eleven key values, parsing the start date, and
 * logs each write. ResolutionRules validates with checkResolution and allows "&Novo" only while
 * the offer list has no resolution. It logs each write and queues it when replicatedCentre finds a
 * centre for the course.
 */
#include "academic/offers/OfferDialogs.h"

#include "academic/offers/OfferRules.h"
#include "db/Query.h"

#include <QDateTime>
#include <QPushButton>

namespace academic::offers {

using Kind = ui::MaintenanceField::Kind;
using F = ui::MaintenanceField;

ui::MaintenanceSpec TimetableScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadHor";
  m.caption = "Cadastro de Horário";
  m.table = "HORARIO";
  // The order of these columns is the order readRecord expects in its key values.
  m.keyColumns = {"HOR_CURSO", "HOR_TURANO", "HOR_TURSEM", "HOR_ANO", "HOR_SEM", "HOR_TURMA",
                  "HOR_DISC",  "HOR_PROF",   "HOR_DIASEM", "HOR_HORAINI", "HOR_DTINI"};
  m.fields = {F{.column = "HOR_CURSO", .hidden = true},
              F{.column = "HOR_TURANO", .hidden = true},
              F{.column = "HOR_TURSEM", .hidden = true},
              F{.column = "HOR_ANO", .hidden = true},
              F{.column = "HOR_SEM", .hidden = true},
              F{.column = "HOR_DISC", .hidden = true},
              F{.column = "HOR_TURMA", .hidden = true},
              F{.column = "HOR_PROF", .hidden = true},
              F{.column = "HOR_DIASEM", .label = "Dia da Semana", .maxLength = 3, .kind = Kind::Choice},
              F{.column = "HOR_HORAINI", .label = "Hora Inicial", .maxLength = 5, .kind = Kind::Time},
              F{.column = "HOR_HORAFIN", .label = "Hora Final", .maxLength = 5, .kind = Kind::Time, .sameRow = true,
                .laterThan = "HOR_HORAINI"},
              F{.column = "HOR_DTINI", .label = "Data Início", .kind = Kind::Date},
              F{.column = "HOR_DTFIN", .label = "Data Final", .kind = Kind::Date, .sameRow = true},
              F{.column = "HOR_CH", .label = "C.H.", .maxLength = 4, .kind = Kind::Integer},
              F{.column = "HOR_LOCAL", .label = "Local ", .maxLength = 50}};
  m.status = {.inserting = "Incluindo o Horário...", .saving = "Gravando o Horário...",
              .editing = "Alterando o Horário...", .cancelling = "Cancelando...", .deleting = "Excluindo o Horário..."};
  // The eight args bind by position to :p0..:p7, narrowing the grid to a single professor's class
  // in one term.
  m.detail = ui::DetailGrid{
      .parentColumns = {"HOR_CURSO", "HOR_TURANO", "HOR_TURSEM", "HOR_ANO", "HOR_SEM", "HOR_DISC", "HOR_TURMA", "HOR_PROF"},
      .parentArgs = {"curso", "ano", "semestre", "anoOferta", "semOferta", "disc", "turma", "prof"},
      .select = "select horario.* from horario where hor_curso = :p0 and hor_turano = :p1 and hor_tursem = :p2 "
                "and hor_ano = :p3 and hor_sem = :p4 and hor_disc = :p5 and hor_turma = :p6 and hor_prof = :p7",
      .orderBy = "hor_dtini, hor_diasem, hor_horaini",
      .columns = {{"HOR_DIASEM", "Dia", 4}, {"HOR_HORAINI", "Início", 5}, {"HOR_HORAFIN", "Término", 5},
                  {"HOR_DTINI", "Dt. Início", 10}, {"HOR_DTFIN", "Dt. Término", 10}, {"HOR_CH", "C.H.", 4},
                  {"HOR_LOCAL", "Local", 25}}};
  return m;
}

TimetableScreen::TimetableScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<TimetableRules>()) {}

void TimetableRules::opened() {
  // The leading empty item lets the day be left blank; the rest follow the query's row order, as
  // there is no order by.
  QStringList days{""};
  for (const db::Row& r : db::Query(database(), "select dsem_sigla || ' - ' || dsem_descricao from diasemana"))
    days << r[0].trimmed();
  setFieldOptions("HOR_DIASEM", days);
}

// The same check runs for inserts and edits, since the inserting flag is ignored.
void TimetableRules::validate(const ui::Record& values, bool) {
  if (auto r = checkTimetable(values)) throw *r;
}

// Builds one "column = :column" condition per key column joined with " and ", then binds the
// values by position up to the shorter of the two lists. HOR_DTINI is read with time, and a value
// without time falls back to midnight of that date. With no matching row the record is empty;
// otherwise every column is copied by name.
ui::Record TimetableRules::readRecord(const QStringList& keyValues) const {
  const QStringList& keys = decl().keyColumns;
  QStringList where;
  for (const QString& k : keys) where << k + " = :" + k;
  db::Query q(database(), "select * from horario where " + where.join(" and "));
  for (int i = 0; i < keys.size() && i < keyValues.size(); ++i) {
    if (keys[i] == "HOR_DTINI") {
      QDateTime at = QDateTime::fromString(keyValues[i], "dd/MM/yyyy HH:mm:ss");
      if (!at.isValid()) at = QDateTime(QDate::fromString(keyValues[i], "dd/MM/yyyy"), QTime(0, 0));
      q.bind(keys[i], at);
    } else {
      q.bind(keys[i], keyValues[i]);
    }
  }
  ui::Record r;
  if (auto row = q.first())
    for (int i = 0; i < row->size(); ++i) r.insert(row->names()[i], (*row)[i]);
  return r;
}

// The log text is start time, end time, place and start date (dd/MM/yyyy, empty when null), joined
// by spaces; no queue entry is made.
ui::WriteEntries TimetableRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& row = op == 'E' ? before : after;
  ui::WriteEntries out;
  QStringList text;
  for (const char* c : {"HOR_HORAINI", "HOR_HORAFIN", "HOR_LOCAL"}) text << row.value(c).trimmed();
  text << (row.value("HOR_DTINI").isNull() ? QString() : row.value("HOR_DTINI").date().toString("dd/MM/yyyy"));
  out.log.push_back({op, "Horario", text.join(" "), timetableKeyText(row)});
  return out;
}

ui::MaintenanceSpec ResolutionScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadResOferta";
  m.caption = "Cadastro de Resoluções de aprovação da Lista de Oferta";
  m.table = "INFO_OFERTA";
  m.keyColumns = {"INFO_CURSO", "INFO_TURANO", "INFO_TURSEM", "INFO_ANO", "INFO_SEM"};
  m.fields = {F{.column = "INFO_CURSO", .hidden = true},
              F{.column = "INFO_TURANO", .hidden = true},
              F{.column = "INFO_TURSEM", .hidden = true},
              F{.column = "INFO_ANO", .hidden = true},
              F{.column = "INFO_SEM", .hidden = true},
              F{.column = "INFO_RESOLUCAO", .label = "Nº da Resolução", .maxLength = 30},
              F{.column = "INFO_DTRESOLUCAO", .label = "Dt. Resolução", .kind = Kind::Date},
              F{.column = "INFO_DTAPRCOLEG", .label = "Dt. Apr. Colegiado", .kind = Kind::Date, .sameRow = true}};
  m.status = {.inserting = "Incluindo Resolução...", .saving = "Gravando alterações da Resolução...",
              .editing = "Alterando Resolução...", .cancelling = "Cancelando...",
              .deleting = "Excluindo o Resolução...", .savingInsert = "Gravando o Resolução..."};
  m.deleteQuestion = "Deseja realmente excluir o registro ?";
  // Without orderBy, the grid keeps the query's own row order.
  m.detail = ui::DetailGrid{
      .parentColumns = {"INFO_CURSO", "INFO_TURANO", "INFO_TURSEM", "INFO_ANO", "INFO_SEM"},
      .parentArgs = {"curso", "ano", "semestre", "anoOferta", "semOferta"},
      .select = "Select Info_Oferta.* from Info_Oferta where Info_curso = :p0 and Info_turano = :p1 "
                "and Info_tursem = :p2 and Info_ano = :p3 and Info_sem = :p4",
      .columns = {{"INFO_RESOLUCAO", "Nº da Resolução", 30}, {"INFO_DTRESOLUCAO", "Dt. Resolução", 10},
                  {"INFO_DTAPRCOLEG", "Dt. Apr. Colegiado", 10}}};
  return m;
}

ResolutionScreen::ResolutionScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<ResolutionRules>()) {}

void ResolutionRules::validate(const ui::Record& values, bool) {
  if (auto r = checkResolution(values)) throw *r;
}

// The list has one resolution: "&Novo" only while it has none.
void ResolutionRules::onStateChanged(State s) {
  allowStep(Step::New, s == State::Browse && !hasRecord());
}

// An edit with no change text returns nothing, neither log nor queue entry. Other ops log the
// resolution number. The log key is course, intake year, intake semester, year and semester joined
// with " - ". A queue entry is made only when replicatedCentre returns a centre: "1" for insert,
// "2" for edit, "3" otherwise. Only edits carry the three columns, typed "SDD", with dates as
// dd/MM/yyyy.
ui::WriteEntries ResolutionRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& row = op == 'E' ? before : after;
  ui::WriteEntries out;
  const OfferList l{row.value("INFO_CURSO").trimmed(), row.value("INFO_TURANO").toInt(), row.value("INFO_TURSEM").toInt(),
                    row.value("INFO_ANO").toInt(), row.value("INFO_SEM").toInt()};
  QString text;
  if (op == 'A') {
    text = resolutionChange(before, after);
    if (text.isEmpty()) return out;
  } else {
    text = row.value("INFO_RESOLUCAO").trimmed();
  }
  const QString key = QStringList{l.curso, QString::number(l.turano), QString::number(l.tursem), QString::number(l.ano),
                                  QString::number(l.semestre)}
                          .join(" - ");
  out.log.push_back({op, "Info_Oferta", text, key});
  if (auto c = replicatedCentre(database(), l.curso)) {
    data::QueueEntry e = resolutionQueue(op == 'I' ? "1" : op == 'A' ? "2" : "3", l, *c);
    if (op == 'A') {
      e.columns = {"INFO_RESOLUCAO", "INFO_DTRESOLUCAO", "INFO_DTAPRCOLEG"};
      e.columnTypes = "SDD";
      e.values = {row.value("INFO_RESOLUCAO").trimmed(), row.value("INFO_DTRESOLUCAO").date().toString("dd/MM/yyyy"),
                  row.value("INFO_DTAPRCOLEG").date().toString("dd/MM/yyyy")};
    }
    out.queue.push_back(e);
  }
  return out;
}

}  // namespace academic::offers
