// The per-table texts for engine errors, against errors the engine really raises.
#include "data/ErrorTexts.h"
#include "db/Query.h"
#include "support/ScratchDb.h"

#include <gtest/gtest.h>

using namespace data;

namespace {
db::Error errorOf(db::Database& db, const QString& sql) {
  try {
    db::Query(db, sql).exec();
  } catch (const db::Error& e) {
    return e;
  }
  ADD_FAILURE() << "no error for " << sql.toStdString();
  return db::Error(db::Condition::Other, "");
}
}  // namespace

TEST(ErrorTexts, ProfessorWithUnknownTitle) {
  testing_support::ScratchDb s;
  const db::Error e = errorOf(s.db, "insert into docente (doc_cpf, doc_nome, doc_titulo) values "
                                    "('52998224725', 'ANA', 'ZZ')");
  const auto r = reactionsFor("DOCENTE", DataEvent::Save, e);
  ASSERT_EQ(r.size(), 1u) << e.message().toStdString();
  EXPECT_EQ(r[0].kind, ErrorReaction::Kind::Show);
  EXPECT_EQ(r[0].message, "Titulação informada não Existe!");
}

TEST(ErrorTexts, TableOfConditions) {
  struct Case {
    const char* set;
    DataEvent event;
    db::Error error;
    QString expected;  // empty: no text of its own, the operation stops silently
  } cases[] = {
      {"HIST", DataEvent::CachedChanges, db::Error(db::Condition::DuplicateKey, "x", {335544665}), "Aluno já foi matriculado!"},
      {"BANCA", DataEvent::CachedChanges, db::Error(db::Condition::RequiredColumn, "x", {335544347}), "Campo Obrigatório não preenchido!"},
      {"LISTA_OFERTA", DataEvent::CachedChanges, db::Error(db::Condition::ForeignKey, "violation of FOREIGN KEY constraint \"FK_HISTOFERTA\"", {335544466}), "A disciplina já tem alunos matriculados, não pode ser excluida!"},
      {"LISTA_OFERTA", DataEvent::CachedChanges, db::Error(db::Condition::ForeignKey, "violation of FOREIGN KEY constraint \"FK_OUTRA\"", {335544466}), ""},
      {"USUARIO", DataEvent::Remove, db::Error(db::Condition::Locked, "x", {335544336}), "Este Cadastro do Usuário está sendo utilizado por outro Usuário!"},
      {"USUARIO", DataEvent::Save, db::Error(db::Condition::Locked, "x", {335544336}), ""},
      {"DOCENTE", DataEvent::Save, db::Error(db::Condition::DuplicateKey, "x", {335544665}), "Docente já cadastrado!"},
  };
  for (const auto& c : cases) {
    const auto r = reactionsFor(c.set, c.event, c.error);
    if (c.expected.isEmpty()) EXPECT_TRUE(r.empty()) << c.set;
    else {
      ASSERT_EQ(r.size(), 1u) << c.set;
      EXPECT_EQ(r[0].message, c.expected);
    }
  }
  // a permission failure adds its notice, and the code rule still follows
  const auto r = reactionsFor("DOCENTE", DataEvent::Save,
                              db::Error(db::Condition::NoRights, "no permission for update access to TABLE DOCENTE", {335544352}));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].message, kNoPermission);
}

// An engine error that no data set names is shown as "Erro no Banco de Dados: " and a Portuguese
// text for its condition, never the engine's own English message.
TEST(ErrorTexts, UnnamedEngineErrorsSpeakPortuguese) {
  testing_support::ScratchDb s;
  struct Case {
    const char* sql;
    QString expected;
  } cases[] = {
      {"insert into uf (uf_sigla, uf_nome) values ('MTX', 'Mato Grosso')",  // wider than the column
       "Erro no Banco de Dados: o texto informado é maior do que o campo comporta."},
      {"select cast('abc' as integer) from rdb$database",
       "Erro no Banco de Dados: um valor informado não pôde ser convertido para o tipo do campo."},
      {"select 1/0 from rdb$database",
       "Erro no Banco de Dados: um valor informado é maior do que o campo comporta ou o cálculo não é possível."},
  };
  for (const Case& c : cases) {
    const db::Error e = errorOf(s.db, c.sql);
    const QString text = genericErrorText(DataEvent::Save, e);
    EXPECT_EQ(text, c.expected) << e.message().toStdString();
    EXPECT_FALSE(text.contains(e.message())) << c.sql;
  }
  // a condition that has a text of its own keeps it; anything else has a general Portuguese text
  EXPECT_EQ(unnamedEngineErrorText(db::Error(db::Condition::Other, "internal gds software consistency check", {335544333})),
            "Erro no Banco de Dados: o banco de dados recusou a operação.");
  EXPECT_EQ(genericErrorText(DataEvent::Remove, db::Error(db::Condition::ForeignKey, "violation of FOREIGN KEY", {335544466})),
            "Não é possível excluir: o registro está sendo usado em outro cadastro!");
}
