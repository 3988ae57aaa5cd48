#pragma once
// Scientific production of professors and students: authors (one row per CPF) and their
// productions, with the change-log and campus-queue rows of every write. Headless: the screens
// call these inside their write bracket, tests call them on a real database.
#include "core/Refusal.h"
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "db/Database.h"
#include "db/Value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace students::production {

// A refusal with the message the clerk sees and the field that gets the cursor.
using core::Refusal;

// AT_DOCDISC: "D" professor, "A" student.
inline const QString kProfessor = QStringLiteral("D");
inline const QString kStudent = QStringLiteral("A");

struct Author {
  QString cpf;     // AT_CPF
  QString rgaCpf;  // AT_RGACPF: the professor's CPF or the student's RGA
  QString kind;    // AT_DOCDISC
};

// The centre of a student author's course: characters 6-7 of the RGA (year, semester, then the
// course code whose first two digits are its centre). Empty for anything shorter.
QString rgaCentre(const QString& rga);

// Whether a write reaches the campus queue, and how. All the centre thresholds live here.
struct Replication {
  bool queued = false;
  int allCent = 1;
  QString centre;
};
// An author's insert or removal: a professor goes to every installation with the user's centre;
// a student only when the course's centre is above 53, to that centre.
Replication authorReplication(const Author& author, const QString& userCentre);
// A production's insert ('I'), change ('A') or removal ('E'), by the author row's kind: a
// professor's production is queued for every installation when inserted or removed and never
// when changed; a student's is queued to its centre when inserted or removed only above centre
// 54, and when changed always (for every installation below 55, to the centre from 55 on).
Replication productionReplication(const Author& author, QChar op);

// The campus-queue row of an author's insert ('I') or removal ('E'), when it is queued.
std::optional<data::QueueEntry> authorQueue(const Author& author, const QString& userCentre, QChar op);

// Reads the author row (empty optional when there is none).
std::optional<Author> loadAuthor(db::Database& db, const QString& cpf);
// The author's name: the professor's by CPF, the student's by RGA.
QString authorName(db::Database& db, const Author& author);

// Resolves what the clerk typed into an author row: for a professor the CPF itself, for a
// student the CPF of the student with that RGA. Refuses an empty value, a professor or student
// that does not exist and a student without CPF.
Author resolveAuthor(db::Database& db, const QString& kind, const QString& typed);

// Writes a new author with its log and queue rows in the bracket; returns the row written.
Author insertAuthor(data::WriteBracket& w, const data::Session& session, const QString& kind, const QString& typed);
// The refusal of removing an author who still has productions; none when the author has none.
std::optional<Refusal> authorRemovalRefusal(db::Database& db, const QString& cpf);
// Removes an author without productions (refused otherwise), with its log and queue rows.
void removeAuthor(data::WriteBracket& w, const data::Session& session, const Author& author);

struct Production {
  int code = 0;          // PC_COD
  QString tipo;          // PC_TIPO
  QString titulo;        // PC_TITULO
  QString local;         // PC_LOCAL
  QDate data;            // PC_DATA
  QString colaboracao;   // PC_COLABORACAO
};

// The required fields in their order; the refusal names the field (PC_TIPO, PC_DATA, ...).
std::optional<Refusal> checkProduction(const Production& p);
// The next production code, from the generator, taken inside the save's transaction: unique over
// the whole table, above every code already stored however it got there.
int nextProductionCode(db::Database& db);
// Inserts the production for the author with its code, log and queue rows; returns the code.
int insertProduction(data::WriteBracket& w, const data::Session& session, const Author& author, Production p);
// Writes a change; the log lists the changed fields only, and nothing changed writes no log. The
// row is written only while it still holds `before` (what the clerk read); otherwise nothing is
// written and db::Error comes out with the condition Changed (or Removed).
void changeProduction(data::WriteBracket& w, const data::Session& session, const Author& author,
                      const Production& before, const Production& after);
void removeProduction(data::WriteBracket& w, const data::Session& session, const Author& author, int code);
std::optional<Production> loadProduction(db::Database& db, int code);
// The production types and collaborations as the drop-downs offer them: nothing chosen, then
// "code - description" by code.
QStringList productionTypes(db::Database& db);
QStringList collaborations(db::Database& db);
// The author's productions by date and code, with the descriptions the grid shows.
struct ProductionRow {
  Production production;
  QString cpf, colaboracaoDesc, tipoDesc;
};
std::vector<ProductionRow> authorProductions(db::Database& db, const QString& cpf);
// A new production (inserting) or the change of `before`, in a bracket of its own; the code written.
int saveProduction(db::Database& db, const data::Session& session, const Author& author, const Production& before,
                   Production p, bool inserting);
// Removes the production in a bracket of its own.
void removeProduction(db::Database& db, const data::Session& session, const Author& author, int code);
// The text of a change: "Tipo: old Para: new;" for each changed field, in the order type, place,
// date, title (empty when nothing changed).
QString productionChangeText(const Production& before, const Production& after);

}  // namespace students::production
