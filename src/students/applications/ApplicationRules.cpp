/*
 * Supplies the rules and lookups of applications (candidato rows): option lists for states and
 * countries, the application numbers of an intake class and the next free one, the defaults of a
 * new application, the required-field checks and the lookup of document codes. Numbers are read
 * from the connection passed as web, option and document tables from the one passed as main, so
 * each caller must hand the matching database to each function.
 */
#include "students/applications/ApplicationRules.h"

#include "db/Query.h"
#include "students/Names.h"

namespace students::applications {

QStringList stateOptions(db::Database& main) { return optionsOf(main, "select uf_sigla from uf order by uf_sigla"); }

QStringList countryOptions(db::Database& main) {
  return optionsOf(main, "select pais_sigla || ' - ' || pais_nome from pais order by pais_sigla");
}

QStringList applicationNumbers(db::Database& web, const IntakeClass& t) {
  db::Query q(web,
              "select cand_rgc from candidato where cand_curso = :curso and cand_turano = :ano and cand_tursem = :sem "
              "order by cand_rgc");
  q.bind("curso", t.curso).bind("ano", t.ano).bind("sem", t.semestre);
  QStringList out;
  for (const db::Row& r : q) out << r[0].text();
  return out;
}

// Application numbers are 16 characters: four-digit year, semester digit, course code and a
// three-digit sequence. Example: highest "20201ABCDEFGH007" gives "20201ABCDEFGH008", keeping its
// first 13 characters. A highest shorter than 16, such as the empty text when the class has none,
// starts at 001 built from the class.
QString numberAfter(const QString& highest, const IntakeClass& t) {
  const QString h = highest.trimmed();
  if (h.size() < 16)
    return QString::number(t.ano).rightJustified(4, '0') + QString::number(t.semestre) + t.curso.trimmed() + "001";
  return h.left(13) + QString::number(h.right(3).toInt() + 1).rightJustified(3, '0');
}

// The highest is taken by text comparison, which matches numeric order while every number has the
// same width.
QString nextApplicationNumber(db::Database& web, const IntakeClass& t) {
  db::Query q(web,
              "select max(cand_rgc) as max_rgc from candidato where cand_turano = :ano and cand_tursem = :sem "
              "and cand_curso = :curso");
  q.bind("ano", t.ano).bind("sem", t.semestre).bind("curso", t.curso.trimmed());
  return numberAfter(q.scalar().trimmed(), t);
}

// The centre is the course code's first two characters and the level its third; the sequence
// starts at 1 and the area at "01", and CAND_CANCELADO is an explicit NULL. The application date
// is the one passed in.
Values newApplication(const IntakeClass& t, const QDate& sessionDate) {
  const QString curso = t.curso.trimmed();
  return {{"CAND_CURSO", curso},
          {"CAND_TURANO", t.ano},
          {"CAND_TURSEM", t.semestre},
          {"CAND_INTERNET", "N"},
          {"CAND_DTINSCRICAO", sessionDate},
          {"CAND_TRANSF", "N"},
          {"CAND_APROVADO", "N"},
          {"CAND_INSTITUICAO", "1"},
          {"CAND_CENT", curso.left(2)},
          {"CAND_NIVEL", curso.mid(2, 1)},
          {"CAND_ANO", QString::number(t.ano)},
          {"CAND_SEQOCOR", 1},
          {"CAND_AREAC", "01"},
          {"CAND_CANCELADO", db::Value()}};
}

// Anything other than "N", including an empty or NULL flag, counts as made on the web.
bool madeOnWeb(const Values& v) { return v.value("CAND_INTERNET").trimmed() != "N"; }

// Name and CPF are always required; the rest only when inserting, checked in the table's order so
// the first missing field is the one reported and gets the cursor.
std::optional<Refusal> checkApplication(const Values& v, bool inserting) {
  auto empty = [&](const char* c) {
    const db::Value x = v.value(c);
    return x.isNull() || x.trimmed().isEmpty();
  };
  if (empty("CAND_NOME")) return Refusal{"Informe o nome do candidato!", "CAND_NOME"};
  if (empty("CAND_CPF")) return Refusal{"Informe o cpf do candidato!", "CAND_CPF"};
  if (!inserting) return std::nullopt;
  static const struct {
    const char* column;
    const char* message;
  } required[] = {
      {"CAND_ESTCIV", "Informe o estado civil do candidato!"},
      {"CAND_SEXO", "Informe o sexo do candidato!"},
      {"CAND_DTNASC", "Informe a data de nascimento do candidato!"},
      {"CAND_NATCID", "Informe a nacionalidade do candidato!"},
      {"CAND_END", "Informe o endereço do candidato!"},
      {"CAND_NUM", "Informe o número da residência!"},
      {"CAND_CEP", "Informe o CEP do candidato!"},
      {"CAND_BAIRRO", "Informe o bairro do candidato!"},
      {"CAND_CIDADE", "Informe a cidade do candidato!"},
      {"CAND_UF", "Informe o UF do candidato!"},
      {"CAND_TELRES", "Informe o telefone residencial do candidato!"},
      {"CAND_EMAIL", "Informe o email do candidato!"},
      {"CAND_RGNUM", "Informe o número do RG do candidato!"},
      {"CAND_IES", "Informe Instituição do curso superior!"},
      {"CAND_IESCRS", "Informe o curso superior do candidato!"},
      {"CAND_IESANO", "Informe o ano de conclusão do curso superior!"},
      {"CAND_IESCID", "Informe a cidade que o candidato concluiu o curso superior!"},
      {"CAND_IESUF", "Informe o estado que o candidato concluiu o curso superior!"},
      {"CAND_IESPAIS", "Informe o país que o candidato concluiu o curso superior!"},
  };
  for (const auto& r : required)
    if (empty(r.column)) return Refusal{QString::fromUtf8(r.message), r.column};
  return std::nullopt;
}

// An empty code, or one absent from its table, gives the "not informed" code with an empty name; a
// found code comes back trimmed and upper-cased with its name. Organ codes use four zeros, the
// other kind three.
DocumentCode documentCode(db::Database& main, DocumentKind kind, const QString& typed) {
  const bool organ = kind == DocumentKind::Organ;
  const QString none = organ ? "0000" : "000";
  const QString code = typed.trimmed().toUpper();
  if (code.isEmpty()) return {none, {}};
  db::Query q(main, organ ? "select od_nome from orgdoc where od_sigla = :c" : "select ed_nome from espdoc where ed_sigla = :c");
  q.bind("c", code);
  if (auto r = q.first()) return {code, (*r)[0].trimmed()};
  return {none, {}};
}

}  // namespace students::applications
