// Curriculum versions: the maintenance screen and its browse.
#include "academic/AcademicScreens.h"
#include "academic/structure/VersionScreen.h"
#include "academic/structure/StructureBrowse.h"

namespace academic {

namespace {
// "Todos" shows every level; any other entry filters by its first character.
const QString kLevelCondition =
    " AND (CAST(:NIV AS VARCHAR(30)) = 'Todos' OR CUR_NIVEL = SUBSTRING(CAST(:NIV AS VARCHAR(30)) FROM 1 FOR 1))";
}  // namespace

// Builds the browse of EST_CURSO joined to its course and course level, with filters for
// department, course, start year, name and level.
ui::BrowseSpec structureBrowseSpec(const QString& presetCourse) {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConEstCur";
  b.caption = "Consulta de Estrutura do Curso";
  b.select =
      "SELECT EST_CURSO.*, CUR_NOME, CUR_NIVEL, CUR_CENT, NIVC_NOME FROM EST_CURSO, CURSO, NIVEL_CURSO "
      "WHERE ECR_CURSO = CUR_COD AND ECR_DEPTO = CUR_DEPTO AND CUR_NIVEL = NIVC_COD";
  b.scope = data::ScopeColumns{};
  ui::BrowseFilter depto{"DEPTO", "Depto", 4, " AND ECR_DEPTO = :DEPTO", true};
  depto.lookupScreen = "TFrmConDep";
  depto.lookupColumn = "DEP_COD";
  // For a user of level 4, the department filter is fixed to that user's own department.
  depto.locked = [](const data::Session& s) {
    return s.nivelUsuario == 4 ? std::optional<QString>(s.deptoUsuario) : std::nullopt;
  };
  ui::BrowseFilter curso{"CURSO", "Cód. Curso", 8, " AND ECR_CURSO = :CURSO", true};
  // An empty preset leaves the course filter free.
  if (!presetCourse.isEmpty())
    curso.locked = [presetCourse](const data::Session&) { return std::optional<QString>(presetCourse); };
  ui::BrowseFilter nivel{"NIV", "Nível", 0, kLevelCondition};
  nivel.options = {"Todos", "1- Especialização", "2- Mestrado", "3- Doutorado", "4-Pós-Doutorado"};
  b.filters = {depto, curso, {"ANO", "Ano", 4, " AND ECR_ANOINI = :ANO"},
               {"NOMECURSO", "Nome do Curso", 20, " AND CUR_NOME CONTAINING :NOMECURSO", true}, nivel};
  b.orderBy = "ECR_DEPTO, ECR_CURSO, ECR_ANOINI, ECR_SEMINI";
  b.columns = {{"ECR_CURSO", "Cód. Curso", 9},     {"ECR_ANOINI", "Início", 5},
               {"ECR_SEMINI", "Sem.", 4},          {"ECR_ANOFIM", "Término", 5},
               {"ECR_SEMFIM", "Sem.", 4},          {"CUR_NOME", "Nome do Curso", 30},
               {"NIVC_NOME", "Nível do curso", 14}, {"ECR_DEPTO", "Depto", 5},
               {"ECR_CHCFE", "C.H. CNE", 6},       {"ECR_CHRUVA", "C.H. RUVA", 6},
               {"ECR_CHOBR", "C.H. Obrigatória", 6}, {"ECR_CHOPT", "C.H. Optativas", 6},
               {"ECR_CREDITO", "Créditos", 5},     {"ECR_FREQMIN", "Freq. Mínima", 5},
               {"ECR_CONCMIN", "Conc. Mínimo", 5}, {"ECR_DURACAO", "Duração do Curso (meses)", 6},
               {"ECR_RUVA", "Resolução da RUVA", 30}, {"ECR_MEC", "Nº do Reconhecimento", 30},
               {"ECR_RECOMENDA", "Recomendação do Curso", 30}};
  b.emptyMessage = "Nenhum curso foi selecionado!";
  // The query runs as soon as the browse opens; an empty result shows emptyMessage.
  b.runOnOpen = true;
  b.keyColumn = "ECR_CURSO";
  return b;
}

void registerStructureScreens() {
  ui::registerScreen<structure::VersionScreen>("TFrmCadEstCur");
  ui::registerBrowse(structureBrowseSpec({}));
  // Opened by another screen with a course already fixed, the course filter is locked to it.
  ui::ScreenRegistry::instance().add("TFrmConEstCur", [](const ui::OpenContext& ctx) {
    // The curso argument locks the course filter. When the argument is absent, toString gives an
    // empty string and the filter stays free.
    ui::BrowseScreen s(structureBrowseSpec(ctx.args.value("curso").toString()), ctx);
    s.exec();
  });
}

}  // namespace academic
