/*
 * Maintains the situation history of one intake class, given by the "curso", "ano" and "semestre"
 * arguments, as a detail grid over SITTURMA. The screen class only builds the spec and hands a
 * SituationRules object the class key. That rules object numbers new situations, validates them
 * against the earlier rows and limits New and Remove in Browse. It also writes the follow-up
 * changes on insert and removal in the same bracket. Its checks read the grid rows through
 * detailRows.
 */
#include "academic/classes/SituationScreen.h"

#include "academic/classes/ClassRules.h"
#include "data/ops/CourseLookups.h"

namespace academic::classes {

ui::MaintenanceSpec SituationScreen::declaration(db::Database& db) {
  using F = ui::MaintenanceField;
  using Kind = F::Kind;
  const QStringList sits = situationChoices(db);
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadSitTur";
  m.caption = "Cadastro de Situação de turma";
  m.table = "SITTURMA";
  // All four key columns are hidden fields: the first three come from the parent class and
  // STUR_COD is filled by onNew.
  m.keyColumns = {"STUR_CURSO", "STUR_TURANO", "STUR_TURSEM", "STUR_COD"};
  m.fields = {F{.column = "STUR_CURSO", .hidden = true},
              F{.column = "STUR_TURANO", .hidden = true},
              F{.column = "STUR_TURSEM", .hidden = true},
              F{.column = "STUR_COD", .hidden = true},
              F{.column = "STUR_SIT", .label = "Situação do Curso", .kind = Kind::Choice, .options = sits},
              F{.column = "STUR_RESOLUCAO", .label = "Resolução", .maxLength = 30},
              F{.column = "STUR_DTINI", .label = "Data  do início", .kind = Kind::Date},
              F{.column = "STUR_DTFIM", .label = "Data  do Término", .kind = Kind::Date}};
  // The parent arguments bind, in order, to :p0, :p1 and :p2; rows come in stur_cod order, which
  // validate and beforeDelete rely on.
  m.detail = ui::DetailGrid{
      .parentColumns = {"STUR_CURSO", "STUR_TURANO", "STUR_TURSEM"},
      .parentArgs = {"curso", "ano", "semestre"},
      .select = "select * from sitturma, sitcur where scur_cod = stur_sit and stur_curso = :p0 "
                "and stur_turano = :p1 and stur_tursem = :p2",
      .orderBy = "stur_cod",
      .columns = {{"STUR_COD", "Seq."}, {"STUR_SIT", "Sit."}, {"SCUR_DESCRICAO", "Descrição"},
                  {"STUR_DTINI", "Data Início"}, {"STUR_DTFIM", "Data Fim"}, {"STUR_RESOLUCAO", "Resolução"}}};
  // "C&onsultar" finds the chosen situation of the class in the grid.
  m.browseScreen = "TFrmConSitTur";
  // The heading shows the course code and name and the class as year/semester, all taken from the
  // opening arguments.
  m.heading = [](const ui::OpenContext& ctx) {
    const QString curso = ctx.args.value("curso").toString();
    return QStringLiteral("Curso: %1 - %2   Turma: %3/%4")
        .arg(curso, data::ops::courseName(ctx.connections.main(), curso))
        .arg(ctx.args.value("ano").toInt())
        .arg(ctx.args.value("semestre").toInt());
  };
  m.headingName = "curso";
  return m;
}

// The rules receive the class key once at construction; missing "ano" or "semestre" arguments
// become 0.
SituationScreen::SituationScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx.connections.main()), ctx,
                        std::make_unique<SituationRules>(ClassKey{ctx.args.value("curso").toString(),
                                                                  ctx.args.value("ano").toInt(),
                                                                  ctx.args.value("semestre").toInt()})) {}

// Steps are recomputed only on entering Browse. New is disabled as soon as any row has the
// kConcluded situation, and Remove needs a loaded record and at least two rows. For example, a
// class with situations 1 and 2 allows Remove, while one with only situation 1 does not.
void SituationRules::onStateChanged(State s) {
  if (s != State::Browse) return;
  const auto all = detailRows();
  bool concluded = false;
  for (const db::Row& r : all) concluded = concluded || r["STUR_SIT"].trimmed() == kConcluded;
  allowStep(Step::New, !concluded);
  allowStep(Step::Remove, hasRecord() && all.size() > 1);
}

// The code comes from nextSituationCode for this class, so it does not depend on the grid's
// contents.
void SituationRules::onNew(ui::Record& values) { values.insert("STUR_COD", nextSituationCode(database(), key_)); }

void SituationRules::validate(const ui::Record& v, bool inserting) {
  SituationInput in;
  in.sit = v.value("STUR_SIT").trimmed();
  in.resolucao = v.value("STUR_RESOLUCAO").text();
  in.dtIni = v.value("STUR_DTINI").date();
  in.dtFim = v.value("STUR_DTFIM").date();
  in.inserting = inserting;
  const int cod = v.value("STUR_COD").toInt();
  // Because rows come in stur_cod order, the last row below cod sets previousDtIni. For example,
  // with rows 1, 2 and 3 and a new code 4, row 3's start date is used.
  for (const db::Row& r : detailRows()) {
    if (r["STUR_SIT"].trimmed() == kConcluded) in.classConcluded = true;
    if (r["STUR_COD"].toInt() < cod) in.previousDtIni = r["STUR_DTINI"].date();
  }
  if (const QString refusal = checkSituation(in); !refusal.isEmpty()) throw ui::Refusal(refusal);
}

void SituationRules::beforeDelete(const ui::Record& v) {
  const auto all = detailRows();
  // Passes the code of the last grid row, or 0 when the grid is empty, together with the row
  // count, so removeSituationRefusal can compare them with the code being removed.
  const int last = all.empty() ? 0 : all.back()["STUR_COD"].toInt();
  if (const QString r = removeSituationRefusal(v.value("STUR_COD").toInt(), int(all.size()), last); !r.isEmpty())
    throw ui::Refusal(r);
}

ui::WriteEntries SituationRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  // A removal logs the class key plus the code and adds nothing to the queue; inserts and
  // alterations log only the code and queue situationSaveQueue.
  const int cod = (op == 'E' ? before : after).value("STUR_COD").toInt();
  ui::WriteEntries out;
  if (op == 'E') {
    out.log.push_back({'E', "SitTurma", {}, classLogKey(key_.curso, key_.ano, key_.sem) + " - " + QString::number(cod)});
  } else {
    out.log.push_back({op, "SitTurma", {}, QString::number(cod)});
    out.queue.push_back(situationSaveQueue(cod));
  }
  return out;
}

void SituationRules::afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) {
  // An insert passes the new code, its situation and its start date; a removal passes only the
  // removed code. Alterations write nothing more.
  if (op == 'I')
    situationInserted(w, key_, after.value("STUR_COD").toInt(), after.value("STUR_SIT").trimmed(),
                      after.value("STUR_DTINI").date());
  else if (op == 'E')
    situationRemoved(w, key_, before.value("STUR_COD").toInt());
}

}  // namespace academic::classes
