#pragma once
// What every database benchmark starts with.
#include "data/Session.h"
#include "db/Database.h"

#include <QDate>
#include <QGuiApplication>
#include <QString>
#include <memory>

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

// Laying a report out measures fonts, which needs a GUI application: one is made (offscreen unless
// a platform is set) when the caller has none, and lives as long as the returned pointer.
inline std::unique_ptr<QGuiApplication> guiAppForFonts() {
  static int argc = 1;
  static char name[] = "zepo-bench";
  static char* argv[] = {name, nullptr};
  if (QGuiApplication::instance()) return {};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return std::make_unique<QGuiApplication>(argc, argv);
}
