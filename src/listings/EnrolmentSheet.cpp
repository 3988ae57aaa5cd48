/*
 * Builds the term's enrolment spreadsheet: the statement with its scope columns and optional
 * course filter, the fourteen export columns, and a reader that returns the rows as text. The
 * reader does not keep its own copy of the SQL. It takes the screen's declaration and lets
 * ui::ReportRun compose the statement, the bound values and the session's scope. It then trims
 * each value and rewrites the four date columns as dd/MM/yyyy text.
 */
#include "listings/EnrolmentSheet.h"

#include "db/Query.h"

#include <variant>

namespace listings {

namespace {
// Result names as the statement returns them, in upper case. readEnrolmentSheet overwrites these
// columns with formatted dates, and any name absent from the result is skipped.
const char* const kDateColumns[] = {"ACD_DTINGRESSO", "DATA_ULTIMA_OCORRENCIA", "DATA_MATRICULA", "DATA_NASCIMENTO"};
}

// The semester depends only on the month: a day in June gives semester 1, any day from July
// onwards gives semester 2.
std::pair<int, int> proposedTerm(const QDate& today) { return {today.year(), today.month() < 7 ? 1 : 2}; }

// The inner join with ocorrenc of type 'MAT' yields one row per enrolment occurrence in the term,
// so a student with two such occurrences is listed twice. The two subqueries each take the row
// with the highest ocor_seq: the first takes the student's latest occurrence in any term, the
// second the latest within the selected term.
ui::ReportRows enrolmentSheetRows() {
  return {
      .select = QStringLiteral(
          "select crs.cur_nome, nv.nivc_nome, acd.acd_nome, acd.acd_cpf, acd.acd_rga, acd.acd_dtingresso,"
          " acd.acd_especial, acd.acd_ocor, oc_atual.ts_nome,"
          " (select first 1 skip 0 ocor.ocor_data from ocorrenc as ocor"
          "   inner join tiposit on ts_sigla = ocor.ocor_sit"
          "   where ocor.ocor_rga = acd.acd_rga order by ocor.ocor_seq desc) as data_ultima_ocorrencia,"
          " (select first 1 skip 0 tiposit.ts_nome from ocorrenc as ocor"
          "   inner join tiposit on ts_sigla = ocor.ocor_sit and ts_tipo = ocor.ocor_tipsit"
          "   where ocor.ocor_rga = acd.acd_rga and ocor.ocor_ano = oc.ocor_ano and ocor.ocor_sem = oc.ocor_sem"
          "   order by ocor.ocor_seq desc) as ultima_ocorrencia_periodo,"
          " oc.ocor_data as data_matricula, acd.acd_dtnasc as data_nascimento,"
          " acd.acd_ano || '-' || acd.acd_sem as turma_ingresso"
          " from academic acd"
          " inner join curso crs on crs.cur_cod = acd.acd_curso"
          " inner join ocorrenc oc on oc.ocor_rga = acd.acd_rga"
          // a student whose situation has no row of its own is still listed
          " left join tiposit oc_atual on oc_atual.ts_sigla = acd.acd_ocor and oc_atual.ts_tipo = acd.acd_tipocor"
          " left join nivel_curso nv on nv.nivc_cod = crs.cur_nivel"
          " where oc.ocor_ano = :ano and oc.ocor_sem = :sem and oc.ocor_tipsit = 'MAT'"),
      .scope = data::ScopeColumns{"crs.cur_cod", "crs.cur_nivel", "crs.cur_cent", "crs.cur_depto"},
      .conditions = {{"curso", " and acd.acd_curso = :curso"}},
      .tail = "order by crs.cur_nome, nv.nivc_nome, acd.acd_nome, acd.acd_rga, oc.ocor_seq"};
}

// Every column is declared Text, so codes and dates reach the sheet as they were read, without
// numeric conversion.
std::vector<report::Column> enrolmentSheetColumns() {
  using report::ColumnKind;
  return {{"Curso", "CUR_NOME", ColumnKind::Text},
          {"Nivel", "NIVC_NOME", ColumnKind::Text},
          {"Acadêmico", "ACD_NOME", ColumnKind::Text},
          {"CPF", "ACD_CPF", ColumnKind::Text},
          {"RGA", "ACD_RGA", ColumnKind::Text},
          {"Data de Ingresso", "ACD_DTINGRESSO", ColumnKind::Text},
          {"Tipo de matricula", "ACD_ESPECIAL", ColumnKind::Text},
          {"Ocorrência Atual", "ACD_OCOR", ColumnKind::Text},
          {"Data ocorrência atual", "DATA_ULTIMA_OCORRENCIA", ColumnKind::Text},
          {"Nome ocorrência atual", "TS_NOME", ColumnKind::Text},
          {"Data de matricula no periodo", "DATA_MATRICULA", ColumnKind::Text},
          {"Data de Nascimento", "DATA_NASCIMENTO", ColumnKind::Text},
          {"Turma de ingresso", "TURMA_INGRESSO", ColumnKind::Text},
          {"Ultima ocorrência no periodo selecionado", "ULTIMA_OCORRENCIA_PERIODO", ColumnKind::Text}};
}

// Each row maps result column names to values, in the order the statement returns them.
std::vector<report::Row> readEnrolmentSheet(db::Database& db, const ui::ReportValues& values,
                                            const data::Session& session) {
  // This function is itself the kind's readRows in the declaration. Clearing it on this local copy
  // leaves a spec that no longer points back here; the stored declaration is untouched because a
  // fresh spec is built on each call.
  ui::ReportSpec decl = enrolmentSheetDeclaration();
  decl.kinds.front().readRows = nullptr;
  // Kind 0 is the sheet's only kind; the values supply "curso", "ano" and "sem".
  const ui::ReportQuery rq = ui::ReportRun(decl, session).query(0, values);
  db::Query q(db, rq.sql);
  q.readOnly();
  rq.bindTo(q);
  q.exec();
  std::vector<report::Row> out;
  while (q.next()) {
    const db::Row& r = q.row();
    report::Row row;
    const QStringList& names = r.names();
    for (int i = 0; i < names.size(); ++i) {
      const db::Value& v = r[i];
      // A null value becomes an invalid QVariant rather than an empty string, so the export can
      // tell a missing value from a blank one.
      row.insert(names[i], v.isNull() ? QVariant() : QVariant(v.text().trimmed()));
    }
    for (const char* c : kDateColumns) {
      const int i = int(names.indexOf(QString::fromLatin1(c)));
      if (i < 0 || r[i].isNull()) continue;
      const QVariant when = r[i].toVariant();
      // The driver may return either a date or a date-time; in the second case only the date part
      // is kept.
      const QDate d = when.typeId() == QMetaType::QDate ? when.toDate() : when.toDateTime().date();
      row.insert(names[i], d.toString(QStringLiteral("dd/MM/yyyy")));
    }
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace listings
