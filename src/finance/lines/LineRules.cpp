/*
 * Rules shared by the finance line screens: forecast lines (DP_ columns), actual lines (RD_),
 * professor fee lines (PROL_) and elements (ELEM_). Rows are checked for blank fields and missing
 * references. Rows before and after an edit are compared through each column's displayed text to
 * build change-log texts. Forecast lines can also become a data::QueueEntry. The refusal functions
 * return empty text or nullopt when the row passes, and otherwise describe the first failing
 * field.
 */
#include "finance/lines/LineRules.h"

#include "data/ops/ReferenceLookups.h"
#include "db/Query.h"
#include "students/Names.h"
#include "ui/Fields.h"

namespace finance {

// Returns the class's highest sequence plus one; for example, 7 when the highest is 6. Table and
// column names are spliced into the SQL text, and only the class values are bound.
int nextLineSeq(db::Database& db, const QString& table, const QString& seqColumn, const QStringList& classColumns,
                const ClassKey& k) {
  db::Query q(db, QStringLiteral("select max(%1) from %2 where %3 = :c and %4 = :a and %5 = :s")
                      .arg(seqColumn, table, classColumns[0], classColumns[1], classColumns[2]));
  q.bind("c", k.curso).bind("a", k.ano).bind("s", k.sem);
  return q.scalar().toInt() + 1;
}

namespace {
// A value made only of spaces counts as blank.
bool blank(const Values& v, const char* c) { return v.value(c).trimmed().isEmpty(); }

// The form used both to compare and to display: empty for null, money text for decimals,
// dd/MM/yyyy for dates and timestamps, and trimmed text otherwise. A difference hidden by this
// form, such as a time of day or trailing spaces, is therefore not reported as a change.
QString shown(const db::Value& v) {
  if (v.isNull()) return {};
  if (std::holds_alternative<db::Decimal>(v.storage())) return ui::moneyText(v.decimal());
  if (std::holds_alternative<QDate>(v.storage()) || std::holds_alternative<QDateTime>(v.storage()))
    return v.date().toString("dd/MM/yyyy");
  return v.trimmed();
}

bool differs(const Values& a, const Values& b, const char* c) { return shown(a.value(c)) != shown(b.value(c)); }
}  // namespace

// The first blank among specification, quantity and value, in that order, decides the message;
// empty text means all three are filled.
QString forecastRefusal(const Values& v) {
  if (blank(v, "DP_ESPECIFICACAO")) return QStringLiteral("A Especificação deve ser Informada.");
  if (blank(v, "DP_QTDE")) return QStringLiteral("A Quantidade deve ser Informada.");
  if (blank(v, "DP_VALOR")) return QStringLiteral("O Valor deve ser Informado.");
  return {};
}

// The Refusal also carries the blank column, so the caller can point at that field.
std::optional<Refusal> actualRefusal(const Values& v) {
  // In the order of the screen, with the captions the clerk reads.
  const struct { const char* column; const char* label; } fields[] = {
      {"RD_TIPOELEM", "Elemento"}, {"RD_DATA", "Data"}, {"RD_ESPECIFICACAO", "Especificação"},
      {"RD_QTDE", "Quantidade"}, {"RD_VALOR", "Valor"}, {"RD_OBS", "Obs"}};
  for (const auto& f : fields)
    if (blank(v, f.column))
      return Refusal{QStringLiteral("Todos os campos devem ser preenchidos!\nPreencha o campo \"%1\".").arg(f.label),
                         f.column};
  return std::nullopt;
}

// Both checks use trimmed values. The professor is checked before the discipline, so only the
// first missing reference is reported.
std::optional<Refusal> feeReferenceRefusal(db::Database& db, const Values& v) {
  if (!data::ops::professorExists(db, v.value("PROL_CPF").trimmed()))
    return Refusal{"Docente não cadastrado!", "PROL_CPF"};
  if (!students::disciplineExists(db, v.value("PROL_DISC").trimmed()))
    return Refusal{"Disciplina não cadastrada!", "PROL_DISC"};
  return std::nullopt;
}

// As with the forecast line, only the first blank field, in this order, is reported; empty text
// means none is blank.
QString feeRefusal(const Values& v) {
  if (blank(v, "PROL_CPF")) return QStringLiteral("Informe o CPF do professor!");
  if (blank(v, "PROL_DISC")) return QStringLiteral("Informe a Disciplina!");
  if (blank(v, "PROL_CH")) return QStringLiteral("Informe a Carga Horária!");
  if (blank(v, "PROL_VRCH")) return QStringLiteral("Informe o valor da Carga Horária!");
  return {};
}

// Each changed column appends "label old para new. " to the text and adds its column, one-letter
// type and new value to three parallel lists in the same order. For example, a change to DP_QTDE
// alone gives columns [DP_QTDE] and types "I". Type "I" columns record the value as a 2-decimal
// string; the others record the shown text.
LineChange forecastChange(const Values& before, const Values& after) {
  struct Col { const char* column; const char* label; const char* type; } cols[] = {
      {"DP_DATA", "Data de ", "D"}, {"DP_ESPECIFICACAO", "Especif de ", "S"},
      {"DP_QTDE", "Qtde de ", "I"}, {"DP_VALOR", "Valor de ", "I"}};
  LineChange c;
  for (const Col& col : cols) {
    if (!differs(before, after, col.column)) continue;
    c.text += col.label + shown(before.value(col.column)) + " para " + shown(after.value(col.column)) + ". ";
    c.columns << col.column;
    c.types += col.type;
    const db::Value& v = after.value(col.column);
    c.values << (col.type == QLatin1String("I") ? v.decimal().rescaled(2).toString() : shown(v));
  }
  return c;
}

// Always starts with "Alterações de:", even when no column changed.
QString feeChange(const Values& before, const Values& after) {
  QString t = QStringLiteral("Alterações de:");
  struct Col { const char* column; const char* label; } cols[] = {
      {"PROL_DISC", " Disciplina de "}, {"PROL_DATA", " Data de "}, {"PROL_CH", " Carga Horária de "},
      {"PROL_VRCH", " Valor Carga Horária de "}};
  for (const Col& c : cols)
    if (differs(before, after, c.column))
      t += c.label + shown(before.value(c.column)) + " para " + shown(after.value(c.column)) + ";";
  return t;
}

// Returns empty text when neither the description nor the type changed.
QString elementChange(const Values& before, const Values& after) {
  QString t;
  if (differs(before, after, "ELEM_DESC"))
    t += "Descrição: " + shown(before.value("ELEM_DESC")) + " para: " + shown(after.value("ELEM_DESC")) + ";";
  if (differs(before, after, "ELEM_TIPO"))
    t += "Tipo: " + shown(before.value("ELEM_TIPO")) + " para: " + shown(after.value("ELEM_TIPO")) + ";";
  return t;
}

std::optional<data::QueueEntry> forecastQueue(QChar op, const Values& row, const LineChange& change) {
  const QString curso = row.value("DP_CURSO").trimmed();
  if (curso.left(2) < QLatin1String("54")) return std::nullopt;
  data::QueueEntry e;
  e.tipo = op == 'I' ? "1" : op == 'A' ? "2" : "3";
  e.allCent = 2;
  e.centro = curso.left(2);
  e.tabela = "DespPrev";
  e.keyColumns = {"Dp_curso", "Dp_anoturma", "Dp_semturma", "Dp_seq"};
  e.keyTypes = "SIII";
  e.keyValues = {curso, row.value("DP_ANOTURMA").text(), row.value("DP_SEMTURMA").text(), row.value("DP_SEQ").text()};
  // Only an alteration carries column values, and any semicolons in them are replaced by commas.
  if (op == 'A') {
    e.columns = change.columns;
    e.columnTypes = change.types;
    for (const QString& v : change.values) e.values << QString(v).replace(';', ',');
  }
  return e;
}

// The change-log key, for example "ADM;2020;1;3".
QString lineLogKey(const QString& curso, int ano, int sem, int seq) {
  return QStringLiteral("%1;%2;%3;%4").arg(curso).arg(ano).arg(sem).arg(seq);
}

// Same fields as lineLogKey but joined with " - ", for example "ADM - 2020 - 1 - 3".
QString feeLogKey(const QString& curso, int ano, int sem, int seq) {
  return QStringLiteral("%1 - %2 - %3 - %4").arg(curso).arg(ano).arg(sem).arg(seq);
}

// Pads with zeros on the left to six characters, so " 42 " becomes "000042". Longer codes are kept
// whole.
QString elementCode(const QString& typed) { return typed.trimmed().rightJustified(6, '0'); }

}  // namespace finance
