/*
 * Keeps a row count and per-column sums of numeric values for three scopes: the whole report, the
 * current page, and one accumulator per group level. add feeds the report and every group level in
 * one call, while addPage feeds the page on its own. resetGroup and resetPage restart them, and
 * sum and count read a scope back, with an unseen column reading as zero.
 */
#include "report/Totals.h"

#include <QDate>

namespace report {

// A negative level count yields no group accumulators.
Totals::Totals(int groupLevels) : groups_(size_t(std::max(groupLevels, 0))) {}

bool Totals::numeric(const QVariant& v, double* out)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        *out = v.toDouble();
        return true;
    case QMetaType::UnknownType: case QMetaType::QString: case QMetaType::QByteArray:
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: case QMetaType::Bool:
    case QMetaType::QChar:
        return false;
    // Types not listed above count as numeric only when a conversion to double both exists and
    // succeeds.
    default: {
        // A decimal type of the database layer registers a conversion to double.
        if (!v.canConvert<double>()) return false;
        bool ok = false;
        double d = v.toDouble(&ok);
        if (ok) *out = d;
        return ok;
    }
    }
}

void Totals::addTo(Acc& acc, const Row& row)
{
    ++acc.count;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        double d;
        // Non-numeric values are skipped, but the row still counts once in acc.count.
        if (numeric(it.value(), &d)) acc.sums[it.key()] += d;
    }
}

void Totals::add(const Row& row)
{
    addTo(report_, row);
    for (Acc& g : groups_) addTo(g, row);
}

void Totals::addPage(const Row& row) { addTo(page_, row); }

void Totals::resetGroup(int level)
{
    // With three levels, resetGroup(1) clears groups_[1] and groups_[2] and leaves groups_[0]
    // running; a negative level clears them all.
    for (size_t i = size_t(std::max(level, 0)); i < groups_.size(); ++i) groups_[i] = Acc();
}

void Totals::resetPage() { page_ = Acc(); }

const Totals::Acc& Totals::at(Scope s) const
{
    if (s.kind == Scope::Page) return page_;
    // A group level outside 0..levels-1 falls back to the report totals, as does any kind other
    // than Page or Group.
    if (s.kind == Scope::Group && s.level >= 0 && size_t(s.level) < groups_.size()) return groups_[size_t(s.level)];
    return report_;
}

double Totals::sum(const QString& column, Scope scope) const { return at(scope).sums.value(column, 0.0); }

long long Totals::count(Scope scope) const { return at(scope).count; }

} // namespace report
