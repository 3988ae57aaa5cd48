/*
 * Declares the "Relatório de Alunos" report screen: one set of filter fields shared by every
 * report kind, and one drop-down kind per entry of kKinds. Each kind reads its rows through
 * tuitionReportRows and lays them out with tuitionReport. filterOf turns what was typed into a
 * TuitionReportFilter. The "Situação" choices are refilled each time "Tipo de Situação" is left,
 * so they always belong to the chosen type.
 */
#include "finance/tuition/TuitionReportScreen.h"

#include "finance/Closing.h"

namespace finance {

namespace {
// The position in this list becomes the TuitionReportKind in the loop below, so the order must
// stay Paid, PerStudent, Overdue.
const QStringList kKinds = {"Relatório de Mensalidades", "Mensalidades por Academico", "Mensalidades em Atraso"};
}

namespace {
TuitionReportFilter filterOf(const ui::ReportValues& v) {
  TuitionReportFilter f;
  // An empty or non-numeric year or semester becomes 0 through toInt, and tuitionReportRows
  // refuses 0 as a missing class.
  f.turma = {v.value("curso"), v.value("ano").toInt(), v.value("semestre").toInt()};
  f.rga = v.value("rga");
  f.tipocor = v.value("tipocor");
  f.ocor = v.value("ocor");
  f.refFrom = v.value("de");
  f.refTo = v.value("ate");
  f.nivel = v.value("nivel");
  // Today is stamped as the reference day, so the overdue kind counts interest up to the day the
  // report is run.
  f.referenceDay = QDate::currentDate();
  return f;
}
}  // namespace

ui::ReportSpec tuitionReportDeclaration() {
  using F = ui::BatchField;
  ui::ReportSpec s;
  s.screenClass = "TFrmRelMensalidade";
  s.caption = "Relatório de Alunos";
  s.captionFromMenu = true;
  s.kindDropDown = true;
  s.fields = {
      // the course list behind "..."
      F{.key = "curso", .label = "Curso", .maxLength = 8, .lookupScreen = "TFrmConCurDisc", .lookupColumn = "CUR_COD",
        .argument = "curso"},
      F{.key = "ano", .label = "Turma (ano)", .maxLength = 4, .argument = "ano"},
      F{.key = "semestre", .label = "Semestre", .maxLength = 1, .argument = "semestre"},
      F{.key = "rga", .label = "RGA", .maxLength = 16},
      F{.key = "de", .label = "Referência de (mm/yyyy)", .maxLength = 7},
      F{.key = "ate", .label = "Referência até (mm/yyyy)", .maxLength = 7},
      // The situation type, then one of the situations of that type ("code - description").
      F{.key = "tipocor", .label = "Tipo de Situação", .kind = F::Kind::Choice,
        .options = {"", "ING", "MAT", "AFA", "EXC", "OUT"},
        .onLeave =
            [](ui::BatchScreen& b) {
              // The leading empty option lets "Situação" stay blank, which means no filter. An
              // empty type yields only that blank, because situationsOfType returns nothing for
              // it.
              const QStringList situations = QStringList{""} + situationsOfType(b.database(), b.value("tipocor"));
              b.setOptions("ocor", situations);
            }},
      F{.key = "ocor", .label = "Situação", .kind = F::Kind::Choice, .options = {""}},
      F{.key = "nivel", .label = "Nível", .kind = F::Kind::Choice,
        .options = {"", "1 - Especialização", "2 - Mestrado", "3 - Doutorado"}}};
  for (int i = 0; i < kKinds.size(); ++i) {
    // Each lambda captures its own kind by value, so every drop-down entry reads and lays out its
    // own report.
    const auto kind = TuitionReportKind(i);
    s.kinds.push_back(ui::ReportKind{
        .caption = kKinds[i],
        // The refusals of the rules ("O curso e a turma devem ser informados!", a wrong month),
        // in their order.
        .readRows =
            [kind](db::Database& db, const ui::ReportValues& v, const data::Session&) {
              // The filter is rebuilt on every preview, so a refusal thrown here reflects the
              // values entered at that moment.
              return tuitionReportRows(db, kind, filterOf(v));
            },
        .page = [kind](const ui::ReportValues&,
                       const data::Session& session) { return tuitionReport(kind, session.dataSessao); },
        .noRows = "Nenhum Aluno foi foi Encontrado !"});
  }
  return s;
}

}  // namespace finance
