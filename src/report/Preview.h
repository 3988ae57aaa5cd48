#pragma once
// The on-screen preview: page navigation, zoom and printing of a laid-out report.

#include "report/Document.h"

class QWidget;

namespace report {

// Shows the document in a modal preview window; its print button sends the same pages to the
// system printer. Returns when the window is closed.
void preview(const Document& doc, QWidget* parent = nullptr);

} // namespace report
