#pragma once
// Internal to the template filler: placeholder replacement inside one WordprocessingML part.

#include <QMap>
#include <QSet>
#include <QString>

namespace report {

// Replaces the placeholders in the XML of one part (document, header, footer...) and adds the
// placeholders still present afterwards to `missing`. Returns the new XML; throws Error when the
// XML cannot be parsed.
QByteArray fillPart(const QByteArray& xml, const QMap<QString, QString>& values, QSet<QString>& missing);

} // namespace report
