/*
 * Streams rows from a RowSource into a one-sheet xlsx workbook through libxlsxwriter. It writes a
 * bold header row, then one sheet row per source row, with each cell typed as a number, a date or
 * text. Column widths grow from the content, and the header row is frozen. The workbook is built
 * in a temporary file in the target's directory and renamed over the target only after the library
 * closes it without error; on any throw, the Workbook guard closes and deletes the temporary.
 * Failures surface as Error with a message naming the file.
 */
#include "report/Error.h"
#include "report/TableExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <xlsxwriter.h>

namespace report {

namespace {

// Rows a sheet holds, header included, so at most kMaxRows - 1 data rows fit.
constexpr long kMaxRows = 1048576;
constexpr int kMaxText = 32767; // characters a cell holds

// A sheet name: at most 31 characters, none of []:*?/\ .
QString sheetName(const QString& title)
{
    QString s = title.trimmed();
    // Each forbidden character becomes a space rather than being dropped, so "Notas 1/2" becomes
    // "Notas 1 2".
    for (QChar bad : QStringLiteral("[]:*?/\\")) s.replace(bad, QLatin1Char(' '));
    // The cut comes after the replacement and is trimmed again, because the 31st character may be
    // a space.
    s = s.left(31).trimmed();
    if (s.startsWith(QLatin1Char('\''))) s = s.mid(1).trimmed(); // refused by the format
    return s.isEmpty() ? QStringLiteral("Planilha1") : s;
}

// The workbook is written to a temporary file beside the target and moved over it only when
// everything went well, so an error never leaves a half-written sheet under the clerk's name.
struct Workbook {
    lxw_workbook* wb = nullptr;
    QString tmpPath;
    ~Workbook()
    {
        // Closing is what writes the file; the success path nulls wb after its own close so the
        // guard does not close it twice.
        if (wb) workbook_close(wb);
        // The success path clears tmpPath after the rename, so the moved file is not deleted here.
        if (!tmpPath.isEmpty()) QFile::remove(tmpPath);
    }
};

// Excel counts dates from 1900; earlier ones stay text.
bool fitsSheetDate(const QDateTime& t) { return t.date().year() >= 1900 && t.date().year() <= 9999; }

lxw_datetime sheetDate(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    // Only whole seconds reach the sheet; milliseconds are dropped.
    return {d.year(), d.month(), d.day(), h.hour(), h.minute(), double(h.second())};
}

} // namespace

void exportXlsx(const std::vector<Column>& columns, RowSource& rows, const QString& path, const QString& sheetTitle)
{
    const QString name = QFileInfo(path).fileName();
    const auto cannotWrite = [&name](lxw_error err) {
        return Error(QStringLiteral("Não foi possível gravar a planilha %1 (%2).").arg(name, QString::fromUtf8(lxw_strerror(err))));
    };
    Workbook book;
    {
        // Only a free name is taken here: the library creates the file itself, with the usual
        // permissions of a new file.
        QTemporaryFile reserve(QFileInfo(path).absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(name)));
        if (!reserve.open()) throw Error(QStringLiteral("Não foi possível criar a planilha %1.").arg(name));
        // Set before anything else can throw, so the guard removes whatever ends up under that
        // name.
        book.tmpPath = reserve.fileName();
    }
    const QByteArray file = QFile::encodeName(book.tmpPath);
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE; // rows go straight to disk: flat memory for long listings
    opt.tmpdir = const_cast<char*>(tmp.constData());
    book.wb = workbook_new_opt(file.constData(), &opt);
    if (!book.wb) throw Error(QStringLiteral("Não foi possível criar a planilha %1.").arg(name));
    lxw_worksheet* ws = workbook_add_worksheet(book.wb, sheetName(sheetTitle).toUtf8().constData());
    lxw_format* bold = workbook_add_format(book.wb);
    lxw_format* date = workbook_add_format(book.wb);
    lxw_format* dateTime = workbook_add_format(book.wb);
    if (!ws || !bold || !date || !dateTime) throw Error(QStringLiteral("Não foi possível criar a planilha %1.").arg(name));
    format_set_bold(bold);
    format_set_num_format(date, "dd/mm/yyyy");
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");

    // Turns a library error into an Error. Here row is the 1-based sheet row shown to the user,
    // and col indexes columns for the title.
    const auto check = [&](lxw_error err, long row, size_t col, const Cell& cell) {
        if (err == LXW_NO_ERROR) return;
        if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            throw Error(QStringLiteral("O texto da linha %1, coluna \"%2\", tem %3 caracteres; uma célula da planilha "
                                       "comporta no máximo %4. A planilha %5 não foi gravada.")
                            .arg(row)
                            .arg(columns[col].title)
                            .arg(cell.text.size())
                            .arg(kMaxText)
                            .arg(name));
        throw cannotWrite(err);
    };

    // Widths start at 8 characters and grow to the longest title, number (10), date (10, or 19
    // with time) or text. They are capped at 60 and padded by 1 when set.
    std::vector<size_t> widths(columns.size(), 8);
    for (size_t c = 0; c < columns.size(); ++c) {
        const Cell title{Cell::Text, columns[c].title, 0, {}, false};
        // The header is reported as row 1 in messages.
        check(worksheet_write_string(ws, 0, lxw_col_t(c), title.text.toUtf8().constData(), bold), 1, c, title);
        widths[c] = std::max<size_t>(widths[c], size_t(columns[c].title.size()));
    }
    Row row;
    long r = 0;
    while (rows.next(row)) {
        // r starts data at sheet row 1, below the header at row 0. Data row 1048575 lands on the
        // last sheet row, and the next one throws before anything is written.
        if (++r >= kMaxRows) throw Error(QStringLiteral("A planilha comporta no máximo %1 linhas.").arg(kMaxRows - 1));
        for (size_t c = 0; c < columns.size(); ++c) {
            Cell cell = exportCell(columns[c], row.value(columns[c].key));
            // Dates before 1900 or after 9999 are written as text through dateText.
            if (cell.kind == Cell::Date && !fitsSheetDate(cell.when)) cell = {Cell::Text, dateText(cell), 0, {}, false};
            lxw_error err = LXW_NO_ERROR;
            switch (cell.kind) {
            case Cell::Empty: break;
            case Cell::Number:
                err = worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.number, nullptr);
                widths[c] = std::max<size_t>(widths[c], 10);
                break;
            case Cell::Date: {
                lxw_datetime when = sheetDate(cell.when);
                err = worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &when, cell.withTime ? dateTime : date);
                widths[c] = std::max<size_t>(widths[c], cell.withTime ? 19 : 10);
                break;
            }
            case Cell::Text:
                // Over-long text is refused before the library is called, so check raises the
                // length message with the cell's size rather than the generic one.
                if (cell.text.size() > kMaxText) err = LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
                else err = worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
                widths[c] = std::max<size_t>(widths[c], size_t(cell.text.size()));
                break;
            }
            // r + 1 turns the 0-based sheet row into the number a user sees, counting the header
            // as 1.
            check(err, r + 1, c, cell);
        }
    }
    for (size_t c = 0; c < columns.size(); ++c) {
        const lxw_error err = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), double(std::min<size_t>(widths[c], 60)) + 1, nullptr);
        if (err != LXW_NO_ERROR) throw cannotWrite(err);
    }
    // Freezes row 0, so the header stays visible while scrolling.
    worksheet_freeze_panes(ws, 1, 0);

    const lxw_error err = workbook_close(book.wb);
    book.wb = nullptr;
    if (err != LXW_NO_ERROR) throw cannotWrite(err);
    // rename() replaces an earlier file at once; where it cannot, the earlier file is removed first.
    if (std::rename(file.constData(), QFile::encodeName(path).constData()) != 0) {
        // An existing target that cannot be removed is reported as possibly open.
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw Error(QStringLiteral("Não foi possível substituir a planilha %1; verifique se ela não está aberta.").arg(name));
        if (!QFile::rename(book.tmpPath, path)) throw Error(QStringLiteral("Não foi possível gravar a planilha %1.").arg(name));
    }
    // Clearing the path keeps the guard from deleting the file now under the target's name.
    book.tmpPath.clear();
}

} // namespace report
