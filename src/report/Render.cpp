/*
 * Paints a laid-out Document onto a PDF writer or a printer. Both outputs set a margin-free page
 * layout from the document and open a painter; paintAll then draws the pages in order, starting a
 * new device page between them. Millimetre coordinates are scaled by the device resolution in
 * pixels per mm. paintPage saves and restores the painter around each op, so one op's font, pen or
 * brush does not carry over to the next.
 */
#include "report/Render.h"

#include "report/Error.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {

// Scales every coordinate of a millimetre rectangle by k pixels per mm.
QRectF px(const QRectF& mm, double k) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); }

void paintAll(QPainter& painter, const Document& doc, QPagedPaintDevice& device, double pxPerMm)
{
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        // The device is already on its first page, so newPage is called only between pages.
        if (i > 0) device.newPage();
        paintPage(painter, doc.pages[i], pxPerMm);
    }
}

} // namespace

QPageLayout pageLayout(const Document& doc)
{
    return QPageLayout(doc.page.size, doc.page.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void paintPage(QPainter& p, const Page& page, double k)
{
    for (const Op& op : page.ops) {
        p.save();
        if (const TextOp* t = std::get_if<TextOp>(&op)) {
            QFont f(t->font.family);
            f.setPointSizeF(t->font.size);
            f.setBold(t->font.bold);
            f.setItalic(t->font.italic);
            f.setUnderline(t->font.underline);
            p.setFont(f);
            p.setPen(Qt::black);
            // Text is drawn on a single line and is not clipped to its box, since wrapping was
            // already done during layout.
            p.drawText(px(t->rect, k), int(t->align) | Qt::TextDontClip | Qt::TextSingleLine, t->text);
        } else if (const LineOp* l = std::get_if<LineOp>(&op)) {
            p.setPen(QPen(Qt::black, l->width * k));
            p.drawLine(l->from * k, l->to * k);
        } else if (const BoxOp* b = std::get_if<BoxOp>(&op)) {
            // A zero border width draws no outline, and a fully transparent fill draws no brush.
            p.setPen(b->width > 0 ? QPen(Qt::black, b->width * k) : QPen(Qt::NoPen));
            p.setBrush(b->fill.alpha() ? QBrush(b->fill) : QBrush(Qt::NoBrush));
            p.drawRect(px(b->rect, k));
        } else if (const ImageOp* im = std::get_if<ImageOp>(&op)) {
            QRectF target = px(im->rect, k);
            // The image is scaled to fit its box with its proportions kept and is anchored at the
            // box's top-left corner.
            QSizeF fit = QSizeF(im->image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.topLeft(), fit);
            p.drawImage(target, im->image);
        }
        p.restore();
    }
}

void writePdf(const Document& doc, const QString& path)
{
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("ZEPO"));
    // 1200 dpi matches the resolution at which fonts were measured during layout, so text widths
    // agree with the laid-out positions.
    writer.setResolution(1200);
    writer.setPageLayout(pageLayout(doc));
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo PDF %1.").arg(QFileInfo(path).fileName()));
    // Pixels per mm at 1200 dpi: 1200 / 25.4 ≈ 47.24.
    paintAll(painter, doc, writer, writer.resolution() / 25.4);
    painter.end();
}

void print(const Document& doc, QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    if (!doc.title.isEmpty()) printer.setDocName(doc.title);
    QPainter painter;
    // A printer that cannot be opened raises Error before any page is painted.
    if (!painter.begin(&printer)) throw Error(QStringLiteral("Não foi possível abrir a impressora."));
    paintAll(painter, doc, printer, printer.resolution() / 25.4);
    painter.end();
}

} // namespace report
