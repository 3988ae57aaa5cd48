#pragma once
// A sample institution shared by the works, boards and adjustments tests: built once per test
// program and copied for each test, with the questions those tests ask of it.
#include "app/Screens.h"
#include "app/admin/Sample.h"
#include "db/Query.h"
#include "support/GuiHelpers.h"
#include "ui/ScreenRegistry.h"

#include <QFile>
#include <gtest/gtest.h>

namespace thesis_support {

using namespace testing_support;

struct SampleClient : ClientOnScratch {
  SampleClient() {
    static TempDir dir;
    static QString built;
    connections.reset();
    scratch.db.detach();
    if (built.isEmpty()) {
      built = dir.path("amostra-trabalhos.fdb");
      QFile::copy(scratch.params.database, built);
      QFile(built).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      db::Database db;
      db::ConnectionParams p = scratch.params;
      p.database = built;
      db.attach(p);
      qputenv("ZEPO_SAMPLE_PASSWORD", "amostra1");
      admin::buildSample(db, 0.01, {});
    }
    QFile::remove(scratch.params.database);
    QFile::copy(built, scratch.params.database);
    QFile(scratch.params.database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    connections = std::make_unique<data::Connections>(data::SiteConfig::load());
    connections->openMain();
  }
  ui::OpenContext ctx(const QVariantMap& args = {}) {
    return {*connections, session, nullptr, {}, {}, nullptr, nullptr, args};
  }
  QString one(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    return q.scalar().trimmed();
  }
  QStringList column(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    db::Query q(db(), sql);
    for (const auto& [k, v] : values) q.bind(k, v);
    QStringList out;
    for (const db::Row& r : q) out << r[0].trimmed();
    return out;
  }
  int count(const QString& sql, std::initializer_list<std::pair<QString, db::Value>> values = {}) {
    return one(sql, values).toInt();
  }
};

// An intake class of a master's course with at least `n` regular students who have no work yet.
struct Intake {
  QString curso;
  int ano = 0, sem = 0;
  QStringList free;  // RGAs of regular students without a work, in order
};
inline Intake masterIntake(SampleClient& c, int n = 3) {
  db::Query q(c.db(), "select tur_curso, tur_ano, tur_sem from turma_curso, curso where cur_cod = tur_curso "
                      "and cur_nivel = '2' and (select count(*) from academic where acd_curso = tur_curso "
                      "and acd_ano = tur_ano and acd_sem = tur_sem and acd_especial = 'R' and not exists "
                      "(select 1 from trab_aluno where tra_rga = acd_rga)) >= :n order by tur_curso, tur_ano, tur_sem");
  q.bind("n", n);
  auto r = q.first();
  if (!r) return {};
  Intake k{(*r)[0].trimmed(), (*r)[1].toInt(), (*r)[2].toInt(), {}};
  k.free = c.column("select acd_rga from academic where acd_curso = :c and acd_ano = :a and acd_sem = :s "
                    "and acd_especial = 'R' and not exists (select 1 from trab_aluno where tra_rga = acd_rga) "
                    "order by acd_rga",
                    {{"c", k.curso}, {"a", k.ano}, {"s", k.sem}});
  return k;
}

// Professors of the course's centre, in CPF order (the first `n`).
inline QStringList professors(SampleClient& c, int n) {
  QStringList all = c.column("select doc_cpf from docente order by doc_cpf");
  return all.mid(0, n);
}

}  // namespace thesis_support
