// The term's enrolment spreadsheet: course (optional) and term, and the sheet written as .xlsx.
#include "listings/EnrolmentSheet.h"
#include "listings/ScreenIds.h"

namespace listings {

// Declares the screen as a report with one kind. The form has an optional course with a name
// lookup, the year and semester side by side, and a read-only note. The kind's reader forwards to
// readEnrolmentSheet, and on open the screen proposes the current term with no course set.
ui::ReportSpec enrolmentSheetDeclaration() {
  using F = ui::BatchField;
  ui::ReportSpec s;
  s.screenClass = kEnrolmentSheet;
  s.caption = "Seguro";
  s.captionFromMenu = true;
  const QString group = QStringLiteral("Opções de Consulta");
  s.fields = {
      F{.key = "curso", .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCur",
        .lookupColumn = "CUR_COD", .lookupName = "select cur_nome from curso where cur_cod = :v", .group = group},
      F{.key = "ano", .label = "Ano e semestre", .kind = F::Kind::Integer, .inputMask = "9999", .group = group},
      F{.key = "sem", .label = "", .kind = F::Kind::Integer, .inputMask = "9", .sameRow = true, .group = group},
      F{.key = "nota", .label = "", .readOnly = true, .group = group,
        .initial = "Para listar todos os cursos, não selecione nenhum no filtro acima"},
  };
  s.kinds = {ui::ReportKind{
      .caption = "Seguro",
      .fields = {"curso", "ano", "sem", "nota"},
      .rows = enrolmentSheetRows(),
      .readRows = [](db::Database& db, const ui::ReportValues& v,
                     const data::Session& session) { return readEnrolmentSheet(db, v, session); },
      .table = enrolmentSheetColumns(),
      .tableTitle = "Seguro",
      .suggestedName = "Matriculados"}};
  // Runs when the screen opens: for example, a date in March fills sem with 1, and the course is
  // cleared so all courses are listed.
  s.onOpen = [](ui::BatchScreen& b) {
    const auto [year, sem] = proposedTerm(QDate::currentDate());
    b.setValue("ano", QString::number(year));
    b.setValue("sem", QString::number(sem));
    b.setValue("curso", QString());
  };
  return s;
}

}  // namespace listings
