/*
 * Shows a laid-out Document in Qt's modal print preview dialog, backed by a full-page
 * high-resolution printer set to the document's page layout. Whenever the dialog asks for pages,
 * print paints the whole document onto the dialog's printer.
 */
#include "report/Preview.h"

#include "report/Render.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace report {

void preview(const Document& doc, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Visualização do relatório")
                                              : QStringLiteral("Visualização - %1").arg(doc.title));
    // The lambda holds doc by reference, which stays valid because exec blocks until the dialog
    // closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&doc](QPrinter* p) { print(doc, *p); });
    dialog.resize(900, 1000);
    dialog.exec();
}

} // namespace report
