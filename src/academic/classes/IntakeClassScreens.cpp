// Intake classes: the class screen and its browse, the situation history and its browse, and the
// selection committee.
#include "academic/AcademicScreens.h"
#include "academic/classes/CommitteeScreen.h"
#include "academic/classes/IntakeClassScreen.h"
#include "academic/classes/SituationScreen.h"
#include "ui/Browse.h"

namespace academic {

namespace {
// Registers the browse of intake classes, each joined to its course and course level, with the
// coordinator's name read by a subselect on DOCENTE.
void classBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConTurCur";
  b.caption = "Consulta de Turma do Curso";
  b.select =
      "SELECT turma_CURSO.*, CUR_NOME, CUR_NIVEL, CUR_CENT, NIVC_NOME, "
      "(SELECT DOC_NOME FROM DOCENTE WHERE DOC_CPF = turma_CURSO.TUR_COORDENADOR) AS COORD_NOME "
      "FROM turma_CURSO, CURSO, NIVEL_CURSO WHERE tur_CURSO = CUR_COD AND CUR_NIVEL = NIVC_COD";
  // Uses the default ScopeColumns value.
  b.scope = data::ScopeColumns{};
  // The situations of SITCUR, the first ("01 - Andamento") chosen when the browse opens.
  ui::BrowseFilter sit{.key = "SIT", .label = "Situação", .condition = " AND tur_SIT = :SIT",
                       .optionsSql = "select scur_cod || ' - ' || scur_descricao from sitcur order by scur_cod",
                       .codeLength = 2};
  // The empty first option leaves the level unfiltered.
  ui::BrowseFilter niv{.key = "NIV", .label = "Nível", .condition = " AND CUR_NIVEL = :NIV",
                       .options = {"", "1 - Especialização", "2 - Mestrado", "3 - Doutorado", "4 - Pós-Doutorado"}};
  // A caller that passes a course (the chooser's class picker) sees that course's classes only.
  ui::BrowseFilter curso{.key = "CURSO", .label = "Curso", .maxLength = 8, .condition = " AND tur_CURSO = :CURSO",
                         .upper = true, .argument = "curso"};
  // The filters appear in this order, with course first so that a course passed by a caller is
  // applied before the others.
  b.filters = {curso,
               {.key = "ANO", .label = "Ano", .maxLength = 4, .condition = " AND tur_ANO = :ANO"},
               sit,
               niv,
               {.key = "NOMECURSO", .label = "Nome do Curso", .maxLength = 40,
                .condition = " AND CUR_NOME CONTAINING :NOMECURSO", .upper = true}};
  // Each course's classes are listed together, oldest start date first.
  b.orderBy = "tur_CURSO, tur_dtini";
  b.columns = {{"TUR_CURSO", "Curso", 9},       {"TUR_ANO", "Ano", 5},           {"TUR_SEM", "Sem.", 4},
               {"CUR_NOME", "Nome do Curso", 30}, {"NIVC_NOME", "Nível", 12},    {"TUR_SIT", "Situação", 4},
               {"TUR_DTINI", "Data Início", 10}, {"TUR_DTFIN", "Data Término", 10},
               {"TUR_ESTANOCUR", "Estrutura", 5}, {"TUR_ESTSEMCUR", "Sem.", 4}, {"TUR_VAGAS", "Vagas", 5},
               {"TUR_PROCESSO", "Nº do Processo", 12}, {"COORD_NOME", "Coordenador", 30}};  // the coordinator's name, not the CPF
  b.emptyMessage = "Nenhum curso foi selecionado!";
  b.runOnOpen = true;
  // TUR_CURSO is the browse's key column.
  b.keyColumn = "TUR_CURSO";
  ui::registerBrowse(b);
}

// Registers the browse of class situations, joined to SITCUR for the description and to CURSO for
// the course name.
void situationBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConSitTur";
  b.caption = "Consulta do Tipo de Situação de uma Turma";
  b.select =
      "select sitturma.*, scur_descricao, cur_nome from sitturma, sitcur, curso "
      "where scur_cod = stur_sit and cur_cod = stur_curso";
  b.scope = data::ScopeColumns{};
  // Locked when the caller preset a course.
  ui::BrowseFilter curso{.key = "curso", .label = "Curso", .maxLength = 8, .condition = " and stur_curso = :curso",
                         .upper = true, .lookupScreen = "TFrmConCur", .lookupColumn = "CUR_COD", .argument = "curso"};
  // An empty entry, then the situations of SITCUR as code + "-" + description; binds the code.
  ui::BrowseFilter sit{.key = "situacao", .label = "Situação do Curso", .condition = " and stur_sit = :situacao",
                       .options = {""},
                       .optionsSql = "select scur_cod || '-' || scur_descricao from sitcur order by scur_cod",
                       .codeLength = 2};
  // The class year and semester filters bind the stur_turano and stur_tursem columns.
  b.filters = {curso,
               {.key = "ano", .label = "Turma de Ingresso", .maxLength = 4, .condition = " and stur_turano = :ano"},
               {.key = "semestre", .label = "Sem.", .maxLength = 1, .condition = " and stur_tursem = :semestre"},
               {.key = "resolucao", .label = "Resolução", .maxLength = 30,
                .condition = " and stur_resolucao = :resolucao"},
               sit};
  // Orders by class and then by sequence, so each class's situations read in the order they were
  // recorded.
  b.orderBy = "stur_curso, stur_turano, stur_tursem, stur_cod";
  b.columns = {{"STUR_TURANO", "Turma", 5},   {"STUR_TURSEM", "T", 2},        {"STUR_COD", "Seq.", 4},
               {"STUR_SIT", "Situação", 4},   {"STUR_DTINI", "Data inicial", 10}, {"STUR_DTFIM", "Data final", 10},
               {"SCUR_DESCRICAO", "Situação", 20}, {"CUR_NOME", "Curso", 30}, {"STUR_RESOLUCAO", "Resolução", 20}};
  b.emptyMessage = "Nenhuma situação da turma foi selecionada!";
  b.statusText = "Gerando a consulta...";
  b.runOnOpen = true;
  // STUR_CURSO is the browse's key column.
  b.keyColumn = "STUR_CURSO";
  ui::registerBrowse(b);
}
}  // namespace

// The screen names match the screenClass values in the screens' declarations, and the browse names
// match their browseScreen values. Each screen and browse is registered once here under that name.
void registerIntakeClassScreens() {
  ui::registerScreen<classes::IntakeClassScreen>("TFrmCadTurCur");
  ui::registerScreen<classes::SituationScreen>("TFrmCadSitTur");
  ui::registerScreen<classes::CommitteeScreen>("TFrmCadMembroTur");
  classBrowse();
  situationBrowse();
}

}  // namespace academic
