// The record controller without any window: the edit cycle, the store and the write bracket on a
// small declaration over the situation types (a two-column key), as tables of cases.
#include "db/Error.h"
#include "db/Query.h"
#include "ui/RecordController.h"
#include "support/GuiHelpers.h"

#include <gtest/gtest.h>

using namespace testing_support;
using ui::RecordController;
using State = RecordController::State;
using Step = RecordController::Step;
using Where = RecordController::Where;

namespace {

ui::MaintenanceSpec situationSpec() {
  ui::MaintenanceSpec m;
  m.screenClass = "TFrmTesteSituacao";
  m.caption = "Situações";
  m.table = "TIPOSIT";
  m.logTable = "TipoSit";
  m.keyColumns = {"TS_TIPO", "TS_SIGLA"};
  using F = ui::MaintenanceField;
  m.fields = {F{.column = "TS_TIPO", .label = "Tipo:", .maxLength = 3, .upper = true, .requiredMessage = "Informe o tipo!"},
              F{.column = "TS_SIGLA", .label = "Sigla:", .maxLength = 3, .upper = true, .requiredMessage = "Informe a sigla!"},
              F{.column = "TS_NOME", .label = "Nome:", .maxLength = 60, .requiredMessage = "Informe o nome!"},
              F{.column = "TS_VAGAS", .label = "Vagas:", .kind = F::Kind::Integer}};
  m.queue = ui::QueueRule{.table = "TipoSit", .keyColumns = {"ts_tipo", "ts_sigla"}, .keyTypes = "SS",
                          .centre = [](const ui::Record& r, const data::Session&) -> std::optional<QString> {
                            if (r.value("TS_NOME").trimmed() == "LOCAL") return std::nullopt;  // not sent
                            return QStringLiteral("01");
                          }};
  m.navigator = true;
  // Only the group the chooser named.
  m.navigatorWhere = "TS_TIPO starting with :grupo";
  m.navigatorArgs = {"grupo"};
  m.status.inserting = "Incluindo";
  return m;
}

// Refuses a name the office does not use, and generates nothing else.
struct SituationRules : ui::MaintenanceRules {
  void validate(const ui::Record& values, bool) override {
    if (values.value("TS_NOME").trimmed() == "PROIBIDO") throw ui::Refusal("Nome não permitido!", "TS_NOME");
  }
};

struct Situations : ClientOnScratch {
  ui::OpenContext ctx{*connections, session, nullptr, {}, {}, nullptr, nullptr, {{"grupo", "Z"}}};
  std::unique_ptr<RecordController> ctl;
  explicit Situations(ui::MaintenanceSpec decl = situationSpec()) {
    // Out of key order on purpose; "ZA"/"10" sorts before "ZA"/"9" as text.
    for (auto [t, s, n] : {std::tuple{"ZB", "01", "B UM"}, {"ZA", "9", "A NOVE"}, {"ZA", "10", "A DEZ"},
                           {"ZA", "02", "A DOIS"}, {"YY", "01", "FORA DO GRUPO"}})
      db::Query(db(), "insert into tiposit (ts_tipo, ts_sigla, ts_nome) values (:t, :s, :n)")
          .bind("t", t).bind("s", s).bind("n", n).exec();
    ctl = std::make_unique<RecordController>(decl, ctx, std::make_unique<SituationRules>());
  }
  int count(const QString& sql) {
    auto r = db::Query(db(), sql).first();
    return r ? (*r)[0].toInt() : -1;
  }
  int logRows() { return count("select count(*) from log where log_tabela = 'TipoSit'"); }
  int queueRows() { return count("select count(*) from atualiza where tabela = 'TipoSit'"); }
  QString stored(const QString& tipo, const QString& sigla, const QString& column = "TS_NOME") {
    db::Query q(db(), QString("select %1 from tiposit where ts_tipo = :t and ts_sigla = :s").arg(column));
    q.bind("t", tipo).bind("s", sigla);
    auto r = q.first();
    return r ? (*r)[0].trimmed() : QStringLiteral("<none>");
  }
  QStringList shownKey() const { return ctl->keysOf(ctl->current()); }
};

QString refusalOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const ui::Refusal& r) {
    return r.text + " @" + r.column;
  }
  return "<none>";
}

}  // namespace

// Each state allows exactly its buttons' steps, and fields are typed only where they may be.
TEST(RecordController, StatesAllowTheirStepsAndFields) {
  Situations c;
  struct Case {
    const char* name;
    std::function<void(RecordController&)> reach;
    State state;
    std::vector<Step> allowed;
    QStringList typed;  // fields that may be typed
  };
  const std::vector<Step> all = {Step::New, Step::Edit, Step::Save, Step::Cancel, Step::Remove, Step::Consult, Step::Navigate};
  const QStringList fields = {"TS_TIPO", "TS_SIGLA", "TS_NOME", "TS_VAGAS"};
  const std::vector<Case> cases = {
      {"nothing shown", [](RecordController&) {}, State::Browse, {Step::New, Step::Consult, Step::Navigate}, {}},
      {"a record shown", [](RecordController& k) { k.load({"ZA", "02"}); }, State::Browse,
       {Step::New, Step::Edit, Step::Remove, Step::Consult, Step::Navigate}, {}},
      {"inserting", [](RecordController& k) { k.beginInsert(); }, State::Insert, {Step::Save, Step::Cancel}, fields},
      // The key stays as read while a change is typed.
      {"editing", [](RecordController& k) { k.load({"ZA", "02"}); k.beginEdit(); }, State::Edit,
       {Step::Save, Step::Cancel}, {"TS_NOME", "TS_VAGAS"}},
      {"editing without a record does nothing", [](RecordController& k) { k.beginEdit(); }, State::Browse,
       {Step::New, Step::Consult, Step::Navigate}, {}},
      {"cancelled insert", [](RecordController& k) { k.load({"ZA", "02"}); k.beginInsert(); k.cancel(); }, State::Browse,
       {Step::New, Step::Edit, Step::Remove, Step::Consult, Step::Navigate}, {}},
  };
  for (const Case& t : cases) {
    c.ctl = std::make_unique<RecordController>(situationSpec(), c.ctx, std::make_unique<SituationRules>());
    t.reach(*c.ctl);
    EXPECT_EQ(c.ctl->state(), t.state) << t.name;
    for (Step s : all)
      EXPECT_EQ(c.ctl->allows(s), std::find(t.allowed.begin(), t.allowed.end(), s) != t.allowed.end())
          << t.name << " step " << int(s);
    for (const QString& f : fields) EXPECT_EQ(c.ctl->fieldEnabled(f), t.typed.contains(f)) << t.name << " " << f.toStdString();
  }
  // A cancelled insert shows the record as it was read again.
  EXPECT_EQ(c.ctl->value("TS_NOME").trimmed(), "A DOIS");
}

// Required fields refuse in field order, with the cursor on the first one missing; a rule's refusal
// comes after them; nothing is written, logged or queued for any of them, and the insert stays open.
TEST(RecordController, RefusalsComeInFieldOrderAndWriteNothing) {
  Situations c;
  const int log = c.logRows(), queue = c.queueRows(), rows = c.count("select count(*) from tiposit");
  struct Case {
    QString tipo, sigla, nome, refusal;
  };
  const std::vector<Case> cases = {
      {"", "", "", "Informe o tipo! @TS_TIPO"},
      {"", "X1", "NOME", "Informe o tipo! @TS_TIPO"},
      {"ZC", "", "", "Informe a sigla! @TS_SIGLA"},
      {"ZC", "X1", "", "Informe o nome! @TS_NOME"},
      {"ZC", "X1", "PROIBIDO", "Nome não permitido! @TS_NOME"},
  };
  for (const Case& t : cases) {
    c.ctl->cancel();
    c.ctl->beginInsert();
    c.ctl->setValue("TS_TIPO", t.tipo.isEmpty() ? db::Value() : db::Value(t.tipo));
    c.ctl->setValue("TS_SIGLA", t.sigla.isEmpty() ? db::Value() : db::Value(t.sigla));
    c.ctl->setValue("TS_NOME", t.nome.isEmpty() ? db::Value() : db::Value(t.nome));
    EXPECT_EQ(refusalOf([&] { c.ctl->save(); }), t.refusal) << t.refusal.toStdString();
    EXPECT_EQ(c.ctl->state(), State::Insert);
    EXPECT_EQ(c.ctl->focusedField(), t.refusal.section('@', 1));
  }
  EXPECT_EQ(c.count("select count(*) from tiposit"), rows);
  EXPECT_EQ(c.logRows(), log);
  EXPECT_EQ(c.queueRows(), queue);
}

// Every save and removal writes its row with its change-log and queue rows; a change not sent to
// the campuses writes its log row only; a write the database refuses leaves no log or queue row.
TEST(RecordController, WritesCarryTheirLogAndQueueRows) {
  Situations c;
  struct Case {
    const char* name;
    std::function<bool(RecordController&)> step;
    const char* logType;   // nullptr: no log row
    const char* logText;
    const char* queueType; // nullptr: no queue row
    QString after;         // the row's name afterwards
  };
  auto insert = [](const char* sigla, const char* nome) {
    return [=](RecordController& k) {
      k.beginInsert();
      k.setValue("TS_TIPO", QString("ZC"));
      k.setValue("TS_SIGLA", QString(sigla));
      k.setValue("TS_NOME", QString(nome));
      return k.save();
    };
  };
  const std::vector<Case> cases = {
      {"insert", insert("01", "NOVA"), "I", "NOVA", "1", "NOVA"},
      {"change", [](RecordController& k) {
         k.load({"ZC", "01"});
         k.beginEdit();
         k.setValue("TS_NOME", QString("MUDADA"));
         return k.save();
       }, "A", "Nome: NOVA para: MUDADA", "2", "MUDADA"},
      {"change kept local", [](RecordController& k) {
         k.load({"ZC", "01"});
         k.beginEdit();
         k.setValue("TS_NOME", QString("LOCAL"));
         return k.save();
       }, "A", "Nome: MUDADA para: LOCAL", nullptr, "LOCAL"},
      {"duplicate key", [&](RecordController& k) {
         try {
           return insert("01", "REPETIDA")(k);
         } catch (const ui::WriteFailure& f) {
           EXPECT_FALSE(f.changedMeanwhile);
           k.cancel();
           return false;
         }
       }, nullptr, nullptr, nullptr, "LOCAL"},
      {"removal", [](RecordController& k) {
         k.load({"ZC", "01"});
         k.checkRemoval();
         return k.remove();
       }, "E", "LOCAL", nullptr, "<none>"},
  };
  for (const Case& t : cases) {
    const int log = c.logRows(), queue = c.queueRows();
    const bool done = t.step(*c.ctl);
    EXPECT_EQ(done, t.logType != nullptr) << t.name;
    EXPECT_EQ(c.stored("ZC", "01"), t.after) << t.name;
    EXPECT_EQ(c.logRows(), log + (t.logType ? 1 : 0)) << t.name;
    EXPECT_EQ(c.queueRows(), queue + (t.queueType ? 1 : 0)) << t.name;
    if (t.logType) {
      db::Query q(c.db(), "select first 1 log_tipo, log_obs, log_chave from log where log_tabela = 'TipoSit' "
                          "order by log_ano desc, log_cod desc");
      auto r = q.first();
      ASSERT_TRUE(r) << t.name;
      EXPECT_EQ((*r)[0].trimmed(), t.logType) << t.name;
      EXPECT_EQ((*r)[1].trimmed(), t.logText) << t.name;
      EXPECT_EQ((*r)[2].trimmed(), "ZC - 01") << t.name;
    }
    if (t.queueType) {
      auto r = db::Query(c.db(), "select first 1 tipo, valorchave from atualiza where tabela = 'TipoSit' "
                                 "order by ano desc, seq desc").first();
      ASSERT_TRUE(r) << t.name;
      EXPECT_EQ((*r)[0].trimmed(), t.queueType) << t.name;
      EXPECT_EQ((*r)[1].trimmed(), "ZC;01") << t.name;
    }
  }
}

// A change is written only where the row still holds what was read: a row another workstation
// changed or removed meanwhile is left as that one wrote it, nothing is logged, and the
// controller shows the row as it now stands. A change to a column this screen does not write
// lets the save go on and keeps the other's value.
TEST(RecordController, LostUpdatesAreRefused) {
  struct Case {
    const char* name;
    const char* meanwhile;
    bool saved;
    QString nameAfter, vagasAfter;
    bool shown;
  };
  const std::vector<Case> cases = {
      {"name changed", "update tiposit set ts_nome = 'OUTRA' where ts_tipo = 'ZA' and ts_sigla = '02'", false, "OUTRA",
       "", true},
      {"removed", "delete from tiposit where ts_tipo = 'ZA' and ts_sigla = '02'", false, "<none>", "<none>", false},
      {"unwritten column changed", "update tiposit set ts_vagas = 7 where ts_tipo = 'ZA' and ts_sigla = '02'", true,
       "MINHA", "7", true},
  };
  for (const Case& t : cases) {
    ui::MaintenanceSpec decl = situationSpec();
    decl.writtenColumns = {"TS_NOME"};
    Situations c(decl);
    c.ctl->load({"ZA", "02"});
    c.ctl->beginEdit();
    c.ctl->setValue("TS_NOME", QString("MINHA"));
    db::Query(c.db(), t.meanwhile).exec();
    const int log = c.logRows();
    bool saved = false;
    try {
      saved = c.ctl->save();
    } catch (const ui::WriteFailure& f) {
      EXPECT_TRUE(f.changedMeanwhile) << t.name;
      EXPECT_TRUE(db::changedOrRemovedByAnother(f.error)) << t.name;
    }
    EXPECT_EQ(saved, t.saved) << t.name;
    EXPECT_EQ(c.stored("ZA", "02"), t.nameAfter) << t.name;
    EXPECT_EQ(c.stored("ZA", "02", "TS_VAGAS"), t.vagasAfter) << t.name;
    EXPECT_EQ(c.logRows(), log + (t.saved ? 1 : 0)) << t.name;
    EXPECT_EQ(c.ctl->state(), State::Browse) << t.name;
    EXPECT_EQ(c.ctl->hasRecord(), t.shown) << t.name;
    if (t.shown) {
      EXPECT_EQ(c.ctl->value("TS_NOME").trimmed(), t.nameAfter) << t.name;
    }
  }
}

// The navigator walks the declared rows (the chooser's group only) in key order, each step one
// query; at either end it stays; a removal shows the next row, or the one before after the last.
TEST(RecordController, NavigatorWalksKeyOrderBySql) {
  Situations c;
  const std::vector<QStringList> order = {{"ZA", "02"}, {"ZA", "10"}, {"ZA", "9"}, {"ZB", "01"}};
  struct Case {
    std::vector<Where> steps;
    QStringList shown;
  };
  const std::vector<Case> cases = {
      {{Where::First}, order[0]},
      {{Where::Next}, order[0]},  // nothing shown yet: the first
      {{Where::Last}, order[3]},
      {{Where::First, Where::Next, Where::Next}, order[2]},
      {{Where::Last, Where::Prior, Where::Prior, Where::Prior}, order[0]},
      {{Where::Last, Where::Next}, order[3]},
      {{Where::First, Where::Prior}, order[0]},
  };
  for (const Case& t : cases) {
    c.ctl = std::make_unique<RecordController>(situationSpec(), c.ctx, std::make_unique<SituationRules>());
    for (Where w : t.steps) c.ctl->navigate(w);
    EXPECT_EQ(c.shownKey(), t.shown);
  }
  c.ctl->navigate(Where::First);
  c.ctl->navigate(Where::Next);
  ASSERT_TRUE(c.ctl->remove());
  EXPECT_EQ(c.shownKey(), order[2]);
  c.ctl->navigate(Where::Last);
  ASSERT_TRUE(c.ctl->remove());
  EXPECT_EQ(c.shownKey(), order[2]);
}

// What the rules ask of the screen is the controller's state: a field locked for one edit, a
// step turned off until the next change of state, a value set by a field's rule; and a refused
// edit leaves nothing locked.
TEST(RecordController, RulesRequestsLastOneState) {
  struct Requests : ui::MaintenanceRules {
    void beforeEdit(const ui::Record& values) override {
      if (values.value("TS_SIGLA").trimmed() == "9") throw ui::Refusal("Situação fechada!");
      setFieldLocked("TS_VAGAS", true);
    }
    void onStateChanged(State s) override {
      if (s == State::Browse && hasRecord()) allowStep(Step::Remove, false);
    }
    void fieldLeft(const QString& column) override {
      if (column == "TS_NOME") setFieldValue("TS_VAGAS", fieldValue("TS_NOME").trimmed().size());
    }
  };
  Situations c;
  c.ctl = std::make_unique<RecordController>(situationSpec(), c.ctx, std::make_unique<Requests>());
  QStringList shownValues;
  QObject::connect(c.ctl.get(), &RecordController::valueSet,
                   [&](const QString& col, const db::Value& v) { shownValues << col + "=" + v.trimmed(); });
  c.ctl->load({"ZA", "02"});
  EXPECT_FALSE(c.ctl->allows(Step::Remove));
  EXPECT_TRUE(c.ctl->allows(Step::Edit));
  c.ctl->beginEdit();
  EXPECT_FALSE(c.ctl->fieldEnabled("TS_VAGAS"));
  EXPECT_TRUE(c.ctl->fieldEnabled("TS_NOME"));
  EXPECT_TRUE(c.ctl->allows(Step::Save));
  shownValues.clear();
  c.ctl->setValue("TS_NOME", QString("QUATRO"));
  c.ctl->fieldLeft("TS_NOME");
  EXPECT_EQ(shownValues, (QStringList{"TS_NOME=QUATRO", "TS_VAGAS=6"}));
  ASSERT_TRUE(c.ctl->save());
  EXPECT_EQ(c.stored("ZA", "02", "TS_VAGAS"), "6");
  EXPECT_FALSE(c.ctl->isLocked("TS_VAGAS"));
  // A refused edit: the state stays, nothing is locked, the step is refused with its text.
  c.ctl->load({"ZA", "9"});
  EXPECT_EQ(refusalOf([&] { c.ctl->beginEdit(); }), "Situação fechada! @");
  EXPECT_EQ(c.ctl->state(), State::Browse);
  EXPECT_FALSE(c.ctl->isLocked("TS_VAGAS"));
}
