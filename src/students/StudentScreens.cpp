// Students: the student screen in both modes, its occurrences, the student browse (also the
// student picker of other screens), the situation-type browse and the enrolment/history browse.
#include "students/StudentScreens.h"

#include "students/OccurrenceScreen.h"
#include "students/applications/ApplicationScreens.h"
#include "students/StudentInfoWindow.h"
#include "students/corrections/CorrectionScreens.h"
#include "students/StudentScreen.h"
#include "students/enrolment/EnrolmentScreens.h"
#include "students/grades/GradeScreens.h"
#include "ui/Browse.h"

namespace students {

namespace {
// Option list shared by the occurrence-type filter of the student browse and the student-situation
// filter of the history browse. The first entry is empty, and 'ING' is the type writeAdmission
// gives every new student's first occurrence.
const QStringList kTypes = {"", "ING", "MAT", "AFA", "EXC", "OUT"};

// Registers the student browse under "TFrmConAcd", the class name that the history browse's RGA
// filter names as its lookupScreen.
void studentBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConAcd";
  b.caption = "Consulta de Alunos";
  // Each student is joined to its course by code, so CUR_NOME can be shown as a column. The WHERE
  // already present lets every filter condition below be appended as an " AND ..." clause.
  b.select = "SELECT CUR_NOME, ACADEMIC.* FROM CURSO, ACADEMIC WHERE CUR_COD = ACD_CURSO";
  // The whole session scope on the student's course: course list, else level, centre, department.
  b.scope = data::ScopeColumns{};
  // Each filter carries its own SQL fragment bound to the parameter named by its key. NOME1 to
  // NOME3 are three separate CONTAINING conditions on the same name, so a typed fragment in each
  // narrows the search further.
  b.filters = {
      // The student screen opens it on the students of its mode.
      // "Especial" also finds the legacy special mark "S".
      {.key = "ESPECIAL", .label = "Alunos",
       .condition = " AND (ACD_ESPECIAL = :ESPECIAL OR (ACD_ESPECIAL = 'S' AND CAST(:ESPECIAL AS VARCHAR(1)) = 'E'))",
       .options = {"", "R - Regular", "E - Especial"}, .argument = "especial"},
      {.key = "CURSO", .label = "Curso", .maxLength = 8, .condition = " AND ACD_CURSO = :CURSO", .upper = true,
       .lookupScreen = "TFrmConCur", .lookupColumn = "CUR_COD", .argument = "curso"},
      // An RGA typed as shown (2019.1.06200001.001) finds the stored digits.
      {.key = "RGA", .label = "RGA", .maxLength = 19, .condition = " AND ACD_RGA = REPLACE(CAST(:RGA AS VARCHAR(20)), '.', '')"},
      {.key = "NOME1", .label = "Nome", .maxLength = 20, .condition = " AND ACD_NOME CONTAINING :NOME1", .upper = true},
      {.key = "NOME2", .label = "", .maxLength = 20, .condition = " AND ACD_NOME CONTAINING :NOME2", .upper = true},
      {.key = "NOME3", .label = "", .maxLength = 20, .condition = " AND ACD_NOME CONTAINING :NOME3", .upper = true},
      {.key = "ANO", .label = "Turma de Ingresso", .maxLength = 4, .condition = " AND ACD_ANOTURMA = :ANO",
       .argument = "anoTurma", .digitsMessage = "Ano Inválido !"},
      {.key = "SEM", .label = "Sem.", .maxLength = 1, .condition = " AND ACD_SEMTURMA = :SEM",
       .argument = "semTurma", .digitsMessage = "Semestre Inválido !"},
      {.key = "TOCOR", .label = "Tipo de Ocorrência", .condition = " AND ACD_TIPOCOR = :TOCOR", .options = kTypes},
      // The codes offered are the situations of the chosen occurrence type.
      {.key = "OCOR", .label = "Ocorrência", .condition = " AND ACD_OCOR = :OCOR", .options = {""},
       .optionsSql = "select ts_sigla || ' - ' || ts_nome from tiposit where ts_tipo = :TOCOR order by ts_sigla",
       .codeLength = 3, .optionsFollow = "TOCOR"},
      {.key = "SEM2", .label = "Sem. Ingresso", .maxLength = 1, .condition = " AND ACD_SEM = :SEM2",
       .digitsMessage = "Semestre Inválido !"},
      {.key = "TURMA", .label = "Sub-Turma", .maxLength = 1, .condition = " AND ACD_TURMA = :TURMA",
       .digitsMessage = "Semestre Inválido !"},
  };
  // Default order; the entries of orders are the alternatives offered, and the intake-class choice
  // sorts by year and then semester.
  b.orderBy = "ACD_NOME";
  b.orders = {{"Nome", "ACD_NOME"}, {"Rga", "ACD_RGA"}, {"Turma de ingresso", "ACD_ANOTURMA, ACD_SEMTURMA"}};
  // Each column is given as the source column, its heading and a width. ACD_TIPOCOR and ACD_OCOR
  // are the type and situation code that the TOCOR and OCOR filters test.
  b.columns = {{"ACD_RGA", "RGA", 17},         {"ACD_NOME", "Nome", 40},         {"ACD_CURSO", "Curso", 9},
               {"CUR_NOME", "Nome do Curso", 30}, {"ACD_ANOTURMA", "Turma", 5},  {"ACD_SEMTURMA", "Sem. turma", 3},
               {"ACD_TIPOCOR", "Sit", 4},        {"ACD_OCOR", "TipoSit", 4},     {"ACD_ESPECIAL", "R/E", 3}};
  b.emptyMessage = "Nenhum Aluno foi selecionado!";
  // ACD_RGA identifies the row, and the "Mais informações" action passes the same column to the
  // "TFrmConHstAcd" window.
  b.keyColumn = "ACD_RGA";
  b.focusOnEmpty = "NOME1";
  b.actions = {{"Mais informações", "TFrmConHstAcd", {"ACD_RGA"}}};
  ui::registerBrowse(b);
}

// Registers the situation-type browse. Its select excludes every row of type 'ING', so those
// situations never appear here, whatever the TIPO filter holds.
void situationTypeBrowse() {
  ui::BrowseSpec b;
  b.screenClass = "TFrmConTSit";
  b.caption = "Consulta";
  b.select = "SELECT * FROM TIPOSIT WHERE TS_TIPO <> 'ING'";
  b.filters = {
      {.key = "TIPO", .label = "Tipo", .maxLength = 3, .condition = " AND TS_TIPO = :TIPO", .upper = true,
       .argument = "tipo"},
      {.key = "SIGLA", .label = "Sigla", .maxLength = 3, .condition = " AND TS_SIGLA CONTAINING :SIGLA", .upper = true},
      {.key = "NOME", .label = "Nome", .maxLength = 60, .condition = " AND TS_NOME CONTAINING :NOME", .upper = true},
  };
  b.orderBy = "TS_TIPO, TS_SIGLA";
  b.columns = {{"TS_TIPO", "Tipo", 5}, {"TS_SIGLA", "Sigla", 5}, {"TS_NOME", "Nome", 50}};
  b.emptyMessage = "Nenhum Tipo de Situação foi Selecionado!";
  // This browse runs its query as soon as it opens.
  b.runOnOpen = true;
  // Only the code is the key, although situationExists identifies a situation by type and code
  // together.
  b.keyColumn = "TS_SIGLA";
  ui::registerBrowse(b);
}
}  // namespace

// The enrolment and history browse: with no filter its rows stream in name order from the name
// index instead of waiting for a sort of every enrolment.
ui::BrowseSpec historyBrowse() {
  // All tables are inner-joined, so a history row appears only when its student, discipline,
  // course and course level all exist.
  ui::BrowseSpec b;
  b.screenClass = "TFrmConMat";
  b.caption = "Consulta de Matrícula/Histórico do Aluno";
  b.select =
      "SELECT HIST.*, ACD_NOME, ACD_OCOR, ACD_TIPOCOR, NIVC_NOME, DISC_NOME, CUR_NOME "
      "FROM HIST, ACADEMIC, DISCIPLINA, CURSO, NIVEL_CURSO "
      "WHERE HST_RGA = ACD_RGA AND HST_DISC = DISC_COD AND HST_CURSO = CUR_COD AND CUR_NIVEL = NIVC_COD";
  // Scoped the same way as the student browse, through the course joined to each history row.
  b.scope = data::ScopeColumns{};
  b.filters = {
      {.key = "ANO", .label = "Turma de Ingresso", .maxLength = 4, .condition = " AND ACD_ANOTURMA = :ANO",
       .digitsMessage = "Ano Inválido !"},
      {.key = "SEM", .label = "Sem.", .maxLength = 1, .condition = " AND ACD_SEMTURMA = :SEM",
       .digitsMessage = "Semestre Inválido !"},
      {.key = "CURSO", .label = "Curso", .maxLength = 8, .condition = " AND HST_CURSO = :CURSO", .upper = true,
       .lookupScreen = "TFrmConCur", .lookupColumn = "CUR_COD"},
      {.key = "RGA", .label = "R.G.A.", .maxLength = 19, .condition = " AND HST_RGA = REPLACE(CAST(:RGA AS VARCHAR(20)), '.', '')",
       .lookupScreen = "TFrmConAcd", .lookupColumn = "ACD_RGA"},
      {.key = "NOME1", .label = "Nome do aluno", .maxLength = 30, .condition = " AND ACD_NOME CONTAINING :NOME1",
       .upper = true},
      {.key = "NOME2", .label = "", .maxLength = 30, .condition = " AND ACD_NOME CONTAINING :NOME2", .upper = true},
      // The drop-down offers the occurrence types, so it filters on the student's type.
      {.key = "SITALUNO", .label = "Situação do Aluno", .condition = " AND ACD_TIPOCOR = :SITALUNO", .options = kTypes},
      {.key = "TURMA", .label = "Sub-Turma", .maxLength = 1, .condition = " AND ACD_TURMA = :TURMA",
       .digitsMessage = "Sub-Turma Inválida !"},
      {.key = "TIPOSIT", .label = "Situação da Disciplina", .condition = " AND HST_TIPOSIT = :TIPOSIT",
       .options = {""}, .optionsSql = "select sdsc_cod || ' -  ' || sdsc_descricao from sitdisc order by sdsc_cod",
       .codeLength = 3},
      {.key = "DISC", .label = "Descrição da Disciplina", .maxLength = 30, .condition = " AND DISC_NOME CONTAINING :DISC",
       .upper = true},
      {.key = "HTURMA", .label = "Turma(aula)", .maxLength = 4, .condition = " AND HST_TURMA = :HTURMA", .upper = true},
      {.key = "HANO", .label = "Ano/Sem. Matrícula", .maxLength = 4, .condition = " AND HST_ANO = :HANO",
       .digitsMessage = "Ano Inválido !"},
      {.key = "HSEM", .label = "", .maxLength = 1, .condition = " AND HST_SEM = :HSEM",
       .digitsMessage = "Semestre Inválido !"},
      {.key = "WEB", .label = "Matrícula", .condition = " AND HST_INTERNET = :WEB",
       .options = {"", "N - via ZEPO", "S - via Internet"}},
      {.key = "NIVEL", .label = "Nível", .condition = " AND CUR_NIVEL = :NIVEL",
       .options = {"", "1 - Especialização", "2 - Mestrado", "3 - Doutorado", "4 - Pós-Doutorado"}},
  };
  // The name order matches the Firebird PLAN below, which walks ACADEMIC through ix_academic_nome
  // and reaches the other four tables by primary key. Rows can then be produced in order without a
  // separate sort.
  b.orderBy = "ACD_NOME";
  b.unfilteredPlan =
      "plan join (academic order ix_academic_nome, hist index (pk_hist), disciplina index (pk_disciplina), "
      "curso index (pk_curso), nivel_curso index (pk_nivel_curso))";
  // HST_* columns describe one enrolment. ACD_TIPOCOR and ACD_OCOR are the student's current
  // occurrence, not the discipline's situation, which is HST_TIPOSIT.
  b.columns = {{"HST_INTERNET", "Web", 3},   {"HST_ANO", "Ano", 5},         {"HST_SEM", "Sem.", 3},
               {"HST_RGA", "RGA", 17},       {"ACD_TIPOCOR", "Sit.", 4},    {"ACD_OCOR", "Tipo", 4},
               {"ACD_NOME", "Nome do aluno", 35}, {"DISC_NOME", "Disciplina", 30}, {"HST_TIPOSIT", "Sit.Disc.", 4},
               {"HST_CONCEITO", "Conc.", 3}, {"HST_FALTAS", "Faltas", 4},   {"HST_CH", "C.H. Disc.", 4},
               {"HST_NOTA", "Nota", 5},      {"HST_TURMA", "Turma", 4},     {"CUR_NOME", "Curso", 30},
               {"HST_DTCAD", "Dt. Cadastro", 10}, {"HST_OBS", "Observação", 30}, {"ACD_NOME", "Nome", 35},
               {"NIVC_NOME", "Nível", 12}};
  b.emptyMessage = "Nenhum Aluno foi Selecionado!";
  // The key is the student's RGA, so every enrolment row of one student carries the same key
  // value.
  b.keyColumn = "HST_RGA";
  b.focusOnEmpty = "NOME1";
  return b;
}

// Registers the three screens under their class names, then the browses, then the screens of the
// student sub-areas. "TFrmConHstAcd" registered here is the target of the student browse's action.
void registerStudentScreens() {
  ui::registerScreen<StudentScreen>("TFrmCad3Acd");
  ui::registerScreen<OccurrenceScreen>("TFrmCadOcor");
  ui::registerScreen<StudentInfoWindow>("TFrmConHstAcd");
  studentBrowse();
  situationTypeBrowse();
  // Unlike the two browses above, this one is built by a public function and registered from its
  // return value.
  ui::registerBrowse(historyBrowse());
  registerApplicationScreens();
  registerCorrectionScreens();
  registerEnrolmentScreens();
  registerGradeScreens();
  registerThesisScreens();
}

}  // namespace students
