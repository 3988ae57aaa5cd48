// What the office's documents print in the sample institution: every stricto sensu curriculum
// version gets its authorisation acts (resolution, recommendation, recognition, ordinance) where
// the core left them empty, and every course its two signatories in the signature register (the
// programme's coordinator, sequence 1, and the centre's director, sequence 2), so that diplomas can
// be generated and transcripts print their acts and signatures.
#include "app/admin/SampleParts.h"

#include "db/Query.h"

namespace admin::sample {

QString writeDocumentExtras(db::Database& db) {
  const int versions =
      db::Query(db,
                "update est_curso e set "
                "ecr_ruva = coalesce(nullif(trim(ecr_ruva), ''), 'Resolução CONSEPE nº ' || (10 + ecr_anoini - 2000) || '/' || ecr_anoini), "
                "ecr_duracao = coalesce(ecr_duracao, 24), "
                "ecr_recomenda = coalesce(nullif(trim(ecr_recomenda), ''), 'CAPES - Reunião do CTC de ' || ecr_anoini), "
                "ecr_mec = coalesce(nullif(trim(ecr_mec), ''), 'CNE/CES nº ' || (100 + ecr_anoini - 2000) || '/' || ecr_anoini), "
                "ecr_portaria = coalesce(nullif(trim(ecr_portaria), ''), 'Portaria MEC nº ' || (500 + ecr_anoini - 2000) || '/' || ecr_anoini) "
                "where exists (select 1 from curso c where c.cur_cod = e.ecr_curso and c.cur_nivel <> '1')")
          .exec();
  const int signatories =
      db::Query(db,
                "insert into rubrica (rub_curso, rub_seq, rub_nome, rub_titulo, rub_centro) "
                "select c.cur_cod, 1, coalesce(nullif(trim(c.cur_coordenador), ''), 'COORDENAÇÃO DO PROGRAMA'), "
                "'Coordenador(a) do Programa', c.cur_cent from curso c "
                "where not exists (select 1 from rubrica r where r.rub_curso = c.cur_cod and r.rub_seq = 1)")
          .exec() +
      db::Query(db,
                "insert into rubrica (rub_curso, rub_seq, rub_nome, rub_titulo, rub_centro) "
                "select c.cur_cod, 2, 'DIREÇÃO DO ' || coalesce(ce.cent_sigla, 'CENTRO'), 'Diretor(a) do Centro', c.cur_cent "
                "from curso c join centro ce on ce.cent_cod = c.cur_cent "
                "where not exists (select 1 from rubrica r where r.rub_curso = c.cur_cod and r.rub_seq = 2)")
          .exec();
  return QStringLiteral("Documentos: atos em %1 estruturas, %2 assinaturas").arg(versions).arg(signatories);
}

}  // namespace admin::sample
