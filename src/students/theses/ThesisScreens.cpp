// Works and boards: the work screen, the copy of the previous board, the change of supervisor,
// the works browse (also the picker of the work screens' "C&onsultar") and the adjustments screen.
#include "students/StudentScreens.h"
#include "students/adjustments/AdjustmentScreen.h"
#include "students/theses/SupervisorScreen.h"
#include "students/theses/WorkScreen.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"

#include <stdexcept>

namespace students {

namespace {
// Registers the works browse under "TFrmConTrab", the class the work screen names as its browse
// screen and opens from "C&onsultar". The select ends in "where 1 = 1" so that each filter's
// condition, which starts with " and", can be appended to it as it is.
void worksBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConTrab";
  b.caption = "Consulta de Trabalhos";
  // The description is cut to its first 200 characters and cast to varchar(200) so the grid gets a
  // short text column. The inner join on curso drops works whose course names no row, while the
  // left joins keep works with no matching professor or work type.
  b.select =
      "select trab_curso, trab_anocur, trab_semcur, trab_codtrab, trab_tipo, trab_dtdefesa, trab_orientador, "
      "doc_nome, cur_nome, ttrab_nome, cast(substring(trab_desc from 1 for 200) as varchar(200)) as trab_titulo "
      "from trabalho join curso on cur_cod = trab_curso left join docente on doc_cpf = trab_orientador "
      "left join tiptrab on ttrab_sigla = trab_tipo where 1 = 1";
  b.scope = data::ScopeColumns{};
  // The "aluno" filter keeps a work when any of its students, found through TRAB_ALUNO by the four
  // key columns and joined to ACADEMIC on the RGA, has a name containing the typed text. The
  // "tipo" filter lists an empty entry first, then the "sigla - nome" lines that optionsSql reads.
  b.filters = {
      {.key = "curso", .label = "Curso", .maxLength = 8, .condition = " and trab_curso = :curso", .upper = true,
       .lookupScreen = "TFrmConCur", .lookupColumn = "CUR_COD", .argument = "curso",
       .lookupName = "select cur_nome from curso where cur_cod = :v"},
      {.key = "ano", .label = "Turma de Ingresso", .maxLength = 4, .condition = " and trab_anocur = :ano",
       .argument = "ano", .digitsMessage = "Ano Inválido !"},
      {.key = "sem", .label = "Sem.", .maxLength = 1, .condition = " and trab_semcur = :sem",
       .argument = "semestre", .digitsMessage = "Semestre Inválido !"},
      {.key = "orientador", .label = "Orientador", .maxLength = 11, .condition = " and trab_orientador = :orientador",
       .lookupScreen = "TFrmConDoc", .lookupColumn = "DOC_CPF",
       .lookupName = "select doc_nome from docente where doc_cpf = :v"},
      {.key = "aluno", .label = "Nome do aluno", .maxLength = 40,
       .condition = " and exists (select 1 from trab_aluno, academic where tra_rga = acd_rga and tra_curso = trab_curso "
                    "and tra_anocur = trab_anocur and tra_semcur = trab_semcur and tra_codtrab = trab_codtrab "
                    "and acd_nome containing :aluno)",
       .upper = true},
      {.key = "desc", .label = "Descrição", .maxLength = 60, .condition = " and trab_desc containing :desc"},
      {.key = "tipo", .label = "Tipo", .condition = " and trab_tipo = :tipo", .options = {""},
       .optionsSql = "select ttrab_sigla || ' - ' || ttrab_nome from tiptrab order by ttrab_sigla", .codeLength = 1},
  };
  // Rows come in the order of the work key's columns: course, then intake year and semester, then
  // the work code.
  b.orderBy = "trab_curso, trab_anocur, trab_semcur, trab_codtrab";
  b.columns = {{"TRAB_CURSO", "Curso", 9},       {"TRAB_ANOCUR", "Ano", 5},   {"TRAB_SEMCUR", "Sem.", 3},
               {"TRAB_CODTRAB", "Código", 5},    {"TTRAB_NOME", "Tipo", 14},  {"TRAB_DTDEFESA", "Defesa", 10},
               {"DOC_NOME", "Orientador", 30},   {"TRAB_TITULO", "Descrição", 50}, {"CUR_NOME", "Nome do Curso", 30}};
  b.emptyMessage = "Nenhum Trabalho foi encontrado!";
  b.keyColumn = "TRAB_CODTRAB";
  b.focusOnEmpty = "curso";
  ui::registerBrowse(b);
}

// Opened as "TFrmEsctrab" with the args curso, ano, semestre and trabalho. The concluded-student
// protection is checked before the previous board is looked up, so the dialog opens only for a
// work that is not concluded and that has an earlier board.
void boardCopy(const ui::OpenContext& ctx) {
  const theses::WorkKey key{ctx.args.value("curso").toString(), ctx.args.value("ano").toInt(),
                            ctx.args.value("semestre").toInt(), ctx.args.value("trabalho").toInt()};
  try {
    db::Database& db = ctx.connections.main();
    theses::refuseWhenConcluded(db, key, theses::kFrozenBoard);
    const auto previous = theses::previousBoard(db, key);
    // The catch below shows what() decoded as UTF-8, so this accented refusal reaches the clerk as
    // written.
    if (!previous) throw std::runtime_error("Não há banca anterior!");
    theses::BoardCopyDialog d(ctx, key, *previous);
    d.exec();
  } catch (const std::exception& e) {
    ui::showError(QString::fromUtf8(e.what()), ctx.parent);
  }
}
}  // namespace

// Each maintenance screen is registered under the class name that other screens use to open it:
// "TFrmCadTrab" for the work screen, "TFrmAltOrient" for the supervisor screen and "TFrmEsctrab"
// for the board copy.
void registerThesisScreens() {
  ui::registerMaintenanceScreen<theses::WorkScreen>("TFrmCadTrab");
  ui::registerMaintenanceScreen<theses::SupervisorScreen>("TFrmAltOrient");
  ui::ScreenRegistry::instance().add("TFrmEsctrab", boardCopy);
  worksBrowse();
  adjustments::registerAdjustmentScreen();
}

}  // namespace students
