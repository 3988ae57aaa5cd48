#pragma once
// Export of a listing's rows to a spreadsheet (.xlsx) or a CSV file.
//
// Rules for every cell: numbers are written as numbers; texts stay texts, so codes with leading
// zeros, CPF and the like keep their zeros in the .xlsx (a CSV reader turns them into numbers: codes
// with leading zeros are safe in the .xlsx only); dates are dates shown "dd/mm/yyyy" (with the time,
// "dd/mm/yyyy hh:mm:ss"), so a clerk can sort and filter them; an RGA column (title "RGA"/"Rga", or
// kind Rga) is written with dots, 2019.1.06200001.001; a grade column (title "Nota", or kind Grade)
// leaves the cell empty when the grade is 0. The first row holds the column titles.

#include "report/RowSource.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace report {

enum class ColumnKind {
    Auto,   // by the value: numbers as numbers, dates as dates, anything else as text (RGA and
            // "Nota" by title)
    Text,   // always text, even when the value is a number or a date
    Number, // a number, also when the value is a text holding one ("12,5" or "12.5")
    Rga,
    Grade,
};

struct Column {
    QString title; // header text
    QString key;   // row column
    ColumnKind kind = ColumnKind::Auto;
};

// The default is the office's profile, Brazilian Portuguese: ";" between fields, "," before the
// decimals, so a spreadsheet set to pt-BR reads 1234567,891 as that number.
struct CsvOptions {
    QChar separator = QLatin1Char(';');
    QChar decimalPoint = QLatin1Char(',');
    bool byteOrderMark = true; // lets spreadsheet programs recognise UTF-8

    // "," between fields and "." before the decimals, for programs that expect plain RFC 4180.
    static CsvOptions international() { return {QLatin1Char(','), QLatin1Char('.'), true}; }
};

// One cell as exported.
struct Cell {
    enum Kind { Empty, Text, Number, Date } kind = Empty;
    QString text;
    double number = 0;
    QDateTime when; // Date: the date (and time, when withTime)
    bool withTime = false;
};
Cell exportCell(const Column& column, const QVariant& value);

// A date cell as text: "dd/mm/yyyy", or "dd/mm/yyyy hh:mm:ss" with the time.
QString dateText(const Cell& cell);

// Writes the rows to a new .xlsx file (one sheet named after `sheetTitle`, header row bold and
// frozen, column widths fitted). Throws Error when the file cannot be written, there are more rows
// than a sheet holds or a text is longer than a cell holds (32 767 characters); on an error an
// earlier file of that name is left as it was and no partial file is left behind.
void exportXlsx(const std::vector<Column>& columns, RowSource& rows, const QString& path,
                const QString& sheetTitle = QString());

// Writes the rows as CSV (RFC 4180 framing: CRLF line ends, fields quoted when they hold the
// separator, quotes or line breaks; UTF-8). Numbers are written in full, without thousands
// separators, with the profile's decimal point. A text that starts with "=", "+", "-", "@", a tab
// or a carriage return gets a leading apostrophe, so that no spreadsheet takes it for a formula.
// Throws Error when the file cannot be written.
void exportCsv(const std::vector<Column>& columns, RowSource& rows, const QString& path,
               const CsvOptions& options = {});

} // namespace report
