#pragma once
// The page engine: flows rows through the bands of a report declaration onto pages.

#include "report/Document.h"
#include "report/Error.h"
#include "report/Totals.h" // computed fields read totals

namespace report {

// Lays the rows out on pages: page header and column titles on every page, the report title on
// the first, group headers and footers where the group key changes (a new page when the group asks
// for it), one detail band per row, the summary after the last row and the page footer at the foot
// of every page. A band that does not fit the rest of the page moves whole to the next page; only a
// band taller than a whole page is split, and then between text lines. "{page}" and "{pages}" in
// literal texts become "page N" and "of M". Throws Error when the page has no room for the bands.
Document layout(const ReportDef& def, RowSource& rows);

} // namespace report
