#include "report/Error.h"
#include "report/TableExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace report {

namespace {

QString field(const QString& s, QChar sep)
{
    if (!s.contains(sep) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString cellText(const Cell& c)
{
    switch (c.kind) {
    case Cell::Empty: return {};
    case Cell::Text: return c.text;
    case Cell::Number: return QString::number(c.number, 'g', 15);
    }
    return {};
}

} // namespace

void exportCsv(const std::vector<Column>& columns, RowSource& rows, const QString& path, const CsvOptions& options)
{
    QSaveFile file(path);
    const auto fail = [&path] {
        return Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QFileInfo(path).fileName()));
    };
    if (!file.open(QIODevice::WriteOnly)) throw fail();
    if (options.byteOrderMark) file.write("\xEF\xBB\xBF");
    QString line;
    const auto flush = [&] {
        line += QLatin1String("\r\n");
        file.write(line.toUtf8());
        line.clear();
    };
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i) line += options.separator;
        line += field(columns[i].title, options.separator);
    }
    flush();
    Row row;
    while (rows.next(row)) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) line += options.separator;
            line += field(cellText(exportCell(columns[i], row.value(columns[i].key))), options.separator);
        }
        flush();
    }
    if (!file.commit()) throw fail();
}

} // namespace report
