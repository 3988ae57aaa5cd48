#pragma once
// Internal to the page engine: a band evaluated against one row and measured, ready to be placed.

#include "report/Document.h"
#include "report/Totals.h"

namespace report {

struct Frame {
    double height = 0;
    std::vector<Op> ops; // positions relative to the band's top-left corner
    std::vector<bool> pageTokens; // per op: a literal text holding {page}/{pages}
};

// Evaluates and measures a band; wrapped texts are broken into lines here. Throws Error when no
// QGuiApplication exists (fonts cannot be measured without one).
Frame buildFrame(const Band& band, const Row& row, const Totals& totals);

// The text a value prints for a row.
QString valueText(const Value& v, const Row& row, const Totals& totals);

// Breaks text into lines that fit widthMm; the height of one line in mm.
QStringList wrapText(const QString& text, const Font& font, double widthMm);
double lineHeight(const Font& font);

} // namespace report
