#pragma once
// Outputs of a laid-out report: PDF file, printer, any painter.

#include "report/Document.h"
#include "report/Error.h"

class QPainter;
class QPrinter;

namespace report {

// Paints one page with the painter's origin at the page's top-left corner; pxPerMm is the device's
// resolution in pixels per millimetre.
void paintPage(QPainter& painter, const Page& page, double pxPerMm);

// Writes the document to a PDF file (fonts embedded). Throws Error when the file cannot be written.
void writePdf(const Document& doc, const QString& path);

// Sends the document to a printer already chosen (system printer, or the preview's printer).
// Throws Error when the printer cannot be opened.
void print(const Document& doc, QPrinter& printer);

// The printer's page layout for the document: its page size, orientation and no margins.
QPageLayout pageLayout(const Document& doc);

} // namespace report
