/*
 * Describes the TURMEMBRO maintenance screen, keyed by course, year and semester from the opening
 * arguments, and its rules. The rules load the class's committee when the screen opens, fill the
 * key on a new record, check the required names, and turn off New once a record is shown, so a
 * class keeps one committee row. writeEntries gives the change-log entry for each write, with the
 * same key and change text as saveCommittee.
 */
#include "academic/classes/CommitteeScreen.h"

#include "academic/classes/ClassRules.h"

namespace academic::classes {

ui::MaintenanceSpec CommitteeScreen::declaration() {
  using F = ui::MaintenanceField;
  using Kind = F::Kind;
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmCadMembroTur";
  m.caption = "Membros da Comissão";
  m.table = "TURMEMBRO";
  m.keyColumns = {"TURM_CURSO", "TURM_ANO", "TURM_SEM"};
  m.fields = {F{.column = "TURM_CURSO", .hidden = true},
              F{.column = "TURM_ANO", .hidden = true},
              F{.column = "TURM_SEM", .hidden = true},
              F{.column = "TURM_PRESIDENTE", .label = "Presidente", .maxLength = 100},
              F{.column = "TURM_MEMBRO1", .label = "Membro 1", .maxLength = 100},
              F{.column = "TURM_MEMBRO2", .label = "Membro 2", .maxLength = 100},
              F{.column = "TURM_MEMBRO3", .label = "Membro 3", .maxLength = 100},
              F{.column = "TURM_OBS", .label = "Observação", .kind = Kind::Memo},
              F{.column = "TURM_COMISSAO", .label = "Comissão de seleção de candidatos", .kind = Kind::Memo},
              F{.column = "TURM_SELECAO", .label = "Descrição das etapas e procedimento de seleção", .kind = Kind::Memo},
              F{.column = "TURM_CRITERIOS", .label = "Critérios de seleção adotados", .kind = Kind::Memo}};
  // Presumably pairs "curso", "ano" and "semestre" with the three key columns, in order.
  m.keyArgs = {"curso", "ano", "semestre"};
  m.captionFor = [](const ui::OpenContext& ctx) {
    return ctx.windowCaption.isEmpty() ? QStringLiteral("Membros da Comissão") : ctx.windowCaption;
  };
  m.hiddenButtons = {"C&onsultar"};
  m.heading = [](const ui::OpenContext& ctx) {
    // Course ABC named N, year 2024, semester 1 gives "ABC N   Turma: 2024/1".
    return QStringLiteral("%1 %2   Turma: %3/%4")
        .arg(ctx.args.value("curso").toString(), ctx.args.value("nomeCurso").toString())
        .arg(ctx.args.value("ano").toInt())
        .arg(ctx.args.value("semestre").toInt());
  };
  return m;
}

CommitteeScreen::CommitteeScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<CommitteeRules>()) {}

void CommitteeRules::opened() {
  const QVariantMap& a = context().args;
  // Year and semester go through toInt, so a missing argument loads with "0".
  controller().load({a.value("curso").toString(), QString::number(a.value("ano").toInt()),
                     QString::number(a.value("semestre").toInt())});
}

void CommitteeRules::onNew(ui::Record& values) {
  // The hidden key columns are filled from the arguments, so a new committee belongs to the class
  // the screen was opened for.
  values.insert("TURM_CURSO", context().args.value("curso").toString());
  values.insert("TURM_ANO", context().args.value("ano").toInt());
  values.insert("TURM_SEM", context().args.value("semestre").toInt());
}

void CommitteeRules::validate(const ui::Record& values, bool) {
  // The inserting flag is ignored. The refusal points at the first blank of the four name columns,
  // in order; if none is blank it carries no column.
  if (const QString r = checkCommittee(values); !r.isEmpty()) {
    const char* const order[] = {"TURM_PRESIDENTE", "TURM_MEMBRO1", "TURM_MEMBRO2", "TURM_MEMBRO3"};
    for (const char* c : order)
      if (values.value(c).trimmed().isEmpty()) throw ui::Refusal(r, c);
    throw ui::Refusal(r);
  }
}

void CommitteeRules::onStateChanged(State s) {
  // Only turns New off. Nothing here turns it back on.
  if (s == State::Browse && hasRecord()) allowStep(Step::New, false);
}

ui::WriteEntries CommitteeRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  // A removal takes its key from `before`; inserts and changes take it from `after`.
  const ui::Record& v = op == 'E' ? before : after;
  const QString key = classLogKey(v.value("TURM_CURSO").trimmed(), v.value("TURM_ANO").toInt(), v.value("TURM_SEM").toInt());
  // One log entry with an empty change text on removal and " " otherwise; the second part is left
  // empty.
  return {{{op, "TurMembro", op == 'E' ? QString() : QStringLiteral(" "), key}}, {}};
}

}  // namespace academic::classes
