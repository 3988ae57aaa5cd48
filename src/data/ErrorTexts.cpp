/*
 * Turns a database engine error into the text the user sees. reactionsFor walks one static rule
 * table in order, matching the upper-cased data set and the event, and yields at most one
 * permission notice followed by at most one set-specific text. genericErrorText gives a fixed
 * Portuguese sentence per condition. Anything else falls to unnamedEngineErrorText, which builds
 * on engineConditionText: that function names each condition and otherwise looks up the engine's
 * numeric codes in a second table.
 */
#include "data/ErrorTexts.h"

#include <vector>

namespace data {

namespace {
using C = db::Condition;
using K = ErrorReaction::Kind;

struct Rule {
  const char* dataSet;
  // A row whose event is CachedChanges matches every event, while a Save or Remove row matches
  // only that event.
  DataEvent event;
  // A row marked this way skips the condition and mustMention checks and never ends the scan, so a
  // code rule after it can still add its text.
  bool permissionCheck;  // the row that adds the "no permission" notice for this set and event
  C condition;
  // Null means no extra check; otherwise it is a substring test through db::Error::mentions. For
  // example, a foreign-key failure on LISTA_OFERTA gets its text only when the message names
  // FK_HISTOFERTA.
  const char* mustMention;  // extra: the engine message must mention this (constraint name)
  K kind;
  // Null only on permission rows, whose text is kNoPermission.
  const char* message;
};

constexpr C kAny = C::Other;

// Built once on the first call as a function-local static and only read afterwards. Row order
// matters, because reactionsFor stops at the first matching code rule of a set.
const std::vector<Rule>& rules() {
  static const std::vector<Rule> r = {
      {"USUARIO", DataEvent::Remove, true, kAny, nullptr, K::Show, nullptr},
      {"USUARIO", DataEvent::Remove, false, C::Locked, nullptr, K::Show, "Este Cadastro do Usuário está sendo utilizado por outro Usuário!"},
      {"USUARIO", DataEvent::Remove, false, C::Changed, nullptr, K::Show, "Este Cadastro do Usuário está sendo alterado por outro Usuário!"},
      {"USUARIO", DataEvent::Remove, false, C::Removed, nullptr, K::Show, "Cadastro do Usuário foi excluído por outro Usuário!"},
      {"USUARIO", DataEvent::Remove, false, C::NoRights, nullptr, K::Show, "Usuário não possui Permissão para efetuar esta Operação !"},
      {"DOCENTE", DataEvent::Save, true, kAny, nullptr, K::Show, nullptr},
      {"DOCENTE", DataEvent::Save, false, C::DuplicateKey, nullptr, K::Show, "Docente já cadastrado!"},
      {"DOCENTE", DataEvent::Save, false, C::RequiredColumn, nullptr, K::Show, "Campo Obrigatório não preenchido!"},
      {"DOCENTE", DataEvent::Save, false, C::Locked, nullptr, K::Show, "Este Docente está sendo utilizado por outro Usuário!"},
      {"DOCENTE", DataEvent::Save, false, C::Changed, nullptr, K::Show, "Docente está sendo alterado por outro usuário!"},
      {"DOCENTE", DataEvent::Save, false, C::Removed, nullptr, K::Show, "Docente foi excluído por outro Usuário!"},
      {"DOCENTE", DataEvent::Save, false, C::MissingReference, nullptr, K::Show, "Titulação informada não Existe!"},
      {"DISCIPLINA", DataEvent::CachedChanges, true, kAny, nullptr, K::Show, nullptr},
      {"DISCIPLINA", DataEvent::CachedChanges, false, C::ForeignKey, nullptr, K::Raise, "Não é possível remover, pois a disciplina está sendo ou foi oferecida pelo curso!"},
      {"EST_DISC", DataEvent::CachedChanges, true, kAny, nullptr, K::Show, nullptr},
      {"EST_DISC", DataEvent::CachedChanges, false, C::DuplicateKey, nullptr, K::Raise, "Disciplina já faz parte da estrutura do curso!"},
      {"EST_DISC", DataEvent::CachedChanges, false, C::ForeignKey, nullptr, K::Raise, "Não é possível remover.!"},
      {"CURSO_AREAC", DataEvent::CachedChanges, false, C::ForeignKey, nullptr, K::Raise, "Existe uma estrutura da disciplina cadastrada para essa Área de Concentração!"},
      {"LISTA_OFERTA", DataEvent::CachedChanges, false, C::DuplicateKey, nullptr, K::Raise, "Essa disciplina já esta na lista de oferta!"},
      {"LISTA_OFERTA", DataEvent::CachedChanges, false, C::RequiredColumn, nullptr, K::Raise, "Campo Obrigatório não preenchido!"},
      {"LISTA_OFERTA", DataEvent::CachedChanges, false, C::ForeignKey, "FK_HISTOFERTA", K::Raise, "A disciplina já tem alunos matriculados, não pode ser excluida!"},
      {"HIST", DataEvent::CachedChanges, false, C::DuplicateKey, nullptr, K::Raise, "Aluno já foi matriculado!"},
      {"HIST", DataEvent::CachedChanges, false, C::RequiredColumn, nullptr, K::Raise, "Campo Obrigatório não preenchido!"},
      {"TRAB_ALUNO", DataEvent::CachedChanges, false, C::DuplicateKey, nullptr, K::Raise, "Aluno já tem trabalho nesse curso!"},
      {"TRAB_ALUNO", DataEvent::CachedChanges, false, C::RequiredColumn, nullptr, K::Raise, "Campo Obrigatório não preenchido!"},
      {"BANCA", DataEvent::CachedChanges, false, C::DuplicateKey, nullptr, K::Raise, "Professor já pertence a essa banca!"},
      {"BANCA", DataEvent::CachedChanges, false, C::RequiredColumn, nullptr, K::Raise, "Campo Obrigatório não preenchido!"},
      // The course-structure and intake-class sets get the texts that fit them.
      {"EST_CURSO", DataEvent::CachedChanges, false, C::DuplicateKey, nullptr, K::Raise, "Essa versão da estrutura já está cadastrada para o curso!"},
      {"EST_CURSO", DataEvent::CachedChanges, false, C::ForeignKey, nullptr, K::Raise, "Não é possível remover: a estrutura do curso está sendo usada!"},
      {"TURMA_CURSO", DataEvent::CachedChanges, false, C::DuplicateKey, nullptr, K::Raise, "Essa turma já está cadastrada para o curso!"},
      {"TURMA_CURSO", DataEvent::CachedChanges, false, C::ForeignKey, nullptr, K::Raise, "Não é possível remover: a turma tem alunos ou registros ligados a ela!"},
  };
  return r;
}

bool isPermissionFailure(DataEvent event, const db::Error& e) {
  // A permission failure must name "permission" and also a verb that fits the event.
  if (!e.mentions("permission")) return false;
  // Every event accepts "write"; Remove also accepts "delete", and Save and CachedChanges accept
  // "update".
  const bool verb = e.mentions("write") || (event == DataEvent::Remove ? e.mentions("delete")
                                                                      : e.mentions("update"));
  // CachedChanges stands for saves and removals alike, so it also accepts "delete". A Save whose
  // message mentions "permission" and "delete" is not counted; the same message on CachedChanges
  // is.
  return verb || (event == DataEvent::CachedChanges && (e.mentions("update") || e.mentions("delete")));
}
}  // namespace

// Example: DOCENTE, Save, a duplicate-key error whose message also mentions "permission" and
// "update" yields the no-permission notice, then "Docente já cadastrado!". When no row matches,
// the result is empty.
std::vector<ErrorReaction> reactionsFor(const QString& dataSet, DataEvent event, const db::Error& e) {
  std::vector<ErrorReaction> out;
  // Upper-cased so that "docente" and "DOCENTE" find the same rows.
  const QString set = dataSet.toUpper();
  for (const Rule& r : rules()) {
    // Texts given for applying cached changes are the texts of the save or removal they stand for.
    if (set != r.dataSet || (r.event != event && r.event != DataEvent::CachedChanges)) continue;
    if (r.permissionCheck) {
      // Adds the notice but keeps scanning, so a later code rule of the same set can still add its
      // text.
      if (isPermissionFailure(event, e)) out.push_back({K::Show, kNoPermission});
      continue;
    }
    if (r.condition != e.condition()) continue;
    if (r.mustMention && !e.mentions(r.mustMention)) continue;
    out.push_back({r.kind, r.message});
    // Only the first matching code rule counts; later rows of the set with the same condition are
    // never reached.
    break;
  }
  return out;
}

// Only the foreign-key text depends on the event: Remove gets the removal wording, and Save or
// CachedChanges get the alteration wording.
QString genericErrorText(DataEvent event, const db::Error& e) {
  switch (e.condition()) {
    case C::DuplicateKey: return "Registro já cadastrado!";
    case C::RequiredColumn: return "Campo Obrigatório não preenchido!";
    case C::ForeignKey:
      return event == DataEvent::Remove
                 ? "Não é possível excluir: o registro está sendo usado em outro cadastro!"
                 : "O registro está sendo usado em outro cadastro e não pode ser alterado assim!";
    case C::MissingReference: return "Código informado não existe no cadastro relacionado!";
    case C::Locked: return "Este registro está sendo utilizado por outro Usuário!";
    case C::Changed: return "Este registro está sendo alterado por outro Usuário!";
    case C::Removed: return "Este registro foi excluído por outro Usuário!";
    case C::NoRights: return kNoPermission;
    // Conditions without a sentence here (Connection, Charset, Usage, Other) get the engine text
    // with its "Erro no Banco de Dados: " prefix.
    default: return unnamedEngineErrorText(e);
  }
}

QString engineConditionText(const db::Error& e) {
  switch (e.condition()) {
    case C::DuplicateKey: return "já existe um registro com esse código.";
    case C::RequiredColumn: return "um campo obrigatório não foi preenchido.";
    case C::ForeignKey: return "o registro está sendo usado em outro cadastro.";
    case C::MissingReference: return "o código informado não existe no cadastro relacionado.";
    case C::Locked: return "o registro está sendo utilizado por outro usuário.";
    case C::Changed: return "o registro foi alterado por outro usuário.";
    case C::Removed: return "o registro foi excluído por outro usuário.";
    case C::NoRights: return "o usuário não possui permissão para efetuar esta operação.";
    case C::Connection: return "não foi possível comunicar com o servidor do banco de dados.";
    case C::Charset:
    case C::Usage: return e.message();
    case C::Other: break;
  }
  // Conditions without a text of the office's table, by the engine's codes.
  struct Known {
    long code;
    const char* text;
  };
  // Its order is the priority. The outer loop below runs over this table, so an error carrying
  // several listed codes gets the text of the earliest entry, whatever order the engine reports
  // them in.
  static const Known known[] = {
      {335544914, "o texto informado é maior do que o campo comporta."},  // string truncation
      {335544916, "o número informado está fora do intervalo que o campo aceita."},  // numeric out of range
      {335544321, "um valor informado é maior do que o campo comporta ou o cálculo não é possível."},  // arithmetic
      {335544810, "a data informada está fora do intervalo aceito."},  // date range
      {335544334, "um valor informado não pôde ser convertido para o tipo do campo."},  // conversion
      {335544558, "um valor informado não obedece às regras do cadastro."},  // check constraint
      {335544517, "a operação foi recusada por uma regra do banco de dados."},  // exception raised
      {335544765, "o banco de dados está aberto somente para leitura."},
  };
  // the most particular condition first: a truncation also carries the general arithmetic code
  for (const Known& k : known)
    for (long code : e.engineCodes())
      if (code == k.code) return k.text;
  // Reached when none of the error's codes is in the table, including an error with no codes at
  // all.
  return "o banco de dados recusou a operação.";
}

// Prefix plus the lower-case sentence; a duplicate key gives "Erro no Banco de Dados: já existe um
// registro com esse código."
QString unnamedEngineErrorText(const db::Error& e) {
  return QStringLiteral("Erro no Banco de Dados: ") + engineConditionText(e);
}

// Puts a blank line between the prefix and the detail, unlike unnamedEngineErrorText.
QString nonEngineErrorText(const QString& detail) {
  return QStringLiteral("Erro no Banco de Dados: \n\n") + detail;
}

}  // namespace data
