#pragma once
// A logged-in client on the sample institution, with what the documents' tests read back.
#include "db/Query.h"
#include "support/SampleInstitution.h"

#include <QProcess>

namespace documents_test {

// The PDF's text as pdftotext lays it out.
inline QString pdfText(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-layout", path, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Every word of the PDF with its box in millimetres (pdftotext -bbox gives points).
struct Word {
  QString text;
  double x, y;
};
inline std::vector<Word> pdfWords(const QString& path) {
  QProcess p;
  p.start("pdftotext", {"-bbox", path, "-"});
  p.waitForFinished(30000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  std::vector<Word> out;
  static const QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(3), m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72});
  }
  return out;
}

struct DocumentsClient : testing_support::SampleClient {
  // A regular master's student whose diploma was generated, with at least three records.
  QString masterStudent() {
    return db::Query(db(),
                     "select first 1 a.acd_rga from academic a where a.acd_ocor = 'EDI' and a.acd_especial = 'R' "
                     "and substring(a.acd_curso from 3 for 1) = '2' and a.acd_sexo = 'F' "
                     "and (select count(*) from hist h where h.hst_rga = a.acd_rga) >= 3 order by a.acd_rga")
        .scalar()
        .trimmed();
  }
  void exec(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    q.exec();
  }
};

}  // namespace documents_test
