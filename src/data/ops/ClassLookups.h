#pragma once
// Lookups about one course's intake classes: coordinators, areas of concentration and research
// lines, situations, the professors of an offered group and the end of the accounts. Nothing
// found is an empty result, never an error. Every function may throw db::Error.
#include "db/Database.h"
#include "db/Row.h"

#include <QDate>
#include <vector>

namespace data::ops {

enum class ModoCoordenadores {
  Consulta,  // coordinators with the professor's name (DOC_NOME)
  Cadastro,  // the same plus the course's name (CUR_NOME), for the editing screen
};

// Coordinators of an intake class, by their number CORD_COD.
std::vector<db::Row> BuscaCoordenadores(db::Database& db, const QString& curso, int ano, int sem,
                                        ModoCoordenadores modo = ModoCoordenadores::Consulta);

// Research lines of an area of concentration (CURSO_AREAC and CURSO_PESQUISA columns), by line.
std::vector<db::Row> BuscaLinhas(db::Database& db, const QString& curso, const QString& area);

struct AreasTurma {
  std::vector<db::Row> areas;   // AREACEST + CURSO_AREAC columns, by area, year, semester
  std::vector<db::Row> linhas;  // research lines of the last area (empty when there is none)
};
// Areas of concentration offered to an intake class (every class of the course when
// todasAsTurmas), and the research lines of the last of them.
AreasTurma BuscaAreasTurma(db::Database& db, const QString& curso, int ano, int sem, bool todasAsTurmas = false);

// Situation history of an intake class (SITTURMA + SITCUR columns) by number; only number `cod`
// when it is > 0.
std::vector<db::Row> BuscaSituacoesTurma(db::Database& db, const QString& curso, int ano, int sem, int cod = 0);

// One offered group: intake class, term, discipline and group.
struct GrupoOferta {
  QString curso;
  int turAno = 0, turSem = 0;  // intake class
  int ano = 0, semestre = 0;   // term
  QString disciplina;
  QString turma;               // group
};
// Professors of an offered group: PDSC_CH, PDSC_PROF and DOC_NOME, by name.
std::vector<db::Row> ProfessoresDaOferta(db::Database& db, const GrupoOferta& grupo);

// End date (PC_DTFIM) of the intake class's last accounts period, or of period `seq` when it is
// > 0; an invalid date when there is none.
QDate FimPrestacaoContas(db::Database& db, const QString& curso, int ano, int sem, int seq = 0);

}  // namespace data::ops
