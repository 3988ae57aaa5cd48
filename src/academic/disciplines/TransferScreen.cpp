/*
 * Builds the spec of the transfer batch screen and the helpers its four actions run. Both grids
 * are parameterised by the "curso" and "areaCodigo" args. Each action gathers discipline codes
 * from all rows, the marked rows or the current row, then add() or remove() calls transfer or
 * untransfer. Failures go through reportWriteError and leave both grids as they were; on success
 * both grids are reloaded and the marks that still apply are kept. onOpen fills the read-only
 * heading fields from the course lookup and the args.
 */
#include "academic/disciplines/TransferScreen.h"

#include "academic/disciplines/DisciplineStore.h"
#include "data/ops/CourseLookups.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"
#include "ui/WriteErrors.h"

namespace academic::disciplines {

namespace {
const QString kQuestion = QStringLiteral("Nota, Freqüência e Modalidade foram informadas corretamente?");
// Each of these is appended after kQuestion, with a carriage return between them, to form a single
// question.
const QString kAllArea = QStringLiteral("\rAs disciplinas fazem parte da Área de Concentração acima?");
const QString kOneArea = QStringLiteral("\rEssa disciplina faz parte da Área de Concentração acima?");
const QString kDone = QStringLiteral("Operação finalizada com sucesso!");

// Both are read from the args the chooser hands to the screen, trimmed.
QString curso(const ui::BatchScreen& b) { return b.context().args.value("curso").toString().trimmed(); }
QString area(const ui::BatchScreen& b) { return b.context().args.value("areaCodigo").toString().trimmed(); }

// Returns the trimmed value of the column in row order; no rows give an empty list, which add and
// remove treat as nothing to do.
QStringList codes(const std::vector<db::Row>& rows, const char* column) {
  QStringList out;
  for (const db::Row& r : rows) out << r[column].trimmed();
  return out;
}

// Reads both grids again; the marks on the available disciplines still there stay.
void reloadKeepingMarks(ui::BatchScreen& b) {
  // The marked codes are saved before the reload because marks are set by row index and the reload
  // replaces the rows. Codes that moved into the structure are no longer in "disponiveis", so
  // their marks are dropped.
  const QStringList marked = codes(b.markedRows("disponiveis"), "DISC_COD");
  b.reload("disponiveis");
  b.reload("estrutura");
  if (marked.isEmpty()) return;
  const auto rows = b.rows("disponiveis");
  for (int i = 0; i < int(rows.size()); ++i)
    if (marked.contains(rows[i]["DISC_COD"].trimmed())) b.toggleMark("disponiveis", i);
}

// Text that does not match dd/MM/yyyy gives an invalid QDate.
QDate dateOf(const ui::BatchScreen& b, const char* key) {
  return QDate::fromString(b.value(key), QStringLiteral("dd/MM/yyyy"));
}

// Nothing happens on an empty list or when the answer is not "S". Each flag becomes "N" only for
// the exact text "Não" and "S" otherwise. The modality is passed as the whole choice text built by
// the field's optionsSql.
void add(ui::BatchScreen& b, const QStringList& discs, const QString& question) {
  if (discs.isEmpty()) return;
  if (ui::Pergunta(kQuestion + question) != "S") return;
  TransferSettings s;
  s.modalidade = b.value("modalidade");
  s.notObr = b.value("nota") == QStringLiteral("Não") ? "N" : "S";
  s.frqObr = b.value("frequencia") == QStringLiteral("Não") ? "N" : "S";
  try {
    b.fieldValue("inicio");  // an impossible date refuses before anything is written
    b.fieldValue("termino");
  } catch (const ui::Refusal&) {
    // A date refusal is reported as a save error with the invalid-date text, and nothing is
    // written.
    ui::reportWriteError("EST_DISC", data::DataEvent::Save,
                         std::make_exception_ptr(std::runtime_error(ui::kInvalidDate.toStdString())), &b);
    return;
  }
  s.dtIni = dateOf(b, "inicio");
  s.dtFim = dateOf(b, "termino");
  try {
    transfer(b.database(), b.context().session, curso(b), area(b), discs, s);
  } catch (...) {
    // Nothing was written: the grids and the marks stay as they are.
    ui::reportWriteError("EST_DISC", data::DataEvent::Save, std::current_exception(), &b);
    return;
  }
  // The success message appears only after both grids have been read again.
  reloadKeepingMarks(b);
  ui::Mensagem(kDone);
}

// Unlike add(), removal asks no question here; a failure is reported as a remove error.
void remove(ui::BatchScreen& b, const QStringList& discs) {
  if (discs.isEmpty()) return;
  try {
    untransfer(b.database(), b.context().session, curso(b), area(b), discs);
  } catch (...) {
    ui::reportWriteError("EST_DISC", data::DataEvent::Remove, std::current_exception(), &b);
    return;
  }
  reloadKeepingMarks(b);
}
}  // namespace

ui::BatchSpec transferDeclaration() {
  using F = ui::BatchField;
  ui::BatchSpec s;
  s.screenClass = "TFrmTransDisc";
  s.caption = "Transferência de  Disciplinas para a estrutura de disciplinas";
  // The fields with .argument are filled from the args of those names. "termino" starts at
  // kOpenEnd, and "inicio" is set by onOpen.
  s.fields = {
      F{.key = "curso", .label = "Curso", .maxLength = 8, .argument = "curso", .readOnly = true},
      F{.key = "nivel", .maxLength = 60, .readOnly = true, .sameRow = true},
      F{.key = "turma", .label = "Turma de Ingresso", .maxLength = 11, .readOnly = true},
      F{.key = "area", .label = "Área de Concentração", .maxLength = 60, .argument = "area", .readOnly = true},
      F{.key = "modalidade", .label = "Modalidade", .kind = F::Kind::Choice,
        .optionsSql = "select trim(mod_sigla) || ' - ' || trim(mod_nome) from modalidade order by mod_sigla"},
      F{.key = "nota", .label = "Nota Obrigatória", .kind = F::Kind::Choice, .options = {"Sim", "Não"}},
      F{.key = "frequencia", .label = "Freqüência Obrigatória", .kind = F::Kind::Choice, .options = {"Sim", "Não"}},
      F{.key = "inicio", .label = "Início", .kind = F::Kind::Date, .group = "Data Vigência"},
      F{.key = "termino", .label = "Término", .kind = F::Kind::Date, .sameRow = true, .group = "Data Vigência",
        .initial = kOpenEnd.toString("dd/MM/yyyy")}};
  // Extinct disciplines never appear, so "add all" cannot put one into the structure.
  s.grids = {
      ui::BatchGrid{.key = "disponiveis",
                    .title = "Disciplinas Disponíveis",
                    .select = "select disc_cod, disc_nome, disc_ch from disciplina where disc_curso = :curso "
                              "and disc_ativo = 'A' and disc_cod not in (select est_disc from est_disc "
                              "where est_curso = :curso and est_areac = :areaCodigo)",
                    .orderBy = "disc_nome",
                    .columns = {{"DISC_COD", "Cód. Disc."}, {"DISC_NOME", "Nome da Disciplina"}, {"DISC_CH", "C.H."}},
                    .markable = true,
                    .loadOnOpen = true},
      ui::BatchGrid{.key = "estrutura",
                    .title = "Disciplinas na Estrutura",
                    .select = "select est_disc, disc_nome, disc_ch, est_modalidade from est_disc, disciplina "
                              "where est_disc = disc_cod and est_curso = :curso and est_areac = :areaCodigo",
                    .orderBy = "disc_nome",
                    .columns = {{"EST_DISC", "Cód. Disc."}, {"DISC_NOME", "Nome da Disciplina"}, {"DISC_CH", "C.H."},
                                {"EST_MODALIDADE", "Modalidade"}},
                    .loadOnOpen = true}};
  // ">>" sends every available row with the plural question and ">" only the marked rows with the
  // singular one. "<" and "<<" remove the current structure row or all of them.
  s.actions = {
      ui::BatchAction{.caption = ">>",
                      .run = [](ui::BatchScreen& b) { add(b, codes(b.rows("disponiveis"), "DISC_COD"), kAllArea); }},
      ui::BatchAction{.caption = ">",
                      .run = [](ui::BatchScreen& b) { add(b, codes(b.markedRows("disponiveis"), "DISC_COD"), kOneArea); }},
      ui::BatchAction{.caption = "<",
                      .run = [](ui::BatchScreen& b) {
                        // With no current structure row, the action does nothing.
                        if (const auto r = b.currentRow("estrutura")) remove(b, {(*r)["EST_DISC"].trimmed()});
                      }},
      ui::BatchAction{.caption = "<<",
                      .run = [](ui::BatchScreen& b) { remove(b, codes(b.rows("estrutura"), "EST_DISC")); }}};
  // "nivel" stays empty when BuscaCurso returns no row. "turma" joins the "ano" and "semestre"
  // args with " / ". "inicio" gets the session date, or today when that date is invalid.
  s.onOpen = [](ui::BatchScreen& b) {
    const auto course = data::ops::BuscaCurso(b.database(), b.context().session, curso(b));
    if (!course.empty())
      b.setValue("nivel", course.front()["NIVC_NOME"].trimmed() + " - " + course.front()["CUR_NOME"].trimmed());
    const QVariantMap& args = b.context().args;
    b.setValue("turma", args.value("ano").toString() + " / " + args.value("semestre").toString());
    const QDate today = b.context().session.dataSessao;
    b.setValue("inicio", (today.isValid() ? today : QDate::currentDate()).toString("dd/MM/yyyy"));
  };
  return s;
}

}  // namespace academic::disciplines
