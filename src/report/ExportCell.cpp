#include "report/TableExport.h"

#include "report/Totals.h"

#include <QDate>
#include <QLocale>

namespace report {

namespace {

ColumnKind effectiveKind(const Column& c)
{
    if (c.kind != ColumnKind::Auto) return c.kind;
    const QString t = c.title.trimmed();
    if (t.compare(QLatin1String("RGA"), Qt::CaseInsensitive) == 0) return ColumnKind::Rga;
    if (t.compare(QLatin1String("Nota"), Qt::CaseInsensitive) == 0) return ColumnKind::Grade;
    return ColumnKind::Auto;
}

QString plainText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return v.toString();
}

bool parseNumber(const QString& s, double* out)
{
    bool ok = false;
    const QString t = s.trimmed();
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok) d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (ok) *out = d;
    return ok;
}

Cell text(const QString& s) { return s.isEmpty() ? Cell{} : Cell{Cell::Text, s, 0}; }

} // namespace

QString dottedRga(const QString& rga)
{
    const QString r = rga.trimmed();
    if (r.size() != 16) return rga;
    return r.left(4) + QLatin1Char('.') + r.mid(4, 1) + QLatin1Char('.') + r.mid(5, 8) + QLatin1Char('.') + r.mid(13, 3);
}

Cell exportCell(const Column& column, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) return {};
    double d = 0;
    const bool isNumber = Totals::numeric(value, &d);
    switch (effectiveKind(column)) {
    case ColumnKind::Rga: return text(dottedRga(plainText(value)));
    case ColumnKind::Text: return text(plainText(value));
    case ColumnKind::Grade:
        if (isNumber || parseNumber(value.toString(), &d)) return d == 0 ? Cell{} : Cell{Cell::Number, {}, d};
        return text(plainText(value));
    case ColumnKind::Number:
        if (isNumber || parseNumber(value.toString(), &d)) return {Cell::Number, {}, d};
        return text(plainText(value));
    case ColumnKind::Auto:
        if (isNumber) return {Cell::Number, {}, d};
        return text(plainText(value));
    }
    return {};
}

} // namespace report
