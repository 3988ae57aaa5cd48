/*
 * Shows the enrolments of one offered class or of one student in a grid and lets the grade,
 * absences, mark and situation of each row be changed. declaration sets up the form, the grid
 * query and the grid columns for the mode. The constructor loads the grade codes once, hides the
 * add, delete and query buttons, and rewires "&Gravar". The base screen then calls beforeEdit,
 * prepare and afterWrite, which hand the editing guard, the checks and the writes beside the row
 * to GradeRules.
 */
#include "students/grades/GradeScreen.h"

#include "students/Names.h"
#include "ui/Dialogs.h"

#include <QPushButton>
#include <QTableView>

namespace students::grades {

namespace {
using F = ui::MaintenanceField;
using Kind = F::Kind;

bool studentMode(const QString& mode) { return mode == "LancNotaAluno"; }

// The inner join on sitdisc leaves out rows whose situation is a "DSP" waiver, as well as rows
// whose situation matches no SITDISC code or is null.
const QString kSelect =
    "Select hist.*, acd_nome , acd_tipocor,acd_ocor,disc_nome from hist, academic , sitdisc,disciplina "
    "where hst_rga=acd_rga  and hst_tiposit=sdsc_cod   and hst_disc=disc_cod and sdsc_tipo<>'DSP' ";

QString levelName(db::Database& db, const ui::OpenContext& ctx) {
  return studentMode(ctx.mode) ? studentLevelName(db, ctx.args.value("rga").toString())
                               : courseLevelName(db, ctx.args.value("curso").toString());
}
}  // namespace

ui::MaintenanceSpec GradeScreen::declaration(db::Database& db, const QString& mode) {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmLancNota";
  m.caption = "Lançamento de Notas";
  m.table = "HIST";
  m.logTable = "Hist";
  m.keyColumns = {"HST_RGA", "HST_DISC", "HST_ANO", "HST_SEM"};
  m.fields = {
      F{.column = "CUR_NOME", .label = "Curso", .maxLength = 40, .readOnly = true},
      F{.column = "NIVC_NOME", .label = "Nível", .maxLength = 20, .readOnly = true, .sameRow = true},
      F{.column = "HST_DISC", .label = "Disciplina", .maxLength = 11, .readOnly = true},
      F{.column = "DISC_NOME", .label = "", .maxLength = 40, .readOnly = true, .sameRow = true},
      F{.column = "HST_ANO", .label = "Ano/Sem.", .maxLength = 4, .kind = Kind::Integer, .readOnly = true},
      F{.column = "HST_SEM", .label = "", .maxLength = 1, .kind = Kind::Integer, .readOnly = true, .sameRow = true},
      F{.column = "HST_TURMA", .label = "Turma", .maxLength = 3, .readOnly = true, .sameRow = true},
      F{.column = "HST_RGA", .label = "RGA", .maxLength = 16, .readOnly = true, .mask = ui::Mask::Rga},
      F{.column = "ACD_NOME", .label = "Aluno", .maxLength = 50, .readOnly = true, .sameRow = true},
      F{.column = "HST_CONCEITO", .label = "Conceito", .kind = Kind::Choice, .options = gradeOptions(db)},
      F{.column = "HST_FALTAS", .label = "Faltas", .maxLength = 4, .kind = Kind::Integer},
      F{.column = "HST_NOTA", .label = "Nota", .maxLength = 6, .kind = Kind::Money},
      F{.column = "HST_TIPOSIT", .label = "Situação", .kind = Kind::Choice, .options = situationOptions(db)},
  };
  m.writtenColumns = kGradeColumns;
  m.gridEdits = kGradeColumns;  // grades may also be typed in the grid
  m.status.editing = "Editando a Disciplina da Estrutura do Curso...";
  m.status.cancelling = "Cancelando alterações no Lançamento de Notas...";
  ui::DetailGrid g;
  // The parent arguments are listed in the order of the :p0, :p1… placeholders that they fill.
  if (studentMode(mode)) {
    g.parentArgs = {"rga"};
    g.select = kSelect + "and hst_rga = :p0 ";
  } else {
    g.parentArgs = {"curso", "ano", "semestre", "anoOferta", "semOferta", "disc", "turma"};
    g.select = kSelect +
               "and hst_curso = :p0 and hst_anocur = :p1 and hst_semcur = :p2 and hst_ano = :p3 and hst_sem = :p4 "
               "and hst_disc = :p5 and hst_turma = :p6 ";
  }
  g.orderBy = "hst_ano,hst_sem,acd_nome COLLATE PT_PT";
  g.columns = {{"HST_INTERNET", "Web", 3}, {"HST_RGA", "RGA", 17}, {"ACD_NOME", "Nome", 35}};
  // One student's rows differ by discipline and term: those are shown beside the name.
  if (studentMode(mode))
    g.columns.insert(g.columns.end(), {{"HST_DISC", "Cód. Disc.", 11}, {"DISC_NOME", "Disciplina", 35},
                                       {"HST_ANO", "Ano", 4}, {"HST_SEM", "Sem.", 2}});
  g.columns.insert(g.columns.end(), {{"HST_NOTA", "Nota", 6}, {"HST_FALTAS", "Faltas", 5},
                                     {"HST_TIPOSIT", "Situação", 5}, {"HST_CONCEITO", "Conceito", 4}});
  m.detail = g;
  return m;
}

GradeScreen::GradeScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(ctx.connections.main(), ctx.mode), ctx), codes_(loadGradeCodes(ctx.connections.main())) {
  setWindowTitle("Lançamento de Notas" + QStringLiteral("    ->    ") + levelName(database(), ctx));
  for (const char* b : {"&Novo", "E&xcluir", "C&onsultar"}) button(b)->hide();
  // "&Gravar" saves and moves on to the next student.
  QPushButton* save = button("&Gravar");
  // Removes the button's existing connections to this screen before saveAndMoveOn is attached, so
  // a click runs one save only.
  save->disconnect(this);
  connect(save, &QPushButton::clicked, this, &GradeScreen::saveAndMoveOn);
  // Called once here so the three buttons start disabled; each later state change disables them
  // again.
  onStateChanged(state());
}

void GradeScreen::saveAndMoveOn() {
  if (!gravar()) return;
  QTableView* g = grid();
  // With no current row, row() is -1 and next is 0, so nothing moves. With five rows and the last
  // one current, next is 5 and the cursor stays where it is.
  const int next = g->currentIndex().row() + 1;
  if (next > 0 && next < g->model()->rowCount()) g->setCurrentIndex(g->model()->index(next, 0));
}

void GradeScreen::onStateChanged(State) {
  for (const char* b : {"&Novo", "E&xcluir", "C&onsultar"}) button(b)->setEnabled(false);
}

ui::Record GradeScreen::readRecord(const QStringList& k) const {
  // A key with fewer than four values gives an empty record.
  if (k.size() < 4) return {};
  return loadGradeRow(database(), k[0], k[1], k[2].toInt(), k[3].toInt());
}

void GradeScreen::beforeEdit(const ui::Record& values) {
  // The student as it stands now, not as the grid read it.
  const ui::Record now = readRecord({values.value("HST_RGA").text(), values.value("HST_DISC").text(),
                                     values.value("HST_ANO").text(), values.value("HST_SEM").text()});
  // The refusal is thrown before the focus moves, so a concluded or not enrolled student's row is
  // never put into editing.
  if (const QString r = editRefusal(now.value("ACD_TIPOCOR").text(), now.value("ACD_OCOR").text()); !r.isEmpty())
    throw ui::Refusal(r);
  focusField("HST_CONCEITO");
}

void GradeScreen::prepare(ui::Record& values, bool) {
  try {
    prepareGrade(values, codes_);
  } catch (const GradeRefusal& r) {
    // Blanks the grade field on screen before the refusal is passed on to the base screen.
    if (r.clearGrade) setFieldValue("HST_CONCEITO", {});
    throw;
  }
  // The derived situation is shown as it will be saved.
  setFieldValue("HST_TIPOSIT", values.value("HST_TIPOSIT"));
  // A mark that disagrees with the grade's band is saved only when the clerk confirms it.
  if (const QString q = bandQuestion(values, codes_); !q.isEmpty() && ui::Pergunta(q) != "S")
    throw ui::Refusal({}, "HST_NOTA");
}

// Returns nothing, so the base screen adds no entries of its own; afterWrite writes them instead.
ui::WriteEntries GradeScreen::writeEntries(QChar, const ui::Record&, const ui::Record&) const { return {}; }

void GradeScreen::afterWrite(data::WriteBracket& w, QChar op, const ui::Record& before, const ui::Record& after) {
  // Only changes ('A') write entries, because this screen never adds or removes rows.
  if (op == 'A') writeGradeEntries(w, context().session, before, after);
}

}  // namespace students::grades
