#include "finance/tuition/TuitionReportScreen.h"

#include "db/Query.h"
#include "finance/Closing.h"
#include "report/Preview.h"
#include "report/Render.h"
#include "ui/Dialogs.h"

namespace finance {

namespace {
const QStringList kKinds = {"Relatório de Mensalidades", "Mensalidades por Academico", "Mensalidades em Atraso"};
}

ui::BatchSpec tuitionReportDeclaration() {
  using F = ui::BatchField;
  ui::BatchSpec s;
  s.screenClass = "TFrmRelMensalidade";
  s.caption = "Relatório de Alunos";
  s.captionFromMenu = true;
  s.fields = {
      F{.key = "tipo", .label = "Tipo de Relatório", .kind = F::Kind::Choice, .options = kKinds},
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
              QStringList situations{""};
              if (const QString tipo = b.value("tipocor"); !tipo.isEmpty()) {
                db::Query q(b.database(),
                            "select ts_sigla || ' - ' || ts_nome from tiposit where ts_tipo = :tipo order by ts_sigla");
                q.bind("tipo", tipo);
                for (const db::Row& r : q) situations << r[0].trimmed();
              }
              b.setOptions("ocor", situations);
            }},
      F{.key = "ocor", .label = "Situação", .kind = F::Kind::Choice, .options = {""}},
      F{.key = "nivel", .label = "Nível", .kind = F::Kind::Choice,
        .options = {"", "1 - Especialização", "2 - Mestrado", "3 - Doutorado"}}};
  s.actions = {ui::BatchAction{.caption = "&Visualizar", .run = [](ui::BatchScreen& b) { previewTuitionReport(b); }}};
  return s;
}

void previewTuitionReport(ui::BatchScreen& b, const QString& pdfPath) {
  TuitionReportFilter f;
  f.turma = {b.value("curso"), b.value("ano").toInt(), b.value("semestre").toInt()};
  f.rga = b.value("rga");
  f.tipocor = b.value("tipocor");
  f.ocor = b.value("ocor");
  f.refFrom = b.value("de");
  f.refTo = b.value("ate");
  f.nivel = b.value("nivel");
  f.referenceDay = QDate::currentDate();
  b.showStatus("Gerando o Relatório...");
  try {
    const auto kind = TuitionReportKind(std::max(0, int(kKinds.indexOf(b.value("tipo")))));
    const report::Document doc = tuitionReportDocument(b.database(), kind, f, b.context().session.dataSessao);
    b.showStatus({});
    if (pdfPath.isEmpty()) report::preview(doc, &b);
    else report::writePdf(doc, pdfPath);
  } catch (const FinanceRefusal& r) {
    b.showStatus({});
    ui::Mensagem(r.text);
  }
}

}  // namespace finance
