#include "report/Error.h"
#include "report/TableExport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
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

// A spreadsheet opening the file would take such a text for a formula (=HYPERLINK(...) becomes a
// live link, =cmd|... runs a program on some); the apostrophe makes it plain text.
QString neutralised(const QString& s)
{
    static const QString risky = QStringLiteral("=+-@\t\r");
    if (!s.isEmpty() && risky.contains(s.front())) return QLatin1Char('\'') + s;
    return s;
}

// In full (never 1e+15), the shortest form that reads back as the same number.
QString numberText(double d, QChar decimalPoint)
{
    QString t = QString::number(d, 'f', QLocale::FloatingPointShortest);
    if (decimalPoint != QLatin1Char('.')) t.replace(QLatin1Char('.'), decimalPoint);
    return t;
}

QString cellText(const Cell& c, const CsvOptions& options)
{
    switch (c.kind) {
    case Cell::Empty: return {};
    case Cell::Text: return neutralised(c.text);
    case Cell::Number: return numberText(c.number, options.decimalPoint);
    case Cell::Date: return dateText(c);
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
            line += field(cellText(exportCell(columns[i], row.value(columns[i].key)), options), options.separator);
        }
        flush();
    }
    if (!file.commit()) throw fail();
}

} // namespace report
