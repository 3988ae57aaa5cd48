/*
 * Evaluates a band against one row and measures its texts, producing a Frame of drawing operations
 * positioned relative to the band. Fonts are measured on a 1200 dpi image, the resolution writePdf
 * also sets, and kMmPerPx converts those pixels to millimetres. valueText chooses the printed text
 * for each value kind. buildFrame splits wrapped texts into one TextOp per line via wrapText and
 * lineHeight, grows the frame to the last line, and flags literal texts holding a brace so page
 * numbers can be filled in later.
 */
#include "report/Frame.h"

#include "report/Error.h"

#include <QDate>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QTextLayout>

namespace report {

namespace {

constexpr double kMeasureDpi = 1200; // the resolution of the PDF writer
// Millimetres per measuring pixel: 25.4 / 1200, about 0.0212 mm.
constexpr double kMmPerPx = 25.4 / kMeasureDpi;

// Fonts are measured on an image of the PDF's resolution, so the layout is the same for every output.
QPaintDevice* measureDevice()
{
    // Throws before any font is touched when no QGuiApplication exists; the image is built once on
    // first use and then reused.
    if (!qGuiApp) throw Error(QStringLiteral("Relatórios precisam de uma aplicação gráfica (QGuiApplication)."));
    static QImage image = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // Dots per metre from dpi: 1200 / 0.0254 ≈ 47244.09, rounded to 47244.
        img.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        img.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return img;
    }();
    return &image;
}

QFont qfont(const Font& f)
{
    QFont q(f.family);
    q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    return q;
}

// With decimals ≥ 0 the number gets fixed decimals and pt-BR separators, e.g. 1234.5 with 2 gives
// "1.234,50". Otherwise up to 15 significant digits are used with the group separator removed, so
// 1234.5 gives "1234,5".
QString numberText(double d, int decimals)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    if (decimals >= 0) return br.toString(d, 'f', decimals);
    return br.toString(d, 'g', 15).remove(br.groupSeparator());
}

// Dates print here without seconds. Numbers are reformatted only when decimals is set; otherwise
// the variant's own text is printed.
QString variantText(const QVariant& v, int decimals)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    double d;
    if (decimals >= 0 && Totals::numeric(v, &d)) return numberText(d, decimals);
    return v.toString();
}

} // namespace

// Sum and Count read the accumulators as they stand when the band is built. A Computed value
// without a function prints an empty string.
QString valueText(const Value& v, const Row& row, const Totals& totals)
{
    switch (v.kind) {
    case Value::Kind::Literal: return v.text;
    case Value::Kind::Column: return variantText(row.value(v.text), v.decimals);
    case Value::Kind::Sum: return numberText(totals.sum(v.text, v.scope), v.decimals);
    case Value::Kind::Count: return QString::number(totals.count(v.scope));
    case Value::Kind::Computed: return v.compute ? v.compute(row, totals) : QString();
    }
    return {};
}

double lineHeight(const Font& font)
{
    QFontMetricsF fm(qfont(font), measureDevice());
    return fm.lineSpacing() * kMmPerPx;
}

// Line breaks, CRLF included, become Unicode line separators so QTextLayout ends a line there.
// Each line is limited to widthMm in measuring pixels and breaks at words, or anywhere inside a
// word too long for the width.
QStringList wrapText(const QString& text, const Font& font, double widthMm)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator)).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(t, qfont(font), measureDevice());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthMm / kMmPerPx);
        QString piece = t.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator)) piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    // An empty text still yields one empty line, so a wrapped field always keeps one line of
    // height.
    if (lines.isEmpty()) lines << QString();
    return lines;
}

Frame buildFrame(const Band& band, const Row& row, const Totals& totals)
{
    Frame f;
    f.height = band.height;
    auto push = [&f]<class T>(T op, bool tokens) {
        f.ops.emplace_back(std::in_place_type<T>, std::move(op));
        f.pageTokens.push_back(tokens);
    };
    for (const Item& item : band.items) {
        if (const Text* t = std::get_if<Text>(&item)) {
            const QString s = valueText(t->value, row, totals);
            // Only literal values are flagged, so a column value containing braces is printed as
            // it is.
            const bool tokens = t->value.kind == Value::Kind::Literal && s.contains(QLatin1Char('{'));
            if (!t->wrap) {
                push(TextOp{t->at, s, t->font, t->align}, tokens);
                continue;
            }
            const QStringList lines = wrapText(s, t->font, t->at.width());
            const double lh = lineHeight(t->font);
            // Each line box is exactly one line high, so vertical alignment is forced to top while
            // the horizontal alignment is kept.
            const Qt::Alignment h = (t->align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
            for (int i = 0; i < lines.size(); ++i)
                push(TextOp{QRectF(t->at.x(), t->at.y() + i * lh, t->at.width(), lh), lines[i], t->font, h}, tokens);
            // The band grows to fit the last line but never shrinks below its declared height;
            // e.g. a text at y 2 with 3 lines of 4 mm needs 14 mm.
            f.height = std::max(f.height, t->at.y() + lines.size() * lh);
        } else if (const Line* l = std::get_if<Line>(&item)) {
            push(LineOp{l->from, l->to, l->width}, false);
        } else if (const Box* b = std::get_if<Box>(&item)) {
            push(BoxOp{b->at, b->width, b->fill}, false);
        } else if (const Image* im = std::get_if<Image>(&item)) {
            push(ImageOp{im->at, im->image}, false);
        }
    }
    return f;
}

} // namespace report
