// "Geração de Diplomas e Certificados": a batch screen over the intake class's students awaiting
// their diploma. The menu entry that waives the final-work check opens it with the mode
// "SemTrabalho".
#include "documents/Generation.h"
#include "documents/ScreenIds.h"
#include "ui/Batch.h"
#include "ui/Dialogs.h"

namespace documents {

namespace {

// Reads the screen as it stands when called. listCourse is filled only when the grid has a current
// row, so it stays empty before any list is read. withoutWork is true only when the screen was
// opened with the mode "SemTrabalho".
GenerationInput inputOf(ui::BatchScreen& b) {
  GenerationInput in;
  in.course = b.value("curso");
  if (auto row = b.currentRow("alunos")) in.listCourse = (*row)["ACD_CURSO"].trimmed();
  in.year = b.value("ano");
  in.semester = b.value("sem");
  in.completion = b.value("conclusao");
  in.diploma = b.value("diploma");
  in.versionYear = b.value("estano");
  in.versionSemester = b.value("estsem");
  in.withoutWork = b.context().mode == QLatin1String("SemTrabalho");
  return in;
}

// The intake class typed fills its curriculum version (the clerk may still change it).
void classChosen(ui::BatchScreen& b) {
  // Nothing happens until course, year and semester are all typed. A class with no curriculum
  // version (zeros from classVersion) leaves both version fields as they were, so a value the
  // clerk typed is kept.
  if (b.value("curso").isEmpty() || b.value("ano").isEmpty() || b.value("sem").isEmpty()) return;
  const auto [year, semester] = classVersion(b.database(), b.value("curso"), b.value("ano").toInt(), b.value("sem").toInt());
  if (year <= 0) return;
  b.setValue("estano", QString::number(year));
  b.setValue("estsem", QString::number(semester));
}

// The order matters: the typed values are checked before the question is asked, so a refusal stops
// the run before the clerk is asked anything or anything is written.
void generate(ui::BatchScreen& b) {
  b.runRule([&b] {
    db::Database& db = b.database();
    const GenerationInput in = inputOf(b);
    checkGeneration(db, b.context().session, in);
    const bool onlySelected = b.choice("operacao") == 1;
    if (ui::Pergunta(generationQuestion(onlySelected)) != QLatin1String("S")) return;
    std::vector<std::pair<QString, QString>> students;
    for (const db::Row& r : onlySelected ? b.markedRows("alunos") : b.rows("alunos"))
      students.emplace_back(r["ACD_RGA"].trimmed(), r["ACD_NOME"].trimmed());
    // Each student skipped by the completion check is shown in a message of its own during the
    // run, and the summary comes after it.
    const GenerationResult res = generateDiplomas(db, b.context().session, in, students, b.progressReporter(),
                                                  [](const QString& m) { ui::Mensagem(m); });
    ui::Mensagem(res.summary);
    // Reloading drops the generated students from the grid, since its query excludes any student
    // with an "EDI" occurrence.
    b.reload("alunos");
  });
}

}  // namespace

void registerGenerationScreen() {
  using F = ui::BatchField;
  ui::BatchSpec s;
  s.screenClass = ids::kGeraDip;
  s.caption = "Geração de Diplomas e Certificados";
  s.fields = {
      F{.key = "curso", .label = "Curso", .maxLength = 8, .lookupScreen = "TFrmConCurso", .lookupColumn = "CUR_COD",
        .lookupName = "select cur_nome from curso where cur_cod = :v", .argument = "curso"},
      F{.key = "ano", .label = "Turma de Ingresso", .maxLength = 4, .inputMask = "9999", .argument = "ano"},
      F{.key = "sem", .label = "Semestre", .maxLength = 1, .inputMask = "9", .argument = "semestre", .sameRow = true,
        .onLeave = classChosen},
      F{.key = "conclusao", .label = "Data de Conclusão", .kind = F::Kind::Date, .mask = ui::Mask::Date},
      F{.key = "diploma", .label = "Data do Diploma", .kind = F::Kind::Date, .mask = ui::Mask::Date, .sameRow = true},
      F{.key = "estano", .label = "Estrutura do Curso", .maxLength = 4, .inputMask = "9999"},
      F{.key = "estsem", .label = "Semestre", .maxLength = 1, .inputMask = "9", .sameRow = true},
  };
  s.choices = {{.key = "operacao", .label = "Tipo de Operação", .options = {"Todos", "Somente selecionados"}}};
  // A student is listed when in the typed intake class with ACD_TIPOCOR "EXC" and ACD_ESPECIAL
  // "R", with at least one "EXD" occurrence and no "EDI" one. Rows are ordered by name, then by
  // RGA, so equal names keep a fixed order.
  s.grids = {{.key = "alunos",
              .select = "select a.acd_rga, a.acd_nome, a.acd_curso, c.cur_nivel from academic a "
                        "join curso c on c.cur_cod = a.acd_curso where a.acd_curso = :curso and a.acd_anoturma = :ano "
                        "and a.acd_semturma = :sem and a.acd_tipocor = 'EXC' and a.acd_especial = 'R' "
                        "and exists (select 1 from ocorrenc o where o.ocor_rga = a.acd_rga and o.ocor_sit = 'EXD') "
                        "and not exists (select 1 from ocorrenc o where o.ocor_rga = a.acd_rga and o.ocor_sit = 'EDI')",
              .orderBy = "a.acd_nome, a.acd_rga",
              .columns = {{"ACD_RGA", "RGA"}, {"ACD_NOME", "Nome"}},
              .markable = true,
              .scope = data::ScopeColumns{}}};
  s.actions = {{.caption = "OK",
                .run =
                    [](ui::BatchScreen& b) {
                      b.runRule([&b] {
                        // OK refills the curriculum version from the class before reading the
                        // list, just as leaving the semester field does.
                        classChosen(b);
                        b.reload("alunos");
                      });
                    }},
               {.caption = "&Gerar", .run = generate}};
  ui::registerBatch(s);
}

}  // namespace documents
