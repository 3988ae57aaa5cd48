#pragma once
// The values of one login session, read by screens throughout the system.
#include <QDate>
#include <QString>
#include <QStringList>

namespace data {

struct Session {
  QString loginUsuario;      // empty before the first login
  int nivelUsuario = 0;      // 0 system administrator ... 4 department secretariat
  QString deptoUsuario;
  QString centroUsuario;
  QString nivCursoUsuario;   // "0" = every course level
  // Course codes of a level-3/4 account's course list; empty for levels 0 to 2 and for accounts
  // without such rows. Always bound as a parameter list, never pasted into SQL.
  QStringList cursosUsuario;
  QDate dataSessao;          // the server's date at login
  QStringList permissions;   // OPER_PROGRAMA of every granted operation, in the query's order

  QString codFaculdade;
  QString servidorBanco;
  QString servidorInternet;

  // The menu's browse flag: the entries that open for viewing set it, some leave it on after
  // they close. A screen reads it once, as its open context's viewOnly.
  bool modoConsulta = false;

  bool loggedIn() const { return !loginUsuario.isEmpty(); }
  // The course list in the form users know it: '06200001','06200002'.
  QString cursosUsuarioText() const;
};

}  // namespace data
