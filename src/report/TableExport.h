#pragma once
// Export of a listing's rows to a spreadsheet (.xlsx) or a CSV file.
//
// Rules for every cell: numbers are written as numbers; texts stay texts, so codes with leading
// zeros, CPF and the like keep their zeros; dates are written as text "dd/mm/yyyy"; an RGA column
// (title "RGA"/"Rga", or kind Rga) is written with dots, 2019.1.06200001.001; a grade column
// (title "Nota", or kind Grade) leaves the cell empty when the grade is 0. The first row holds the
// column titles.

#include "report/RowSource.h"

#include <QString>
#include <vector>

namespace report {

enum class ColumnKind {
    Auto,   // by the value: numbers as numbers, anything else as text (RGA and "Nota" by title)
    Text,   // always text, even when the value is a number
    Number, // a number, also when the value is a text holding one ("12,5" or "12.5")
    Rga,
    Grade,
};

struct Column {
    QString title; // header text
    QString key;   // row column
    ColumnKind kind = ColumnKind::Auto;
};

struct CsvOptions {
    QChar separator = QLatin1Char(',');
    bool byteOrderMark = true; // lets spreadsheet programs recognise UTF-8
};

// One cell as exported.
struct Cell {
    enum Kind { Empty, Text, Number } kind = Empty;
    QString text;
    double number = 0;
};
Cell exportCell(const Column& column, const QVariant& value);

// The RGA written with dots (2019.1.06200001.001); other texts are returned unchanged.
QString dottedRga(const QString& rga);

// Writes the rows to a new .xlsx file (one sheet named after `sheetTitle`, header row bold and
// frozen, column widths fitted). Throws Error when the file cannot be written or there are more
// rows than a sheet holds.
void exportXlsx(const std::vector<Column>& columns, RowSource& rows, const QString& path,
                const QString& sheetTitle = QString());

// Writes the rows as CSV (RFC 4180: CRLF line ends, fields quoted when they hold the separator,
// quotes or line breaks; UTF-8). Numbers use a dot as decimal separator. Throws Error when the
// file cannot be written.
void exportCsv(const std::vector<Column>& columns, RowSource& rows, const QString& path,
               const CsvOptions& options = {});

} // namespace report
