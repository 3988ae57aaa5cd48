/*
 * Declares and registers the batch screen for curriculum-version or diploma-date changes across an
 * intake class and for moving data from a special-student row to the same person's regular row.
 * Fields, choices, grids and actions name the helpers they call; those helpers read and write
 * screen values by key, reload the "alunos" grid and hand the rules to AdjustmentRules. A
 * ui::Refusal carries the key of the field that gets the cursor. On opening, a user with a
 * restricted scope starts on the first course they may see, its latest class and that class's
 * version.
 */
#include "students/adjustments/AdjustmentScreen.h"

#include "db/Error.h"
#include "students/Names.h"
#include "students/StudentStore.h"
#include "students/adjustments/AdjustmentRules.h"
#include "ui/Dialogs.h"

#include <stdexcept>

namespace students::adjustments {

namespace {
// Page titles; each field, choice, grid and action is placed on a page by these exact strings.
const QString kClass = QStringLiteral("Estrutura do Curso");
const QString kPerson = QStringLiteral("Dados de um aluno para outro");


// The course's level name beside it; the version is typed only when the level is not
// specialisation (a specialisation class follows its own version).
void courseChosen(ui::BatchScreen& b) {
  const QString curso = b.value("curso");
  db::Database& db = b.database();
  // An empty course skips the scope check, so leaving a cleared field is not refused.
  if (!curso.isEmpty() && !courseInScope(db, b.context().session, curso)) throw ui::Refusal("Curso não Cadastrado!", "curso");
  b.setValue("nivel", courseLevelName(db, curso));
  // Level "1" is treated as specialisation and disables the version fields; any other level, or a
  // course that does not exist, leaves them enabled.
  const bool specialisation = courseData(db, curso).value("ACD_NIVEL").trimmed() == "1";
  b.setFieldEnabled("estAno", !specialisation);
  b.setFieldEnabled("estSem", !specialisation);
}

// Fills the class and its version (the latest class of the course when none is given) and reads the list.
void presetClass(ui::BatchScreen& b, std::optional<std::pair<int, int>> klass) {
  db::Database& db = b.database();
  const QString curso = b.value("curso");
  if (!klass) klass = latestIntake(db, curso);
  if (!klass) return;
  b.setValue("ano", QString::number(klass->first));
  b.setValue("sem", QString::number(klass->second));
  if (auto v = intakeStructure(db, curso, klass->first, klass->second)) {
    b.setValue("estAno", QString::number(v->first));
    b.setValue("estSem", QString::number(v->second));
  }
  b.reload("alunos");
}

void search(ui::BatchScreen& b) {
  const QString curso = b.value("curso");
  if (curso.isEmpty()) throw ui::Refusal("informe o curso!", "curso");
  // Option 0 picks a class and presets it as the opening does; option 1 picks a student and copies
  // that student's own intake class and curriculum version, which can differ from the class's.
  if (b.choice("pesquisa") == 0) {
    const auto r = b.pick("TFrmConTurCur", {{"curso", curso}});
    // A picker closed without a choice leaves the screen as it was.
    if (!r) return;
    presetClass(b, std::pair{(*r)["TUR_ANO"].toInt(), (*r)["TUR_SEM"].toInt()});
  } else {
    const auto r = b.pick("TFrmConAcd", {{"curso", curso}});
    if (!r) return;
    b.setValue("ano", (*r)["ACD_ANO"].text());
    b.setValue("sem", (*r)["ACD_SEM"].text());
    b.setValue("estAno", (*r)["ACD_ANOCONC"].text());
    b.setValue("estSem", (*r)["ACD_SEMCONC"].text());
    b.reload("alunos");
  }
}

void alterar(ui::BatchScreen& b) {
  ClassChange c;
  c.curso = b.value("curso");
  // Without a current grid row listCourse stays empty and the course comparison is skipped.
  if (const auto row = b.currentRow("alunos")) c.listCourse = (*row)["ACD_CURSO"].trimmed();
  c.ano = b.value("ano");
  c.sem = b.value("sem");
  c.estAno = b.value("estAno");
  c.estSem = b.value("estSem");
  c.kind = b.choice("alteracao") == 0 ? ClassChangeKind::Structure : ClassChangeKind::DiplomaDate;
  c.diplomaDate = b.value("data");
  if (const auto r = checkClassChange(b.database(), b.context().session, c)) {
    // Matched by exact text, so rewording this message in checkClassChange stops estAno from being
    // cleared.
    if (r->text == "O curso informado está diferente do curso do aluno!") b.setValue("estAno", {});
    throw *r;
  }
  const bool all = b.choice("operacao") == 0;
  // Only an explicit "N" cancels; any other answer goes on.
  if (ui::Pergunta(classChangeQuestion(c.kind, all)) == "N") return;
  for (const db::Row& r : all ? b.rows("alunos") : b.markedRows("alunos")) c.rgas << r["ACD_RGA"].trimmed();
  int changed = 0;
  try {
    changed = applyClassChange(b.database(), b.context().session, c, b.progressReporter());
  } catch (const db::Error&) {
    ui::showError("Falha na Operação!", &b);
    throw;
  }
  ui::Mensagem(classChangeResult(changed));
  // The grid is reread only when rows were written.
  if (changed > 0) b.reload("alunos");
}

// Leaving an RGA of the second page: it must be a student the user may see.
void rgaLeft(ui::BatchScreen& b, const QString& key) {
  const QString rga = b.value(key);
  if (rga.isEmpty()) return;
  if (!studentInScope(b.database(), b.context().session, rga)) throw ui::Refusal("RGA inexistente!", key);
}

// Both RGA fields share this shape; the key is captured so the leave handler checks the field that
// was left.
ui::BatchField rgaField(const QString& key, const QString& label) {
  return {.key = key, .label = label, .maxLength = 16, .mask = ui::Mask::Rga, .lookupScreen = "TFrmConAcd",
          .lookupColumn = "ACD_RGA", .lookupName = "select acd_nome from academic where acd_rga = :v",
          .page = kPerson, .onLeave = [key](ui::BatchScreen& b) { rgaLeft(b, key); }};
}
}  // namespace

ui::BatchSpec adjustmentSpec() {
  using F = ui::BatchField;
  ui::BatchSpec s;
  s.screenClass = "TFrmAltEstAln";
  s.caption = "Estrutura de Curso do Aluno";
  s.pages = {kClass, kPerson};
  s.fields = {
      F{.key = "curso", .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCur",
        .lookupColumn = "CUR_COD", .lookupName = "select cur_nome from curso where cur_cod = :v", .page = kClass,
        .onLeave = [](ui::BatchScreen& b) { courseChosen(b); }},
      F{.key = "nivel", .label = "Nível", .maxLength = 30, .readOnly = true, .sameRow = true, .page = kClass},
      F{.key = "ano", .label = "Turma de Ingresso", .maxLength = 4, .inputMask = "9999", .page = kClass},
      F{.key = "sem", .label = "", .maxLength = 1, .inputMask = "9", .sameRow = true, .page = kClass},
      F{.key = "estAno", .label = "Estrutura do Curso", .maxLength = 4, .inputMask = "9999", .lookupScreen = "TFrmConEstCur",
        .lookupColumn = "ECR_ANOINI", .page = kClass,
        .pickerArgs = [](const ui::BatchScreen& b) { return QVariantMap{{"curso", b.value("curso")}}; }},
      F{.key = "estSem", .label = "", .maxLength = 1, .inputMask = "9", .sameRow = true, .page = kClass},
      F{.key = "data", .label = "Data do Diploma", .kind = F::Kind::Date, .page = kClass},
      rgaField("de", "RGA  ( de )"),
      rgaField("para", "RGA ( para )"),
  };
  s.choices = {
      ui::BatchChoice{.key = "pesquisa", .label = "Pesquisar por", .options = {"Turma", "Aluno"}, .page = kClass},
      ui::BatchChoice{.key = "operacao", .label = "Tipo de Operação", .options = {"Todos", "Somente selecionados"},
                      .page = kClass},
      ui::BatchChoice{.key = "alteracao", .label = "Tipo de Alteração ", .options = {"Estrutura do Curso", "Data do Diploma"},
                      .page = kClass},
  };
  // Lists the intake class's students ordered by RGA; markable lets "Somente selecionados" work on
  // the marked rows.
  s.grids = {ui::BatchGrid{
      .key = "alunos",
      .page = kClass,
      .select = "Select acd_rga, acd_nome, acd_especial, acd_curso, cur_nivel from academic, curso "
                "where acd_curso = cur_cod and acd_curso = :curso and acd_ano = :ano and acd_sem = :sem",
      .orderBy = "acd_rga",
      .columns = {{"ACD_RGA", "RGA", 17}, {"ACD_NOME", "Nome", 40}},
      .markable = true}};
  s.actions = {
      ui::BatchAction{.caption = "&Pesquisar", .run = search, .page = kClass},
      ui::BatchAction{.caption = "OK",
                      .run =
                          [](ui::BatchScreen& b) {
                            // OK requires only a course; the grid is read with whatever class is
                            // typed.
                            if (b.value("curso").isEmpty()) throw ui::Refusal("informe o curso!", "curso");
                            b.reload("alunos");
                          },
                      .page = kClass},
      ui::BatchAction{.caption = "&Alterar", .run = alterar, .page = kClass},
      ui::BatchAction{.caption = "Transferir dados pessoais de um aluno para outro",
                      .run =
                          [](ui::BatchScreen& b) {
                            // A refusal propagates before the success message; the message also
                            // appears when no column was filled, since the count is not used.
                            transferPersonalData(b.database(), b.context().session, b.value("de"), b.value("para"));
                            ui::Mensagem("Operação finalizada com sucesso!");
                          },
                      .page = kPerson},
      ui::BatchAction{
          .caption = "Transferir disciplinas de um aluno especial para regular",
          .run =
              [](ui::BatchScreen& b) {
                // Only an explicit "N" cancels the transfer.
                if (ui::Pergunta("Deseja realmente transferir todas as disciplinas que o aluno fez como aluno especial "
                                 "para o mesmo aluno como regular?") == "N")
                  return;
                transferSpecialDisciplines(b.database(), b.context().session, b.value("de"), b.value("para"),
                                           b.progressReporter());
                ui::Mensagem("Operação finalizada com sucesso!");
              },
          .page = kPerson},
  };
  // A clerk whose scope is one course (or a short list) starts on the first of them, its latest
  // class and that class's version.
  s.onOpen = [](ui::BatchScreen& b) {
    const data::Session& session = b.context().session;
    // Users below level 3 without a course list start with an empty screen.
    if (session.nivelUsuario < 3 && session.cursosUsuario.isEmpty()) return;
    const QString curso = firstCourseInScope(b.database(), session);
    // No course in scope leaves the screen empty as well.
    if (curso.isEmpty()) return;
    b.setValue("curso", curso);
    courseChosen(b);
    presetClass(b, std::nullopt);
  };
  return s;
}

void registerAdjustmentScreen() { ui::registerBatch(adjustmentSpec()); }

}  // namespace students::adjustments
