// The bulk-correction screens, declared on the batch shape: RGA correction ("Correção de RGAs"),
// discipline substitution ("Substituição de Disciplinas") and term change ("Alteração de Ano e
// Semestre"). The rules are in CorrectionRules; each run is all or nothing and says which.
#include "students/corrections/CorrectionScreens.h"

#include "students/corrections/CorrectionRules.h"
#include "ui/Application.h"
#include "ui/Batch.h"
#include "ui/Dialogs.h"

namespace students {

namespace {

using namespace corrections;
using F = ui::BatchField;

// Turns a failed check into an exception, so the action stops before it asks anything or writes
// anything. When the check returns no refusal, the action goes on.
void refuseIf(const std::optional<Refusal>& r) {
  if (r) throw *r;
}

// Runs a whole bulk operation: a failure tells the clerk that nothing of the run was written.
template <class Run>
auto wholeRun(const QString& failure, Run run) {
  // Runs one whole bulk operation and returns whatever the run returns: a vector of pairs for the
  // RGA run, a count for the other two. A ui::Refusal passes through as it is. Any other exception
  // becomes a refusal with three lines: the screen's failure message, the exception's text, and
  // kNothingWritten.
  try {
    return run();
  } catch (const ui::Refusal&) {
    throw;
  } catch (...) {
    throw ui::Refusal(failure + "\n" + ui::exceptionText(std::current_exception()) + "\n" + kNothingWritten);
  }
}

// The course code takes up to 8 characters and is upper-cased. The TFrmConCur picker fills it from
// CUR_COD, and the name beside it comes from the lookup query with :v bound to the typed code.
F courseField() {
  return F{.key = "curso", .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCur",
           .lookupColumn = "CUR_COD", .lookupName = "select cur_nome from curso where cur_cod = :v"};
}
// A 4-digit integer field. The optional group puts it under the same heading as the choice and the
// actions of that side of the screen.
F yearField(const QString& key, const QString& label, const QString& group = {}) {
  return F{.key = key, .label = label, .maxLength = 4, .kind = F::Kind::Integer, .group = group};
}
// A 1-digit integer field on the same row as the year before it.
F semesterField(const QString& key, const QString& group = {}) {
  return F{.key = key, .label = "Sem.", .maxLength = 1, .kind = F::Kind::Integer, .sameRow = true, .group = group};
}

// "Pesquisar por" "Turma" or "Aluno" and "OK": the intake class picked in the course's classes or
// taken from a student of the course fills the year and semester.
bool pickClass(ui::BatchScreen& b, const QString& choice, const QString& anoKey, const QString& semKey) {
  // The course comes first because both pickers are filtered by it.
  const QString curso = b.value("curso");
  if (curso.isEmpty()) throw ui::Refusal("Informe o curso!", "curso");
  // Option 1 is "Aluno" and option 0 is "Turma".
  const bool byStudent = b.choice(choice) == 1;
  const auto row = b.pick(byStudent ? "TFrmConAcd" : "TFrmConTurCur", {{"curso", curso}});
  // The picker was closed without a choice. Returning false tells the caller not to list anything.
  if (!row) return false;
  // The two pickers name the class columns differently, so the column is chosen to match the
  // picker that was opened.
  b.setValue(anoKey, (*row)[byStudent ? "ACD_ANOTURMA" : "TUR_ANO"].text());
  b.setValue(semKey, (*row)[byStudent ? "ACD_SEMTURMA" : "TUR_SEM"].text());
  return true;
}

// Builds the RGA screen with two sides: the class the students are in now ("from") and the class
// they move to ("to"). The grid lists only students whose acd_tipocor is 'ING', so it shows those
// still at their admission in the typed course and class.
void rgaCorrectionScreen() {
  ui::BatchSpec s;
  s.screenClass = "TFrmTrocaRga";
  s.caption = "Correção de RGAs";
  const QString from = "Turma de Ingresso", to = "Mudar para turma de:";
  s.fields = {courseField(), yearField("ano", "Ano", from), semesterField("sem", from),
              yearField("novoAno", "Ano", to), semesterField("novoSem", to)};
  s.choices = {{.key = "pesquisa", .label = "Pesquisar por", .options = {"Turma", "Aluno"}, .group = from},
               {.key = "pesquisaNova", .label = "Pesquisar por", .options = {"Turma", "Aluno"}, .group = to}};
  s.grids = {{.key = "alunos",
              .select = "select acd_rga, acd_nome, acd_especial, acd_curso, cur_nivel from academic, curso "
                        "where acd_curso = cur_cod and acd_tipocor = 'ING' and acd_curso = :curso "
                        "and acd_anoturma = :ano and acd_semturma = :sem",
              .orderBy = "acd_nome",
              .columns = {{"ACD_RGA", "RGA", 17}, {"ACD_NOME", "Nome", 50}},
              .markable = true,
              // Only the students of courses the session may see are listed.
              .scope = data::ScopeColumns{}}};
  s.actions = {
      {.caption = "OK",
       .name = "OK turma",
       .run = [](ui::BatchScreen& b) {
         // A class already typed is listed at once; otherwise it is picked first.
         if (b.value("ano").isEmpty() || b.value("sem").isEmpty())
           if (!pickClass(b, "pesquisa", "ano", "sem")) return;
         // The reload binds the typed curso, ano and sem to the grid's select.
         b.reload("alunos");
         // The message is only information. The grid is left empty and no exception is thrown.
         if (b.model("alunos")->rowCount() == 0) ui::Mensagem("Nenhum aluno foi encontrado!");
       },
       .group = from},
      {.caption = "OK",
       .name = "OK nova turma",
       .run = [](ui::BatchScreen& b) { pickClass(b, "pesquisaNova", "novoAno", "novoSem"); },
       .group = to},
      {.caption = "Substituir RGA", .run = [](ui::BatchScreen& b) {
         // Runs in this order: check the typed fields, build the correction, collect the marked
         // RGAs, check those RGAs again against the database, ask for confirmation, then write in
         // one run. Any refusal stops the action before the question is asked.
         db::Database& db = b.database();
         const data::Session& session = b.context().session;
         refuseIf(checkRgaCorrection(db, session,
                                     {b.value("curso"), b.value("ano"), b.value("sem"), b.value("novoAno"),
                                      b.value("novoSem")}));
         // The toInt calls come after the string check, which has already seen the fields as
         // typed. An empty field would otherwise turn into 0 here.
         RgaCorrection c{b.value("curso"), b.value("ano").toInt(), b.value("sem").toInt(), b.value("novoAno").toInt(),
                         b.value("novoSem").toInt(), {}};
         for (const db::Row& r : b.markedRows("alunos")) c.rgas << r["ACD_RGA"].trimmed();
         if (c.rgas.isEmpty()) throw ui::Refusal("Nenhum aluno foi selecionado!");
         // The marked rows are read again with the typed course and class: a list read before a
         // field was changed moves nobody.
         refuseIf(checkRgaStudents(db, session, c));
         // Only the answer "S" goes on. Any other answer leaves everything untouched.
         if (ui::Pergunta(QString("Deseja realmente substituir o RGA de %1 aluno(s)?").arg(c.rgas.size())) != "S") return;
         const auto moved = wholeRun(kRgaFailure, [&] { return correctRgas(db, session, c, b.progressReporter()); });
         // The count is the number of (old RGA, new RGA) pairs that correctRgas returned.
         b.showStatus(QString("%1 RGA(s) substituído(s).").arg(moved.size()));
         ui::Mensagem(kSuccess);
         // The list is read again, so the moved students drop out of the old class's list.
         b.reload("alunos");
       }}};
  s.onOpen = [](ui::BatchScreen& b) { b.focusField("curso"); };
  ui::registerBatch(s);
}

// The hours of a discipline of the course's curriculum, shown beside its code.
QString hoursSql() {
  // Gives the name, then "  -  C.H.: ", then the hours. A discipline with no hours recorded shows
  // 0 because of the coalesce.
  return "select disc_nome || '  -  C.H.: ' || coalesce(disc_ch, 0) from disciplina where disc_cod = :v";
}

// The discipline picker opens only after the course, intake year and intake semester are all
// typed. Only the course is passed on as the picker's argument. The refusal sends the focus to the
// course field.
QVariantMap curriculumArgs(const ui::BatchScreen& b) {
  if (b.value("curso").isEmpty() || b.value("turAno").isEmpty() || b.value("turSem").isEmpty())
    throw ui::Refusal("Informe o curso, ano e semestre! ", "curso");
  return {{"curso", b.value("curso")}};
}

// Codes up to 11 characters, upper-cased, picked from the curriculum (EST_DISC) and shown with
// their hours.
F disciplineField(const QString& key, const QString& label) {
  return F{.key = key, .label = label, .maxLength = 11, .upper = true, .lookupScreen = "TFrmConEst",
           .lookupColumn = "EST_DISC", .lookupName = hoursSql(), .pickerArgs = curriculumArgs};
}

void disciplineSwapScreen() {
  ui::BatchSpec s;
  s.screenClass = "TFrmTrocaDisc";
  s.caption = "Substituição de Disciplinas";
  s.fields = {courseField(),
              yearField("turAno", "Turma"),
              semesterField("turSem"),
              yearField("ano", "Ano/Semestre de Oferta da Disciplina"),
              semesterField("sem"),
              disciplineField("antiga", "Disciplina a ser substituída"),
              disciplineField("nova", "Nova Disciplina ")};
  s.actions = {{.caption = "Substituir Disciplina", .run = [](ui::BatchScreen& b) {
    db::Database& db = b.database();
    const data::Session& session = b.context().session;
    const DisciplineSwap d{b.value("curso"), b.value("turAno"), b.value("turSem"), b.value("ano"),
                           b.value("sem"),   b.value("antiga"), b.value("nova")};
    // Every check runs before any row is written.
    refuseIf(checkDisciplineSwap(db, session, d));
    const int replaced = wholeRun(kSwapFailure, [&] { return swapDiscipline(db, session, d, b.progressReporter()); });
    // When replaced is 0, the discipline had no offer row in the term. Nothing is shown in that
    // case.
    if (replaced > 0) {
      b.showStatus(QString("%1 turma(s) substituída(s).").arg(replaced));
      ui::Mensagem(kSwapSuccess);
    }
  }}};
  ui::registerBatch(s);
}

void termChangeScreen() {
  ui::BatchSpec s;
  s.screenClass = "TFrmTrocaAno";
  s.caption = "Alteração de Ano e Semestre";
  const QString from = "Lista de Oferta", to = "Mudar para";
  s.fields = {courseField(),
              yearField("turAno", "Turma de Ingresso", from),
              semesterField("turSem", from),
              yearField("ano", "Ano/Semestre da Oferta", from),
              semesterField("sem", from),
              yearField("novoAno", "Ano/Semestre", to),
              semesterField("novoSem", to),
              F{.key = "disciplina", .label = "Disciplina", .maxLength = 11, .upper = true,
                .lookupScreen = "TFrmConEst", .lookupColumn = "EST_DISC", .lookupName = hoursSql(),
                .group = to, .pickerArgs = curriculumArgs}};
  // The offer list being moved, read with the typed course, class and term.
  s.grids = {{.key = "ofertas",
              .select = "select lsto_disc, disc_nome, lsto_turma from lista_oferta, disciplina "
                        "where lsto_disc = disc_cod and lsto_curso = :curso and lsto_turano = :turAno "
                        "and lsto_tursem = :turSem and lsto_ano = :ano and lsto_semestre = :sem",
              .orderBy = "disc_nome, lsto_turma",
              .columns = {{"LSTO_DISC", "Disciplina", 11}, {"DISC_NOME", "Nome", 40}, {"LSTO_TURMA", "Turma", 5}}}};
  // Shared by both move actions. With one true, the typed discipline moves. With one false,
  // disciplina is left empty, and changeTerm then takes every discipline of the offer list.
  auto run = [](ui::BatchScreen& b, bool one) {
    db::Database& db = b.database();
    const data::Session& session = b.context().session;
    const TermChange t{b.value("curso"), b.value("turAno"), b.value("turSem"), b.value("ano"),
                       b.value("sem"),   b.value("novoAno"), b.value("novoSem"), one ? b.value("disciplina") : QString()};
    // Checked here because an empty disciplina would otherwise mean every discipline.
    if (one && t.disciplina.isEmpty()) throw ui::Refusal("Informe a disciplina!", "disciplina");
    refuseIf(checkTermChange(db, session, t));
    const QString question = one ? "Deseja alterar o ano e semestre da disciplina " + t.disciplina + "?"
                                 : QStringLiteral("Deseja alterar o ano e semestre de todas as disciplinas da lista de oferta?");
    // Only "S" goes on.
    if (ui::Pergunta(question) != "S") return;
    // This screen reuses the substitution screen's failure message.
    const int moved = wholeRun(kSwapFailure, [&] { return changeTerm(db, session, t, b.progressReporter()); });
    // Nothing matched the offer list, so there is nothing to reload.
    if (moved == 0) {
      ui::Mensagem("Nenhuma disciplina foi encontrada na lista de oferta!");
      return;
    }
    // For example, three moved rows show "Operação Realizada com Sucesso! Total: 3".
    ui::Mensagem(kTermSuccess + " " + QString::number(moved));
    b.reload("ofertas");
  };
  s.actions = {{.caption = "&Consultar", .run = [](ui::BatchScreen& b) { b.reload("ofertas"); }},
               {.caption = "Alterar Ano e Semestre para a Disciplina", .run = [run](ui::BatchScreen& b) { run(b, true); }},
               {.caption = "Alterar Ano e Semestre para todas Disciplinas",
                .run = [run](ui::BatchScreen& b) { run(b, false); }}};
  ui::registerBatch(s);
}

}  // namespace

// Registers the three correction screens in turn.
void registerCorrectionScreens() {
  rgaCorrectionScreen();
  disciplineSwapScreen();
  termChangeScreen();
}

}  // namespace students
