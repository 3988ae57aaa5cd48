/*
 * Reads curriculum versions, their courses and the course concepts, and writes versions to
 * EST_CURSO. Each write first does its own preparation or refusal check, then opens a
 * data::WriteBracket, changes the row, adds an optional campus-queue entry and a change-log row
 * through the bracket, and commits last. When the row write touches no row, the write throws
 * db::rowRemovedByAnother before the commit is reached. Queue entries and log keys come from the
 * StoreHelpers functions.
 */
#include "academic/structure/VersionStore.h"

#include "academic/structure/StoreHelpers.h"
#include "academic/structure/VersionRules.h"
#include "data/Scope.h"
#include "data/WriteBracket.h"
#include "data/ops/Checks.h"
#include "db/Error.h"
#include "db/Query.h"

#include <stdexcept>

namespace academic::structure {

std::optional<Values> loadVersion(db::Database& db, const QString& depto, const QString& curso, int ano, int sem) {
  // A row whose department is blank is never returned, even when `depto` is passed empty.
  db::Query q(db,
              "Select * from Est_curso where ecr_depto <> '' and ecr_depto = :cond1 and ecr_curso = :cond2 "
              "and ecr_anoini = :ano1 and ecr_semini = :sem1");
  q.bind("cond1", depto).bind("cond2", curso).bind("ano1", ano).bind("sem1", sem);
  auto r = q.first();
  if (!r) return std::nullopt;
  return valuesOf(*r);
}

std::optional<Values> findCourse(db::Database& db, const data::Session& session, const QString& depto,
                                 const QString& curso) {
  QString sql =
      "Select distinct curso.*, cent_nome, cent_sigla, nivc_nome from Curso, Centro, nivel_curso "
      "where cur_cent = Cent_cod and cur_nivel = nivc_cod";
  // A level-3 user sees only courses of their own centre; the placeholder is added and bound under
  // the same test, so the text and the bindings always match.
  if (session.nivelUsuario == 3) sql += " and cur_cent = :centro";
  sql += " and cur_depto = :cond1 and cur_cod = :cond2";
  db::Query q(db, sql);
  if (session.nivelUsuario == 3) q.bind("centro", session.centroUsuario);
  q.bind("cond1", depto).bind("cond2", curso);
  auto r = q.first();
  if (!r) return std::nullopt;
  return valuesOf(*r);
}

QStringList conceptItems(db::Database& db) {
  // The leading empty string is the blank choice. Values are trimmed, so a row ("01 ", "Bom ")
  // becomes "01 - Bom".
  QStringList list{""};
  db::Query q(db, "select cc_cod, cc_descricao from curso_conceito order by cc_cod");
  for (const db::Row& r : q) list << r["CC_COD"].trimmed() + " - " + r["CC_DESCRICAO"].trimmed();
  return list;
}

std::optional<QString> versionCourseDepartment(db::Database& db, const data::Session& session, const QString& curso,
                                               const QString& ownDepto) {
  const data::Scope scope = data::Scope::courses(session);
  // The scope adds its own conditions to the query text and binds their values below; both must
  // come from this same scope.
  db::Query q(db, "select cur_depto from curso where cur_cod = :c" + scope.sql());
  q.bind("c", curso);
  scope.bindTo(q);
  auto row = q.first();
  if (!row) return std::nullopt;
  const QString depto = (*row)[0].trimmed(), own = ownDepto.trimmed();
  // Only level 4 compares departments, and only when `ownDepto` is not blank. A course of
  // department "ADM" with ownDepto "DIR" gives nothing; with a blank ownDepto it gives "ADM".
  if (session.nivelUsuario == 4 && !own.isEmpty() && own != depto) return std::nullopt;
  return depto;
}

std::optional<Values> courseTitle(db::Database& db, const QString& curso) {
  db::Query q(db, "select cur_nome, nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :c");
  q.bind("c", curso);
  auto r = q.first();
  if (!r) return std::nullopt;
  return valuesOf(*r);
}

Values insertVersion(db::Database& db, const data::Session& session, Values v) {
  // Normalisation happens before the bracket, so the stored row and the returned values are the
  // same normalised ones.
  normaliseNewVersion(v);
  data::WriteBracket w(db, session);
  insertRow(db, "EST_CURSO", v);
  if (auto e = versionQueueEntry("1", v)) w.enqueue(*e);
  w.log('I', "Est_Curso", {}, versionLogKey(v));
  w.commit();
  return v;
}

void updateVersion(db::Database& db, const data::Session& session, const Values& before, const Values& after) {
  // The change text is built before any write; an empty text means no log row below.
  const QString text = versionChangeText(before, after);
  Values set;
  bool changed = false;
  // Every editable column is written whether or not it changed. Values are compared trimmed, so
  // "ABC " against "ABC" does not count as a change and queues nothing.
  for (const QString& c : editableColumns()) {
    set[c] = after.value(c);
    if (before.value(c).trimmed() != after.value(c).trimmed()) changed = true;
  }
  data::WriteBracket w(db, session);
  // The key comes from `before`, so the row is found by the key it was loaded with.
  const Values key{{"ECR_CURSO", before.value("ECR_CURSO")},
                   {"ECR_ANOINI", before.value("ECR_ANOINI")},
                   {"ECR_SEMINI", before.value("ECR_SEMINI")}};
  if (updateRow(db, "EST_CURSO", set, key) == 0) throw db::rowRemovedByAnother();
  if (changed)
    if (auto e = versionQueueEntry("1", before)) w.enqueue(*e);
  if (!text.isEmpty()) w.log('A', "Est_Curso", text, versionLogKey(before));
  w.commit();
}

void removeVersion(db::Database& db, const data::Session& session, const Values& v) {
  // This check runs before the bracket opens, so a refusal writes nothing and throws
  // std::runtime_error with kRemoveWithStudents.
  if (data::ops::AlunosNaEstrutura(db, v.value("ECR_CURSO").text(), v.value("ECR_ANOINI").toInt(),
                                   v.value("ECR_SEMINI").toInt()))
    throw std::runtime_error(kRemoveWithStudents.toStdString());
  data::WriteBracket w(db, session);
  // Queue and log rows are added before the delete; if the delete then finds no row, the throw
  // comes before the commit.
  if (auto e = versionQueueEntry("3", v)) w.enqueue(*e);
  w.log('E', "Est_Curso", {}, versionLogKey(v));
  const Values key{{"ECR_CURSO", v.value("ECR_CURSO")},
                   {"ECR_ANOINI", v.value("ECR_ANOINI")},
                   {"ECR_SEMINI", v.value("ECR_SEMINI")}};
  if (deleteRows(db, "EST_CURSO", key) == 0) throw db::rowRemovedByAnother();
  w.commit();
}

}  // namespace academic::structure
