// The student listings' screen: the filters, the kinds with their required filters, and where
// each kind's rows, page and spreadsheet come from.
#include "listings/ScreenIds.h"
#include "listings/StudentListing.h"
#include "listings/StudentListingLayouts.h"
#include "listings/StudentListingQueries.h"
#include "listings/StudentListingRules.h"

namespace listings {

namespace {

using F = ui::BatchField;

// Indexed by kind − 1 in the loop below, so there must be exactly kKinds entries in kind order.
// The '&' marks each caption's accelerator letter.
const QStringList kCaptions = {
    "&1.Relação de Alunos por Curso",
    "&2.Totalização de Alunos por  Disciplina",
    "&3.Relação de Alunos Mat. por Disciplinas",
    "&4.Relação de Disciplinas nas quais o Aluno foi matriculado",
    "&5.Conferência de Notas",
    "&6.Ata Final",
    "&7.Diário de Classe",
    "&8.Totalização de Alunos Matriculados/Reprovados",
    "&9.Dados Pessoais do Aluno",
    "1&0. Conferência do Histórico",
    "11. &Relação de Alunos por Situação (Atual)",
    "12. &Totalização de Alunos por Situação",
    "13. Relação de &Alunos que defenderam Trabalho",
    "14. R&elação de Alunos ( MEC )",
    "15. A&lunos Matriculados por Semestre (MEC) - ok",
    "16. &Conteúdo Programático por Aluno",
    "17. Conteúdo &Programático por Disciplina",
    "18. Plano &de Ensino",
    "19. &Ficha de Inscrição",
    "20. S&ituação dos Alunos por semestre",
    "21. Lis&ta de Presença",
    "22. &Média geral  dos alunos",
    "23. Lis&ta de monografias/dissertações",
    "24. Relação de Alunos Diplomados",
    "25. Relação de Matriculados em CSV para CAPES",
};

// The filters each kind uses; the others are cleared and greyed when it is chosen.
QStringList fieldsOf(int kind) {
  // The course level, the two situation lists and the kind of student, appended to most kinds'
  // filters.
  const QStringList levelAndLists = {"nivel", "tipos", "situacoes", "aluno"};
  switch (kind) {
    case 1: return QStringList{"centro", "depto", "curso", "anoturma", "semturma", "rga", "subturma", "eleicao"} + levelAndLists;
    case 2: return {"centro", "depto", "curso", "ano", "sem", "nivel"};
    case 3:
    case 4:
    case 5:
    case 6: return QStringList{"centro", "depto", "curso", "anoturma", "semturma", "ano", "sem", "disc", "rga"} + levelAndLists;
    case 7:
    case 21: return QStringList{"centro", "depto", "curso", "anoturma", "semturma", "ano", "sem", "turma", "disc", "contprog"} + levelAndLists;
    case 8: return {"depto", "curso", "ano", "nivel"};
    case 9: return QStringList{"centro", "depto", "curso", "anoturma", "semturma", "rga"} + levelAndLists;
    case 10: return {"nivel", "curso", "rga", "anoturma", "semturma"};
    case 11:
    case 12: return QStringList{"centro", "depto", "curso", "anoturma", "semturma", "sem", "subturma"} + levelAndLists;
    case 13:
    case 24: return QStringList{"centro", "depto", "curso", "anoturma", "semturma", "sem", "subturma", "defde", "defate"} + levelAndLists;
    case 14: return QStringList{"centro", "depto", "curso", "anoturma", "semturma", "sem", "subturma", "titulo"} + levelAndLists;
    case 15: return {"curso", "ano", "sem", "aluno", "anoturma", "semturma", "subturma", "nivel"};
    case 16: return {"curso", "anoturma", "semturma", "rga"};
    case 17: return {"curso", "anoturma", "semturma", "disc"};
    case 18: return {"curso", "ano", "disc", "turma"};
    case 19: return {"curso", "rga", "ano", "sem"};
    case 20: return QStringList{"curso", "ano", "sem", "anoturma", "semturma", "subturma", "rga"} + levelAndLists;
    case 22: return {"curso", "anoturma", "semturma"};
    case 23: return {"curso", "anoturma", "semturma"};
    // Kind 25 and any kind without a case get one key that no declared field has, so none of the
    // filters belongs to the kind.
    default: return {"__nenhum"};
  }
}

// The required-filter checks of each kind, in the order they are listed. Where .any is set, the
// message asks for one field or another ("e/ou", "ou"). Kinds without a case have no checks.
std::vector<ui::ReportCheck> checksOf(int kind) {
  switch (kind) {
    case 5:
    // Kinds 5 and 6 ask for the RGA, the course and/or the discipline.
    case 6: return {{.fields = {"rga", "curso", "disc"}, .message = "Escolha o RGA, o Curso e/ou Disciplina!", .any = true}};
    case 7:
    case 21: return {{.fields = {"curso", "disc"}, .message = "O curso e/ou a disciplina devem ser informados!", .any = true}};
    case 10: return {{.fields = {"rga", "curso"}, .message = "Informe o Rga ou curso!", .any = true}};
    case 15:
    case 20: return {{.fields = {"curso"}, .message = "Informe o curso!"}};
    case 16:
    // Kinds 16 and 17 have three separate checks, so course, entry year and entry semester are
    // each asked for with their own message.
    case 17: return {{.fields = {"curso"}, .message = "O código do curso deve ser informado!"},
                     {.fields = {"anoturma"}, .message = "O ano da turma de ingresso deve ser informada!"},
                     {.fields = {"semturma"}, .message = "O semestre da turma de ingresso deve ser informada!"}};
    case 18: return {{.fields = {"curso"}, .message = "Informe o curso!"},
                     {.fields = {"ano"}, .message = "Inforne ano da disciplina!"}};
    case 19: return {{.fields = {"ano"}, .message = "Informe o ano da matrícula"},
                     {.fields = {"sem"}, .message = "Informe o semestre da matrícula"}};
    case 22:
    // The entry year and entry semester share one check and one message.
    case 23: return {{.fields = {"curso"}, .message = "O curso deve ser informado!"},
                     {.fields = {"anoturma", "semturma"}, .message = "Turma de Ingresso deve ser informada!"}};
    default: return {};
  }
}

// The text shown when a kind's read returns no rows. Kinds without a case get the general message.
QString noRowsOf(int kind) {
  switch (kind) {
    case 1: return "Nenhum Aluno foi Selecionado !";
    case 3: return "Nenhuma Disciplina foi Selecionada !";
    case 7:
    case 21: return "Não existem alunos matriculados na(s) disciplina(s) do diário de classe.";
    case 8: return "Nenhum Aluno foi foi Selecionado !";
    case 9: return "Nenhuma Aluno foi Selecionado !";
    case 10: return "Nenhum histório foi selecionado!";
    case 16: return "Não existe dados a serem mostrados de acordo com as informações pré-preenchidas!";
    case 18: return "Disciplina não encontrada!";
    default: return "Nenhum dado foi encontrado!";
  }
}

// A blank field passes. Only a nonblank code that the lookup function does not find throws, with
// the key so the cursor returns to that field. Both existence checks share this one signature.
void refuseUnknown(ui::BatchScreen& s, const char* key, bool (*exists)(db::Database&, const QString&),
                   const char* message) {
  const QString code = s.value(key).trimmed();
  // The trimmed code is what gets looked up, so leading or trailing blanks do not make a known
  // code fail.
  if (!code.isEmpty() && !exists(s.database(), code)) throw ui::Refusal(QString::fromUtf8(message), key);
}

}  // namespace

// Builds the screen's declaration in two steps. First comes the field list shared by every kind.
// Then one ReportKind per kind is built, each taking its filters, checks and no-rows text from the
// helpers above.
ui::ReportSpec studentListingDeclaration() {
  ui::ReportSpec s;
  // The screen class name that identifies this declaration.
  s.screenClass = kStudentListing;
  s.caption = "Relatório de Alunos";
  s.excelButton = "&Excel";
  // Fields with a lookup bind the typed code as :v in their lookupName statement. Depto and RGA
  // also refuse, on leaving the field, a nonblank code that does not exist.
  s.fields = {
      F{.key = "centro", .label = "Centro", .maxLength = 2, .upper = true, .lookupScreen = "TFrmConCent",
        .lookupColumn = "CENT_COD", .lookupName = "select cent_sigla from centro where cent_cod = :v"},
      F{.key = "depto", .label = "Depto", .maxLength = 4, .upper = true, .lookupScreen = "TFrmConDep",
        .lookupColumn = "DEP_COD", .lookupName = "select dep_sigla from depto where dep_cod = :v",
        .onLeave = [](ui::BatchScreen& b) { refuseUnknown(b, "depto", departmentExists, "Departamento Inexistente!"); }},
      F{.key = "curso", .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCur",
        .lookupColumn = "CUR_COD", .lookupName = "select cur_nome from curso where cur_cod = :v"},
      F{.key = "anoturma", .label = "Turma de Ingresso", .maxLength = 4, .kind = F::Kind::Integer},
      F{.key = "semturma", .label = "Sem", .maxLength = 1, .kind = F::Kind::Integer, .sameRow = true},
      F{.key = "subturma", .label = "Turma Aluno", .maxLength = 1, .kind = F::Kind::Integer, .sameRow = true},
      F{.key = "ano", .label = "Ano/Sem. Mat", .maxLength = 4, .kind = F::Kind::Integer},
      F{.key = "sem", .label = "Semestre", .maxLength = 1, .kind = F::Kind::Integer, .sameRow = true},
      F{.key = "turma", .label = "Turma Mat.", .maxLength = 4, .upper = true, .sameRow = true},
      F{.key = "rga", .label = "RGA", .mask = ui::Mask::Rga, .lookupScreen = "TFrmConAcd", .lookupColumn = "ACD_RGA",
        .lookupName = "select acd_nome from academic where acd_rga = :v",
        .onLeave = [](ui::BatchScreen& b) { refuseUnknown(b, "rga", studentExists, "RGA inexistente!"); }},
      F{.key = "disc", .label = "Cód. Disciplina", .maxLength = 11, .upper = true, .lookupScreen = "TFrmConDisc",
        .lookupColumn = "DISC_COD", .lookupName = "select disc_nome from disciplina where disc_cod = :v"},
      F{.key = "aluno", .label = "Aluno", .kind = F::Kind::Choice, .options = {"Todos", "Regular", "Especial"}},
      F{.key = "nivel", .label = "Nível do Curso", .kind = F::Kind::Choice,
        .options = {"Todos", "Especialização", "Mestrado", "Doutorado"}, .sameRow = true},
      // The situation lists: the types ("MAT, ING"), then situations of those types ("CRD, TRA").
      F{.key = "tipos", .label = "Situação do Aluno", .maxLength = 60, .upper = true},
      F{.key = "situacoes", .label = "Situações", .maxLength = 120, .upper = true, .sameRow = true},
      F{.key = "defde", .label = "Período de Defesa", .kind = F::Kind::Date},
      F{.key = "defate", .label = "até", .kind = F::Kind::Date, .sameRow = true},
      F{.key = "titulo", .label = "Informe o Título do Relatório", .maxLength = 100},
      F{.key = "eleicao", .label = "Lista para Eleição", .kind = F::Kind::Choice, .options = {"Não", "Sim"}},
      F{.key = "contprog", .label = "Conteúdo programático ", .kind = F::Kind::Choice, .options = {"Não", "Sim"},
        .sameRow = true},
  };
  // Runs from 1 to kKinds inclusive; kCaptions[kind − 1] relies on the caption count matching.
  for (int kind = 1; kind <= kKinds; ++kind) {
    ui::ReportKind k{.caption = kCaptions[kind - 1], .fields = fieldsOf(kind), .checks = checksOf(kind),
                     .noRows = noRowsOf(kind)};
    // Kinds 10 and 25 get no statement, page or table, only a read that refuses.
    if (kind != 10 && kind != 25) {
      k.rows = listingRows(kind);
      // Captures kind by value, so each closure reads its own kind's statement after the loop has
      // moved on.
      k.readRows = [kind](db::Database& db, const ui::ReportValues& v, const data::Session& session) {
        return readListing(db, kind, v, session);
      };
      // The page is built from the typed values and the session alone, with no database.
      k.page = [kind](const ui::ReportValues& v, const data::Session& session) { return listingPage(kind, v, session); };
      // The spreadsheet layout and its title, taken per kind like the page.
      k.table = listingTable(kind);
      k.tableTitle = listingTableTitle(kind);
    } else {
      // Offered in the list; choosing it and pressing a button does nothing.
      k.readRows = [](db::Database&, const ui::ReportValues&, const data::Session&) -> std::vector<report::Row> {
        // The refusal carries an empty text, so pressing a button ends without rows.
        throw ui::Refusal(QString());
      };
    }
    // Kinds are pushed in loop order, so a kind's position in s.kinds is kind − 1.
    s.kinds.push_back(std::move(k));
  }
  // Returned by value with every kind filled in.
  return s;
}

}  // namespace listings
