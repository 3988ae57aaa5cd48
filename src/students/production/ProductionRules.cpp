/*
 * Writes authors and their scientific productions. It turns what the clerk typed into an author
 * row, validates and numbers productions, and for each insert, change or removal runs the SQL,
 * adds a change-log row and, when replication calls for it, a campus-queue entry, all in the
 * caller's WriteBracket. Replication is decided by comparing the centre digits of a student's RGA
 * with two floors, and authorEntry and productionEntry build the queue rows. saveProduction and
 * the bracket-less removeProduction open a bracket of their own and call commit only after the
 * inner step has returned, so a thrown Refusal or db::Error means commit is never called.
 */
#include "students/production/ProductionRules.h"

#include "db/Error.h"
#include "db/Query.h"
#include "students/Names.h"

namespace students::production {

namespace {
// Centres above these receive their students' authors and productions; the rest are not queued.
constexpr int kAuthorCentreFloor = 53;
// Used with a strict "greater than", so a student's production is queued to its own centre only
// from centre 55 on.
constexpr int kProductionCentreFloor = 54;

// Keeps only the digit characters, so "123.456.789-01" becomes "12345678901". A value with no
// digits gives an empty string, which callers treat as "nothing typed".
QString digitsOf(const QString& s) {
  QString d;
  for (QChar c : s)
    if (c.isDigit()) d += c;
  return d;
}

// A null or invalid date becomes an empty string, so the log and queue texts get nothing rather
// than a malformed date.
QString dateText(const QDate& d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }

// The queue row is keyed by AT_CPF and carries the kind and the CPF/RGA. keyTypes and columnTypes
// hold one type letter per entry ("S" for string) and must stay the same length as their column
// lists. tipo is the operation code chosen by authorQueue.
data::QueueEntry authorEntry(const Author& a, const Replication& r, const QString& tipo) {
  data::QueueEntry e;
  e.tipo = tipo;
  e.allCent = r.allCent;
  e.centro = r.centre;
  e.tabela = "AUTOR";
  e.keyColumns = {"AT_CPF"};
  e.keyTypes = "S";
  e.keyValues = {a.cpf};
  e.columns = {"AT_DOCDISC", "AT_RGACPF"};
  e.columnTypes = "SS";
  e.values = {a.kind, a.rgaCpf};
  return e;
}

// Key only: "IS" types the integer PC_COD and the string PC_CPF. Inserts and removals send no
// columns, and changeProduction appends the changed ones.
data::QueueEntry productionEntry(const Author& a, int code, const Replication& r, const QString& tipo) {
  data::QueueEntry e;
  e.tipo = tipo;
  e.allCent = r.allCent;
  e.centro = r.centre;
  e.tabela = "PRODCIENT";
  e.keyColumns = {"PC_COD", "PC_CPF"};
  e.keyTypes = "IS";
  e.keyValues = {QString::number(code), a.cpf};
  return e;
}

// Returns -1 when the RGA has fewer than 7 digits or its centre digits do not parse. That is below
// both floors, so such a student is never queued to a centre.
int centreNumber(const Author& a) {
  bool ok = false;
  const int c = rgaCentre(a.rgaCpf).toInt(&ok);
  return ok ? c : -1;
}
}  // namespace

// mid(5, 2) is zero-based, so it takes the 6th and 7th digits after punctuation is removed. For
// example, digits "12345678" give "67".
QString rgaCentre(const QString& rga) {
  const QString d = digitsOf(rga);
  return d.size() >= 7 ? d.mid(5, 2) : QString();
}

// Professors are always queued, with allCent 1 and the user's centre. A student is queued only
// when the centre is above 53: centre 54 goes with allCent 2 to "54", while 53 or an unreadable
// centre returns the default, which is not queued.
Replication authorReplication(const Author& author, const QString& userCentre) {
  if (author.kind == kProfessor) return {true, 1, userCentre};
  const int c = centreNumber(author);
  if (c > kAuthorCentreFloor) return {true, 2, rgaCentre(author.rgaCpf)};
  return {};
}

// Worked cases for a student. At centre 54, an insert or removal is not queued, but a change is
// queued with allCent 1 and no centre. At centre 55, every operation is queued with allCent 2 to
// "55". For a professor, a change ('A') is never queued, and any other op is queued with allCent
// 1.
Replication productionReplication(const Author& author, QChar op) {
  if (author.kind == kProfessor) {
    if (op == 'A') return {};
    return {true, 1, {}};
  }
  const int c = centreNumber(author);
  const QString centre = rgaCentre(author.rgaCpf);
  if (op == 'A') {
    if (c > kProductionCentreFloor) return {true, 2, centre};
    return {true, 1, {}};
  }
  if (c > kProductionCentreFloor) return {true, 2, centre};
  return {};
}

// 'E' maps to queue type "3". Every other op, including an unexpected letter, is sent as type "1".
std::optional<data::QueueEntry> authorQueue(const Author& author, const QString& userCentre, QChar op) {
  const Replication r = authorReplication(author, userCentre);
  if (!r.queued) return std::nullopt;
  return authorEntry(author, r, op == 'E' ? "3" : "1");
}

// Looked up by CPF, which is the author table's key, and the fields are trimmed before they are
// returned.
std::optional<Author> loadAuthor(db::Database& db, const QString& cpf) {
  db::Query q(db, "select at_cpf, at_rgacpf, at_docdisc from autor where at_cpf = :cpf");
  q.bind("cpf", cpf);
  auto r = q.first();
  if (!r) return std::nullopt;
  return Author{(*r)[0].trimmed(), (*r)[1].trimmed(), (*r)[2].trimmed()};
}

// A professor's name is found by CPF in docente, a student's by RGA in academic.
QString authorName(db::Database& db, const Author& author) {
  if (author.kind == kProfessor) {
    db::Query q(db, "select doc_nome from docente where doc_cpf = :v");
    q.bind("v", author.cpf);
    return q.scalar().trimmed();
  }
  db::Query q(db, "select acd_nome from academic where acd_rga = :v");
  q.bind("v", author.rgaCpf);
  return q.scalar().trimmed();
}

// The typed value is reduced to digits first, so mask punctuation never matters. Any kind other
// than kStudent is treated as a professor, whose CPF serves as both the key and the RGA/CPF. A
// student's key is the digit-only CPF taken from the academic row. Every refusal points the cursor
// at AT_RGACPF.
Author resolveAuthor(db::Database& db, const QString& kind, const QString& typed) {
  const QString value = digitsOf(typed);
  if (value.isEmpty()) throw Refusal("O Autor Deve ser Informado!", "AT_RGACPF");
  Author a;
  a.kind = kind == kStudent ? kStudent : kProfessor;
  a.rgaCpf = value;
  if (a.kind == kProfessor) {
    db::Query q(db, "select count(*) from docente where doc_cpf = :cpf");
    q.bind("cpf", value);
    if (q.scalar().toInt() == 0) throw Refusal("Docente não encontrado!", "AT_RGACPF");
    a.cpf = value;
    return a;
  }
  db::Query q(db, "select acd_cpf from academic where acd_rga = :rga");
  q.bind("rga", value);
  auto r = q.first();
  if (!r) throw Refusal("Acadêmico não encontrado!", "AT_RGACPF");
  a.cpf = digitsOf((*r)[0].trimmed());
  if (a.cpf.isEmpty())
    throw Refusal("O Acadêmico não pode ser Autor, pois não tem CPF !", "AT_RGACPF");
  return a;
}

Author insertAuthor(data::WriteBracket& w, const data::Session& session, const QString& kind, const QString& typed) {
  const Author a = resolveAuthor(w.database(), kind, typed);
  // Duplicates are checked on the resolved CPF, not on what was typed. A student whose CPF already
  // has an author row, whether as a professor or through another RGA, is refused.
  if (loadAuthor(w.database(), a.cpf)) throw Refusal("Autor já cadastrado!", "AT_RGACPF");
  w.exec("insert into autor (at_cpf, at_rgacpf, at_docdisc) values (:cpf, :rga, :k)",
         {{"cpf", a.cpf}, {"rga", a.rgaCpf}, {"k", a.kind}});
  w.log('I', "AUTOR", {}, a.cpf);
  if (auto e = authorQueue(a, session.centroUsuario, 'I')) w.enqueue(*e);
  return a;
}

// Any production under this CPF blocks the removal, whatever its type or date.
std::optional<Refusal> authorRemovalRefusal(db::Database& db, const QString& cpf) {
  db::Query q(db, "select count(*) from prodcient where pc_cpf = :cpf");
  q.bind("cpf", cpf);
  if (q.scalar().toInt() == 0) return std::nullopt;
  return Refusal("O Autor não pode ser excluído, pois possui produções científicas!");
}

// The log and queue rows go into the bracket before the delete. The delete's row count is checked
// last, and zero rows deleted throws a Refusal after those rows were added.
void removeAuthor(data::WriteBracket& w, const data::Session& session, const Author& a) {
  if (auto r = authorRemovalRefusal(w.database(), a.cpf)) throw *r;
  w.log('E', "AUTOR", {}, a.cpf);
  if (auto e = authorQueue(a, session.centroUsuario, 'E')) w.enqueue(*e);
  if (w.exec("delete from autor where at_cpf = :cpf", {{"cpf", a.cpf}}) == 0)
    throw Refusal("O Autor já foi excluído por outro usuário.");
}

// Fields are checked in a fixed order (type, date, place, title, collaboration) and only the first
// failure is returned. Whitespace-only text counts as empty, and the date must be valid.
std::optional<Refusal> checkProduction(const Production& p) {
  if (p.tipo.trimmed().isEmpty()) return Refusal("O Campo Tipo Deve Ser Informado!", "PC_TIPO");
  if (!p.data.isValid()) return Refusal("A Data Deve Ser Informada!", "PC_DATA");
  if (p.local.trimmed().isEmpty()) return Refusal("O Local Deve Ser Informado!", "PC_LOCAL");
  if (p.titulo.trimmed().isEmpty()) return Refusal("O Titulo Deve Ser Informado!", "PC_TITULO");
  if (p.colaboracao.trimmed().isEmpty())
    return Refusal("A Colaboração Deve Ser Informada!", "PC_COLABORACAO");
  return std::nullopt;
}

int nextProductionCode(db::Database& db) {
  const qint64 code = db::Query(db, "select gen_id(gen_prodcient, 1) from rdb$database").scalar().toInt64();
  // Rows that came in without the generator (an older database, an import) may hold higher codes:
  // the generator then moves past the highest, and the value it lands on is this save's alone.
  const qint64 highest = db::Query(db, "select coalesce(max(pc_cod), 0) from prodcient").scalar().toInt64();
  // The generator is already past every stored code, so its value is returned as is.
  if (code > highest) return int(code);
  // Worked example: if the generator gives 10 and the highest stored code is 15, the step is 15 -
  // 10 + 1 = 6. The generator moves to 16, and that is returned.
  db::Query past(db, "select gen_id(gen_prodcient, cast(:step as integer)) from rdb$database");
  past.bind("step", int(highest - code + 1));
  return int(past.scalar().toInt64());
}

// p is taken by value, so assigning the new code does not touch the caller's copy. The log text
// joins code, CPF, type, place, date and collaboration with " - "; the title is not included.
int insertProduction(data::WriteBracket& w, const data::Session& session, const Author& a, Production p) {
  if (auto r = checkProduction(p)) throw *r;
  p.code = nextProductionCode(w.database());
  w.exec("insert into prodcient (pc_cod, pc_cpf, pc_tipo, pc_titulo, pc_local, pc_data, pc_colaboracao) "
         "values (:cod, :cpf, :tipo, :titulo, :local, :data, :col)",
         {{"cod", p.code}, {"cpf", a.cpf}, {"tipo", p.tipo}, {"titulo", p.titulo}, {"local", p.local},
          {"data", p.data}, {"col", p.colaboracao}});
  w.log('I', "PRODCIENT", {},
        QStringList{QString::number(p.code), a.cpf, p.tipo, p.local, dateText(p.data), p.colaboracao}.join(" - "));
  const Replication r = productionReplication(a, 'I');
  if (r.queued) w.enqueue(productionEntry(a, p.code, r, "1"));
  return p.code;
}

// Collaboration is not compared, so a change to collaboration alone gives an empty text.
QString productionChangeText(const Production& b, const Production& a) {
  QString t;
  if (b.tipo != a.tipo) t += "Tipo: " + b.tipo + " Para: " + a.tipo + ";";
  if (b.local != a.local) t += "Local: " + b.local + " Para: " + a.local + ";";
  if (b.data != a.data) t += "Data: " + dateText(b.data) + " Para: " + dateText(a.data) + ";";
  if (b.titulo != a.titulo) t += "Titulo: " + b.titulo + " Para: " + a.titulo + ";";
  return t;
}

void changeProduction(data::WriteBracket& w, const data::Session& session, const Author& a, const Production& before,
                      const Production& after) {
  if (auto r = checkProduction(after)) throw *r;
  // Written only where the row still holds what was loaded: read again under a lock, and any
  // column another workstation changed meanwhile (the title too) leaves the row as it is.
  db::Query check(w.database(), "select pc_tipo, pc_titulo, pc_local, pc_data, pc_colaboracao from prodcient "
                                "where pc_cod = :cod and pc_cpf = :cpf with lock");
  check.bind("cod", before.code).bind("cpf", a.cpf);
  const auto row = check.first();
  if (!row) throw db::rowRemovedByAnother();
  // Type and collaboration are trimmed but title and place are kept raw. In the comparison below,
  // only before's type and collaboration are trimmed, so before's title and place must match
  // exactly as loadProduction and authorProductions read them.
  const Production stored{before.code, (*row)[0].trimmed(), (*row)[1].text(), (*row)[2].text(), (*row)[3].date(),
                          (*row)[4].trimmed()};
  if (stored.tipo != before.tipo.trimmed() || stored.titulo != before.titulo || stored.local != before.local ||
      stored.data != before.data || stored.colaboracao != before.colaboracao.trimmed())
    throw db::rowChangedByAnother();
  w.exec("update prodcient set pc_tipo = :tipo, pc_titulo = :titulo, pc_local = :local, pc_data = :data, "
         "pc_colaboracao = :col where pc_cod = :cod and pc_cpf = :cpf",
         {{"tipo", after.tipo}, {"titulo", after.titulo}, {"local", after.local}, {"data", after.data},
          {"col", after.colaboracao}, {"cod", before.code}, {"cpf", a.cpf}});
  // The update has already run. An empty text (no change to type, place, date or title) leaves
  // without a log row or a queue row.
  const QString text = productionChangeText(before, after);
  if (text.isEmpty()) return;
  w.log('A', "PRODCIENT", text, QString::number(before.code) + " - " + a.cpf);
  const Replication r = productionReplication(a, 'A');
  if (!r.queued) return;
  data::QueueEntry e = productionEntry(a, before.code, r, "2");
  // The comma operator appends the column name, its type letter and its value together, which
  // keeps the three lists aligned. The date goes as dd/MM/yyyy text with type "D".
  if (before.tipo != after.tipo) e.columns << "PC_TIPO", e.columnTypes += "S", e.values << after.tipo;
  if (before.local != after.local) e.columns << "PC_LOCAL", e.columnTypes += "S", e.values << after.local;
  if (before.data != after.data) e.columns << "PC_DATA", e.columnTypes += "D", e.values << dateText(after.data);
  if (before.titulo != after.titulo) e.columns << "PC_TITULO", e.columnTypes += "S", e.values << after.titulo;
  if (!e.columns.isEmpty()) w.enqueue(e);
}

// Here the queue row is added before the log row, the reverse of removeAuthor. Zero deleted rows
// raises a Refusal after both were added.
void removeProduction(data::WriteBracket& w, const data::Session& session, const Author& a, int code) {
  const Replication r = productionReplication(a, 'E');
  if (r.queued) w.enqueue(productionEntry(a, code, r, "3"));
  w.log('E', "PRODCIENT", {}, QString::number(code) + " - " + a.cpf);
  if (w.exec("delete from prodcient where pc_cod = :cod and pc_cpf = :cpf", {{"cod", code}, {"cpf", a.cpf}}) == 0)
    throw Refusal("A produção já foi excluída por outro usuário.");
}

// Looked up by code alone, which nextProductionCode keeps unique across the whole table.
std::optional<Production> loadProduction(db::Database& db, int code) {
  db::Query q(db, "select pc_cod, pc_tipo, pc_titulo, pc_local, pc_data, pc_colaboracao from prodcient where pc_cod = :c");
  q.bind("c", code);
  auto r = q.first();
  if (!r) return std::nullopt;
  return Production{(*r)[0].toInt(), (*r)[1].trimmed(), (*r)[2].text(), (*r)[3].text(), (*r)[4].date(),
                    (*r)[5].trimmed()};
}

// Each item is "code - description". The screen's codeOf and choose split on " - " to get back the
// stored code.
QStringList productionTypes(db::Database& db) {
  return optionsOf(db, "select tprod_cod || ' - ' || tprod_desc from tipoprod order by tprod_cod");
}

QStringList collaborations(db::Database& db) {
  return optionsOf(db, "select col_cod || ' - ' || col_descricao from colaboracao order by col_cod");
}

// Inner joins on COLABORACAO and TIPOPROD, so a production whose type or collaboration code has no
// row in those tables is left out of the list.
std::vector<ProductionRow> authorProductions(db::Database& db, const QString& cpf) {
  db::Query q(db,
              "SELECT PRODCIENT.*, COLABORACAO.COL_DESCRICAO, TIPOPROD.TPROD_DESC FROM PRODCIENT, COLABORACAO, "
              "TIPOPROD WHERE PC_CPF = :CPF AND COL_COD = PC_COLABORACAO AND TPROD_COD = PC_TIPO ORDER BY PC_DATA, PC_COD");
  q.bind("CPF", cpf);
  std::vector<ProductionRow> rows;
  for (const db::Row& r : q)
    rows.push_back({{r["PC_COD"].toInt(), r["PC_TIPO"].trimmed(), r["PC_TITULO"].text(), r["PC_LOCAL"].text(),
                     r["PC_DATA"].date(), r["PC_COLABORACAO"].trimmed()},
                    r["PC_CPF"].trimmed(),
                    r["COL_DESCRICAO"].trimmed(),
                    r["TPROD_DESC"].trimmed()});
  return rows;
}

int saveProduction(db::Database& db, const data::Session& session, const Author& author, const Production& before,
                   Production p, bool inserting) {
  data::WriteBracket w(db, session);
  // For a change, the code comes from `before`, and p.code is overwritten with it so the update
  // and the log use the loaded row's code.
  int code = before.code;
  if (inserting) code = insertProduction(w, session, author, p);
  else {
    p.code = before.code;
    changeProduction(w, session, author, before, p);
  }
  w.commit();
  return code;
}

// Opens its own bracket and commits only if the inner removal did not throw.
void removeProduction(db::Database& db, const data::Session& session, const Author& author, int code) {
  data::WriteBracket w(db, session);
  removeProduction(w, session, author, code);
  w.commit();
}

}  // namespace students::production
