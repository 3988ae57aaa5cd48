#pragma once
// The offer tests work on the sample institution (small scale): built once per test program,
// then copied for each test as a fresh database, with a logged-in client on it.
#include "app/admin/Sample.h"
#include "data/Connections.h"
#include "data/Session.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"

#include <QFile>
#include <QSettings>

namespace offer_testing {

inline QString sampleTemplate() {
  static testing_support::TempDir dir;
  const QString path = dir.path("sample.fdb");
  if (!QFile::exists(path)) {
    QFile::copy(testing_support::templateDatabase(), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Database db;
    db::ConnectionParams p;
    p.database = path;
    db.attach(p);
    qputenv("ZEPO_SAMPLE_PASSWORD", "amostra1");
    admin::buildSample(db, 0.01, {});
  }
  return path;
}

struct SampleClient {
  testing_support::TempDir dir;
  std::unique_ptr<data::Connections> connections;
  data::Session session;
  SampleClient() {
    testing_support::guiApp();
    const QString file = dir.path("zepo.fdb");
    QFile::copy(sampleTemplate(), file);
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QString cfg = dir.path("zepo.ini");
    {
      QSettings ini(cfg, QSettings::IniFormat);
      ini.setValue("Conexao/Principal", file);
    }
    qputenv("ZEPO_CONFIG", cfg.toLocal8Bit());
    qputenv("ZEPO_DATA_DIR", dir.path("dados").toLocal8Bit());
    connections = std::make_unique<data::Connections>(data::SiteConfig::load());
    connections->openMain();
    session.loginUsuario = "TESTE";
    session.nivelUsuario = 0;
    session.nivCursoUsuario = "0";
    session.dataSessao = QDate::currentDate();
  }
  db::Database& db() { return connections->main(); }
  int count(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    return q.scalar().toInt();
  }
};

// An intake class of the sample with two active disciplines of its course's structure, and a
// term in which it has no offer yet.
struct FreeTerm {
  QString curso;
  int turano = 0, tursem = 0;
  int ano = 2031, semestre = 1;
  QStringList discs;
};

inline FreeTerm freeTerm(db::Database& db, const QString& levelDigit = "2") {
  FreeTerm t;
  db::Query q(db, "select first 1 tur_curso, tur_ano, tur_sem from turma_curso where substring(tur_curso from 3 for 1) = :n "
                  "and (select count(distinct est_disc) from est_disc, disciplina where est_curso = tur_curso "
                  "and est_disc = disc_cod and disc_ativo <> 'I') >= 2 order by tur_curso, tur_ano desc");
  q.bind("n", levelDigit);
  const auto r = q.first();
  if (!r) return t;
  t.curso = (*r)[0].trimmed();
  t.turano = (*r)[1].toInt();
  t.tursem = (*r)[2].toInt();
  db::Query d(db, "select distinct est_disc from est_disc, disciplina where est_curso = :c and est_disc = disc_cod "
                  "and disc_ativo <> 'I' order by est_disc");
  d.bind("c", t.curso);
  for (const db::Row& row : d) t.discs << row[0].trimmed();
  return t;
}

}  // namespace offer_testing
