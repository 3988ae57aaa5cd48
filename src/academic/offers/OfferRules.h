#pragma once
// The offer list of an intake class in one term: its classes (turmas) with vacancies, each
// class's professors and each professor's timetable, and the council resolution approving the
// list. Headless rules and writes; the screens call them.
#include "core/Refusal.h"
#include "core/Values.h"
#include "data/Session.h"
#include "data/WriteBracket.h"
#include "db/Database.h"
#include "db/Value.h"

#include <QDate>
#include <QMap>
#include <memory>
#include <optional>

namespace db {
class Query;
}

namespace academic::offers {

using core::Values;

// The list the offer screen keeps: intake class, term and list kind ("S" offer list, "N" the
// list of disciplines for credit recognition or dispensation).
struct OfferList {
  QString curso;
  int turano = 0, tursem = 0;
  int ano = 0, semestre = 0;
  QString ofertada = "S";
};

// One offered class: the list plus discipline and class code.
struct ClassKey {
  OfferList list;
  QString disc;
  QString turma;
};

// The refusal of a rule: its message and the column that gets the cursor.
using core::Refusal;

// What the offer screen shows beside the list: the course level's name (empty when none), the
// institutions for the drop-down ("code - name" by code), the intake class's vacancies, and a
// discipline's hours as stored (trimmed text, empty when none).
QString courseLevelName(db::Database& db, const QString& curso);
QStringList institutionItems(db::Database& db);
int intakeVacancies(db::Database& db, const OfferList& l);
QString disciplineHours(db::Database& db, const QString& disc);
// The professors of an offered class (PROF_DISC with DOC_NOME, by name) and one professor's
// timetable in it (HORARIO by start date, weekday and time); rows fetched as the grid scrolls.
std::unique_ptr<db::Query> classProfessors(db::Database& db, const ClassKey& k);
std::unique_ptr<db::Query> professorTimetable(db::Database& db, const ClassKey& k, const QString& prof);

// Discipline codes are 11 characters, left-padded with "0".
QString padDiscipline(const QString& code);

// A typed discipline for a class of this course: it must exist, be active and be in the course's
// discipline structure (otherwise the class would be saved and never show in the list).
std::optional<Refusal> checkClassDiscipline(db::Database& db, const QString& curso, const QString& disc);

// The save checks of a class, in order: discipline, vacancies, module (specialisation courses,
// whose third code character is "1").
std::optional<Refusal> checkClass(const QString& curso, const Values& v);

// The next sequence of a class of this discipline and kind ("T"/"P") in the intake class and
// term, counted over both lists; 1 when there is none. Refused past 99 (the class code has three
// characters). Run inside the save's transaction.
int nextClassSequence(db::Database& db, const OfferList& l, const QString& disc, const QString& kind);
inline QString classCode(const QString& kind, int seq) { return kind.trimmed() + QString::number(seq); }
inline const QString kClassSequenceFull =
    QStringLiteral("Esta disciplina já tem 99 turmas deste tipo neste semestre!\rImpossível incluir outra turma.");

// The change text of a class's vacancies and module (empty when neither changed), and the
// columns and values the campus queue carries.
struct ClassChange {
  QString text;
  QStringList columns;
  QStringList values;
};
ClassChange classChange(const Values& before, const Values& after);

// Queue entries: replication applies to courses whose code is "54" or greater (as text); the
// entry carries the course's centre.
std::optional<QString> replicatedCentre(db::Database& db, const QString& curso);
data::QueueEntry classQueue(const QString& tipo, const ClassKey& k, const QString& centre);
data::QueueEntry professorQueue(const QString& tipo, const ClassKey& k, const QString& prof, const QString& centre);
data::QueueEntry resolutionQueue(const QString& tipo, const OfferList& l, const QString& centre);
QString classKeyText(const ClassKey& k);

// Professors of a class. Adding checks CPF and hours; a CPF must be a registered professor.
inline const QString kNoClass = QStringLiteral("Informe uma turma!");
std::optional<Refusal> checkProfessor(db::Database& db, const QString& cpf, const db::Value& hours);
void addProfessor(db::Database& db, const data::Session& s, const ClassKey& k, const QString& cpf, const db::Decimal& hours);
// Removes the professor and the professor's timetable rows in one transaction.
void removeProfessor(db::Database& db, const data::Session& s, const ClassKey& k, const QString& cpf);
// A class with professors cannot be removed.
inline const QString kClassHasProfessors = QStringLiteral("Não é possível remover, pois há docentes cadastrados!");
int professorCount(db::Database& db, const ClassKey& k);

// Timetable rows: weekday, start hour and start date are part of the key and required.
std::optional<Refusal> checkTimetable(const Values& v);
QString timetableKeyText(const Values& v);

// Approval resolution: number, its date and the council's date are required.
std::optional<Refusal> checkResolution(const Values& v);
QString resolutionChange(const Values& before, const Values& after);
inline const QString kResolutionNeedsClasses = QStringLiteral(
    "Antes de informar a resolução é necessário informar\ras disciplinas que farão parte da Lista de Oferta!");
inline const QString kTimetableNeedsProfessor =
    QStringLiteral("Antes de informar o horário é necessário informar o Professor!");

}  // namespace academic::offers
