#pragma once
// A laid-out report: pages of drawing operations at absolute millimetre positions. Produced by
// layout(), consumed by the PDF writer, the printer and the preview.

#include "report/ReportDef.h"

#include <variant>
#include <vector>

namespace report {

struct TextOp {
    QRectF rect; // one line of text
    QString text;
    Font font;
    Qt::Alignment align;
};
struct LineOp {
    QPointF from, to;
    double width;
};
struct BoxOp {
    QRectF rect;
    double width;
    QColor fill;
};
struct ImageOp {
    QRectF rect;
    QImage image;
};
using Op = std::variant<TextOp, LineOp, BoxOp, ImageOp>;

struct Page {
    std::vector<Op> ops;
};

struct Document {
    QString title;
    PageSetup page;
    std::vector<Page> pages;
};

} // namespace report
