#pragma once
// A plain listing as a report declaration: a title and the print date on every page, the column
// titles under it, one line per row, the count of rows at the end and the page number at the foot.
// Report screens whose kinds are simple lists declare their pages with it.
//
//   report::ReportDef def = report::listing({.title = "Relação de Alunos",
//                                            .columns = {{"RGA", "ACD_RGA", 40}, {"Nome", "ACD_NOME", 120}},
//                                            .totalLabel = "Total de Alunos:"});
#include "report/ReportDef.h"

namespace report {

struct ListingColumn {
  QString title;
  QString key;
  double width = 30;  // mm
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  int decimals = -1;  // numbers: fixed decimals, Brazilian separators
};

struct Listing {
  QString title;
  std::vector<ListingColumn> columns;
  bool landscape = false;
  QString printedOn;   // shown at the right of the title (e.g. the session's date)
  QString totalLabel;  // the summary line with the count of rows (empty: none)
};

ReportDef listing(const Listing& l);

}  // namespace report
