/*
 * Builds the maintenance screens for the three kinds of finance line of an intake class
 * (forecasts, actual revenues and expenses, professor fees) and for budget elements, and registers
 * them by screen class. LineScreen::declaration produces the fields, detail grid and captions for
 * each kind. LineRules supplies the behaviour the maintenance shape calls back: onNew numbers a
 * new line and seeds its date, validate runs the field rules and then the closing guard,
 * beforeDeleteQuestion runs the guard alone, and writeEntries builds the log and campus-queue
 * entries of a write. The class key comes from the opening context's "curso", "ano" and "semestre"
 * arguments and is held by the rules for every query. ElementRules pads element codes and logs
 * element changes.
 */
#include "finance/lines/LineScreens.h"

#include "data/ops/CourseLookups.h"
#include "finance/Closing.h"
#include "finance/lines/LineRules.h"
#include "students/Names.h"

#include <QLabel>
#include <QVBoxLayout>

namespace finance {

namespace {
using F = ui::MaintenanceField;
using FK = F::Kind;

// A missing or non-numeric "ano" or "semestre" becomes 0 through toInt, and a missing "curso"
// becomes an empty string, so the key is always complete even when the arguments are not.
ClassKey keyOf(const ui::OpenContext& ctx) {
  return {ctx.args.value("curso").toString(), ctx.args.value("ano").toInt(), ctx.args.value("semestre").toInt()};
}

// The "tipo" argument wins; only when it is absent or empty does the screen's mode stand in. For
// example, no "tipo" and mode "R" gives the revenue captions.
QString tipoOf(const ui::OpenContext& ctx) {
  const QString t = ctx.args.value("tipo").toString();
  return t.isEmpty() ? ctx.mode : t;
}

// Shared by forecast and actual lines. The 6-character limit matches the width that elementCode
// pads to, and the lookup shows elem_desc for the typed code.
F elementField(const QString& column) {
  return F{.column = column, .label = "Elemento", .maxLength = 6, .lookupScreen = "TFrmConElemDesp", .lookupColumn = "ELEM_COD",
           .lookupName = "select elem_desc from elemdesp where elem_cod = :v"};
}
}  // namespace

ui::MaintenanceSpec LineScreen::declaration(Kind kind, db::Database& db, const ui::OpenContext& ctx) {
  const QString tipo = tipoOf(ctx);
  ui::MaintenanceSpec m;
  switch (kind) {
    case Kind::Forecast: {
      m.screenClass = "TFrmCadDespPrev";
      // Only "R" gives the revenue caption; any other value, including an empty one, gives the
      // expense caption.
      m.caption = tipo == "R" ? "Cadastro de Receita - Previsão" : "Cadastro de Despesa - Previsão";
      m.table = "DESPPREV";
      m.keyColumns = {"DP_CURSO", "DP_ANOTURMA", "DP_SEMTURMA", "DP_SEQ"};
      F elem = elementField("DP_TIPOELEM");
      // The four key columns and DP_TIPO are hidden. The grid below filters on the same four
      // columns, fed by the "curso", "ano", "semestre" and "tipo" arguments in that order.
      m.fields = {F{.column = "DP_CURSO", .hidden = true}, F{.column = "DP_ANOTURMA", .hidden = true},
                  F{.column = "DP_SEMTURMA", .hidden = true}, F{.column = "DP_SEQ", .hidden = true},
                  F{.column = "DP_TIPO", .hidden = true}, elem,
                  F{.column = "DP_DATA", .label = "Data", .kind = FK::Date},
                  F{.column = "DP_ESPECIFICACAO", .label = "Especificação", .maxLength = 200},
                  F{.column = "DP_QTDE", .label = "Quantidade", .maxLength = 15, .kind = FK::Money},
                  F{.column = "DP_VALOR", .label = "Valor", .maxLength = 15, .kind = FK::Money}};
      // The left join keeps a line whose element has no ELEMDESP row, showing an empty
      // description. TOTAL is quantity times value rounded to two places, for example 2 × 12.50 =
      // 25.00.
      m.detail = ui::DetailGrid{
          .parentColumns = {"DP_CURSO", "DP_ANOTURMA", "DP_SEMTURMA", "DP_TIPO"},
          .parentArgs = {"curso", "ano", "semestre", "tipo"},
          .select = "select despprev.*, cast(round(dp_qtde * dp_valor, 2) as numeric(15,2)) as total, elem_desc "
                    "from despprev left join elemdesp on dp_tipoelem = elem_cod where dp_curso = :p0 and dp_anoturma = :p1 "
                    "and dp_semturma = :p2 and dp_tipo = :p3",
          .orderBy = "dp_seq",
          .columns = {{"DP_SEQ", "Seq"}, {"DP_DATA", "Data"}, {"DP_TIPOELEM", "Elemento"}, {"ELEM_DESC", "Descrição"},
                      {"DP_QTDE", "Qtde"}, {"DP_VALOR", "Valor"}, {"TOTAL", "Total"},
                      {"DP_ESPECIFICACAO", "Especificação"}}};
      m.browseScreen = "TFrmConDespPrev";
      m.status.savingInsert = "Gravando Despesa...";
      m.status.saving = "Gravando alterações na Despesa...";
      m.status.deleting = "Excluindo Despesa...";
      break;
    }
    case Kind::Actual: {
      F elem = elementField("RD_TIPOELEM");  // an empty one is named by the line's rule
      m.screenClass = "TFrmCadDespesa";
      m.caption = tipo == "R" ? "Cadastro de Receitas" : "Cadastro de Despesas";
      m.table = "REC_DES";
      m.keyColumns = {"RD_CURSO", "RD_ANOTURMA", "RD_SEMTURMA", "RD_SEQ"};
      m.fields = {F{.column = "RD_CURSO", .hidden = true}, F{.column = "RD_ANOTURMA", .hidden = true},
                  F{.column = "RD_SEMTURMA", .hidden = true}, F{.column = "RD_SEQ", .hidden = true},
                  F{.column = "RD_TIPO", .hidden = true}, elem,
                  F{.column = "RD_DATA", .label = "Data", .kind = FK::Date},
                  F{.column = "RD_ESPECIFICACAO", .label = "Especificação", .maxLength = 200},
                  F{.column = "RD_QTDE", .label = "Quantidade", .maxLength = 15, .kind = FK::Money},
                  F{.column = "RD_VALOR", .label = "Valor", .maxLength = 15, .kind = FK::Money},
                  F{.column = "RD_OBS", .label = "Obs", .maxLength = 20}};
      // Unlike the forecast grid, this is an inner join on ELEMDESP, so a line whose element code
      // has no row there does not appear in the grid.
      m.detail = ui::DetailGrid{
          .parentColumns = {"RD_CURSO", "RD_ANOTURMA", "RD_SEMTURMA", "RD_TIPO"},
          .parentArgs = {"curso", "ano", "semestre", "tipo"},
          .select = "select cast(round(rd_qtde * rd_valor, 2) as numeric(15,2)) as total, rec_des.*, elem_desc "
                    "from rec_des, elemdesp where rd_tipoelem = elem_cod and rd_curso = :p0 and rd_anoturma = :p1 "
                    "and rd_semturma = :p2 and rd_tipo = :p3",
          .orderBy = "rd_seq",
          .columns = {{"RD_SEQ", "Seq"}, {"RD_DATA", "Data"}, {"RD_TIPOELEM", "Elemento"}, {"ELEM_DESC", "Descrição"},
                      {"RD_QTDE", "Qtde"}, {"RD_VALOR", "Valor"}, {"TOTAL", "Total"},
                      {"RD_ESPECIFICACAO", "Especificação"}, {"RD_OBS", "Obs"}}};
      m.browseScreen = "TFrmConDespReceita";
      // Only this kind sets a delete question; the forecast kind sets status texts instead, and
      // the fee kind sets neither.
      m.deleteQuestion = "Deseja realmente excluir o registro?";
      break;
    }
    case Kind::Fee: {
      m.screenClass = "TFrmCadProlab";
      m.caption = "Cadastro de Pró-Labore";
      m.table = "PROLABORE";
      m.keyColumns = {"PROL_CURSO", "PROL_TURANO", "PROL_TURSEM", "PROL_SEQ"};
      m.fields = {F{.column = "PROL_CURSO", .hidden = true}, F{.column = "PROL_TURANO", .hidden = true},
                  F{.column = "PROL_TURSEM", .hidden = true}, F{.column = "PROL_SEQ", .hidden = true},
                  F{.column = "PROL_PREVDESP", .hidden = true},
                  F{.column = "PROL_CPF", .label = "Professor", .maxLength = 11, .lookupScreen = "TFrmConDoc",
                    .lookupColumn = "DOC_CPF", .lookupName = "select doc_nome from docente where doc_cpf = :v"},
                  F{.column = "PROL_DISC", .label = "Disciplina", .maxLength = 11, .lookupScreen = "TFrmConDisc",
                    .lookupColumn = "DISC_COD", .lookupName = "select disc_nome from disciplina where disc_cod = :v"},
                  F{.column = "PROL_DATA", .label = "Data", .kind = FK::Date},
                  F{.column = "PROL_CH", .label = "Carga Horária", .maxLength = 9, .kind = FK::Money},
                  F{.column = "PROL_VRCH", .label = "Valor da Carga Horária", .maxLength = 15, .kind = FK::Money}};
      // PROL_PREVDESP is matched against the "tipo" argument. The inner joins on DOCENTE and
      // DISCIPLINA hide a fee whose professor or discipline row is missing. VALOR is hours times
      // rate, rounded to two places.
      m.detail = ui::DetailGrid{
          .parentColumns = {"PROL_CURSO", "PROL_TURANO", "PROL_TURSEM", "PROL_PREVDESP"},
          .parentArgs = {"curso", "ano", "semestre", "tipo"},
          .select = "select prolabore.*, doc_nome, disc_nome, cast(round(prol_ch * prol_vrch, 2) as numeric(15,2)) as "
                    "valor from prolabore, docente, disciplina where prol_cpf = doc_cpf and prol_disc = disc_cod "
                    "and prol_curso = :p0 and prol_turano = :p1 and prol_tursem = :p2 and prol_prevdesp = :p3",
          .orderBy = "prol_seq",
          .columns = {{"PROL_SEQ", "Seq."}, {"PROL_DATA", "Data"}, {"DOC_NOME", "Professor"},
                      {"DISC_NOME", "Disciplina"}, {"PROL_CH", "C.H."}, {"PROL_VRCH", "Vr. C.H."}, {"VALOR", "Vr. Total"}}};
      m.browseScreen = "TFrmConProLab";
      break;
    }
  }
  // The lambda reads the class from the context it is called with rather than capturing one. The
  // course name is looked up on the main connection each time the heading is built.
  m.heading = [](const ui::OpenContext& c) {
    const ClassKey k = keyOf(c);
    return QStringLiteral("Curso: %1 - %2   Turma: %3/%4")
        .arg(k.curso, data::ops::courseName(c.connections.main(), k.curso))
        .arg(k.ano)
        .arg(k.sem);
  };
  m.headingName = "curso";
  (void)db;
  return m;
}

// The declaration is built on the main connection before the base is constructed. The rules get
// their own copy of the class key taken from the same arguments.
LineScreen::LineScreen(Kind kind, const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(kind, ctx.connections.main(), ctx), ctx, std::make_unique<LineRules>(kind, keyOf(ctx))) {}

// The same column is used for the closing guard's day, the stored day on edit, and the cursor of a
// closed-period refusal.
QString LineRules::dateColumn() const {
  return kind_ == Kind::Forecast ? "DP_DATA" : kind_ == Kind::Actual ? "RD_DATA" : "PROL_DATA";
}

// nextLineSeq numbers within the class (course, year, semester) only, not within the type, so
// revenue and expense lines of one class share one sequence. For example, if forecasts 1 to 4
// exist across "R" and "D", the next one is 5. Forecasts start at the session's date; actual lines
// and fees start at today's date.
void LineRules::onNew(ui::Record& v) {
  switch (kind_) {
    case Kind::Forecast:
      v.insert("DP_SEQ", nextLineSeq(database(), "despprev", "dp_seq", {"dp_curso", "dp_anoturma", "dp_semturma"}, key_));
      v.insert("DP_DATA", context().session.dataSessao);
      break;
    case Kind::Actual:
      v.insert("RD_SEQ", nextLineSeq(database(), "rec_des", "rd_seq", {"rd_curso", "rd_anoturma", "rd_semturma"}, key_));
      v.insert("RD_DATA", QDate::currentDate());
      break;
    case Kind::Fee:
      v.insert("PROL_SEQ",
               nextLineSeq(database(), "prolabore", "prol_seq", {"prol_curso", "prol_turano", "prol_tursem"}, key_));
      v.insert("PROL_DATA", QDate::currentDate());
      break;
  }
}

// On insert the stored date is null. On edit it is the date the row had before, and checkOpen
// receives both it and the new day. The field rules run first, so the closing guard is reached
// only by a line whose fields pass.
void LineRules::validate(const ui::Record& v, bool inserting) {
  const QDate stored = inserting ? QDate() : current().value(dateColumn()).date();
  const QDate day = v.value(dateColumn()).date();
  switch (kind_) {
    case Kind::Forecast:
      if (const QString r = forecastRefusal(v); !r.isEmpty()) throw ui::Refusal(r);
      break;
    case Kind::Actual:
      if (const auto r = actualRefusal(v)) throw *r;
      break;
    case Kind::Fee:
      if (const QString r = feeRefusal(v); !r.isEmpty()) throw ui::Refusal(r);
      // This check queries the database, so it runs only after the fee's own fields are complete.
      if (const auto r = feeReferenceRefusal(database(), v)) throw *r;
      break;
  }
  // A closed period refuses with the cursor in the line's date.
  try {
    // Fees use a lambda that ignores the date and always yields feeClosedText. The other kinds
    // pass paymentClosedText, which receives the date.
    if (kind_ == Kind::Fee) checkOpen(database(), key_, day, stored, [](const QDate&) { return feeClosedText(); });
    else checkOpen(database(), key_, day, stored, paymentClosedText);
  } catch (const Refusal& r) {
    throw ui::Refusal(r.text, dateColumn());
  }
}

// The guard runs with the row's date and a null stored date before the user is asked to confirm.
// Its refusal is not rewrapped here, so it carries no cursor column.
void LineRules::beforeDeleteQuestion(const ui::Record& v) {
  if (kind_ == Kind::Fee)
    checkOpen(database(), key_, v.value(dateColumn()).date(), {}, [](const QDate&) { return feeClosedText(); });
  else
    checkOpen(database(), key_, v.value(dateColumn()).date(), {}, removalClosedText);
}

// For op 'E' the row is taken from `before`, and for every other op from `after`. Change texts are
// built only for 'A'. Only forecasts produce a queue entry, and forecastQueue may still return
// none. The log key of seq 7 is course;year;semester;7 for forecasts and actual lines, and course
// - year - semester - 7 for fees.
ui::WriteEntries LineRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& row = op == 'E' ? before : after;
  ui::WriteEntries out;
  switch (kind_) {
    case Kind::Forecast: {
      // For ops other than 'A', an empty LineChange is passed, so forecastQueue receives no
      // changed columns.
      const LineChange change = op == 'A' ? forecastChange(before, after) : LineChange{};
      out.log.push_back({op, "DespPrev", change.text, lineLogKey(key_.curso, key_.ano, key_.sem, row.value("DP_SEQ").toInt())});
      if (auto q = forecastQueue(op, row, change)) out.queue.push_back(*q);
      break;
    }
    case Kind::Actual:
      // Actual lines use the base rules' generic changeText rather than a line-specific function.
      out.log.push_back({op, "Despesa", op == 'A' ? changeText(before, after, op) : QString(),
                         lineLogKey(key_.curso, key_.ano, key_.sem, row.value("RD_SEQ").toInt())});
      break;
    case Kind::Fee:
      out.log.push_back({op, "Prolabore", op == 'A' ? feeChange(before, after) : QString(),
                         feeLogKey(key_.curso, key_.ano, key_.sem, row.value("PROL_SEQ").toInt())});
      break;
  }
  return out;
}

// The element code is the only key and is required with its own message. Tipo is a radio choice
// between "R" and "D" that starts at "R", and the navigator is on.
ui::MaintenanceSpec ElementScreen::declaration() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmElemDesp";
  m.caption = "Cadastro de Elemento de Despesas";
  m.table = "ELEMDESP";
  m.keyColumns = {"ELEM_COD"};
  m.fields = {F{.column = "ELEM_COD", .label = "Código", .maxLength = 6, .requiredMessage = "Informe o código!"},
              F{.column = "ELEM_DESC", .label = "Descrição", .maxLength = 50},
              F{.column = "ELEM_TIPO", .label = "Tipo", .kind = FK::Radio, .options = {"R - Receita", "D - Despesa"},
                .initial = QStringLiteral("R")}};
  m.browseScreen = "TFrmConElemDesp";
  m.deleteQuestion = "Deseja Realmente Excluir o Registro ?";
  m.navigator = true;
  return m;
}

ElementScreen::ElementScreen(const ui::OpenContext& ctx)
    : MaintenanceScreen(declaration(), ctx, std::make_unique<ElementRules>()) {}

// The code is padded before saving on both insert and edit, for example "12" becomes "000012". A
// blank code is left untouched, so the required-field message still applies.
void ElementRules::prepare(ui::Record& v, bool) {
  if (!v.value("ELEM_COD").trimmed().isEmpty()) v["ELEM_COD"] = elementCode(v.value("ELEM_COD").text());
}

// The typed code is padded as soon as the field is left, but only while inserting, so the code of
// an existing row is never rewritten here.
void ElementRules::fieldLeft(const QString& column) {
  if (column == "ELEM_COD" && state() == State::Insert && !fieldValue("ELEM_COD").trimmed().isEmpty())
    setFieldValue("ELEM_COD", elementCode(fieldValue("ELEM_COD").text()));
}

// The log key is the trimmed code, the change text exists only for 'A', and the empty second brace
// means no queue entry.
ui::WriteEntries ElementRules::writeEntries(QChar op, const ui::Record& before, const ui::Record& after) const {
  const ui::Record& row = op == 'E' ? before : after;
  return {{{op, "ElemDesp", op == 'A' ? elementChange(before, after) : QString(), row.value("ELEM_COD").trimmed()}}, {}};
}

// Each registered name must match the screenClass its declaration sets, for example
// "TFrmCadDespPrev" for forecasts. The three line kinds are built and run by lambdas; elements go
// through the template registration.
void registerLineScreens() {
  auto& reg = ui::ScreenRegistry::instance();
  reg.add("TFrmCadDespPrev", [](const ui::OpenContext& ctx) { LineScreen(LineScreen::Kind::Forecast, ctx).exec(); });
  reg.add("TFrmCadDespesa", [](const ui::OpenContext& ctx) { LineScreen(LineScreen::Kind::Actual, ctx).exec(); });
  reg.add("TFrmCadProlab", [](const ui::OpenContext& ctx) { LineScreen(LineScreen::Kind::Fee, ctx).exec(); });
  ui::registerMaintenanceScreen<ElementScreen>("TFrmElemDesp");
}

}  // namespace finance
