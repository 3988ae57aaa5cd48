/*
 * Builds two batch-screen specs for enrolments. The course enrolment screen (TFrmCadMat) takes its
 * course, class and term, read-only, from the arguments it is opened with. One page holds the
 * student and offer grids, each with its own filters, and the other page lists the enrolments
 * already recorded. The thesis-preparation screen enrols the regular, enrolled students of an
 * intake class in one run. Each action turns grid rows into a Generation, EnrolmentKey list or
 * ThesisPreparation and hands it to the enrolment store. `refusing` turns the store's runtime
 * errors into refusals shown on the screen, while database errors are left for the caller to
 * handle.
 */
#include "students/enrolment/EnrolmentBatchScreens.h"

#include "data/ops/Checks.h"
#include "db/Error.h"
#include "db/Query.h"
#include "students/StudentStore.h"
#include "students/enrolment/EnrolmentStore.h"
#include "ui/Dialogs.h"
#include "ui/WriteErrors.h"

namespace students::enrolment {

namespace {
using F = ui::BatchField;
using K = ui::BatchField::Kind;

// A rule's refusal as the screen shows it.
template <class Rule>
auto refusing(Rule&& rule, const QString& field = {}) {
  // Returns what the rule returns. db::Error and ui::Refusal pass through unchanged, so callers
  // can still catch the database error themselves. Any other std::runtime_error becomes a refusal
  // with its message, pointed at the field when one is given. Exceptions of any other type
  // propagate as they are.
  try {
    return rule();
  } catch (const db::Error&) {
    throw;
  } catch (const ui::Refusal&) {
    throw;
  } catch (const std::runtime_error& e) {
    throw ui::Refusal(QString::fromStdString(e.what()), field);
  }
}

const QString kEnrolPage = QStringLiteral("Matrícula de Alunos");
const QString kListPage = QStringLiteral("Alunos Matriculados no Curso");

// Generates enrolments from the rows currently loaded in the two grids, so the filters applied at
// the last reload limit what is enrolled.
void generateRun(ui::BatchScreen& b) {
  const auto students = b.rows("alunos");
  const auto offers = b.rows("ofertas");
  // Offers are checked before students, so with both grids empty the refusal is kNoOffers.
  if (offers.empty()) throw ui::Refusal(kNoOffers);
  if (students.empty()) throw ui::Refusal(kNoStudents);
  // Only the answer "N" stops here. Any other answer goes on.
  if (ui::Pergunta(generateQuestion(b.value("ano").toInt(), b.value("semestre").toInt())) == "N") return;
  // The option index decides whether the marked rows or every loaded row is taken, once for the
  // students and once for the offers.
  const int mode = b.choice("modo");
  Generation g;
  g.curso = b.value("curso1");
  g.area = b.value("areac");
  g.turAno = b.value("turano").toInt();
  g.turSem = b.value("tursem").toInt();
  // An empty term field leaves the Generation's default in place rather than becoming 0.
  if (!b.value("ano").isEmpty()) g.ano = b.value("ano").toInt();
  if (!b.value("semestre").isEmpty()) g.sem = b.value("semestre").toInt();
  for (const db::Row& r : modeTakesMarkedStudents(mode) ? b.markedRows("alunos") : students)
    g.students.push_back({r["ACD_RGA"].trimmed(), r["ACD_NOME"].trimmed()});
  for (const db::Row& r : modeTakesMarkedOffers(mode) ? b.markedRows("ofertas") : offers)
    g.offers.push_back({r["LSTO_DISC"].trimmed(), r["LSTO_TURMA"].trimmed(), r["DISC_NOME"].trimmed(),
                        r["DISC_CH"].toInt()});
  GenerationResult result;
  // refusing lets db::Error through, and it is caught just below. A runtime_error has already
  // become a refusal, which reaches the screen with no failure message.
  try {
    result = refusing([&] { return generate(b.database(), b.context().session, g, b.progressReporter()); });
  } catch (const db::Error&) {
    // Nothing of the run stays; then the error in the enrolments' own words ("Aluno já foi
    // matriculado!" when another workstation enrolled a pair meanwhile).
    ui::Mensagem(kFailed);
    // The error is reported against the HIST table as a cached-changes event.
    ui::reportWriteError("HIST", data::DataEvent::CachedChanges, std::current_exception(), &b);
    return;
  }
  // One summary at the end: what was recorded and each refusal with the disciplines it held back.
  ui::Mensagem(generationSummary(result.written, result.refusedPairs));
  // Only reloads when something was written, because otherwise the enrolled list cannot have
  // changed.
  if (result.written > 0) b.reload("matriculados");
}

// An enrolment is identified by RGA, discipline, year and semester, all read from the HIST row.
EnrolmentKey keyOf(const db::Row& r) {
  return {r["HST_RGA"].trimmed(), r["HST_DISC"].trimmed(), r["HST_ANO"].toInt(), r["HST_SEM"].toInt()};
}

// Does nothing without a current row. The check runs before the question, so a refused removal is
// never asked about.
void removeSelected(ui::BatchScreen& b) {
  const auto row = b.currentRow("matriculados");
  if (!row) return;
  const EnrolmentKey k = keyOf(*row);
  refusing([&] { checkRemoveOne(b.database(), k); });
  if (ui::Pergunta(kRemoveQuestion) == "N") return;
  refusing([&] { removeOne(b.database(), b.context().session, k); });
  b.reload("matriculados");
}

// Removes every row loaded in the enrolled list, so the list's filters limit what goes. One "N"
// answer keeps everything.
void removeEvery(ui::BatchScreen& b) {
  const auto rows = b.rows("matriculados");
  if (rows.empty()) return;
  if (ui::Pergunta(kRemoveAllQuestion) == "N") return;
  std::vector<EnrolmentKey> keys;
  for (const db::Row& r : rows) keys.push_back(keyOf(r));
  refusing([&] { return removeAll(b.database(), b.context().session, keys, b.progressReporter()); });
  b.reload("matriculados");
}
}  // namespace

ui::BatchSpec courseEnrolmentSpec() {
  ui::BatchSpec s;
  s.screenClass = "TFrmCadMat";
  s.caption = "Matrícula de Alunos    ->    ";
  s.pages = {kEnrolPage, kListPage};
  // Each .argument names the opening argument that fills the field. ano1 and sem1 take the same
  // arguments as turano and tursem, so the student filter starts on the class.
  s.fields = {
      // What the chooser chose, shown on both pages.
      F{.key = "curso1", .label = "Curso", .maxLength = 8, .argument = "curso", .readOnly = true},
      F{.key = "nomeCurso", .label = "", .maxLength = 60, .argument = "nomeCurso", .readOnly = true, .sameRow = true},
      F{.key = "turano", .label = "Turma", .maxLength = 4, .kind = K::Integer, .argument = "ano", .readOnly = true},
      F{.key = "tursem", .label = "Sem.", .maxLength = 1, .kind = K::Integer, .argument = "semestre", .readOnly = true,
        .sameRow = true},
      F{.key = "areac", .label = "Área", .maxLength = 2, .argument = "areaCodigo", .readOnly = true, .sameRow = true},
      F{.key = "ano", .label = "Ano/Sem. de Matrícula", .maxLength = 4, .kind = K::Integer, .argument = "anoOferta",
        .readOnly = true},
      F{.key = "semestre", .label = "", .maxLength = 1, .kind = K::Integer, .argument = "semOferta", .readOnly = true,
        .sameRow = true},
      // The student filters.
      F{.key = "ano1", .label = "Ano Ingresso", .maxLength = 4, .kind = K::Integer, .argument = "ano",
        .group = "Alunos", .page = kEnrolPage},
      F{.key = "sem1", .label = "Sem.", .maxLength = 1, .kind = K::Integer, .argument = "semestre", .sameRow = true,
        .group = "Alunos", .page = kEnrolPage},
      F{.key = "turma", .label = "Sub-Turma", .maxLength = 1, .kind = K::Integer, .sameRow = true, .group = "Alunos",
        .page = kEnrolPage},
      F{.key = "nome", .label = "Nome", .maxLength = 40, .upper = true, .group = "Alunos", .page = kEnrolPage,
        .enterAction = "&1 Consultar"},
      // The offer filters.
      F{.key = "disc", .label = "Disciplina", .maxLength = 40, .upper = true, .group = "Disciplinas",
        .page = kEnrolPage},
      F{.key = "turmaOferta", .label = "Turma", .maxLength = 3, .upper = true, .sameRow = true,
        .group = "Disciplinas", .page = kEnrolPage},
      // The filters of the enrolled list.
      F{.key = "nome2", .label = "Nome do Aluno", .maxLength = 40, .upper = true, .page = kListPage,
        .enterAction = "&Consultar"},
      F{.key = "disc2", .label = "Disciplina", .maxLength = 40, .upper = true, .page = kListPage},
      F{.key = "turma2", .label = "Sub-Turma", .maxLength = 1, .kind = K::Integer, .page = kListPage},
      F{.key = "anoing", .label = "Ingresso", .maxLength = 4, .kind = K::Integer, .sameRow = true, .page = kListPage},
      F{.key = "seming", .label = "Sem.", .maxLength = 1, .kind = K::Integer, .sameRow = true, .page = kListPage},
  };
  // Options 0–3 are the index that modeTakesMarkedStudents and modeTakesMarkedOffers read.
  s.choices = {ui::BatchChoice{.key = "modo",
                               .label = "Tipo de Operação",
                               .options = {"Alunos selecionados e disciplinas selecionadas",
                                           "Alunos selecionados  e todas disciplinas ",
                                           "Todos alunos e disciplinas selecionadas", "Todos alunos e todas disciplinas"},
                               .page = kEnrolPage}};
  // Each condition pairs a filter field with the clause that uses that field's value.
  s.grids = {
      ui::BatchGrid{.key = "alunos",
                    .page = kEnrolPage,
                    .group = "Alunos",
                    .select = "Select acd_rga, acd_nome,acd_especial, acd_curso,cur_nivel,cast('' as varchar(1)) as "
                              "seleciona from academic ,curso where acd_curso=cur_cod and acd_curso = :curso1",
                    .conditions = {{"ano1", " and acd_anoturma = :ano1 "},
                                   {"sem1", " and acd_semturma = :sem1 "},
                                   {"nome", " and acd_nome containing  :nome "},
                                   {"turma", " and acd_turma =  :turma "}},
                    .orderBy = "acd_nome",
                    .columns = {{"ACD_RGA", "RGA", 17}, {"ACD_ESPECIAL", "R/E", 3}, {"ACD_NOME", "Nome do Aluno", 40}},
                    .markable = true,
                    .loadOnOpen = true},
      ui::BatchGrid{
          .key = "ofertas",
          .page = kEnrolPage,
          .group = "Disciplinas",
          .select = "Select lsto_turma, disc_nome, disc_ch,lsto_disc,cast('' as varchar(1)) as seleciona from "
                    "lista_oferta, est_disc, disciplina where lsto_curso=est_curso and lsto_disc=est_disc and "
                    "est_areac = :areac and  lsto_disc=disc_cod  and lsto_curso = :curso1 and lsto_turano = :turano "
                    "and lsto_tursem = :tursem and lsto_ano = :ano and lsto_semestre = :semestre and lsto_ofertada = 'S' ",
          .conditions = {{"disc", " and disc_nome containing :disc "}, {"turmaOferta", " and lsto_turma  = :turmaOferta "}},
          .orderBy = "disc_nome, lsto_turma",
          .columns = {{"LSTO_TURMA", "Turma", 5}, {"DISC_NOME", "Disciplina", 40}},
          .markable = true,
          .loadOnOpen = true},
      ui::BatchGrid{.key = "professores",
                    .page = kEnrolPage,
                    .group = "Disciplinas",
                    .select = "Select pdsc_ch, pdsc_prof,doc_nome from prof_disc, docente where pdsc_prof=doc_cpf and "
                              "pdsc_curso = :curso1 and pdsc_turano = :turano and pdsc_tursem = :tursem and pdsc_ano = "
                              ":ano and pdsc_semestre = :semestre and pdsc_turma = :p0 and pdsc_disc = :p1 ",
                    .orderBy = "doc_nome",
                    .columns = {{"PDSC_PROF", "CPF", 14}, {"PDSC_CH", "C.H. Total", 6}, {"DOC_NOME", "Nome do professor", 40}},
                    .follows = "ofertas",
                    .parentColumns = {"LSTO_TURMA", "LSTO_DISC"}},
      ui::BatchGrid{
          .key = "matriculados",
          .page = kListPage,
          .select = "Select hist.*, acd_nome,acd_ocor, acd_tipocor,disc_nome from hist,academic,disciplina,sitdisc where "
                    "hst_rga=acd_rga and hst_tiposit=sdsc_cod  and hst_disc=disc_cod   and hst_tiposit='MAT'  and "
                    "hst_curso = :curso1  and hst_ano =  :ano and hst_sem  =  :semestre ",
          .conditions = {{"nome2", " and acd_nome  containing  :nome2 "},
                         {"disc2", " and disc_nome  containing  :disc2 "},
                         {"turma2", " and acd_turma  =  :turma2 "},
                         {"anoing", " and acd_ano  =  :anoing "},
                         {"seming", " and acd_sem  =  :seming "}},
          .orderBy = "acd_nome, disc_nome",
          .columns = {{"HST_RGA", "RGA", 17},  {"HST_ANO", "Ano", 5},        {"HST_SEM", "Sem.", 3},
                      {"HST_TURMA", "Turma", 4}, {"ACD_NOME", "Aluno", 35}, {"DISC_NOME", "Disciplina", 35}}},
  };
  s.actions = {
      ui::BatchAction{.caption = "&1 Consultar", .run = [](ui::BatchScreen& b) { b.reload("alunos"); },
                      .page = kEnrolPage, .group = "Alunos"},
      ui::BatchAction{.caption = "&2 Consultar", .run = [](ui::BatchScreen& b) { b.reload("ofertas"); },
                      .page = kEnrolPage, .group = "Disciplinas"},
      ui::BatchAction{.caption = "&Gerar Matrícula", .run = generateRun, .page = kEnrolPage},
      ui::BatchAction{.caption = "&Consultar", .run = [](ui::BatchScreen& b) { b.reload("matriculados"); },
                      .page = kListPage},
      ui::BatchAction{.caption = "E&xcluir o selecionado", .run = removeSelected, .page = kListPage},
      ui::BatchAction{.caption = "E&xcluir todos", .run = removeEvery, .page = kListPage},
  };
  // A specialisation course enrols its own class only: the intake filters stay on the class.
  s.onOpen = [](ui::BatchScreen& b) {
    // For example, a code whose third character is '1' keeps its intake filters fixed on the class
    // given at opening. The size test keeps shorter codes from being indexed past their end.
    const QString curso = b.value("curso1");
    if (curso.size() >= 3 && curso[2] == '1') {
      b.setFieldEnabled("ano1", false);
      b.setFieldEnabled("sem1", false);
    }
  };
  return s;
}

namespace {
const QString kInvalidCourse = QStringLiteral("Curso inválido ! Informe outro!");

// The course must be typed and within the session's scope before the grid is read.
void searchStudents(ui::BatchScreen& b) {
  const QString curso = b.value("curso");
  if (curso.isEmpty()) throw ui::Refusal("informe o curso!", "curso");
  if (!courseInScope(b.database(), b.context().session, curso)) throw ui::Refusal(kInvalidCourse, "curso");
  b.reload("alunos");
}

void enrolInThesis(ui::BatchScreen& b) {
  db::Database& db = b.database();
  const QString curso = b.value("curso");
  if (curso.isEmpty()) throw ui::Refusal("informe o curso!", "curso");
  const auto listed = b.rows("alunos");
  // If the listed students belong to a course other than the typed one, the list was read before
  // the course changed. Only the first row is compared. The intake year is cleared and the run is
  // refused.
  if (!listed.empty() && listed.front()["ACD_CURSO"].trimmed() != curso) {
    b.setValue("ano", {});
    throw ui::Refusal("O curso informado de matrícula do aluno!", "curso");
  }
  if (b.value("ano").isEmpty()) throw ui::Refusal("informe o ano de ingresso do aluno!", "ano");
  if (b.value("sem").isEmpty()) throw ui::Refusal("informe o semestre de ingresso do aluno!", "sem");
  if (b.value("anoMat").isEmpty()) throw ui::Refusal("informe o ano de matrícula!", "anoMat");
  if (b.value("semMat").isEmpty()) throw ui::Refusal("informe o semestre de matrícula!!", "semMat");
  // Only a course the user may see.
  if (!courseInScope(db, b.context().session, curso)) throw ui::Refusal(kInvalidCourse, "curso");
  // Same specialisation test as the course enrolment screen. Only a specialisation course checks
  // the offer release for its class and term; the others pass zeros.
  const bool specialised = curso.size() >= 3 && curso[2] == '1';
  const int ano = b.value("anoMat").toInt(), sem = b.value("semMat").toInt();
  const QString released =
      specialised ? data::ops::VerificaLiberacaoOferta(db, curso, b.value("ano").toInt(), b.value("sem").toInt(), ano, sem)
                  : data::ops::VerificaLiberacaoOferta(db, curso, 0, 0, 0, 0);
  // A non-empty answer from VerificaLiberacaoOferta is the refusal's text.
  if (!released.isEmpty()) throw ui::Refusal(released, "curso");
  const bool all = b.choice("quais") == 0;
  if (ui::Pergunta(thesisQuestion(all)) == "N") return;
  ThesisPreparation t;
  t.curso = curso;
  t.ano = ano;
  t.sem = sem;
  const db::Value typed = b.fieldValue("data");
  // An empty date field falls back to the session's date.
  t.date = typed.isNull() ? b.context().session.dataSessao : typed.date();
  for (const db::Row& r : all ? listed : b.markedRows("alunos")) t.rgas << r["ACD_RGA"].trimmed();
  int changed = 0;
  try {
    changed = enrolThesisPreparation(db, b.context().session, t, b.progressReporter());
  } catch (...) {
    ui::Mensagem(kThesisFailed);
    throw;
  }
  // Zero changes gives kThesisNone. Otherwise the count is put into kThesisDone.
  ui::Mensagem(changed == 0 ? kThesisNone : kThesisDone.arg(changed));
  b.reload("alunos");
}
}  // namespace

ui::BatchSpec thesisEnrolmentSpec() {
  ui::BatchSpec s;
  s.screenClass = "TFrmCadMatTrab";
  s.caption = "Matricula de Alunos nos Trabalhos - Elaboração de Dissertação";
  s.fields = {
      F{.key = "curso", .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCur",
        .lookupColumn = "CUR_COD", .lookupName = "select cur_nome from curso where cur_cod = :v"},
      F{.key = "ano", .label = "Turma de Ingresso", .maxLength = 4, .kind = K::Integer},
      F{.key = "sem", .label = "Sem.", .maxLength = 1, .kind = K::Integer, .sameRow = true},
      F{.key = "anoMat", .label = "Ano/Sem. Matrícula", .maxLength = 4, .inputMask = "9999"},
      F{.key = "semMat", .label = "", .maxLength = 1, .inputMask = "9", .sameRow = true},
      F{.key = "data", .label = "Data da Matrícula", .kind = K::Date},
  };
  s.choices = {ui::BatchChoice{.key = "quais", .label = "Tipo de Operação", .options = {"Todos", "Somente selecionados"},
                               .initial = 1}};
  // Lists only regular ('R') students of the intake class whose acd_tipocor is 'MAT', ordered by
  // RGA. The occurrence grid follows it, with :p0 bound to the current row's ACD_RGA.
  s.grids = {
      ui::BatchGrid{.key = "alunos",
                    .select = "Select acd_rga, acd_nome,acd_especial,acd_curso,cur_nivel, cast('' as varchar(1)) as "
                              "seleciona from academic, curso where acd_curso=cur_cod   and acd_curso = :curso and "
                              "acd_anoTURMA= :ano and acd_semTURMA= :sem   and acd_Especial =  'R'   and  acd_tipocor='MAT' ",
                    .orderBy = "acd_rga",
                    .columns = {{"ACD_RGA", "RGA", 17}, {"ACD_ESPECIAL", "R/E", 3}, {"ACD_NOME", "Nome do Aluno", 40}},
                    .markable = true},
      ui::BatchGrid{.key = "ocorrencias",
                    .title = "Ocorrências do Aluno",
                    .select = "select ocor_seq, ocor_tipsit, ocor_sit, ocor_ano, ocor_sem, ocor_data from ocorrenc "
                              "where ocor_rga = :p0",
                    .orderBy = "ocor_seq",
                    .columns = {{"OCOR_SEQ", "Seq.", 4}, {"OCOR_TIPSIT", "Tipo", 4}, {"OCOR_SIT", "Sit.", 4},
                                {"OCOR_ANO", "Ano", 5}, {"OCOR_SEM", "Sem.", 3}, {"OCOR_DATA", "Data", 10}},
                    .follows = "alunos",
                    .parentColumns = {"ACD_RGA"}},
  };
  s.actions = {ui::BatchAction{.caption = "&Buscar Alunos", .run = searchStudents},
               ui::BatchAction{.caption = "&Matricular", .run = enrolInThesis}};
  return s;
}

}  // namespace students::enrolment
