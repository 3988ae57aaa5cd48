/*
 * Holds the chooser's rules without widgets. prefill and fillCourse fill a ChooserInput from a
 * course and its latest class. areaItems lists a course's areas as "code - name". check tests
 * input against a mode's needs in a fixed order and returns the first refusal together with the
 * field to focus. feeDueDay reads an intake class's fee settings, and argsFor builds the argument
 * map for the opened screen.
 */
#include "shell/chooser/ChooserRules.h"

#include "data/ops/Checks.h"
#include "data/ops/ClassLookups.h"
#include "data/ops/CourseLookups.h"
#include "db/Query.h"

namespace shell::chooser {

namespace {
// Takes the last row BuscaTurmas returns as the intake; with no classes, year and semester stay
// empty. The term always starts as a copy of the intake.
void takeLatestClass(db::Database& db, const data::Session& session, const db::Row& course, ChooserInput& in) {
  in.curso = course["CUR_COD"].trimmed();
  in.nomeCurso = course["CUR_NOME"].trimmed();
  in.nivelCurso = course["NIVC_NOME"].trimmed();
  in.ano.clear();
  in.semestre.clear();
  const auto classes = data::ops::BuscaTurmas(db, session, in.curso);
  if (!classes.empty()) {
    in.ano = classes.back()["TUR_ANO"].text();
    in.semestre = classes.back()["TUR_SEM"].text();
  }
  in.anoTermo = in.ano;
  in.semTermo = in.semestre;
}

// Specialisation courses are those whose level (third code character) is "1".
bool specialisation(const QString& curso) { return curso.size() >= 3 && curso[2] == '1'; }
}  // namespace

// Uses the first course BuscaCurso returns for the session, or nothing when the session sees none.
std::optional<ChooserInput> prefill(db::Database& db, const data::Session& session) {
  const auto courses = data::ops::BuscaCurso(db, session);
  if (courses.empty()) return std::nullopt;
  ChooserInput in;
  takeLatestClass(db, session, courses.front(), in);
  return in;
}

QString courseRefusalText(db::Database& db, const QString& curso) {
  return data::ops::courseRefusal(db, curso, kInvalidCourse);
}

bool fillCourse(db::Database& db, const data::Session& session, const QString& curso, ChooserInput& in) {
  const auto courses = data::ops::BuscaCurso(db, session, curso.trimmed());
  if (courses.empty()) return false;
  takeLatestClass(db, session, courses.front(), in);
  return true;
}

QStringList areaItems(db::Database& db, const QString& curso) {
  QStringList items;
  // The same area can appear in several rows; only the first "code - name" of each is kept, in the
  // order returned.
  for (const db::Row& r : data::ops::BuscaAreasTurma(db, curso, 0, 0, true).areas) {
    const QString item = r["ACE_AREAC"].trimmed() + " - " + r["CRA_NOME"].trimmed();
    if (!items.contains(item)) items << item;
  }
  return items;
}

std::optional<Refusal> check(db::Database& db, const data::Session& session, const ChooserMode& mode,
                             ChooserInput& in) {
  // Trims in place, since in is non-const, so the caller gets the trimmed values back.
  for (QString* t : {&in.curso, &in.ano, &in.semestre, &in.anoTermo, &in.semTermo}) *t = t->trimmed();
  // Emptiness comes first, in field order, then whether the course exists for the session, then
  // the area; only the first failure is reported.
  if (in.curso.isEmpty()) return Refusal{"Informe o Curso!", Field::Curso};
  if (in.ano.isEmpty()) return Refusal{"Informe o Ano da Turma do Curso!", Field::Ano};
  if (in.semestre.isEmpty()) return Refusal{"Informe o Semestre da Turma do Curso!", Field::Semestre};
  if (mode.termNeeded() && in.anoTermo.isEmpty()) return Refusal{"Informe o ano!", Field::AnoTermo};
  if (mode.termNeeded() && in.semTermo.isEmpty()) return Refusal{"Informe o semestre!", Field::SemTermo};
  if (data::ops::BuscaCurso(db, session, in.curso).empty()) return Refusal{courseRefusalText(db, in.curso), Field::Curso};
  if ((mode.needs & AreaChosen) && in.area.trimmed().isEmpty())
    return Refusal{"Informe a área de concentração!", Field::Area};

  // toInt gives 0 for text that is not a number, so such a year reaches the release checks as 0
  // and is refused by IntakeFilled.
  const int ano = in.ano.toInt(), sem = in.semestre.toInt();
  const int anoT = in.anoTermo.toInt(), semT = in.semTermo.toInt();
  if ((mode.needs & OfferList) && !data::ops::DiscOfertada(db, in.curso, anoT, semT))
    return Refusal{"Não há disciplinas na Lista de Oferta para o ano e semestre informado!", Field::AnoTermo};
  // For example, course "AB1X" is a specialisation and "AB2X" is not; codes shorter than three
  // characters never are.
  const bool specialised = specialisation(in.curso);
  // EnrolmentNotReleased checks only specialisation courses; EnrolmentNotReleasedAny checks every
  // course, passing zeros for class and term when the course is not a specialisation.
  if (((mode.needs & EnrolmentNotReleased) && specialised) || (mode.needs & EnrolmentNotReleasedAny)) {
    const QString m = specialised ? data::ops::VerificaLiberacaoOferta(db, in.curso, ano, sem, anoT, semT)
                           : data::ops::VerificaLiberacaoOferta(db, in.curso, 0, 0, 0, 0);
    if (!m.isEmpty()) return Refusal{m, Field::Curso};
  }
  if (mode.needs & ApplicationNotReleased) {
    const QString m = specialised ? data::ops::VerificaLiberacaoCurso(db, in.curso, ano, sem)
                           : data::ops::VerificaLiberacaoCurso(db, in.curso, 0, 0);
    if (!m.isEmpty()) return Refusal{m, Field::Curso};
  }
  if ((mode.needs & IntakeFilled) && (ano <= 0 || sem <= 0))
    return Refusal{"O ano e semestre da turma devem ser preenchidos!", Field::Ano};
  return std::nullopt;
}

std::optional<int> feeDueDay(db::Database& db, const QString& curso, int ano, int sem) {
  // The five columns are selected in this order because the null test below reads them by index 0
  // to 4.
  db::Query q(db, "select tur_qtdeparcela, tur_vrparcela, tur_juro, tur_dtinipag, tur_formula from turma_curso "
                  "where tur_curso = :curso and tur_ano = :ano and tur_sem = :sem");
  q.bind("curso", curso).bind("ano", ano).bind("sem", sem);
  const auto r = q.first();
  if (!r) return std::nullopt;
  // Any null setting, or no class row at all, gives nothing, and ChooserDialog::ok then offers to
  // open the intake-class screen.
  for (int i = 0; i < 5; ++i)
    if ((*r)[i].isNull()) return std::nullopt;
  // The due day is the day of the month of the payment start date; a start date on the 7th gives
  // 7.
  return (*r)["TUR_DTINIPAG"].date().day();
}

QVariantMap argsFor(const ChooserMode& mode, const ChooserInput& in) {
  // Starts from the mode's fixed values, so course, class, term and area overwrite any key of the
  // same name.
  QVariantMap a = mode.extra;
  a["curso"] = in.curso;
  a["nomeCurso"] = in.nomeCurso;
  a["ano"] = in.ano.toInt();
  a["semestre"] = in.semestre.toInt();
  if (mode.termNeeded()) {
    a["anoOferta"] = in.anoTermo.toInt();
    a["semOferta"] = in.semTermo.toInt();
  }
  if (mode.areaShown) {
    a["area"] = in.area;
    // The code is the text before the first " - ", for example "03 - Educação" gives "03".
    a["areaCodigo"] = in.area.section(" - ", 0, 0).trimmed();
  }
  return a;
}

}  // namespace shell::chooser
