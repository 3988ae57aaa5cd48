#include "db/Engine.h"

#include <QStringList>
#include <clocale>
#include <langinfo.h>

namespace db::engine {

namespace {
// File names go to the engine in UTF-8, and the engine turns them into the system's encoding by
// the C library's character type: that must be UTF-8 too (on Linux file names are UTF-8), even
// in a program that never chose a locale or runs under the plain "C" one.
void useUtf8FileNames() {
  auto utf8 = [] { return QByteArray(nl_langinfo(CODESET)).toUpper().replace("-", "") == "UTF8"; };
  if (utf8()) return;
  setlocale(LC_CTYPE, "");
  if (!utf8()) setlocale(LC_CTYPE, "C.UTF-8");
}
}  // namespace

Firebird::IMaster* master() {
  static Firebird::IMaster* m = [] {
    useUtf8FileNames();
    return Firebird::fb_get_master_interface();
  }();
  return m;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

namespace {
std::vector<long> codesOf(const Firebird::IStatus* status) {
  std::vector<long> codes;
  const ISC_STATUS* v = status->getErrors();
  while (v && *v != isc_arg_end) {
    const ISC_STATUS kind = v[0];
    if (kind == isc_arg_gds) codes.push_back(long(v[1]));
    v += (kind == isc_arg_cstring) ? 3 : 2;
  }
  return codes;
}

QString engineText(const Firebird::IStatus* status) {
  char buf[2048];
  util()->formatStatus(buf, sizeof buf, const_cast<Firebird::IStatus*>(status));
  return QString::fromLatin1(buf).trimmed();
}
}  // namespace

Error toError(const Firebird::IStatus* status, const QString& sql) {
  std::vector<long> codes = codesOf(status);
  const QString text = engineText(status);
  Condition c = conditionForCodes(codes);
  if (text.contains("Database already opened with engine instance", Qt::CaseInsensitive)) {
    return Error(Condition::Connection,
                 QStringLiteral("O banco de dados está aberto em outro programa. Para vários "
                                "usuários ao mesmo tempo use um servidor de banco de dados.\n\n") +
                     text,
                 codes, sql);
  }
  return Error(c, text, codes, sql);
}

QByteArray toLatin1(const QString& s) {
  QByteArray out;
  out.reserve(s.size());
  for (QChar ch : s) {
    if (ch.unicode() > 0xFF)
      throw Error(Condition::Charset,
                  QStringLiteral("O caractere \"%1\" não pode ser gravado no banco de dados. "
                                 "Use somente letras, acentos e símbolos do português.")
                      .arg(ch));
    out.append(char(ch.unicode()));
  }
  return out;
}

}  // namespace db::engine
