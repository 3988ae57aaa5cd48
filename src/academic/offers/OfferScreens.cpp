// Offer lists: the offer screen and its dialogs, the programme content, the recognition acts,
// the partial-report entries, and the three offer browses other screens pick from.
#include "academic/AcademicScreens.h"
#include "academic/offers/ContentScreens.h"
#include "academic/offers/OfferBrowses.h"
#include "academic/offers/OfferDialogs.h"
#include "academic/offers/OfferScreen.h"
#include "academic/offers/RecognitionScreen.h"
#include "data/ops/CourseLookups.h"
#include "ui/Browse.h"

#include <map>

namespace academic {

namespace {
// The filters of the list's six parameters, preset (and locked) by a caller that passes them.
std::vector<ui::BrowseFilter> listFilters(const char* ofertada) {
  // Each condition starts with " AND", so the browse appends it to a select whose WHERE clause is
  // already open. The list-type column is pasted into the text rather than bound, so callers must
  // pass a column name: "lsto_ofertada" gives " AND lsto_ofertada = :ofertada". The empty option
  // leaves the list type open.
  return {{.key = "CURSO", .label = "Curso", .maxLength = 8, .condition = " AND LSTO_CURSO = :CURSO", .upper = true,
           .lookupScreen = "TFrmConCur", .lookupColumn = "CUR_COD", .argument = "curso"},
          {.key = "TURANO", .label = "Turma de Ingresso", .maxLength = 4, .condition = " AND LSTO_turANO = :turANO",
           .argument = "ano"},
          {.key = "tursem", .label = "Sem.", .maxLength = 1, .condition = " AND LSTO_turSEM = :tursem",
           .argument = "semestre"},
          {.key = "ANO", .label = "Ano", .maxLength = 4, .condition = " AND LSTO_ANO = :ANO", .argument = "anoOferta"},
          {.key = "SEMESTRE", .label = "Semestre", .maxLength = 1, .condition = " AND LSTO_SEMESTRE = :SEMESTRE",
           .argument = "semOferta"},
          {.key = "ofertada", .label = "Lista", .condition = QString(" AND ") + ofertada + " = :ofertada",
           .options = {"", "S - Lista de Oferta", "N - Aproveitamento/Dispensa"}, .argument = "tipoLista"}};
}

// The chosen class's professors and, below them, the chosen professor's timetable; `classColumns`
// are the browse's columns holding the class key (course, intake year and semester, offer year and
// semester, discipline, class).
std::vector<ui::BrowseDependentGrid> classDependents(const QStringList& classColumns) {
  // The first grid binds :p0 to :p6 from `classColumns` in order, so callers must list those seven
  // columns in that order. The timetable grid takes its eight parameters from the PDSC_ columns,
  // which are columns of the professors grid's rows, including the professor's CPF as :p7.
  return {{.title = "Docentes da Turma",
           .select = "Select prof_disc.*, doc_nome from prof_disc, docente where pdsc_prof=doc_cpf "
                     "and pdsc_curso = :p0 and pdsc_turano = :p1 and pdsc_tursem = :p2 and pdsc_ano = :p3 "
                     "and pdsc_semestre = :p4 and pdsc_disc = :p5 and pdsc_turma = :p6",
           .parentColumns = classColumns,
           .orderBy = "doc_nome",
           .columns = {{"PDSC_TURMA", "Turma", 5}, {"PDSC_PROF", "CPF", 14}, {"PDSC_CH", "C.H.", 6},
                       {"DOC_NOME", "Nome do professor", 40}}},
          {.title = "Horário do Docente",
           .select = "select * from horario where hor_curso = :p0 and hor_turano = :p1 and hor_tursem = :p2 "
                     "and hor_ano = :p3 and hor_sem = :p4 and hor_disc = :p5 and hor_turma = :p6 and hor_prof = :p7",
           .parentColumns = {"PDSC_CURSO", "PDSC_TURANO", "PDSC_TURSEM", "PDSC_ANO", "PDSC_SEMESTRE", "PDSC_DISC",
                             "PDSC_TURMA", "PDSC_PROF"},
           .orderBy = "hor_dtini, hor_diasem, hor_horaini",
           .columns = {{"HOR_DIASEM", "Dia", 4}, {"HOR_HORAINI", "Hora Ini.", 5}, {"HOR_HORAFIN", "Hora fim", 5},
                       {"HOR_DTINI", "Dt.Início", 10}, {"HOR_DTFIN", "Dt. Fim", 10}, {"HOR_LOCAL", "Local", 20},
                       {"HOR_CH", "C.H.", 4}},
           .follows = 0}};
}

}  // namespace

ui::BrowseSpec offers::offeredClassBrowseSpec(const QString& caller) {
  // Only these two callers get DISTINCT, which drops repeated identical rows. Any other caller, or
  // none, gets an empty placeholder and every joined row.
  const bool distinct = caller == "LancNota" || caller == "Dispensa";
  ui::BrowseSpec b;
  b.screenClass = "TFrmConOferta";
  b.caption = "Disciplinas Oferecidas pela Lista de Oferta";
  // The joins end the WHERE clause with AND-able conditions, so the filters below just append. No
  // list-type condition is fixed here; it comes only from the "ofertada" filter.
  b.select = QString("SELECT %1 lsto_curso,lsto_turano,lsto_tursem,lsto_ano,lsto_semestre,lsto_turma,EST_MODALIDADE, "
                     "EST_CURSO, EST_DISC, EST_AREAC, DISC_NOME, DISC_CH, CUR_NOME,  CRA_NOME "
                     "FROM EST_DISC, CURSO, DISCIPLINA, CURSO_AREAC, LISTA_OFERTA WHERE EST_CURSO=CUR_COD "
                     "AND  EST_DISC=DISC_COD AND EST_CURSO=CRA_CURSO AND EST_AREAC=CRA_AREAC "
                     "AND EST_CURSO=LSTO_CURSO AND EST_DISC=LSTO_DISC")
                 .arg(distinct ? "DISTINCT" : "");
  b.filters = listFilters("lsto_ofertada");
  // Both name filters use CONTAINING, and when both are filled a row must match each. For example,
  // "CALCULO" and "II" keep only names containing both words.
  b.filters.push_back({.key = "NOME1", .label = "Nome da Disciplina", .maxLength = 20,
                       .condition = " AND DISC_NOME CONTAINING :NOME1", .upper = true});
  b.filters.push_back({.key = "NOME2", .label = "", .maxLength = 20, .condition = " AND DISC_NOME CONTAINING :NOME2",
                       .upper = true});
  b.orderBy = "DISC_NOME";
  b.columns = {{"EST_DISC", "Disciplina", 11}, {"LSTO_TURMA", "Turma", 5}, {"DISC_NOME", "Nome da Disciplina", 40},
               {"DISC_CH", "C.H.", 4},       {"EST_MODALIDADE", "Modalidade", 4}, {"CRA_NOME", "Área", 20},
               {"LSTO_ANO", "Ano", 4},        {"LSTO_SEMESTRE", "Sem.", 3}};
  b.emptyMessage = "Não há disciplina na Lista de Oferta!";
  b.runOnOpen = true;
  // The discipline code is the row key handed back to the caller that picks from this browse.
  b.keyColumn = "EST_DISC";
  // EST_DISC stands in for the discipline because the join makes it equal to LSTO_DISC.
  b.dependents = classDependents(
      {"LSTO_CURSO", "LSTO_TURANO", "LSTO_TURSEM", "LSTO_ANO", "LSTO_SEMESTRE", "EST_DISC", "LSTO_TURMA"});
  return b;
}

namespace {
// Grade entry and waivers choose each class once (DISTINCT over the areas a discipline is in).
void registerOfferedClassBrowse() {
  // The caller comes from the "modo" argument, falling back to the open mode. This factory is
  // registered instead of a fixed spec because DISTINCT depends on who opens the browse.
  ui::ScreenRegistry::instance().add("TFrmConOferta", [](const ui::OpenContext& ctx) {
    ui::BrowseScreen s(offers::offeredClassBrowseSpec(ctx.args.value("modo", ctx.mode).toString()), ctx);
    s.exec();
  });
}

void termBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmBscOferta";
  b.caption = "Busca de Lista de Ofertas";
  // "1 = 1" gives the filters, each starting with " and", a WHERE clause to extend. DISTINCT
  // leaves one row per course, year and semester, however many classes that term lists.
  b.select = "select distinct lsto_curso,lsto_ano, lsto_semestre from lista_oferta where 1 = 1";
  b.filters = {{.key = "CURSO", .label = "Curso", .maxLength = 8, .condition = " and LSTO_CURSO = :CURSO", .upper = true,
                .lookupScreen = "TFrmConCur", .lookupColumn = "CUR_COD", .argument = "curso"},
               {.key = "ANO", .label = "Ano", .maxLength = 4, .condition = " and lsto_ano = :ANO"},
               {.key = "SEMESTRE", .label = "Semestre", .maxLength = 1, .condition = " and lsto_semestre = :SEMESTRE"}};
  // The newest term comes first, so the latest list is the first row.
  b.orderBy = "lsto_ano desc, lsto_semestre desc";
  b.columns = {{"LSTO_CURSO", "Curso", 9}, {"LSTO_ANO", "Ano", 5}, {"LSTO_SEMESTRE", "Semestre", 4}};
  b.emptyMessage = "Nenhuma Lista de Oferta foi encontrada!";
  b.runOnOpen = true;
  // The picked value is the offer year. The semester and course are read from the other columns of
  // the row.
  b.keyColumn = "LSTO_ANO";
  ui::registerBrowse(b);
}

// The offer lists of the courses the user may see (level 3 and 4 users see their scope only).
void listBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConListOferta";
  b.caption = "Consulta das Listas de Ofertas";
  b.select = "SELECT Lista_oferta.*, DISC_NOME, CUR_NOME FROM LISTA_OFERTA, DISCIPLINA, CURSO "
             "WHERE LSTO_DISC=DISC_COD AND LSTO_CURSO = CUR_COD";
  b.scope = data::ScopeColumns{};
  b.filters = listFilters("lsto_ofertada");
  b.orderBy = "lsto_curso, lsto_turano, lsto_tursem, lsto_ano, lsto_semestre, disc_nome, lsto_turma";
  b.columns = {{"LSTO_CURSO", "Curso", 9},      {"LSTO_TURANO", "Turma", 5},   {"LSTO_TURSEM", "Sem.", 3},
               {"LSTO_ANO", "Ano", 5},          {"LSTO_SEMESTRE", "Sem.", 3}, {"LSTO_DISC", "Disciplina", 11},
               {"DISC_NOME", "Nome da Disciplina", 40}, {"LSTO_TURMA", "Turma", 5}, {"LSTO_QTDE", "Vagas", 5},
               {"LSTO_OFERTADA", "Lista", 3}};
  b.emptyMessage = "Nenhuma Lista de Oferta foi encontrada!";
  // An empty result puts the focus back on the course filter, where the search usually needs
  // correcting.
  b.focusOnEmpty = "CURSO";
  // A course is required, and it must be one the user may see.
  b.checkFilters = [](const ui::BrowseScreen& s, const ui::OpenContext& ctx) -> QString {
    // An empty return accepts the filters. Any text is shown and stops the search.
    const QString curso = s.filterValue("CURSO");
    if (curso.isEmpty()) return "Informe o Curso!";
    // The lookup is run with the session, so a course that exists but lies outside the user's
    // scope is refused with the same message as an unknown code.
    if (data::ops::BuscaCurso(ctx.connections.main(), ctx.session, curso).empty()) return "Codigo do Curso invalido!";
    return {};
  };
  // This browse is keyed on LSTO_DISC, and its dependents use the same column for the discipline
  // parameter.
  b.keyColumn = "LSTO_DISC";
  b.dependents = classDependents(
      {"LSTO_CURSO", "LSTO_TURANO", "LSTO_TURSEM", "LSTO_ANO", "LSTO_SEMESTRE", "LSTO_DISC", "LSTO_TURMA"});
  ui::registerBrowse(b);
}
}  // namespace

// Screen classes are registered by their form names, which is how other screens open them. The
// offered-class browse is added as a factory, while the two fixed browses are registered from
// their specs.
void registerOfferScreens() {
  ui::registerScreen<offers::OfferScreen>("TFrmCadOferta");
  ui::registerScreen<offers::TimetableScreen>("TFrmCadHor");
  ui::registerScreen<offers::ResolutionScreen>("TFrmCadResOferta");
  ui::registerScreen<offers::ProgrammeContentScreen>("TFrmCadCProg");
  ui::registerScreen<offers::PartialReportScreen>("TFrmCadAtivExec");
  ui::registerScreen<offers::RecognitionScreen>("TfrmConReconhecimentoCurso");
  registerOfferedClassBrowse();
  termBrowse();
  listBrowse();
}

}  // namespace academic
