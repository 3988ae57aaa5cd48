#pragma once
// What every database benchmark starts with.
#include "data/Session.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

// Attaches the benchmark's database (its password, when it has one, from ZEPO_DB_PASSWORD).
inline void attachBenchDatabase(db::Database& db, const QString& database) {
  db::ConnectionParams p;
  p.database = database;
  p.password = qEnvironmentVariable("ZEPO_DB_PASSWORD");
  db.attach(p);
}

// A session that sees every course, for the benchmarks' reads and writes.
inline data::Session benchSession(const QString& login, int level) {
  data::Session s;
  s.loginUsuario = login;
  s.nivelUsuario = level;
  s.nivCursoUsuario = "0";
  s.dataSessao = QDate::currentDate();
  return s;
}
