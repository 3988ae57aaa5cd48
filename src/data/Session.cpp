/*
 * Joins the session's course codes, each in single quotes, with commas.
 */
#include "data/Session.h"

namespace data {

QString Session::cursosUsuarioText() const {
  QStringList quoted;
  for (const QString& c : cursosUsuario) quoted << "'" + c + "'";
  return quoted.join(',');
}

}  // namespace data
