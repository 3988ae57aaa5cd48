// The sample's teaching plans, recognition acts and partial-report entries, on top of the offers
// and intake classes the core wrote. Fixed choices only: the same scale gives the same rows.
#include "app/admin/SampleParts.h"

#include "db/Query.h"

#include <QDate>

namespace admin::sample {

QString writeOfferExtras(db::Database& db) {
  // Teaching plans for the first class of every other term's disciplines of the offer list.
  const int plans =
      db::Query(db,
                "update lista_oferta set "
                "lsto_contprog = 'Unidade 1: fundamentos de ' || (select disc_nome from disciplina where disc_cod = lsto_disc) "
                "|| '. Unidade 2: métodos e aplicações. Unidade 3: seminários dos alunos.', "
                "lsto_ementa = 'Estudo dirigido de ' || (select disc_nome from disciplina where disc_cod = lsto_disc) || '.', "
                "lsto_objetivo = 'Capacitar o aluno a aplicar os conteúdos da disciplina em sua pesquisa.', "
                "lsto_bibliografia = 'Referências básicas indicadas pelo professor no início do semestre.', "
                "lsto_proced = 'Aulas expositivas, seminários e estudos de caso.', "
                "lsto_avaliacao = 'Provas escritas (60%) e seminários (40%).' "
                "where lsto_ofertada = 'S' and lsto_turma = 'T1' and lsto_semestre = 1")
          .exec();

  // One or two acts per course; medical residency courses (level 7) keep the year and act only.
  db::Query courses(db, "select cur_cod, cur_nivel from curso order by cur_cod");
  db::Query act(db, "insert into reconhecimento_curso (rec_curso, rec_ano, rec_reconhecimento, rec_portaria, "
                    "rec_conceito, rec_ch_cne, rec_creditos) values (:c, :ano, :texto, :portaria, :conceito, 0, 0)");
  int acts = 0, index = 0;
  for (const db::Row& r : courses) {
    const QString code = r[0].trimmed();
    const bool residency = r[1].trimmed() == "7";
    const int first = 2008 + index % 8;
    for (int n = 0; n < 1 + index % 2; ++n) {
      const int year = first + n * 4;
      act.bind("c", code).bind("ano", year);
      if (residency) {
        act.bind("texto", QStringLiteral("Credenciado pela CNRM - Parecer nº %1/%2").arg(100 + index).arg(year))
            .bind("portaria", ".").bind("conceito", db::Value());
      } else {
        act.bind("texto", n == 0 ? QStringLiteral("Reconhecido pela CAPES") : QStringLiteral("Recredenciado pela CAPES"))
            .bind("portaria", QStringLiteral("Portaria MEC nº %1, de %2").arg(500 + index).arg(year))
            .bind("conceito", QString::number(3 + (index + n) % 5));
      }
      act.exec();
      ++acts;
    }
    ++index;
  }

  // A partial-report entry for the intake classes that started in a first semester.
  const int reports =
      db::Query(db, "insert into ativexecutadas (ate_curso, ate_ano, ate_sem, ate_seq, ate_dtiniatiexec, ate_dtfinatiexec, "
                    "ate_data, ate_obs) select tur_curso, tur_ano, tur_sem, 1, tur_dtini, dateadd(364 day to tur_dtini), "
                    "dateadd(380 day to tur_dtini), 'Atividades do primeiro ano da turma.' from turma_curso "
                    "where tur_sem = 1 and tur_dtini is not null")
          .exec();
  return QStringLiteral("Planos de ensino: %1, atos de reconhecimento: %2, relatórios parciais: %3")
      .arg(plans).arg(acts).arg(reports);
}

}  // namespace admin::sample
