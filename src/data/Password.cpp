/*
 * Validates, hashes and verifies account passwords in libsodium's crypto_pwhash string format,
 * making sure the library is initialised before each hash or check.
 */
#include "data/Password.h"

#include <sodium.h>
#include <stdexcept>

namespace data {

namespace {
void initSodium() {
  // As a function-local static, sodium_init runs once; later calls only re-read its result and
  // throw again if it failed.
  static const int ok = sodium_init();
  if (ok < 0) throw std::runtime_error("Falha ao iniciar a biblioteca de criptografia");
}
}  // namespace

bool isValidPasswordText(const QString& typed) {
  if (typed.isEmpty() || typed.size() > 8) return false;
  for (QChar c : typed)
    if (!(c.unicode() < 128 && c.isLetterOrNumber())) return false;
  return true;
}

QString hashPassword(const QString& typed) {
  if (!isValidPasswordText(typed))
    throw std::runtime_error("A senha deve ter de 1 a 8 letras ou números.");
  initSodium();
  const QByteArray pw = typed.toLatin1();
  // Holds the NUL-terminated encoded hash, which includes its salt and parameters.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("Memória insuficiente para proteger a senha.");
  return QString::fromLatin1(out);
}

bool verifyPassword(const QString& stored, const QString& typed) {
  initSodium();
  const QByteArray s = stored.toLatin1();
  const QByteArray pw = typed.toLatin1();
  // An empty stored value never verifies.
  if (s.isEmpty()) return false;
  return crypto_pwhash_str_verify(s.constData(), pw.constData(), quint64(pw.size())) == 0;
}

}  // namespace data
