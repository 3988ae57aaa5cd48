#pragma once
// Accumulators behind computed fields: count and sums of every numeric column, kept for the whole
// report, for the current page and for the current group of each level.

#include "report/ReportDef.h"

#include <QHash>
#include <vector>

namespace report {

class Totals {
public:
    explicit Totals(int groupLevels = 0);

    void add(const Row& row);     // report and group accumulators
    void addPage(const Row& row); // page accumulator, once the row's page is known
    void resetGroup(int level); // that level and every inner one
    void resetPage();

    double sum(const QString& column, Scope scope) const;
    long long count(Scope scope) const;

    // The number a value holds, when it is a number (ints, floats, decimal types convertible to double).
    static bool numeric(const QVariant& v, double* out);

private:
    struct Acc {
        long long count = 0;
        QHash<QString, double> sums;
    };
    const Acc& at(Scope s) const;
    static void addTo(Acc& acc, const Row& row);

    Acc report_, page_;
    std::vector<Acc> groups_;
};

} // namespace report
