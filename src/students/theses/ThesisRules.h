#pragma once
// Final works (TRABALHO), their students (TRAB_ALUNO) and their examining board (BANCA), without
// widgets: the checks in their order, the work codes of an intake class, the board and its copy,
// the change of supervisor and the protection of concluded students. Every write runs in the
// caller's bracket (or one of its own) with its change-log and campus-queue rows; refusals throw
// std::runtime_error with the message; the database's own errors come out as db::Error.
#include "data/WriteBracket.h"
#include "students/StudentRules.h"

#include <QDate>
#include <optional>

namespace students::theses {

// A work: course, intake class and its number in that class.
struct WorkKey {
  QString curso;
  int ano = 0, sem = 0, cod = 0;
  // "curso - ano - sem - cod", the key text of the change log.
  QString text() const;
};
WorkKey keyOf(const Values& work);
// The key as the screen loads it: course, year, semester and code as texts.
QStringList keyTexts(const WorkKey& k);

// The grades a student of a work may get, as the drop-down offers them: nothing chosen yet, the
// two blanks of a work not graded yet (defended later), then the grades.
const QStringList& gradeOptions();
inline const QString kNotGraded = QStringLiteral("  ");
// The drop-down's entry of a stored grade (an empty grade is the work not graded yet).
int gradeIndex(const QString& stored);

// The save checks of a work, in their order (type, defence date, area, supervisor, description,
// and for a new work its first student); the first that fails, with the field that gets the cursor.
std::optional<Refusal> checkWork(const Values& work, bool inserting, const QString& firstStudentRga);

// A student typed for a work of that course and intake class: the refusals, in order ("RGA
// inexistente!", a special student, each difference of course, year and semester, and a student
// who already has a work). Empty when the student may write the work.
QStringList studentRefusals(db::Database& db, const QString& rga, const QString& curso, int ano, int sem);

// The save checks of a student row (work, RGA, grade), first failing message or empty. The two
// blanks of a work not graded yet are a grade; nothing chosen is not.
QString checkStudentRow(bool hasWork, const QString& rga, const QString& conceito);

// The text of a changed work for the change log ("Tipo de A para B. " ...); empty when nothing
// the log follows changed.
QString workChangeText(const Values& before, const Values& after);

// The name of a student of the work who already has the diploma or certificate ("EXC"/"EDI"),
// empty when none has.
QString concludedStudent(db::Database& db, const WorkKey& key);
// The refusal texts of the protection, each followed by the student's name and "!".
inline const QString kFrozenGrade =
    QStringLiteral("Não é possível alterar o conceito, pois já foi gerado Diploma/Certificado para o(a) aluno(a) ");
inline const QString kFrozenStudent =
    QStringLiteral("Não é possível remover, pois já foi gerado Diploma/Certificado para o(a) aluno(a) ");
inline const QString kFrozenMember =
    QStringLiteral("Não é possível remover a banca, pois já foi gerado Diploma/Certificado para o(a) aluno(a) ");
inline const QString kFrozenBoard =
    QStringLiteral("Não é possível alterar a banca, pois já foi gerado Diploma/Certificado para o(a) aluno(a) ");
inline const QString kFrozenWork =
    QStringLiteral("Não é possível remover o trabalho, pois já foi gerado Diploma/Certificado para o(a) aluno(a) ");
// Throws `prefix + name + "!"` when a student of the work is concluded.
void refuseWhenConcluded(db::Database& db, const WorkKey& key, const QString& prefix);

// The work types as the drop-down offers them: nothing chosen, then "sigla - nome" by sigla.
QStringList workTypes(db::Database& db);
// The works of the course's intake class, by code (the navigator's order).
std::vector<WorkKey> classWorks(db::Database& db, const QString& curso, int ano, int sem);
// A research area (TRAB_AREA) or supervisor (TRAB_ORIENTADOR) that names no row: the refusal with
// its column ("Area de Pesquisa Inexistente!", "Orientador Inexistente!"); none for other columns.
std::optional<Refusal> workReferenceRefusal(db::Database& db, const QString& column, const QString& value);

// The next work code of the course and intake class (highest + 1, 1 for the first).
int nextWorkCode(db::Database& db, const QString& curso, int ano, int sem);

// A new work with its first student and its supervisor as board member 1, in the caller's
// bracket. The code is taken here (inside the transaction) and written into `work`.
void insertWork(data::WriteBracket& w, Values& work, const QString& rga, const QString& conceito);
// The same in a bracket of its own, which joins the save's transaction when one is open.
void insertWork(db::Database& db, const data::Session& s, Values& work, const QString& rga, const QString& conceito);
// The change-log and queue rows of a changed work, and the supervisor's board row following a
// changed supervisor, in the caller's bracket (the work row itself is the caller's).
void workChanged(data::WriteBracket& w, const Values& before, const Values& after);
// Every student and board row of the work, before the work itself is removed (the log row of
// the work, the queue rows of each), in the caller's bracket.
void removeWorkRows(data::WriteBracket& w, const WorkKey& key);
// The queue entry of the work itself ('1', '2' with columns, '3'), when the course is replicated.
std::optional<data::QueueEntry> workQueue(const QString& tipo, const WorkKey& key, const QStringList& columns = {},
                                          const QString& types = {}, const QStringList& values = {});

// Students of a work.
struct WorkStudent {
  QString rga, nome, conceito;
};
std::vector<WorkStudent> workStudents(db::Database& db, const WorkKey& key);
void addStudent(db::Database& db, const data::Session& s, const WorkKey& key, const QString& rga, const QString& conceito);
// A changed grade; refused for a concluded work unless the course is exempt. `shown` is the grade
// the clerk read: when the stored grade is no longer that one, another workstation changed it and
// nothing is written (db::Error with the condition Changed).
void changeGrade(db::Database& db, const data::Session& s, const WorkKey& key, const QString& rga,
                 const QString& conceito, const QStringList& exemptCourses, const std::optional<QString>& shown = {});
// The work's abstract, written only where the stored abstract is still `shown` (what the clerk
// read); otherwise nothing is written (db::Error with the condition Changed, or Removed).
void saveAbstract(db::Database& db, const data::Session& s, const WorkKey& key, const QString& shown,
                  const QString& abstract);
void removeStudent(db::Database& db, const data::Session& s, const WorkKey& key, const QString& rga);

// The board.
struct Member {
  QString cpf, nome;
  int seq = 0;
};
std::vector<Member> board(db::Database& db, const WorkKey& key);
inline const QString kAlreadyOnBoard = QStringLiteral("Professor já pertence a essa banca!");
// A new member after the last one; refused when the professor is already on the board.
void addMember(db::Database& db, const data::Session& s, const WorkKey& key, const QString& cpf);
void removeMember(db::Database& db, const data::Session& s, const WorkKey& key, const QString& cpf);
// The work whose board comes just before this work's in (intake year, intake semester, work
// code) order among the course's boards; none when there is no earlier board.
std::optional<WorkKey> previousBoard(db::Database& db, const WorkKey& key);
// Copies the previous board's members to this work after its last member; members already on
// this board (the supervisor, member 1) are skipped. Returns how many were added. Refused with
// "Não há banca anterior!" and for a concluded work.
int copyPreviousBoard(db::Database& db, const data::Session& s, const WorkKey& key);

// The new supervisor of a work: the old supervisor's board row becomes the new one's (or the new
// one joins as member 1), and the work names the new supervisor. Refused when it is the same.
void changeSupervisor(db::Database& db, const data::Session& s, const WorkKey& key, const QString& newCpf);

}  // namespace students::theses
