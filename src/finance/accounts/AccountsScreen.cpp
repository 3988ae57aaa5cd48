/*
 * Declares the "Prestação de Contas" batch screen and the handlers of its three actions. The
 * screen keeps two memos: the last calculated figures and the end date they were calculated to.
 * "&Gravar" is enabled only while both exist and the typed end still equals that date, so a save
 * sends the figures the clerk saw. reload runs after opening, saving and undoing: it refreshes the
 * next start date and the period grid and clears the memos. The rules and their refusals come from
 * AccountsRules.
 */
#include "finance/accounts/AccountsScreen.h"

#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace finance {

namespace {
const QString kFigures = QStringLiteral("figuras");  // the figures calculated, for "&Gravar"
const QString kEnd = QStringLiteral("calculadoAte");  // the end they were calculated to

// PRESTARCONTA column names used as field keys, with their captions. They are listed in the order
// of the Figures members, which showFigures relies on by index.
const std::pair<const char*, const char*> kFigureFields[] = {
    {"ANTERIOR", "Saldo Anterior"}, {"MENSALIDADE", "Mensalidades"}, {"RECEITA", "Receitas"},
    {"DESPESA", "Despesas"},        {"LABORE", "Pró-Labore"},        {"TOTAL", "Saldo Atual"}};

// The class comes from the arguments the screen was opened with: curso, ano and semestre.
ClassKey classOf(const ui::BatchScreen& b) {
  const QVariantMap& a = b.context().args;
  return {a.value("curso").toString(), a.value("ano").toInt(), a.value("semestre").toInt()};
}

// Empty or unparsable text gives an invalid QDate, which calculatePeriod treats as 01/01/1990.
QDate dateOf(const ui::BatchScreen& b, const char* key) {
  return QDate::fromString(b.value(key), QStringLiteral("dd/MM/yyyy"));
}

// A null pointer clears all six figure fields; otherwise each field gets its figure as money text,
// by the same index as kFigureFields.
void showFigures(ui::BatchScreen& b, const Figures* f) {
  const db::Decimal* v[] = {f ? &f->anterior : nullptr, f ? &f->mensalidade : nullptr, f ? &f->receita : nullptr,
                            f ? &f->despesa : nullptr,  f ? &f->labore : nullptr,      f ? &f->total : nullptr};
  for (int i = 0; i < 6; ++i) b.setValue(kFigureFields[i].first, v[i] ? ui::moneyText(*v[i]) : QString());
}

// Forgets what was calculated: "&Gravar" waits for "&Calcular" again.
void forget(ui::BatchScreen& b) {
  b.memo(kFigures).reset();
  b.memo(kEnd).reset();
  showFigures(b, nullptr);
  b.button("&Gravar")->setEnabled(false);
}

// The periods again, the last one current (the one "Desfazer" takes), and the next start.
void reload(ui::BatchScreen& b) {
  b.setValue("inicio", periodState(b.database(), classOf(b)).inicio.toString("dd/MM/yyyy"));
  b.reload("periodos");
  const int n = int(b.rows("periodos").size());
  // Selecting the last row makes it current, and that is the only row "Desfazer" accepts.
  if (n > 0) b.grid("periodos")->selectRow(n - 1);
  forget(b);
}

bool calculatedFor(ui::BatchScreen& b, const QDate& end) {
  // kEnd is set together with kFigures, so the any_cast runs only when the memo holds a QDate,
  // thanks to the short-circuit.
  return b.memo(kFigures).has_value() && std::any_cast<QDate>(b.memo(kEnd)) == end;
}

void calculate(ui::BatchScreen& b) {
  Figures f;
  // A refusal clears any earlier figures before it propagates, so figures for an old end can never
  // be saved.
  try {
    f = calculatePeriod(b.database(), classOf(b), dateOf(b, "inicio"), dateOf(b, "fim"));
  } catch (const Refusal&) {
    forget(b);
    throw;
  }
  b.memo(kFigures) = f;
  b.memo(kEnd) = dateOf(b, "fim");
  showFigures(b, &f);
  b.button("&Gravar")->setEnabled(true);
}

void save(ui::BatchScreen& b) {
  const QDate end = dateOf(b, "fim");
  // Does nothing if the end was edited after calculating. For example, figures calculated to 30/06
  // with an end now reading 31/07 are not saved.
  if (!calculatedFor(b, end)) return;
  try {
    savePeriod(b.database(), b.context().session, classOf(b), dateOf(b, "inicio"), end,
               std::any_cast<Figures>(b.memo(kFigures)), QDate::currentDate());
  } catch (const Refusal&) {
    // The shown figures stay, but saving is disabled; retyping the calculated end re-enables it
    // through the textChanged handler.
    b.button("&Gravar")->setEnabled(false);
    throw;
  }
  // The end is cleared first, so the reload shows an empty end next to the new start.
  b.setValue("fim", {});
  reload(b);
}

void undo(ui::BatchScreen& b) {
  const auto row = b.currentRow("periodos");
  if (!row) return;
  const int seq = (*row)["PC_SEQ"].toInt();
  // Checked before the question so the clerk is never asked to confirm an undo that would be
  // refused; undoPeriod checks again inside its transaction.
  if (seq != periodState(b.database(), classOf(b)).lastSeq)
    throw ui::Refusal("Só é possível desfazer a última prestação de conta");
  if (ui::Pergunta("Deseja realmente desfazer a prestação de conta?") != "S") return;
  try {
    undoPeriod(b.database(), b.context().session, classOf(b), seq);
  } catch (const Refusal& r) {
    // Here a refusal is shown rather than rethrown, so the reload below still refreshes the grid
    // and the start date.
    ui::showError(r.text, &b);
  }
  reload(b);
}
}  // namespace

ui::BatchSpec accountsDeclaration() {
  using F = ui::BatchField;
  ui::BatchSpec s;
  s.screenClass = "TFrmPrestacaoConta";
  s.caption = "Prestação de Contas";
  s.fields = {F{.key = "curso", .label = "Curso", .maxLength = 8,
                .lookupName = "select cur_nome from curso where cur_cod = :v", .argument = "curso", .readOnly = true},
              F{.key = "turma", .label = "Turma", .maxLength = 7, .readOnly = true, .sameRow = true},
              F{.key = "inicio", .label = "Data Inicial", .maxLength = 10, .readOnly = true},
              F{.key = "fim", .label = "Data Final", .kind = F::Kind::Date}};
  // The six figure fields follow the editable end date, all read-only.
  for (const auto& [key, label] : kFigureFields) s.fields.push_back(F{.key = key, .label = label, .maxLength = 16, .readOnly = true});
  s.grids = {ui::BatchGrid{.key = "periodos",
                           .select = "select pc_seq, pc_dtini, pc_dtfim, pc_data, pc_saldo from prestconta "
                                     "where pc_curso = :curso and pc_anoturma = :ano and pc_semturma = :semestre",
                           .orderBy = "pc_seq",
                           .columns = {{"PC_SEQ", "Seq."}, {"PC_DTINI", "Início"}, {"PC_DTFIM", "Término"},
                                       {"PC_DATA", "Data"}, {"PC_SALDO", "Saldo"}},
                           .moneyColumns = {"PC_SALDO"}}};
  s.actions = {ui::BatchAction{.caption = "&Calcular", .run = calculate},
               ui::BatchAction{.caption = "&Gravar", .run = save},
               ui::BatchAction{.caption = "Desfazer", .run = undo}};
  // The class shows as ano/sem, for example 2021/2.
  s.onOpen = [](ui::BatchScreen& b) {
    const ClassKey k = classOf(b);
    b.setValue("turma", QStringLiteral("%1/%2").arg(k.ano).arg(k.sem));
    for (const auto& [key, label] : kFigureFields) b.fieldEdit(key)->setAlignment(Qt::AlignRight);
    // A different end date than the one calculated must be calculated again.
    QObject::connect(b.fieldEdit("fim"), &QLineEdit::textChanged, &b,
                     [&b] { b.button("&Gravar")->setEnabled(calculatedFor(b, dateOf(b, "fim"))); });
    reload(b);
  };
  return s;
}

}  // namespace finance
