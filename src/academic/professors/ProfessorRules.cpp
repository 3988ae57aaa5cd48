/*
 * Rules for professors, their accreditation to courses and course coordinators, kept apart from
 * widgets so the screens only call them. Small lookups check whether a degree or assignment code
 * exists, or give an assignment's name. Validators return the first refusal message, or nothing
 * when the record passes. addCoordinator is the one function that writes: it reads the intake
 * class's coordinators, refuses a clashing start through coordinatorOverlap, then inserts, logs
 * and commits inside one WriteBracket.
 */
#include "academic/professors/ProfessorRules.h"

#include "data/Utilities.h"
#include "data/WriteBracket.h"
#include "db/Query.h"

#include <stdexcept>

namespace academic::professors {

bool degreeExists(db::Database& db, const QString& code) {
  db::Query t(db, "select tit_cod from titulacao where tit_cod = :t");
  t.bind("t", code.trimmed());
  return t.first().has_value();
}

bool assignmentExists(db::Database& db, const QString& code) {
  db::Query l(db, "select * from lotacao where lot_cod = :lot");
  l.bind("lot", code.trimmed());
  return l.first().has_value();
}

std::unique_ptr<db::Query> departmentProfessors(db::Database& db, const QString& select, const QString& orderBy,
                                                const QString& depto) {
  // The department condition is added with a leading "and", so `select` must already hold a where
  // clause. orderBy is pasted into the text as given.
  auto q = std::make_unique<db::Query>(db, select + " and doc_depto = :dep order by " + orderBy);
  q->bind("dep", depto);
  return q;
}

bool isSupplier(const QString& cpf) { return cpf.trimmed() == "00000000000"; }

std::optional<QString> editRefusal(const QString& cpf) {
  if (isSupplier(cpf)) return QStringLiteral("Fornecedor não pode ser alterado!");
  return std::nullopt;
}

std::optional<QString> removeRefusal(const QString& cpf) {
  if (isSupplier(cpf)) return QStringLiteral("Fornecedor não pode ser excluído!");
  return std::nullopt;
}

// A foreign professor's passport passes, and so does an empty CPF. missingProfessorField refuses
// emptiness on its own, so the check-digit test only sees a typed CPF of a professor who is not
// foreign.
bool cpfAccepted(const QString& cpf, bool foreign) { return foreign || cpf.trimmed().isEmpty() || data::ValidaCPF(cpf); }

std::optional<QString> missingProfessorField(const ui::Record& r) {
  static const std::pair<const char*, const char*> kRequired[] = {
      {"DOC_CPF", "CPF deve ser informado !"},
      {"DOC_SEXO", "Sexo deve ser informado !"},
      {"DOC_NOME", "Nome deve ser informado !"},
      {"DOC_TITULO", "Titulação do Docente deve ser informado !"},
      {"DOC_IES", "Instituição de Ensino ou Empresa do Docente deve ser informado !"}};
  // If both CPF and Nome are empty, the CPF message is the one returned.
  for (const auto& [col, message] : kRequired)
    if (r.value(col).trimmed().isEmpty()) return QString(message);
  return std::nullopt;
}

QString assignmentName(db::Database& db, const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty()) return {};
  // The code of zeros gets its name without a query, whether or not lotacao holds such a row.
  if (c == "000000000000") return QStringLiteral("Não Informado");
  db::Query q(db, "select lot_desc from lotacao where lot_cod = :lot");
  q.bind("lot", c);
  const auto row = q.first();
  return row ? (*row)["LOT_DESC"].trimmed() : QString();
}

courses::ChangeSet professorChanges(const ui::Record& before, const ui::Record& after) {
  static const std::pair<const char*, const char*> kColumns[] = {
      {" Siape de ", "Doc_siape"}, {" Sexo de ", "Doc_sexo"}, {" Nome de ", "Doc_nome"},
      {" Título de ", "Doc_titulo"}, {" Ies de ", "Doc_ies"}, {" Obs de ", "Doc_obs"},
      {" Fone de ", "Doc_fone"},   {" Fone de ", "Doc_celular"}, {" Email de ", "Doc_email"}};
  courses::ChangeSet c;
  for (const auto& [label, column] : kColumns) {
    // The record is read by the upper-cased column (Doc_siape becomes DOC_SIAPE). The change set
    // gets the mixed-case name and the label from the table.
    const QString col = QString(column).toUpper();
    // Both sides are trimmed, so padding alone never counts as a change.
    c.add(label, column, before.value(col).trimmed(), after.value(col).trimmed());
  }
  return c;
}

int nextAccreditationSeq(db::Database& db, const QString& curso, const QString& cpf) {
  db::Query q(db, "select max(docc_seq) as max_seq from doccurso where docc_curso = :curso and docc_cpf = :cpf");
  q.bind("curso", curso).bind("cpf", cpf);
  const db::Value v = q.scalar();
  // max() over no rows is null, which gives 1 for a professor's first period in the course. With
  // periods 1 and 2 stored, the next is 3.
  return v.isNull() ? 1 : v.trimmed().toInt() + 1;
}

std::optional<QString> missingAccreditationField(const ui::Record& r) {
  if (r.value("DOCC_ATIVO").trimmed().isEmpty()) return QStringLiteral("Situação do Docente deve ser informada.");
  if (r.value("DOCC_DTINI").isNull()) return QStringLiteral("Informe a data inicial de Credenciamento!");
  if (r.value("DOCC_RESCOLEG").trimmed().isEmpty()) return QStringLiteral("A resolução do Colegiado deve ser informada!");
  return std::nullopt;
}

std::optional<QString> coordinatorOverlap(const std::vector<CoordinatorPeriod>& existing, const QDate& start) {
  if (!start.isValid()) return QStringLiteral("Informe a data de início do Coordenador!");
  // Existing periods without a valid date are skipped. With starts on 01/03 and 01/08, a new start
  // of 01/08 is refused and names the second coordinator, while 02/08 passes.
  for (const CoordinatorPeriod& p : existing)
    if (p.start.isValid() && start <= p.start)
      return QStringLiteral("O período do novo Coordenador deve começar depois de %1 (início do Coordenador %2)!")
          .arg(p.start.toString("dd/MM/yyyy"))
          .arg(p.cod);
  return std::nullopt;
}

int addCoordinator(db::Database& db, const data::Session& s, const QString& curso, int ano, int sem,
                   const QString& cpf, const QDate& start, const QString& resolucao) {
  std::vector<CoordinatorPeriod> existing;
  db::Query q(db, "select cord_cod, cord_data from coordenador where cord_curso = :c and cord_turano = :a "
                  "and cord_tursem = :s order by cord_cod");
  q.bind("c", curso).bind("a", ano).bind("s", sem);
  // The new number is one past the highest stored number, or 1 when the class has none. The rows
  // are read before the bracket opens, so a refused date writes nothing.
  int cod = 0;
  for (const db::Row& r : q) {
    existing.push_back({r["CORD_COD"].trimmed().toInt(), r["CORD_DATA"].date()});
    cod = std::max(cod, r["CORD_COD"].trimmed().toInt());
  }
  if (auto overlap = coordinatorOverlap(existing, start)) throw std::runtime_error(overlap->toStdString());
  data::WriteBracket w(db, s);
  w.exec("insert into coordenador (cord_curso, cord_cod, cord_cpf, cord_data, cord_turano, cord_tursem, cord_resolucao) "
         "values (:c, :n, :cpf, :d, :a, :s, :r)",
         {{"c", curso}, {"n", cod + 1}, {"cpf", cpf}, {"d", start}, {"a", ano}, {"s", sem}, {"r", resolucao}});
  w.log('I', "Coordenador", cpf, QStringLiteral("%1 - %2 - %3 - %4").arg(curso).arg(ano).arg(sem).arg(cod + 1));
  w.commit();
  return cod + 1;
}

}  // namespace academic::professors
