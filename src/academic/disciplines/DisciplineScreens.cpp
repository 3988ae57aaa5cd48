// Disciplines and the discipline structure: the discipline screen and its browse, the structure
// screen and its browse, and the transfer of many disciplines into an area's structure.
#include "academic/AcademicScreens.h"
#include "academic/disciplines/DisciplineRules.h"
#include "academic/disciplines/DisciplineScreen.h"
#include "academic/disciplines/StructureScreen.h"
#include "academic/disciplines/TransferScreen.h"
#include "academic/reference/CheckedBrowse.h"
#include "data/ops/CourseLookups.h"
#include "ui/Browse.h"
#include "ui/Dialogs.h"

#include <QLineEdit>
#include <QTableView>

namespace academic {

namespace {
// rdb$database has one row, so this returns a row only when the value is "A" or "I". Both browses
// use it to check their situation filter.
const QString kSituationCheck = QStringLiteral("select 1 from rdb$database where cast(:v as varchar(1)) in ('A', 'I')");

// Builds the n-th name box with key param+n, for example "DISCNOME2". Only the first box is
// labelled. Each filled box adds its own CONTAINING condition, so every word typed must appear in
// the name, in any order.
ui::BrowseFilter nameWord(int n, const QString& param) {
  const QString key = param + QString::number(n);
  return {.key = key, .label = n == 1 ? "Nome da Disciplina" : "", .maxLength = 20,
          .condition = " AND DISC_NOME CONTAINING :" + key, .upper = true};
}

// "Consulta" of disciplines. A caller that passes a course ("PorCurso") sees that course only;
// from the menu it opens on the first course the user may see, which the clerk may change.
void disciplineBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConDisc";
  b.caption = "Consulta";
  // Inner joins with DEPTO and CURSO: a discipline whose department or course has no row is not
  // listed.
  b.select = "SELECT DEP_SIGLA, DISCIPLINA.*, CUR_NOME FROM DEPTO, DISCIPLINA, CURSO "
             "WHERE DISC_DEPTO = DEP_COD AND CUR_COD = DISC_CURSO";
  b.scope = data::ScopeColumns{};
  b.filters = {{.key = "CURSO", .label = "Curso", .maxLength = 8, .condition = " AND DISC_CURSO = :CURSO",
                .upper = true, .padZeros = 8, .lookupScreen = "TFrmConCurDisc", .lookupColumn = "CUR_COD",
                .argument = "curso"},
               {.key = "DISC", .label = "Código RUVA", .maxLength = 11, .condition = " AND DISC_COD = :DISC",
                .upper = true, .padZeros = 11},
               {.key = "CAPES", .label = "Código CAPES", .maxLength = 10, .condition = " AND DISC_CAPES = :CAPES",
                .upper = true},
               nameWord(1, "DISCNOME"), nameWord(2, "DISCNOME"), nameWord(3, "DISCNOME"),
               {.key = "ATIVO", .label = "Situação", .maxLength = 1, .condition = " AND DISC_ATIVO = :ATIVO",
                .upper = true}};
  b.orderBy = "DISC_NOME";
  b.columns = {{"DEP_SIGLA", "Depto", 8},      {"DISC_COD", "Disciplina", 11}, {"DISC_NOME", "Nome da Disciplina", 40},
               {"DISC_ATIVO", "Ativa", 3},     {"DISC_CH", "C.H.", 5},         {"CUR_NOME", "Nome do Curso", 30},
               {"DISC_CAPES", "Cód. CAPES", 10}};
  b.emptyMessage = "Nenhuma Disciplina foi Selecionada!";
  b.runOnOpen = true;
  b.keyColumn = "DISC_COD";
  // Before the query runs, the course is checked only to exist, not to be one the user may see.
  const std::vector<FilterCheck> checks = {
      {"CURSO", "select cur_cod from curso where cur_cod = :v", "Curso não cadastrado!"},
      {"ATIVO", kSituationCheck, "Situação Inválida !\rSomente pode ser <A> - Ativo ou <I> - Inativo."}};
  ui::registerBrowse(b);
  // A caller's "curso" argument opens the browse already run on that course. From the menu, a copy
  // with runOnOpen off is filled with the first visible course and then run. When the user sees no
  // course, it opens with no query run.
  ui::ScreenRegistry::instance().add(b.screenClass, [b, checks](const ui::OpenContext& ctx) {
    if (ctx.args.contains("curso")) {
      CheckedBrowse s(b, ctx, checks);
      s.exec();
      return;
    }
    ui::BrowseSpec d = b;
    d.runOnOpen = false;
    CheckedBrowse s(d, ctx, checks);
    const auto first = data::ops::BuscaCurso(ctx.connections.main(), ctx.session);
    if (!first.empty()) {
      s.filterEdit("CURSO")->setText(first.front()["CUR_COD"].trimmed());
      s.runQuery();
    }
    s.exec();
  });
}

// "Consulta de Disciplinas Oferecidas pelo curso". A caller that passes a course locks it (the
// structure and offer screens, the enrolment of one student); it may also name a discipline to
// stand on.
void structureBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConEst";
  b.caption = "Consulta de Disciplinas Oferecidas pelo curso";
  // An inner join across four tables: a structure row whose course area has no CURSO_AREAC row is
  // not listed.
  b.select = "SELECT EST_DISC.*, DISC_NOME, DISC_CH, CUR_NOME, CRA_NOME "
             "FROM EST_DISC, CURSO, DISCIPLINA, CURSO_AREAC WHERE EST_CURSO = CUR_COD AND EST_DISC = DISC_COD "
             "AND EST_CURSO = CRA_CURSO AND EST_AREAC = CRA_AREAC";
  b.scope = data::ScopeColumns{};
  ui::BrowseFilter depto{.key = "DEPTO", .label = "Departamento", .maxLength = 4,
                         .condition = " AND DISC_DEPTO = :DEPTO", .padZeros = 4, .lookupScreen = "TFrmConDep",
                         .lookupColumn = "DEP_COD"};
  // A user with a course list sees the courses of the list, whatever their department.
  depto.locked = [](const data::Session& s) {
    // nullopt when the session has no course list, and an empty string when it has one.
    return s.cursosUsuario.isEmpty() ? std::nullopt : std::optional<QString>(QString());
  };
  b.filters = {depto,
               {.key = "DISC", .label = "Disciplina", .maxLength = 11, .condition = " AND EST_DISC = :DISC",
                .upper = true, .padZeros = 11},
               nameWord(1, "NOME"), nameWord(2, "NOME"), nameWord(3, "NOME"),
               {.key = "SITEST", .label = "Situação", .maxLength = 1, .condition = " AND EST_SIT = :SITEST",
                .upper = true},
               {.key = "CURSO", .label = "Curso", .maxLength = 8, .condition = " AND EST_CURSO = :CURSO",
                .upper = true, .padZeros = 8, .lookupScreen = "TFrmConCurDisc", .lookupColumn = "CUR_COD",
                .argument = "curso"},
               {.key = "AREA", .label = "Área de Concentração", .maxLength = 20,
                .condition = " AND CRA_NOME CONTAINING :AREA", .upper = true}};
  b.orderBy = "DISC_NOME";
  b.columns = {{"EST_DISC", "Cód. Disc.", 11},  {"DISC_NOME", "Nome da Disciplina", 40}, {"DISC_CH", "C.H.", 5},
               {"EST_MODALIDADE", "Modalidade", 4}, {"EST_AREAC", "Área", 3}, {"CRA_NOME", "Área de Concentração", 25},
               {"EST_CURSO", "Curso", 8},       {"CUR_NOME", "Nome do Curso", 30},       {"EST_SIT", "Sit.", 3}};
  b.emptyMessage = "Nenhuma Disciplina da Estrutura foi Selecionada !";
  b.runOnOpen = true;
  b.keyColumn = "EST_DISC";
  // Only department and situation are checked here. Course and area go to the query as typed.
  const std::vector<FilterCheck> checks = {
      {"DEPTO", "select dep_cod from depto where dep_cod = :v", "Departamento Inexistente!"},
      {"SITEST", kSituationCheck, "Situação Inválida !\rSomente pode ser <A> - Ativo ou <I> - Inativo ."}};
  ui::registerBrowse(b);
  ui::ScreenRegistry::instance().add(b.screenClass, [b, checks](const ui::OpenContext& ctx) {
    CheckedBrowse s(b, ctx, checks);
    // The discipline is sought only when the opening query loaded rows. All remaining batches are
    // fetched first, so a row beyond the first batch can be found. When there is no match, the
    // clerk is told and the first row is selected.
    const QString disc = data::ops::completeDisciplineCode(ctx.args.value("disciplina").toString());
    if (!disc.isEmpty() && s.model()->loadedRows() > 0) {
      ui::QueryModel* m = s.model();
      while (m->canFetchMore({})) m->fetchMore({});
      int found = -1;
      for (int i = 0; i < m->loadedRows() && found < 0; ++i)
        if (m->rowAt(i)["EST_DISC"].trimmed() == disc) found = i;
      if (found < 0) ui::showAlert("Disciplina não encontrada na estrutura deste curso.", &s);
      s.grid()->selectRow(std::max(found, 0));
    }
    s.exec();
  });
}

// The structure and transfer screens work on one area: without it they do not open.
template <class Screen>
void addAreaScreen(const QString& screenClass) {
  // A blank or space-only areaCodigo shows kNoArea, and no screen is built.
  ui::ScreenRegistry::instance().add(screenClass, [](const ui::OpenContext& ctx) {
    if (ctx.args.value("areaCodigo").toString().trimmed().isEmpty()) return ui::showError(disciplines::kNoArea);
    Screen s(ctx);
    s.exec();
  });
}
}  // namespace

// registerBatch must come before the TFrmTransDisc entry, because the transfer's spec is looked up
// by findBatchSpec when the screen opens and is used without a check. The transfer repeats the
// area test inline because it builds a BatchScreen from that spec and not a screen type.
void registerDisciplineScreens() {
  ui::registerMaintenanceScreen<disciplines::DisciplineScreen>("TFrmCadDisc");
  disciplineBrowse();
  addAreaScreen<disciplines::StructureScreen>("TFrmCadEst");
  structureBrowse();
  ui::registerBatch(disciplines::transferDeclaration());
  ui::ScreenRegistry::instance().add("TFrmTransDisc", [](const ui::OpenContext& ctx) {
    if (ctx.args.value("areaCodigo").toString().trimmed().isEmpty()) return ui::showError(disciplines::kNoArea);
    ui::BatchScreen s(*ui::findBatchSpec("TFrmTransDisc"), ctx);
    s.exec();
  });
}

}  // namespace academic
