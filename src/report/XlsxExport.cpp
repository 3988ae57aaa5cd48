#include "report/Error.h"
#include "report/TableExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace report {

namespace {

constexpr long kMaxRows = 1048576;

// A sheet name: at most 31 characters, none of []:*?/\ .
QString sheetName(const QString& title)
{
    QString s = title.trimmed();
    for (QChar bad : QStringLiteral("[]:*?/\\")) s.replace(bad, QLatin1Char(' '));
    s = s.left(31).trimmed();
    return s.isEmpty() ? QStringLiteral("Planilha1") : s;
}

struct Workbook {
    lxw_workbook* wb = nullptr;
    ~Workbook()
    {
        if (wb) workbook_close(wb); // only on an error path: nothing useful is left to report
    }
};

} // namespace

void exportXlsx(const std::vector<Column>& columns, RowSource& rows, const QString& path, const QString& sheetTitle)
{
    const QString name = QFileInfo(path).fileName();
    const QByteArray file = QFile::encodeName(path);
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE; // rows go straight to disk: flat memory for long listings
    opt.tmpdir = const_cast<char*>(tmp.constData());
    Workbook book;
    book.wb = workbook_new_opt(file.constData(), &opt);
    if (!book.wb) throw Error(QStringLiteral("Não foi possível criar a planilha %1.").arg(name));
    lxw_worksheet* ws = workbook_add_worksheet(book.wb, sheetName(sheetTitle).toUtf8().constData());
    lxw_format* bold = workbook_add_format(book.wb);
    format_set_bold(bold);

    std::vector<size_t> widths(columns.size(), 8);
    for (size_t c = 0; c < columns.size(); ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), columns[c].title.toUtf8().constData(), bold);
        widths[c] = std::max<size_t>(widths[c], size_t(columns[c].title.size()));
    }
    Row row;
    long r = 0;
    while (rows.next(row)) {
        if (++r >= kMaxRows) throw Error(QStringLiteral("A planilha comporta no máximo %1 linhas.").arg(kMaxRows - 1));
        for (size_t c = 0; c < columns.size(); ++c) {
            const Cell cell = exportCell(columns[c], row.value(columns[c].key));
            if (cell.kind == Cell::Number) {
                worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.number, nullptr);
                widths[c] = std::max<size_t>(widths[c], 10);
            } else if (cell.kind == Cell::Text) {
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
                widths[c] = std::max<size_t>(widths[c], size_t(cell.text.size()));
            }
        }
    }
    for (size_t c = 0; c < columns.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), double(std::min<size_t>(widths[c], 60)) + 1, nullptr);
    worksheet_freeze_panes(ws, 1, 0);

    lxw_error err = workbook_close(book.wb);
    book.wb = nullptr;
    if (err != LXW_NO_ERROR)
        throw Error(QStringLiteral("Não foi possível gravar a planilha %1 (%2).").arg(name, QString::fromUtf8(lxw_strerror(err))));
}

} // namespace report
