#pragma once
// The printed pages and spreadsheet columns of the student listings, by kind (1 to 25). Headless:
// a declaration of bands and groups over the rows `readListing` gives.
#include "data/Session.h"
#include "report/ReportDef.h"
#include "report/TableExport.h"
#include "ui/Report.h"

namespace listings {

// The kind's printed report; kinds without one give an empty declaration.
report::ReportDef listingPage(int kind, const ui::ReportValues& values, const data::Session& session);
// The columns "&Excel" writes (kinds 1, 5, 6 and 7); empty for the others.
std::vector<report::Column> listingTable(int kind);
// The sheet's title.
QString listingTableTitle(int kind);

}  // namespace listings
