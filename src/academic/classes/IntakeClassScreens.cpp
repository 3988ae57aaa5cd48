// Intake classes: the class screen and its browse, the situation history and its browse, and the
// selection committee.
#include "academic/AcademicScreens.h"
#include "academic/classes/CommitteeScreen.h"
#include "academic/classes/IntakeClassScreen.h"
#include "academic/classes/SituationScreen.h"
#include "ui/Browse.h"

namespace academic {

namespace {
template <class Screen>
void add(const QString& screenClass) {
  ui::ScreenRegistry::instance().add(screenClass, [](const ui::OpenContext& ctx) {
    Screen s(ctx);
    s.exec();
  });
}

QStringList situationOptions() {
  // the browse lists the situations the database ships with; "01 - Andamento" first
  return {"", "01 - Andamento", "03 - Concluído"};
}

void classBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConTurCur";
  b.caption = "Consulta de Turma do Curso";
  b.select =
      "SELECT turma_CURSO.*, CUR_NOME, CUR_NIVEL, CUR_CENT, NIVC_NOME FROM turma_CURSO, CURSO, NIVEL_CURSO "
      "WHERE tur_CURSO = CUR_COD AND CUR_NIVEL = NIVC_COD";
  b.scope = data::ScopeColumns{};
  ui::BrowseFilter sit{"SIT", "Situação", 0, " AND tur_SIT = :SIT"};
  sit.options = situationOptions();
  ui::BrowseFilter niv{"NIV", "Nível", 0, " AND CUR_NIVEL = :NIV"};
  niv.options = {"", "1 - Especialização", "2 - Mestrado", "3 - Doutorado", "4 - Pós-Doutorado"};
  b.filters = {{"CURSO", "Curso", 8, " AND tur_CURSO = :CURSO", true},
               {"ANO", "Ano", 4, " AND tur_ANO = :ANO"},
               sit,
               niv,
               {"NOMECURSO", "Nome do Curso", 40, " AND CUR_NOME CONTAINING :NOMECURSO", true}};
  b.orderBy = "tur_CURSO, tur_dtini";
  b.columns = {{"TUR_CURSO", "Curso", 9},       {"TUR_ANO", "Ano", 5},           {"TUR_SEM", "Sem.", 4},
               {"CUR_NOME", "Nome do Curso", 30}, {"NIVC_NOME", "Nível", 12},    {"TUR_SIT", "Situação", 4},
               {"TUR_DTINI", "Data Início", 10}, {"TUR_DTFIN", "Data Término", 10},
               {"TUR_ESTANOCUR", "Estrutura", 5}, {"TUR_ESTSEMCUR", "Sem.", 4}, {"TUR_VAGAS", "Vagas", 5},
               {"TUR_PROCESSO", "Nº do Processo", 12}, {"TUR_COORDENADOR", "Coordenador", 11}};
  b.emptyMessage = "Nenhum curso foi selecionado!";
  b.runOnOpen = true;
  b.keyColumn = "TUR_CURSO";
  ui::registerBrowse(b);
}

void situationBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConSitTur";
  b.caption = "Consulta do Tipo de Situação de uma Turma";
  b.select =
      "select sitturma.*, scur_descricao, cur_nome from sitturma, sitcur, curso "
      "where scur_cod = stur_sit and cur_cod = stur_curso";
  b.scope = data::ScopeColumns{};
  ui::BrowseFilter curso{"curso", "Curso", 8, " and stur_curso = :curso", true};
  curso.lookupScreen = "TFrmConCur";
  curso.lookupColumn = "CUR_COD";
  ui::BrowseFilter sit{"situacao", "Situação do Curso", 0, " and stur_sit = :situacao"};
  sit.options = {"", "01-Andamento", "03-Concluído"};
  b.filters = {curso,
               {"ano", "Turma de Ingresso", 4, " and stur_turano = :ano"},
               {"semestre", "Sem.", 1, " and stur_tursem = :semestre"},
               {"resolucao", "Resolução", 30, " and stur_resolucao = :resolucao"},
               sit};
  b.orderBy = "stur_curso, stur_turano, stur_tursem, stur_cod";
  b.columns = {{"STUR_TURANO", "Turma", 5},   {"STUR_TURSEM", "T", 2},        {"STUR_COD", "Seq.", 4},
               {"STUR_SIT", "Situação", 4},   {"STUR_DTINI", "Data inicial", 10}, {"STUR_DTFIM", "Data final", 10},
               {"SCUR_DESCRICAO", "Situação", 20}, {"CUR_NOME", "Curso", 30}, {"STUR_RESOLUCAO", "Resolução", 20}};
  b.emptyMessage = "Nenhuma situação da turma foi selecionada!";
  b.runOnOpen = true;
  b.keyColumn = "STUR_CURSO";
  ui::registerBrowse(b);
}
}  // namespace

void registerIntakeClassScreens() {
  add<classes::IntakeClassScreen>("TFrmCadTurCur");
  add<classes::SituationScreen>("TFrmCadSitTur");
  add<classes::CommitteeScreen>("TFrmCadMembroTur");
  classBrowse();
  situationBrowse();
}

}  // namespace academic
