#pragma once
// The rules of enrolment in offered disciplines, without widgets and without the database: which
// rows each course-wide mode takes, the section clash among them, the refusals of a student and
// discipline pair, the removal guards, the per-student guards and the change text of an edited
// enrolment.
#include "core/Values.h"
#include "db/Value.h"
#include "students/StudentRules.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace students::enrolment {

using core::Values;

// An offered discipline as the offer grid lists it.
struct Offer {
  QString disc;   // LSTO_DISC
  QString turma;  // LSTO_TURMA
  QString nome;   // DISC_NOME
  int ch = 0;     // DISC_CH
};

// A student as the student grid lists it.
struct Student {
  QString rga;
  QString nome;
};

// The four modes of "Tipo de Operação": 0 marked students and marked disciplines, 1 marked
// students and every discipline, 2 every student and marked disciplines, 3 everything.
inline bool modeTakesMarkedStudents(int mode) { return mode == 0 || mode == 1; }
inline bool modeTakesMarkedOffers(int mode) { return mode == 0 || mode == 2; }

inline const QString kNoOffers = QStringLiteral("Curso não tem disciplinas!");
inline const QString kNoStudents = QStringLiteral("Curso não tem alunos!");
inline const QString kNoYear = QStringLiteral("Informe o ano da matrícula!");
inline const QString kNoSemester = QStringLiteral("Informe o semestre da matrícula!");
inline const QString kSectionClash = QStringLiteral("Aluno não pode ser matriculado em mais de uma turma!");
inline const QString kDone = QStringLiteral("Operação realizada com sucesso!");
inline const QString kFailed = QStringLiteral("Falha - Não foi possível realizar a operação!");
QString generateQuestion(int ano, int sem);

// The offers hold one discipline more than once (any two rows, wherever they stand): a student
// cannot be enrolled in two sections of one discipline.
bool hasSectionClash(const std::vector<Offer>& offers);

// What the pair check knows of the student.
struct StudentState {
  QString nome;
  QString tipocor;      // ACD_TIPOCOR
  QString especial;     // ACD_ESPECIAL
  std::optional<int> anoIngresso;  // ACD_ANO
};
// A pair of the course-wide run left out, and why (its refusal text).
struct RefusedPair {
  QString nome;        // the student
  QString disciplina;  // the discipline's name
  QString why;
};
// What the clerk reads once the run is over: "Operação realizada com sucesso!" only when something
// was recorded, with how many; otherwise that nothing was. The refused pairs follow, each refusal
// once with the disciplines it held back (the first kSummaryLines of them, then how many more).
QString generationSummary(int written, const std::vector<RefusedPair>& refused);
inline const QString kNothingEnrolled = QStringLiteral("Nenhuma matrícula foi gravada!");
inline constexpr int kSummaryLines = 20;

// The refusal text of one student and discipline pair of the course-wide run (empty: the pair
// is enrolled). Each failing check appends its text: already enrolled in that term, situation
// neither "ING" nor "MAT", term before the intake year, special student.
QString pairRefusal(const StudentState& s, bool alreadyEnrolled, const QString& discNome, int termYear);
// The intake-year refusal alone (the per-student save uses it too).
QString intakeYearRefusal(const QString& nome);

// Removal from the course-wide list. `hist` holds HST_CONCEITO, HST_NOTA, HST_TIPOSIT; a grade
// blocks any value when removing one, only one above zero when removing all. Empty: removable.
QString removalRefusal(const Values& hist, const QString& tipocor, bool removingAll);
inline const QString kRemoveQuestion = QStringLiteral("Deseja realmente Excluir o registro ?");
inline const QString kRemoveAllQuestion = QStringLiteral("Deseja realmente Excluir todos os alunos matriculados?");

// Per student.
inline const QString kNoStudent = QStringLiteral("O aluno não foi informado!");
inline const QString kNotEnrolled = QStringLiteral("O Aluno não está com a situação de matriculado!");
using students::kOtherCourse;
using students::kUnknownRga;
inline const QString kNoDiscipline = QStringLiteral("A disciplina não foi informada!");
inline const QString kNoSection = QStringLiteral("Turma deve ser informado!");
inline const QString kAlreadyEnrolled = QStringLiteral("Aluno já foi matriculado!");
inline const QString kTwoAtMost = QStringLiteral("O aluno pode fazer no máximo duas discplinas!");
// "&Novo" for a student of that situation (empty: allowed).
QString newRefusal(bool studentLoaded, const QString& tipocor);
// "&Editar" and "E&xcluir" of a student's enrolment (empty: allowed).
QString editRefusal(const QString& tipocor, const QString& ocor);
QString studentRemovalRefusal(const QString& tipocor, const QString& ocor);

// The change of an edited enrolment: the log text and the changed columns with their types and
// values (observation S, situation S, section I). Empty text: nothing changed.
struct EnrolmentChange {
  QString text;
  QStringList columns;
  QString types;
  QStringList values;
};
EnrolmentChange enrolmentChange(const Values& before, const Values& after);

// Thesis preparation.
inline const QString kThesisDone = QStringLiteral("Operação finalizada com sucesso! %1 alunos foram alterados.");
inline const QString kThesisNone = QStringLiteral("Nenhum aluno foi alterado");
inline const QString kThesisFailed = QStringLiteral("Falha na Operação!");
inline const QString kThesisLog = QStringLiteral("Matriculou no trabalho!");
QString thesisQuestion(bool all);

}  // namespace students::enrolment
