/*
 * Finance's blocking of an intake class's certificates, and the two batch screens that work on
 * issued documents. setCertificatesBlocked reads the class's TUR_BLOQUEIO flag and refuses a
 * change to the state the class already has. Otherwise it writes the new flag and a log entry
 * through one write bracket. certificatesReleased reads the same flag for the printing side. The
 * release screen's Bloquear and Desbloquear buttons go through setBlocked, which checks the three
 * fields and then reloads the account grid so the changed flag shows at once. The cancel screen
 * looks up an issued code and cancels it with a reason.
 */
#include "documents/CertificateRelease.h"

#include "data/WriteBracket.h"
#include "db/Query.h"
#include "documents/Register.h"
#include "documents/ScreenIds.h"
#include "ui/Dialogs.h"
#include "ui/Batch.h"

namespace documents {

void setCertificatesBlocked(db::Database& db, const data::Session& session, const QString& course, int year,
                            int semester, bool blocked) {
  auto row = db::Query(db, "select tur_bloqueio from turma_curso where tur_curso = :c and tur_ano = :a and tur_sem = :s")
                 .bind("c", course)
                 .bind("a", year)
                 .bind("s", semester)
                 .first();
  // A class that does not match is refused with the course field pointed out, before anything is
  // written.
  if (!row) throw ui::Refusal(QStringLiteral("Turma não encontrada!"), "curso");
  // The flag is trimmed because CHAR columns come back padded. Only "S" and "N" trigger the
  // already-in-that-state refusals, so any other stored value is overwritten either way.
  const QString flag = (*row)[0].trimmed();
  if (blocked && flag == QLatin1String("S")) throw ui::Refusal(QStringLiteral("Certificado já está Bloqueado!"));
  if (!blocked && flag == QLatin1String("N")) throw ui::Refusal(QStringLiteral("Certificado já está DesBloqueado!"));
  // The update and the log entry share one bracket. commit is reached only after both have run, so
  // a throw from either leaves commit uncalled.
  data::WriteBracket w(db, session);
  w.exec("update turma_curso set tur_bloqueio = :b where tur_curso = :c and tur_ano = :a and tur_sem = :s",
         {{"b", blocked ? "S" : "N"}, {"c", course}, {"a", year}, {"s", semester}});
  // The log's detail is "course - year/semester"; for example, course X, year 2021, semester 2
  // gives "X - 2021/2".
  w.log('A', "turma_curso", blocked ? "Bloqueou certificado!" : "Liberou certificado!",
        course + " - " + QString::number(year) + "/" + QString::number(semester));
  w.commit();
}

// Released means the flag trims to exactly "N". "S" or any other content reads as not released, so
// a class must be released explicitly before its certificates print.
bool certificatesReleased(db::Database& db, const QString& course, int year, int semester) {
  return db::Query(db, "select tur_bloqueio from turma_curso where tur_curso = :c and tur_ano = :a and tur_sem = :s")
             .bind("c", course)
             .bind("a", year)
             .bind("s", semester)
             .scalar()
             .trimmed() == QLatin1String("N");
}

namespace {
void setBlocked(ui::BatchScreen& b, bool blocked) {
  b.runRule([&b, blocked] {
    // All three fields must be filled before the class is touched. The year and semester are
    // converted with toInt only after this check.
    if (b.value("curso").isEmpty() || b.value("ano").isEmpty() || b.value("sem").isEmpty())
      throw ui::Refusal(QStringLiteral("Informe o curso e a turma!"), "curso");
    setCertificatesBlocked(b.database(), b.context().session, b.value("curso"), b.value("ano").toInt(),
                           b.value("sem").toInt(), blocked);
    // Reloading re-runs the account select, whose last column shows the flag just written.
    b.reload("conta");
  });
}
}  // namespace

void registerReleaseScreen() {
  using F = ui::BatchField;
  ui::BatchSpec s;
  s.screenClass = ids::kLiberaCertificado;
  s.caption = "Liberação de Certificado";
  // The field keys have the same names as the account select's parameters :curso, :ano and :sem.
  // That select's left join to the procedure on 1 = 1 keeps the class's row and its flag even when
  // the procedure returns nothing.
  s.fields = {
      F{.key = "curso", .label = "Curso", .maxLength = 8, .lookupScreen = "TFrmConCurso", .lookupColumn = "CUR_COD",
        .lookupName = "select cur_nome from curso where cur_cod = :v", .argument = "curso"},
      F{.key = "ano", .label = "Turma", .maxLength = 4, .inputMask = "9999", .argument = "ano"},
      F{.key = "sem", .label = "Semestre", .maxLength = 1, .inputMask = "9", .argument = "semestre", .sameRow = true},
  };
  // the class's account to this day: the procedure's summary with an open end date
  s.grids = {{.key = "conta",
              .select = "select p.receita, p.despesa, p.labore, p.mensalidade, p.anterior, p.total, t.tur_bloqueio "
                        "from curso c join turma_curso t on t.tur_curso = c.cur_cod "
                        "left join prestarconta(t.tur_curso, t.tur_ano, t.tur_sem, "
                        "coalesce(cast(t.tur_dtini as date), date '1900-01-01'), date '9999-01-01') p on 1 = 1 "
                        "where t.tur_curso = :curso and t.tur_ano = :ano and t.tur_sem = :sem",
              .columns = {{"RECEITA", "Receitas"}, {"DESPESA", "Despesas"}, {"LABORE", "Pró-Labore"},
                          {"MENSALIDADE", "Mensalidades"}, {"ANTERIOR", "Saldo Anterior"}, {"TOTAL", "Saldo Atual"},
                          {"TUR_BLOQUEIO", "Certificado bloqueado"}},
              .loadOnOpen = true,  // the class the chooser hands over is shown at once
              .moneyColumns = {"RECEITA", "DESPESA", "LABORE", "MENSALIDADE", "ANTERIOR", "TOTAL"},
              .scope = data::ScopeColumns{}}};
  // OK only reloads the account for the typed class. Both blocking buttons go through setBlocked
  // and differ only in the flag they pass.
  s.actions = {{.caption = "OK", .run = [](ui::BatchScreen& b) { b.runRule([&b] { b.reload("conta"); }); }},
               {.caption = "&Bloquear", .run = [](ui::BatchScreen& b) { setBlocked(b, true); }},
               {.caption = "&Desbloquear", .run = [](ui::BatchScreen& b) { setBlocked(b, false); }}};
  ui::registerBatch(s);
}

void registerCancelScreen() {
  using F = ui::BatchField;
  ui::BatchSpec s;
  s.screenClass = ids::kCancelaDocumento;
  s.caption = "Cancelamento de Documento Emitido";
  s.fields = {F{.key = "codigo", .label = "Código de verificação:", .maxLength = 19, .upper = true},
              F{.key = "motivo", .label = "Motivo", .maxLength = 200}};
  s.grids = {{.key = "documento",
              .select = "select doce_codigo, doce_tipo, doce_rga, doce_curso, doce_usuario, doce_data, doce_cancelado, "
                        "doce_motivo from doc_emitido where doce_codigo = :codigo",
              .columns = {{"DOCE_CODIGO", "Código"}, {"DOCE_TIPO", "Documento"}, {"DOCE_RGA", "RGA"},
                          {"DOCE_CURSO", "Curso"}, {"DOCE_USUARIO", "Emitido por"}, {"DOCE_DATA", "Em"},
                          {"DOCE_CANCELADO", "Cancelado"}, {"DOCE_MOTIVO", "Motivo"}}}};
  s.actions = {{.caption = "C&onsultar",
                .run = [](ui::BatchScreen& b) {
                  b.runRule([&b] {
                    // The typed code is normalised and written back into the field before the
                    // reload, so the field and the grid's select both use the normalised text.
                    b.setValue("codigo", normaliseCode(b.value("codigo")));
                    b.reload("documento");
                  });
                }},
               {.caption = "Cancelar &Documento",
                .run = [](ui::BatchScreen& b) {
                  b.runRule([&b] {
                    // This action passes the raw field text; unlike Consultar, it does not
                    // normalise the code itself. The message and the reload run only when
                    // cancelIssued returns without throwing, and the reload re-reads the row with
                    // its Cancelado and Motivo columns.
                    cancelIssued(b.database(), b.context().session, b.value("codigo"), b.value("motivo"));
                    ui::Mensagem(QStringLiteral("Documento cancelado."));
                    b.reload("documento");
                  });
                }}};
  ui::registerBatch(s);
}

}  // namespace documents
