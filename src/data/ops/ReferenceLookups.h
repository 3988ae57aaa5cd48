#pragma once
// Lookups in the reference tables: enrolment situations, departments with their centres, the
// knowledge-area tree, and the unit name shown after the screens' titles. Every function may
// throw db::Error.
#include "data/Session.h"
#include "db/Database.h"
#include "db/Row.h"

#include <vector>

namespace data::ops {

// Whether a professor has this CPF, and the professor's name (trimmed; empty when none).
bool professorExists(db::Database& db, const QString& cpf);
QString professorName(db::Database& db, const QString& cpf);

enum class Comparacao { Igual, Diferente };

// Enrolment situations by description: those whose type is (or, with Diferente, is not) `tipo`;
// all of them when `tipo` is empty.
std::vector<db::Row> BuscaSituacoesDisc(db::Database& db, const QString& tipo = {},
                                        Comparacao comparacao = Comparacao::Igual);

// Departments with their centre's abbreviation (CENT_SIGLA, DEP_COD, DEP_SIGLA, DEP_NOME,
// DEP_CENT, DEP_DIRETOR, DEP_FUNCAO); one department when a code is given.
std::vector<db::Row> BuscaFaculdade(db::Database& db, const QString& depto = {});

// True when the knowledge-area node (its 9-character code, e.g. "100100007") has at least one
// child: a great area its areas, an area its sub-areas, a sub-area its specialities; a speciality
// has none. A node with children cannot be removed. Children are sought under the node's own
// parents, since "01" names an area under every great area.
bool BuscaArea(db::Database& db, const QString& codigo);

// The user's unit as shown after the title of browse and maintenance screens: a fixed text for
// levels 0 to 2; for level 3 the centre of `depto` + " - Secretaria"; for level 4 the name of
// `depto` + " - " + its abbreviation. Empty when the department is not found.
QString NomeUnidade(db::Database& db, const Session& session, const QString& depto);

}  // namespace data::ops
