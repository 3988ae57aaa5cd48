/*
 * Declares the TFrmEscDsc chooser as a batch screen whose fields depend on the mode word. Student
 * mode asks only for the RGA; any other mode asks for course, intake class, offer term, discipline
 * and section. Leaving a field fills dependent values: a course sets its latest intake, and a
 * discipline sets its section list. "&OK" runs checkChoice and opens TFrmLancNota as a child with
 * the checked arguments, and the chooser stays open. The registration builds a fresh screen for
 * each opening and runs it until it closes.
 */
#include "students/grades/GradeChooser.h"

#include "students/StudentStore.h"
#include "students/grades/GradeChoice.h"

namespace students::grades {

namespace {
using BF = ui::BatchField;

GradeChoice choiceOf(const ui::BatchScreen& b) {
  // The values follow GradeChoice's field order: mode, curso, ano, semestre, anoOferta, semOferta,
  // disc, turma, rga. The mode comes from the opening context.
  return {b.context().mode, b.value("curso"),     b.value("ano"),  b.value("semestre"), b.value("anoOferta"),
          b.value("semOferta"), b.value("disc"), b.value("turma"), b.value("rga")};
}

// "&OK": the choice checked, then the grade screen over it; the chooser stays for the next one.
void openGrades(ui::BatchScreen& b) {
  // A refused choice throws here, so the grade screen is not opened.
  const QVariantMap args = checkChoice(b.database(), b.context().session, choiceOf(b));
  // The grade screen gets a copy of the chooser's context, with the chooser as parent and only the
  // checked arguments.
  ui::OpenContext c = b.context();
  c.parent = &b;
  c.chosen = nullptr;
  c.args = args;
  ui::ScreenRegistry::instance().open("TFrmLancNota", c);
}
}  // namespace

ui::BatchSpec chooserDeclaration(const QString& mode) {
  ui::BatchSpec s;
  s.screenClass = "TFrmEscDsc";
  s.caption = "Lançamento de Notas";
  if (mode == kStudentMode) {
    s.fields = {BF{.key = "rga", .label = "RGA", .maxLength = 16, .mask = ui::Mask::Rga, .lookupScreen = "TFrmConAcd",
                   .lookupColumn = "ACD_RGA", .lookupName = "select acd_nome from academic where acd_rga = :v",
                   .enterAction = "&OK"}};
  } else {
    s.fields = {
        BF{.key = "curso", .label = "Curso", .maxLength = 8, .upper = true, .lookupScreen = "TFrmConCur",
           .lookupColumn = "CUR_COD", .lookupName = "select cur_nome from curso where cur_cod = :v",
           .argument = "curso",
           // A course fills its latest intake class.
           .onLeave =
               [](ui::BatchScreen& b) {
                 // When the course has no intake, the typed class values stay.
                 if (auto k = latestIntake(b.database(), b.value("curso"))) {
                   b.setValue("ano", QString::number(k->first));
                   b.setValue("semestre", QString::number(k->second));
                 }
               }},
        BF{.key = "ano", .label = "Turma de Ingresso", .maxLength = 4, .kind = BF::Kind::Integer, .argument = "ano"},
        BF{.key = "semestre", .label = "Sem.", .maxLength = 1, .kind = BF::Kind::Integer, .argument = "semestre",
           .sameRow = true},
        BF{.key = "anoOferta", .label = "Ano e Semestre da Oferta", .maxLength = 4, .kind = BF::Kind::Integer,
           .argument = "anoOferta"},
        BF{.key = "semOferta", .label = "Sem.", .maxLength = 1, .kind = BF::Kind::Integer, .argument = "semOferta",
           .sameRow = true},
        BF{.key = "disc", .label = "Disciplina", .maxLength = 11, .upper = true, .lookupScreen = "TFrmConOferta",
           .lookupColumn = "EST_DISC", .lookupName = "select disc_nome from disciplina where disc_cod = :v",
           // The sections of the discipline in the offer list; the first one is chosen.
           .onLeave =
               [](ui::BatchScreen& b) {
                 const QStringList sections = offeredSections(b.database(), choiceOf(b));
                 // A leading empty option lets the section be blank. For example, sections
                 // {"A","B"} give the options {"","A","B"}, and a blank section becomes "A". A
                 // section already chosen is kept.
                 b.setOptions("turma", QStringList{""} + sections);
                 if (b.value("turma").isEmpty() && !sections.isEmpty()) b.setValue("turma", sections.first());
               },
           // The offered disciplines of the course, class and term only.
           .pickerArgs =
               [](const ui::BatchScreen& b) {
                 // The browse is refused with the cursor on the first blank among these five
                 // fields, in this order.
                 for (const char* k : {"curso", "ano", "semestre", "anoOferta", "semOferta"})
                   if (b.value(k).isEmpty()) throw ui::Refusal(kBrowseNeedsClass, k);
                 return QVariantMap{{"modo", "LancNota"},          {"curso", b.value("curso")},
                                    {"ano", b.value("ano")},         {"semestre", b.value("semestre")},
                                    {"anoOferta", b.value("anoOferta")}, {"semOferta", b.value("semOferta")}};
               }},
        BF{.key = "turma", .label = "Turma", .kind = BF::Kind::Choice, .options = {""}},
    };
  }
  s.actions = {{.caption = "&OK", .run = openGrades}};
  return s;
}

void registerGradeChooser() {
  // One class, two declarations: the menu's mode word decides which fields are asked.
  ui::ScreenRegistry::instance().add("TFrmEscDsc", [](const ui::OpenContext& ctx) {
    // The screen lives on this stack frame, so each opening gets a new one, and it is destroyed
    // once exec returns.
    ui::BatchScreen s(chooserDeclaration(ctx.mode), ctx);
    s.exec();
  });
}

}  // namespace students::grades
