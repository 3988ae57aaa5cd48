/*
 * Conclusion checks that turn database reads into one message. VerificaConclusao walks a fixed
 * order of refusals for a student and returns "Ok" only when none applies and the earned hours
 * reach the structure's requirement. AnalisaEstrutura evaluates a list of checks on a curriculum
 * version, optionally joined to an intake class, and returns the last one that fails, or an empty
 * text. Neither function writes.
 */
#include "data/ops/Conclusion.h"

#include "data/ops/Checks.h"
#include "db/Query.h"

#include <optional>
#include <utility>
#include <vector>

namespace data::ops {

namespace {

const QString kResolucao = "Resolução da Ruva na Estrutura do curso está vazia...!";
const QString kDuracao = "Duração do curso na Estrutura do curso está vazio...!";

// Hours of the enrolments passed, waived or recognised whose discipline is in the structure under
// the enrolment's area. Each enrolment counts once, however many structure rows name it.
int hoursEarned(db::Database& db, const QString& rga) {
  // Only APR, DSP and APC enrolments count, and the correlated exists test matches structure rows
  // by discipline and area alone.
  db::Query q(db, "select sum(hst_ch) from hist where hst_rga = :rga "
                  "and hst_tiposit in ('APR', 'DSP', 'APC') "
                  "and exists (select 1 from est_disc where est_disc = hst_disc and est_areac = hst_areac)");
  q.bind("rga", rga);
  return q.scalar().toInt();
}

bool blank(const db::Value& v) { return v.trimmed().isEmpty(); }

}  // namespace

QString VerificaConclusao(db::Database& db, const QString& rga, const QString& nome, const QString& curso,
                          int anoIni, int semIni, bool semTrabalho) {
  // Hours are summed before any refusal is checked, so this query runs even when a later check
  // refuses.
  const int earned = hoursEarned(db, rga);

  db::Query version(db, "select ecr_chruva from est_curso, curso "
                        "where ecr_curso = cur_cod and ecr_depto = cur_depto "
                        "and ecr_curso = :curso and ecr_anoini = :ano and ecr_semini = :sem");
  version.bind("curso", curso).bind("ano", anoIni).bind("sem", semIni);
  const auto v = version.first();
  // Refusals come in this order: no structure, no RUVA hours, a failed enrolment, an open
  // enrolment, then the work; the first that applies is returned.
  if (!v) return "Curso está sem estrutura!";
  if ((*v)["ECR_CHRUVA"].isNull()) return "Estrutura do Curso está sem carga horária da RUVA!";
  const int required = (*v)["ECR_CHRUVA"].toInt();

  if (TemMatricula(db, rga, "REP")) return "Aluno " + nome + " tem reprovação!";
  if (TemMatricula(db, rga, "MAT")) return "Aluno " + nome + " ainda está matriculado em alguma disciplina!";

  // A true semTrabalho skips the work checks entirely. Otherwise the first trab_aluno row decides,
  // and only a missing row, a blank grade or grade "D" refuses.
  if (!semTrabalho) {
    db::Query work(db, "select tra_conceito from trab_aluno where tra_rga = :rga");
    work.bind("rga", rga);
    const auto w = work.first();
    if (!w) return "Aluno " + nome + " está sem trabalho!";
    const QString grade = (*w)["TRA_CONCEITO"].trimmed();
    if (grade.isEmpty()) return "Aluno " + nome + " está sem conceito no trabalho!";
    if (grade == "D") return "Aluno " + nome + " está com conceito D no trabalho!";
  }

  // A required value of 0 can never give "Ok". Example: with required 360, earned 372 returns "Ok"
  // and earned 350 returns the credits message.
  if (required > 0 && earned >= required) return "Ok";
  return "O aluno " + nome + " não cumpriu todos os créditos!";
}

QString AnalisaEstrutura(db::Database& db, const QString& curso, int anoIni, int semIni, int turAno, int turSem,
                         AnaliseEstrutura tipo) {
  const bool comTurma = tipo == AnaliseEstrutura::ComTurma;
  db::Query q(db, comTurma ? "select * from est_curso, turma_curso "
                             "where ecr_curso = tur_curso and ecr_anoini = tur_estanocur "
                             "and ecr_semini = tur_estsemcur and ecr_curso = :curso "
                             "and ecr_anoini = :anoest and ecr_semini = :semest "
                             "and tur_ano = :ano and tur_sem = :sem"
                           : "select * from est_curso "
                             "where ecr_curso = :curso and ecr_anoini = :anoest and ecr_semini = :semest");
  q.bind("curso", curso).bind("anoest", anoIni).bind("semest", semIni);
  if (comTurma) q.bind("ano", turAno).bind("sem", turSem);
  const std::optional<db::Row> row = q.first();
  // A missing row reads as a row whose every field is empty.
  const db::Value none;
  // The lambda returns a reference. For a missing row it refers to `none`, which lives until the
  // function returns, so the checks read empty values instead of failing on a missing row.
  auto field = [&](const char* name) -> const db::Value& { return row ? (*row)[name] : none; };

  using Check = std::pair<bool, QString>;  // failed, message
  const std::vector<Check> checks =
      comTurma ? std::vector<Check>{
                     {blank(field("ECR_RUVA")), kResolucao},
                     {field("TUR_SIT").trimmed() != "03",
                      "Estrutura do Curso não está com a situação de conclusão...!"},
                     {blank(field("TUR_PROCESSO")),
                      "Número do processo na Estrutura do curso está vazio...!"},
                     {field("ECR_DURACAO").isNull(), kDuracao},
                     {blank(field("ECR_RUVA")), kResolucao},
                     {!field("TUR_DTINI").date().isValid(),
                      "Data início do curso, na turma, está vazia...!"},
                     {!field("TUR_DTFIN").date().isValid(),
                      "Data Término do curso, na turma, está vazia...!"},
                 }
               : std::vector<Check>{
                     {blank(field("ECR_RUVA")), kResolucao},
                     {field("ECR_DURACAO").isNull(), kDuracao},
                     {blank(field("ECR_RUVA")), kResolucao},
                     {blank(field("ECR_RECOMENDA")),
                      "Recomendação do curso na Estrutura do curso está vazia...!"},
                     {blank(field("ECR_MEC")),
                      "Reconhecimento do curso na Estrutura do curso está vazio...!"},
                     {blank(field("ECR_PORTARIA")),
                      "Portaria do curso na Estrutura do curso está vazia...!"},
                 };
  QString result;
  for (const auto& [fails, message] : checks)
    if (fails) result = message;  // a later failing check replaces an earlier one
  return result;
}

}  // namespace data::ops
