/*
 * Splits a script by scanning it one character at a time: quoted texts and comments are copied
 * whole, so a terminator inside them never ends a piece, and each terminator flushes the text
 * gathered so far. runScript then runs the pieces in order.
 */
#include "db/Script.h"

#include "db/Query.h"

#include <QRegularExpression>

namespace db {

QStringList splitScript(const QString& script) {
  static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  QString term = QStringLiteral(";");
  QString cur;
  const int n = int(script.size());
  auto flush = [&] {
    QString s = cur.trimmed();
    cur.clear();
    // a piece made only of comments is not a statement
    QString bare = s;
    bare.remove(QRegularExpression(QStringLiteral("--[^\\n]*")));
    if (bare.trimmed().isEmpty()) return;
    // A SET TERM piece only changes the terminator for what follows: "SET TERM ^ ;" makes "^" end
    // statements.
    auto m = setTerm.match(bare.trimmed());
    if (m.hasMatch()) {
      term = m.captured(1);
      return;
    }
    out << s;
  };
  for (int i = 0; i < n; ++i) {
    const QChar c = script[i];
    if (c == '\'' || c == '"') {
      int j = int(script.indexOf(c, i + 1));
      // An unclosed quote or comment runs to the script's end.
      if (j < 0) j = n - 1;
      cur += script.mid(i, j - i + 1);
      i = j;
    } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
      int j = int(script.indexOf('\n', i));
      if (j < 0) j = n - 1;
      cur += script.mid(i, j - i + 1);
      i = j;
    } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      int j = int(script.indexOf("*/", i + 2));
      j = j < 0 ? n - 1 : j + 1;
      cur += script.mid(i, j - i + 1);
      i = j;
    } else if (script.mid(i, term.size()) == term) {
      flush();
      // Skips the rest of a multi-character terminator.
      i += int(term.size()) - 1;
    } else {
      cur += c;
    }
  }
  flush();
  return out;
}

void runScript(Database& db, const QString& script) {
  for (const QString& stmt : splitScript(script)) executeRaw(db, stmt);
}

}  // namespace db
