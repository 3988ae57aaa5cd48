/*
 * Turns one row value into an exported Cell according to its column's kind. effectiveKind first
 * resolves an Auto column by its title. exportCell then tries, in order, a numeric reading through
 * Totals::numeric, a text parse in the C and then the pt-BR locale, or a date conversion, and
 * falls back to text formatted by plainText. Null or invalid values and empty texts become Empty
 * cells.
 */
#include "report/TableExport.h"

#include "data/Rga.h"

#include "report/Totals.h"

#include <QDate>
#include <QLocale>

namespace report {

namespace {

// An Auto column becomes Rga or Grade when its trimmed title is "RGA" or "Nota" in any letter
// case; every other Auto column stays Auto.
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

// The C locale is tried first, so "12.5" reads as 12.5; only when that fails does the pt-BR locale
// read "12,5". On failure out is left untouched.
bool parseNumber(const QString& s, double* out)
{
    bool ok = false;
    const QString t = s.trimmed();
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok) d = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (ok) *out = d;
    return ok;
}

// An empty string gives an Empty cell rather than an empty text cell.
Cell text(const QString& s) { return s.isEmpty() ? Cell{} : Cell{Cell::Text, s, 0, {}, false}; }

Cell number(double d) { return {Cell::Number, {}, d, {}, false}; }

// A date or date-time value as a date cell; an invalid one is no value at all.
bool dateCell(const QVariant& v, Cell* out)
{
    // Returns true for any date or date-time variant, even when the cell written is Empty, so the
    // caller does not fall through to text.
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        // In UTC: a local midnight may not exist on a day daylight saving time began.
        *out = d.isValid() ? Cell{Cell::Date, {}, 0, QDateTime(d, QTime(0, 0), Qt::UTC), false} : Cell{};
        return true;
    }
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        *out = t.isValid() ? Cell{Cell::Date, {}, 0, t, true} : Cell{};
        return true;
    }
    return false;
}

} // namespace

QString dateText(const Cell& cell)
{
    return cell.when.toString(cell.withTime ? QStringLiteral("dd/MM/yyyy hh:mm:ss") : QStringLiteral("dd/MM/yyyy"));
}

Cell exportCell(const Column& column, const QVariant& value)
{
    // Null and invalid variants export as Empty in every column kind.
    if (value.isNull() || !value.isValid()) return {};
    double d = 0;
    const bool isNumber = Totals::numeric(value, &d);
    switch (effectiveKind(column)) {
    case ColumnKind::Rga: return text(data::dottedRga(plainText(value)));
    case ColumnKind::Text: return text(plainText(value));
    case ColumnKind::Grade:
        // A grade of 0 leaves the cell empty, whether it is stored as a number or as text such as
        // "0,0"; a text that is not a number is kept as text.
        if (isNumber || parseNumber(value.toString(), &d)) return d == 0 ? Cell{} : number(d);
        return text(plainText(value));
    case ColumnKind::Number:
        if (isNumber || parseNumber(value.toString(), &d)) return number(d);
        return text(plainText(value));
    case ColumnKind::Auto: {
        // In Auto columns a numeric reading wins over a date one.
        if (isNumber) return number(d);
        Cell date;
        if (dateCell(value, &date)) return date;
        return text(plainText(value));
    }
    }
    return {};
}

} // namespace report
