#include "ui/FieldEditors.h"

#include "ui/Maintenance.h"

#include <QDate>
#include <QRegularExpression>

namespace ui {

QString choiceCode(const QString& text, int codeLength) {
  if (codeLength > 0) return text.left(codeLength).trimmed();
  const int dash = int(text.indexOf(" - "));
  return (dash >= 0 ? text.left(dash) : text).trimmed();
}

QStringList parameterNames(const QString& sql) {
  QStringList names;
  static const QRegularExpression re(QStringLiteral("'[^']*'|:([A-Za-z_][A-Za-z0-9_]*)"));
  for (auto it = re.globalMatch(sql); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty() && !names.contains(m.captured(1), Qt::CaseInsensitive)) names << m.captured(1);
  }
  return names;
}

db::Value typedFieldValue(const BatchField& f, const QString& v) {
  using Kind = BatchField::Kind;
  if (v.isEmpty()) return {};
  if (f.kind == Kind::Integer) return v.toInt();
  if (f.kind == Kind::Date) {
    const QDate d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) throw Refusal(kInvalidDate, f.key);
    return d;
  }
  if (f.kind == Kind::Money) {
    if (const QString why = moneyRefusal(v); !why.isEmpty())
      throw Refusal(f.label.isEmpty() ? why : QString(f.label).remove('&').remove(':').trimmed() + ": " + why, f.key);
    return parseMoney(v);
  }
  return v;
}

}  // namespace ui
