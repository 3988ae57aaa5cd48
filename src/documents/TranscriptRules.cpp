/*
 * Builds the printed lines of postgraduate transcripts and the layout that prints them.
 * readTranscripts runs one scoped query that gives a row per history record and splits the rows
 * into runs by RGA. Outside test mode it draws a verification code for each student. It reads each
 * student's professors, final work, board, recognition act and enrolment with readExtras, then
 * turns all of it into report rows through studentLines. Each row is a map of cell keys that
 * linesReport places on a single detail band, and every row carries the student's RGA and code,
 * which the page grouping and the foot line read.
 */
#include "documents/TranscriptRules.h"

#include "data/Scope.h"
#include "data/ops/Texts.h"
#include "db/Query.h"
#include "documents/Register.h"
#include "ui/Maintenance.h"

#include <QHash>
#include <cmath>

namespace documents {

// Printed at the end of a student's lines only when endorsementApplies holds for that student.
const char* const kEndorsementText =
    "Termo de Apostilamento: a Lei que criou a Universidade Federal de Lomira determinou o início de suas "
    "atividades em 2-1-2006, por desmembramento da Fundação Universidade Federal de Ruvena; a partir dessa data "
    "todos os alunos recebem o histórico escolar expedido pela Universidade Federal de Lomira.";

// Only approved (APR), credit-transfer (APC) and exempted (DSP) records add to the hours studied;
// REP, MAT, TRM and any other situation add nothing.
bool hoursCount(const QString& situation) {
  const QString s = situation.trimmed();
  return s == QLatin1String("APR") || s == QLatin1String("APC") || s == QLatin1String("DSP");
}

QString decimalText(double value) {
  // A whole number prints without decimals (45.0 gives "45"). Any other value prints with up to 15
  // significant digits and a comma as the decimal mark (22.5 gives "22,5").
  if (std::abs(value - std::round(value)) < 1e-9) return QString::number(qint64(std::llround(value)));
  return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// One credit is 15 hours: 45 hours give "3", and 50 hours give 3.333… which prints as
// "3,33333333333333".
QString creditsText(double hours) { return decimalText(hours / 15.0); }

// The leading and trailing spaces belong to each legend, because legendLine concatenates them into
// one line. A situation outside the table gives an empty string.
QString legendOf(const QString& situation) {
  static const QHash<QString, QString> legends = {
      {"MAT", "MAT: matriculado    "},
      {"REP", "    REP: reprovado    "},
      {"APR", "    APR: aprovado    "},
      {"DSP", "DSP: dispensado    "},
      {"APC", "APC: aproveitamento de crédito    "},
      {"TRM", "TRM: trancamento de disciplina    "},
      {"COC", "COC: crédito obtido em convênio    "},
  };
  return legends.value(situation.trimmed());
}

// Each situation is written once, in the order it first appears. For example, APR, REP, APR gives
// the APR legend followed by the REP legend.
QString legendLine(const QStringList& situationsInOrder) {
  QStringList seen;
  QString line;
  for (const QString& s : situationsInOrder) {
    const QString t = s.trimmed();
    if (seen.contains(t)) continue;
    seen << t;
    line += legendOf(t);
  }
  return line;
}

// A null, empty or single-space grade prints as "---".
QString gradeText(const QVariant& grade) {
  const QString c = grade.isNull() ? QString() : grade.toString();
  if (c.isEmpty() || c == QLatin1String(" ")) return QStringLiteral("---");
  return c;
}

QString professorsLine(const std::vector<std::pair<QString, QString>>& professors) {
  QStringList parts;
  // Each professor prints as "name - title", and the professors of one class are joined by " / ".
  for (const auto& [name, title] : professors) parts << name.trimmed() + " - " + title.trimmed();
  return parts.join(QStringLiteral(" / "));
}

QString dottedRga(const QString& rga) {
  if (rga.size() != 16) return rga;
  return rga.left(4) + '.' + rga.mid(4, 1) + '.' + rga.mid(5, 8) + '.' + rga.mid(13, 3);
}

// The third character of the course code picks the programme kind. '2' is a master's, refined by
// CUR_NIVEL "6" or "A"; '3' is a doctorate; '7' and '8' are residencies. Any other character, or a
// code of two characters or fewer, prints only the name with an empty label.
ProgramLine programLine(const QString& code, const QString& curNivel, const QString& name) {
  const QChar c = code.size() > 2 ? code.at(2) : QChar();
  if (c == '2' && curNivel == QLatin1String("6")) return {" Mestrado Profissional em " + name, "MESTRADO PROFISSIONAL"};
  if (c == '2' && curNivel == QLatin1String("A"))
    return {" Mestrado Nacional Profissional em " + name, "MESTRADO NACIONAL PROFISSIONAL"};
  if (c == '2') return {" Mestrado em " + name, "MESTRADO"};
  if (c == '3') return {" Doutorado em " + name, "DOUTORADO"};
  if (c == '7') return {"  Residência Médica  em " + name, "RESIDÊNCIA MÉDICA"};
  if (c == '8') return {" Residência Multiprofissional em " + name, "RESIDÊNCIA MULTIPROFISSIONAL"};
  return {" " + name, QString()};
}

// Only these four course codes print each record's area of concentration after the subject name.
bool dentalCourse(const QString& code) {
  return code == QLatin1String("51100007") || code == QLatin1String("51100012") || code == QLatin1String("51100013") ||
         code == QLatin1String("51100017");
}

// The doctoral layout, which adds a master's block to the full transcript, applies when the third
// character is '3'.
bool doctoralLayout(const QString& code) { return code.size() > 2 && code.at(2) == QLatin1Char('3'); }

// A valid defence date decides alone: a defence in 2005 or earlier gives the endorsement. A work
// whose date is present but invalid never gets it. With no work at all, the RGA's first four
// digits read as a year must be 2005 or less and the student must have no enrolment occurrence
// this year; for example, an RGA starting "2004" without one gives true.
bool endorsementApplies(const std::optional<QDate>& defence, const QString& rga, bool enrolledThisYear) {
  if (defence && defence->isValid()) return defence->year() <= 2005;
  if (defence) return false;  // a work without a defence date
  return rga.left(4).toInt() <= 2005 && !enrolledThisYear;
}

ActLines actLines(const std::optional<int>& actId, const std::optional<ActLines>& act, const QString& ecrMec,
                  const QString& ecrPortaria) {
  // No recognition act id, or an id of -1, takes the texts from the curriculum version. An id
  // whose row was not found prints a placeholder opinion with no ordinance or grade.
  if (!actId || *actId == -1) return {"Parecer Nº " + ecrMec, "Portaria Nº " + ecrPortaria, QString()};
  if (!act) return {QStringLiteral("Parecer Nº --- "), QString(), QString()};
  return {"Parecer Nº " + act->parecer, "Portaria Nº " + act->portaria, act->conceito};
}

QString workGradeText(const QString& grade) {
  // Only "APD" is spelt out; any other grade prints as stored, trimmed.
  return grade.trimmed() == QLatin1String("APD") ? QStringLiteral("Aprovado com Distinção") : grade.trimmed();
}

QString placeLine(const QString& city, const QDate& date) {
  return city.trimmed() + " - QV, " + data::ops::DataPorExtenso(date);
}

namespace {

// A null or invalid date prints as an empty string, which callers also use to test whether a date
// exists.
QString dateText(const db::Value& v) {
  const QDate d = v.date();
  return d.isValid() ? d.toString("dd/MM/yyyy") : QString();
}

// One printed line; the page engine's band picks the cells it has.
struct Lines {
  // Every row carries the student's RGA and code, because the report groups pages by ACD_RGA and
  // the page header reads CODIGO. A row holds only the keys put into it, so the band's other cells
  // have nothing to print.
  std::vector<report::Row>& out;
  QString rga, code;
  report::Row base() const {
    report::Row r;
    r.insert("ACD_RGA", rga);
    r.insert("CODIGO", code);
    return r;
  }
  void put(std::initializer_list<std::pair<const char*, QString>> cells) {
    report::Row r = base();
    for (const auto& [k, v] : cells) r.insert(QLatin1String(k), v);
    out.push_back(std::move(r));
  }
  void heading(const QString& t) { put({{"H", t}}); }
  void bold(const QString& t) { put({{"B", t}}); }
  void text(const QString& t) { put({{"T", t}}); }
  void gap() { put({{"T", QString()}}); }
  void pair(const QString& l1, const QString& v1, const QString& l2 = {}, const QString& v2 = {}) {
    // With no second label the value goes to the wide cell VW, which spans both value columns and
    // wraps.
    if (l2.isEmpty()) put({{"L1", l1}, {"VW", v1}});
    else put({{"L1", l1}, {"V1", v1}, {"L2", l2}, {"V2", v2}});
  }
};

// Yields one row per history record, with the student's columns repeated on each. The joins are
// inner, so a student with no matching curriculum version for the completion year and semester, no
// intake class, no area or no other joined row yields no rows and no transcript.
const QString kSelect = QStringLiteral(
    "select a.acd_rga, a.acd_nome, a.acd_curso, a.acd_dtingresso, a.acd_dtconc, a.acd_dtdiploma, a.acd_estciv, "
    "a.acd_natcid, a.acd_natuf, a.acd_dtnasc, a.acd_pai, a.acd_mae, a.acd_rgnum, a.acd_rgesp, a.acd_rguf, a.acd_rgdt, "
    "a.acd_pnumero, a.acd_cpf, a.acd_sexo, a.acd_areac, a.acd_ies, a.acd_iescrs, a.acd_nries, a.acd_lvies, "
    "a.acd_foies, a.acd_iescid, a.acd_iesuf, a.acd_iesano, a.acd_mies, a.acd_miescrs, a.acd_miesano, a.acd_miescid, "
    "a.acd_miesuf, a.acd_miespais, a.acd_mnries, a.acd_mlvies, a.acd_mfoies, a.acd_lingua1, a.acd_ldata1, "
    "a.acd_lingua2, a.acd_ldata2, a.acd_qdata, a.acd_reconhecimento_id, "
    "h.hst_ano, h.hst_sem, h.hst_tiposit, h.hst_conceito, h.hst_disc, h.hst_turma, h.hst_ch, "
    "d.disc_nome, ed.est_modalidade, c.cur_nome, c.cur_nivel, "
    "e.ecr_chcfe, e.ecr_credito, e.ecr_freqmin, e.ecr_mec, e.ecr_recomenda, e.ecr_concmin, e.ecr_portaria, "
    "ar.cra_nome, ci.cid_desc, e.ecr_ruva, e.ecr_credenciamento, b.cra_nome as area_odonto, "
    // the issuing body read once: a second matching row never doubles the lines
    "(select first 1 o.od_sigla2 from orgdoc o where o.od_sigla = a.acd_rgexp or o.od_sigla2 = a.acd_rgexp "
    " order by o.od_sigla) as od_sigla2, "
    "(select ed_nome from espdoc where ed_sigla = a.acd_rgesp) as ed_nome, "
    "(select pais_nac from pais where pais_sigla = a.acd_nac) as pais_nac "
    "from academic a "
    "join hist h on h.hst_rga = a.acd_rga "
    "join curso c on c.cur_cod = a.acd_curso and h.hst_curso = c.cur_cod "
    "join est_curso e on e.ecr_curso = a.acd_curso and e.ecr_anoini = a.acd_anoconc and e.ecr_semini = a.acd_semconc "
    "join turma_curso t on t.tur_curso = a.acd_curso and t.tur_ano = a.acd_anoturma and t.tur_sem = a.acd_semturma "
    "join disciplina d on d.disc_cod = h.hst_disc "
    "join est_disc ed on ed.est_curso = h.hst_curso and ed.est_disc = h.hst_disc and ed.est_areac = h.hst_areac "
    "join curso_areac ar on ar.cra_curso = a.acd_curso and ar.cra_areac = a.acd_areac "
    "join curso_areac b on b.cra_curso = ed.est_curso and b.cra_areac = ed.est_areac "
    "join centro ce on ce.cent_cod = c.cur_cent "
    "join cidade ci on ci.cid_cod = ce.cent_cidade "
    "join nivel_curso n on n.nivc_cod = c.cur_nivel ");

// Holds the per-student data read beside the main query.
struct StudentExtras {
  QHash<QString, QString> professors;  // disc|ano|sem -> line
  std::optional<db::Row> work;
  QStringList board;
  std::optional<ActLines> act;
  bool enrolledThisYear = false;
};

// Professors are keyed "subject|year|semester" so that studentLines can find the line of each
// record. Only the first final-work row is used, and the board is read only when there is a work.
StudentExtras readExtras(db::Database& db, const QString& rga, const std::optional<int>& actId, int year) {
  StudentExtras x;
  {
    db::Query q(db,
                // outer joins keep the student's records the first stream: the engine reads the offers
                // of those records by their key instead of walking every offered class
                "select h.hst_disc, h.hst_ano, h.hst_sem, dc.doc_nome, tt.tit_tratamento from hist h "
                "left join prof_disc p on p.pdsc_curso = h.hst_curso and p.pdsc_turano = h.hst_anocur and "
                "p.pdsc_tursem = h.hst_semcur and p.pdsc_ano = h.hst_ano and p.pdsc_semestre = h.hst_sem and "
                "p.pdsc_disc = h.hst_disc and p.pdsc_turma = h.hst_turma "
                "left join docente dc on dc.doc_cpf = p.pdsc_prof left join titulacao tt on tt.tit_cod = dc.doc_titulo "
                "where h.hst_rga = :rga and p.pdsc_prof is not null order by h.hst_disc, h.hst_ano, h.hst_sem, dc.doc_nome");
    q.bind("rga", rga);
    QHash<QString, std::vector<std::pair<QString, QString>>> profs;
    while (q.next()) {
      const db::Row& r = q.row();
      // A record taught by two professors adds both under the same key, in the query's order by
      // name.
      profs[r[0].trimmed() + '|' + r[1].text() + '|' + r[2].text()].emplace_back(r[3].trimmed(), r[4].trimmed());
    }
    for (auto it = profs.begin(); it != profs.end(); ++it) x.professors.insert(it.key(), professorsLine(it.value()));
  }
  x.work = db::Query(db,
                     "select ta.tra_conceito, tb.trab_desc, tb.trab_dtdefesa, tb.trab_curso, tb.trab_anocur, "
                     "tb.trab_semcur, tb.trab_codtrab, dc.doc_nome, tt.tit_nome, tp.ttrab_nome "
                     "from trab_aluno ta join trabalho tb on tb.trab_curso = ta.tra_curso and "
                     "tb.trab_anocur = ta.tra_anocur and tb.trab_semcur = ta.tra_semcur and "
                     "tb.trab_codtrab = ta.tra_codtrab "
                     "left join docente dc on dc.doc_cpf = tb.trab_orientador "
                     "left join titulacao tt on tt.tit_cod = dc.doc_titulo "
                     "left join tiptrab tp on tp.ttrab_sigla = tb.trab_tipo where ta.tra_rga = :rga")
               .bind("rga", rga)
               .first();
  if (x.work) {
    const db::Row& w = *x.work;
    db::Query b(db,
                "select bn.bnc_prof, dc.doc_nome, tt.tit_nome from banca bn join docente dc on dc.doc_cpf = bn.bnc_prof "
                "left join titulacao tt on tt.tit_cod = dc.doc_titulo where bn.bnc_curso = :c and bn.bnc_anocur = :a "
                "and bn.bnc_semcur = :s and bn.bnc_codtrab = :t order by bn.bnc_seq");
    b.bind("c", w["TRAB_CURSO"]).bind("a", w["TRAB_ANOCUR"]).bind("s", w["TRAB_SEMCUR"]).bind("t", w["TRAB_CODTRAB"]);
    int n = 0;
    while (b.next()) {
      const db::Row& r = b.row();
      // the supervisor's line is the first of the board, indented
      x.board << QString(n == 0 ? "        " : "") + r[1].trimmed() + "  (" + r[2].trimmed() + ")";
      ++n;
    }
  }
  // A recognition id of -1 is treated as no act, as in actLines.
  if (actId && *actId != -1) {
    if (auto r = db::Query(db, "select rec_reconhecimento, rec_portaria, rec_conceito from reconhecimento_curso "
                               "where rec_id = :id")
                     .bind("id", *actId)
                     .first())
      x.act = ActLines{(*r)[0].trimmed(), (*r)[1].trimmed(), (*r)[2].trimmed()};
  }
  // True when the student has at least one "MAT" occurrence dated in the given year.
  x.enrolledThisYear =
      db::Query(db, "select count(*) from ocorrenc where ocor_rga = :rga and ocor_tipsit = 'MAT' and "
                    "extract(year from ocor_data) = :y")
          .bind("rga", rga)
          .bind("y", year)
          .scalar()
          .toInt() > 0;
  return x;
}

void studentLines(TranscriptStudent& st, const std::vector<db::Row>& recs, const StudentExtras& x,
                  const TranscriptOptions& o, const QDate& printDate) {
  // recs is never empty, because each group starts with a row. Its first row supplies all the
  // student's columns, which are repeated on every record.
  const db::Row& a = recs.front();
  Lines L{st.lines, st.rga, st.code};
  const QString code = a["ACD_CURSO"].trimmed();
  const ProgramLine pl = programLine(code, a["CUR_NIVEL"].trimmed(), a["CUR_NOME"].trimmed());
  L.heading("Ministério da Educação");
  L.heading("Universidade Federal de Lomira");
  L.heading("DAVEN - Pró-Reitoria de Estudos Avançados");
  L.heading("Secretaria Acadêmica de Pós-Graduação");
  // A course code starting with "565" switches the lato sensu headings to those of an improvement
  // course.
  const bool improvement = code.startsWith(QLatin1String("565"));
  if (o.latoSensu) {
    L.heading(improvement ? "Histórico Escolar de Curso de Aperfeiçoamento" : "Histórico Escolar de Pós-Graduação Lato Sensu");
    L.heading(improvement ? "APERFEIÇOAMENTO" : "ESPECIALIZAÇÃO");
  } else {
    L.heading("Histórico Escolar de Pós-Graduação Stricto Sensu");
    L.heading(pl.label);
  }
  L.gap();
  L.pair("Programa:", pl.line);
  L.pair("Aluno:", dottedRga(st.rga) + " - " + st.name);
  L.pair("Data de Ingresso:", dateText(a["ACD_DTINGRESSO"]), "Conclusão:", dateText(a["ACD_DTCONC"]));
  L.pair("Data do Diploma:", dateText(a["ACD_DTDIPLOMA"]));
  // Only the full layout prints personal data, earlier degrees, examinations, the final work, the
  // board and the authorisation acts; the short layout goes straight to the records.
  const bool full = o.layout == TranscriptLayout::Full;
  if (full) {
    L.gap();
    L.bold("Dados Pessoais");
    L.pair("Estado Civil:", a["ACD_ESTCIV"].trimmed(), "Nacionalidade:", a["PAIS_NAC"].trimmed());
    L.pair("Naturalidade:", a["ACD_NATCID"].trimmed() + " - " + a["ACD_NATUF"].trimmed(), "Nascimento:",
           dateText(a["ACD_DTNASC"]));
    L.pair("Filiação:", a["ACD_PAI"].trimmed() + " / " + a["ACD_MAE"].trimmed());
    QString ident = a["ACD_RGNUM"].trimmed() + " (" + a["ED_NOME"].trimmed() + ")";
    const QString organ = a["OD_SIGLA2"].trimmed(), uf = a["ACD_RGUF"].trimmed();
    // An issuing body of "0000" and a state of "00" are left out like empty values. For example,
    // "1234567 (RG)" with body SSP and state MT becomes "1234567 (RG) SSP/MT", followed by the
    // issue date when there is one.
    if (!organ.isEmpty() && organ != QLatin1String("0000")) ident += " " + organ;
    if (!uf.isEmpty() && uf != QLatin1String("00")) ident += "/" + uf;
    if (!dateText(a["ACD_RGDT"]).isEmpty()) ident += " " + dateText(a["ACD_RGDT"]);
    L.pair("Identidade:", ident, "Passaporte:", a["ACD_PNUMERO"].trimmed());
    L.pair("CPF:", a["ACD_CPF"].trimmed(), "Sexo:",
           a["ACD_SEXO"].trimmed() == QLatin1String("F") ? QStringLiteral("Feminino") : QStringLiteral("Masculino"));
    L.pair("Área de Concentração:", a["CRA_NOME"].trimmed() + " (" + a["ACD_AREAC"].trimmed() + ")");
    L.gap();
    L.bold("Conclusão do Terceiro Grau");
    L.text(QStringList{a["ACD_IES"].trimmed(), a["ACD_IESCRS"].trimmed(),
                       "Registro: " + a["ACD_NRIES"].trimmed(), "Livro: " + a["ACD_LVIES"].trimmed(),
                       "Folha: " + a["ACD_FOIES"].trimmed(), a["ACD_IESCID"].trimmed() + " - " + a["ACD_IESUF"].trimmed(),
                       a["ACD_IESANO"].isNull() ? QString() : a["ACD_IESANO"].text()}
               .join(", "));
    if (doctoralLayout(code)) {
      L.bold("Conclusão do Mestrado");
      L.text(QStringList{a["ACD_MIES"].trimmed(), a["ACD_MIESCRS"].trimmed(),
                         "Registro: " + a["ACD_MNRIES"].trimmed(), "Livro: " + a["ACD_MLVIES"].trimmed(),
                         "Folha: " + a["ACD_MFOIES"].trimmed(),
                         a["ACD_MIESCID"].trimmed() + " - " + a["ACD_MIESUF"].trimmed(),
                         a["ACD_MIESANO"].isNull() ? QString() : a["ACD_MIESANO"].text()}
                 .join(", "));
    }
    L.gap();
    L.bold("Exame de Suficiência");
    L.pair("Lingua Estrangeira:", a["ACD_LINGUA1"].trimmed(), "Data:", dateText(a["ACD_LDATA1"]));
    // The second language line prints only when a second language is recorded.
    if (!a["ACD_LINGUA2"].trimmed().isEmpty())
      L.pair("Lingua Estrangeira:", a["ACD_LINGUA2"].trimmed(), "Data:", dateText(a["ACD_LDATA2"]));
    L.bold("Exame de Qualificação");
    L.pair("Data do Exame:", dateText(a["ACD_QDATA"]));
    L.bold("Critério de Avaliação");
    L.pair("Conceito Mínimo:", a["ECR_CONCMIN"].trimmed(), "Freqüência Mínima:", a["ECR_FREQMIN"].trimmed());
    L.pair("Crédito:", "1 (um)", "Carga Horária:", "15 (quinze) horas");
  }
  L.gap();
  L.bold("Disciplinas cursadas e atividades desenvolvidas");
  L.put({{"C0", "Ano"}, {"C1", "Sem"}, {"C2", "Disciplina/Docente/Titulação"}, {"C3", "Cat."}, {"C4", "C.H."},
         {"C5", "Sit."}, {"C6", "Conc."}});
  QStringList situations;
  double hours = 0;
  // Each record prints its own row and then a row that holds only C2 with its professors, left
  // empty when there are none.
  for (const db::Row& r : recs) {
    const QString disc = r["HST_DISC"].trimmed();
    const QString sit = r["HST_TIPOSIT"].trimmed();
    situations << sit;
    // Hours come from the same records that are printed, counting only the situations that
    // hoursCount accepts.
    if (hoursCount(sit)) hours += r["HST_CH"].toDouble();
    // A subject code prints as its first eight characters, a dot and the next three.
    L.put({{"C0", r["HST_ANO"].text()},
           {"C1", r["HST_SEM"].text()},
           {"C2", disc.left(8) + "." + disc.mid(8, 3) + " - " + r["DISC_NOME"].trimmed() +
                      (dentalCourse(code) ? " (" + r["AREA_ODONTO"].trimmed() + ")" : QString())},
           {"C3", r["EST_MODALIDADE"].trimmed()},
           {"C4", r["HST_CH"].text()},
           {"C5", sit},
           {"C6", gradeText(r["HST_CONCEITO"].isNull() ? QVariant() : QVariant(r["HST_CONCEITO"].text()))}});
    // A credit transfer (APC) prints no professors.
    const QString profs =
        sit == QLatin1String("APC") ? QString() : x.professors.value(disc + '|' + r["HST_ANO"].text() + '|' + r["HST_SEM"].text());
    L.put({{"C2", profs}});
  }
  // Hours, credits and legend are kept on the student as well as printed.
  st.hours = hours;
  st.credits = creditsText(hours);
  st.legend = legendLine(situations);
  L.gap();
  L.pair("Carga Horária Exigida:", a["ECR_CHCFE"].text(), "Nº de Créditos Exigidos:", a["ECR_CREDITO"].text());
  L.pair("Carga Horária Cursada:", decimalText(hours), "Nº de Créditos Cursados:", st.credits);
  L.pair("Situação:", st.legend);
  L.text("*Cada crédito corresponde a 15 (quinze) horas-aula ou de atividades.");
  L.text(o.observation);
  const std::optional<int> actId =
      a["ACD_RECONHECIMENTO_ID"].isNull() ? std::nullopt : std::optional<int>(a["ACD_RECONHECIMENTO_ID"].toInt());
  st.acts = actLines(actId, x.act, a["ECR_MEC"].trimmed(), a["ECR_PORTARIA"].trimmed());
  std::optional<QDate> defence;
  // defence is set whenever a work exists, even when its date is not valid, so having a work moves
  // the decision away from the no-work rule.
  if (x.work) defence = (*x.work)["TRAB_DTDEFESA"].date();
  st.endorsement = endorsementApplies(defence, st.rga, x.enrolledThisYear);
  if (full) {
    L.gap();
    L.bold("Trabalho de Conclusão");
    if (x.work) {
      const db::Row& w = *x.work;
      L.pair("Título:", w["TRAB_DESC"].trimmed());
      L.pair("Orientador:", w["DOC_NOME"].trimmed() + " (" + w["TIT_NOME"].trimmed() + ")");
      L.pair("Tipo:", w["TTRAB_NOME"].trimmed());
      if (!w["TRAB_DTDEFESA"].isNull()) L.pair("Data da Defesa:", dateText(w["TRAB_DTDEFESA"]));
      L.pair("Conceito:", workGradeText(w["TRA_CONCEITO"].trimmed()));
    } else {
      L.pair("Título:", "----------------------------");
      L.pair("Orientador:", "---------------------");
      L.pair("Tipo:", "------------");
      L.pair("Conceito:", "--------");
    }
    L.bold("Banca Examinadora");
    if (x.board.isEmpty()) L.text("----------------------------");
    for (const QString& m : x.board) L.text(m);
    L.gap();
    // Lato sensu prints the resolutions and both accreditations, and stricto sensu prints the
    // CAPES recommendation. Both then print the recognition lines, adding the ordinance and the
    // grade only when present.
    if (o.latoSensu) {
      L.pair("Curso autorizado pelas Resoluções: ", a["ECR_RUVA"].trimmed());
      L.pair("Credenciamento da IFES:", a["ECR_CREDENCIAMENTO"].trimmed());
      L.pair("Credenciamento do Programa:", a["ECR_PORTARIA"].trimmed());
    } else {
      L.pair("Recomendado pela CAPES:", a["ECR_RECOMENDA"].trimmed());
    }
    L.pair("Reconhecimento:", st.acts.parecer);
    if (!st.acts.portaria.isEmpty()) L.pair("", st.acts.portaria);
    if (!st.acts.conceito.isEmpty()) L.pair("", "Conceito: " + st.acts.conceito);
  }
  if (st.endorsement) {
    L.gap();
    L.text(QString::fromUtf8(kEndorsementText));
  }
  L.gap();
  // The place line uses the city of the course's centre and the print date written out in words.
  L.put({{"P", placeLine(a["CID_DESC"].trimmed(), printDate)}});
  L.gap();
  L.gap();
  L.put({{"S1", "________________________________"}, {"S2", "________________________________"}});
  const auto& [n1, t1] = o.signature1;
  const auto& [n2, t2] = o.signature2;
  // With no signatory names, both default captions print. Otherwise each side prints its name and
  // title, falling back to its default caption and an empty title when its name is missing.
  if (n1.isEmpty() && n2.isEmpty()) {
    L.put({{"S1", "Coordenador do Programa "}, {"S2", "Diretor do Centro"}});
  } else {
    L.put({{"S1", n1.isEmpty() ? QStringLiteral("Coordenador do Programa ") : n1},
           {"S2", n2.isEmpty() ? QStringLiteral("Diretor do Centro") : n2}});
    L.put({{"S1", n1.isEmpty() ? QString() : t1}, {"S2", n2.isEmpty() ? QString() : t2}});
  }
}

}  // namespace

std::vector<TranscriptStudent> readTranscripts(db::Database& db, const data::Session& session,
                                               const TranscriptFilter& f, const TranscriptOptions& o) {
  const data::Scope scope(session);
  // The level test and the session's scope always apply. Each filter is added, and later bound,
  // only when it is given: non-empty text or a positive number.
  QString sql = kSelect + (o.latoSensu ? "where c.cur_nivel = '1'" : "where c.cur_nivel <> '1'") + scope.sql();
  if (!f.course.isEmpty()) sql += " and c.cur_cod = :curso";
  if (!f.rga.isEmpty()) sql += " and a.acd_rga = :rga";
  if (f.year > 0) sql += " and a.acd_anoturma = :ano";
  if (f.semester > 0) sql += " and a.acd_semturma = :sem";
  if (f.subclass > 0) sql += " and a.acd_turma = :turma";
  // Ordering by RGA first keeps each student's records contiguous, which the grouping below relies
  // on.
  sql += " order by a.acd_rga, h.hst_ano, h.hst_sem, d.disc_nome, h.hst_disc";
  db::Query q(db, sql);
  q.readOnly();
  scope.bindTo(q);
  if (!f.course.isEmpty()) q.bind("curso", f.course);
  if (!f.rga.isEmpty()) q.bind("rga", f.rga);
  if (f.year > 0) q.bind("ano", f.year);
  if (f.semester > 0) q.bind("sem", f.semester);
  if (f.subclass > 0) q.bind("turma", f.subclass);
  std::vector<std::vector<db::Row>> byStudent;
  QString last;
  while (q.next()) {
    const db::Row& r = q.row();
    const QString rga = r["ACD_RGA"].trimmed();
    // A new group starts whenever the RGA differs from the previous row's.
    if (rga != last) byStudent.emplace_back();
    last = rga;
    byStudent.back().push_back(r);
  }
  // An empty result is refused before any code is drawn.
  if (byStudent.empty()) throw ui::Refusal(QStringLiteral("Nenhum Histórico foi Selecionado !"));
  // The print date falls back from the option to the session date and then to today. The year for
  // the enrolment test falls back from the session date to today's.
  const QDate printDate = o.printDate.isValid() ? o.printDate : session.dataSessao.isValid() ? session.dataSessao
                                                                                              : QDate::currentDate();
  const int year = session.dataSessao.isValid() ? session.dataSessao.year() : QDate::currentDate().year();
  std::vector<TranscriptStudent> out;
  out.reserve(byStudent.size());
  for (const auto& recs : byStudent) {
    TranscriptStudent st;
    st.rga = recs.front()["ACD_RGA"].trimmed();
    st.name = recs.front()["ACD_NOME"].trimmed();
    st.course = recs.front()["ACD_CURSO"].trimmed();
    // In test mode no code is drawn, so the foot line stays blank and issuing registers nothing
    // for this student.
    if (!o.test) st.code = newVerificationCode();
    const std::optional<int> actId = recs.front()["ACD_RECONHECIMENTO_ID"].isNull()
                                         ? std::nullopt
                                         : std::optional<int>(recs.front()["ACD_RECONHECIMENTO_ID"].toInt());
    // readExtras runs its queries once for each student.
    studentLines(st, recs, readExtras(db, st.rga, actId, year), o, printDate);
    out.push_back(std::move(st));
  }
  return out;
}

std::vector<report::Row> allLines(const std::vector<TranscriptStudent>& students) {
  std::vector<report::Row> out;
  // The students' lines are concatenated in the order they were read, which is by RGA.
  for (const TranscriptStudent& s : students) out.insert(out.end(), s.lines.begin(), s.lines.end());
  return out;
}

report::ReportDef linesReport(const QString& title) {
  using report::Text;
  using report::Value;
  report::ReportDef def;
  def.title = title;
  def.page = report::PageSetup::a4();
  // Every cell reads its key from the row as text, so on each row only the cells it holds show
  // anything.
  const auto cell = [](const char* key) {
    const QString k = QLatin1String(key);
    return Value::computed([k](const report::Row& r, const report::Totals&) { return r.value(k).toString(); });
  };
  report::Font normal{.size = 8};
  report::Font bold{.size = 8.5, .bold = true};
  report::Font head{.size = 10, .bold = true};
  const Qt::Alignment center = Qt::AlignHCenter | Qt::AlignVCenter;
  // Every row is one detail band of height 4.2 with all its cells on the same line. The pair cells
  // divide the 180 width as L1 0–44, V1 44–96, L2 97–141 and V2 141–180.
  def.detail.height = 4.2;
  auto& it = def.detail.items;
  it.push_back(Text{.at = {0, 0, 180, 4.2}, .value = cell("H"), .font = head, .align = center});
  it.push_back(Text{.at = {0, 0, 180, 4.2}, .value = cell("B"), .font = bold});
  it.push_back(Text{.at = {0, 0, 180, 4.2}, .value = cell("T"), .font = normal, .wrap = true});
  it.push_back(Text{.at = {0, 0, 44, 4.2}, .value = cell("L1"), .font = bold});
  it.push_back(Text{.at = {44, 0, 52, 4.2}, .value = cell("V1"), .font = normal});
  it.push_back(Text{.at = {44, 0, 136, 4.2}, .value = cell("VW"), .font = normal, .wrap = true});
  it.push_back(Text{.at = {97, 0, 44, 4.2}, .value = cell("L2"), .font = bold});
  it.push_back(Text{.at = {141, 0, 39, 4.2}, .value = cell("V2"), .font = normal});
  it.push_back(Text{.at = {0, 0, 10, 4.2}, .value = cell("C0"), .font = normal});
  it.push_back(Text{.at = {10, 0, 8, 4.2}, .value = cell("C1"), .font = normal});
  it.push_back(Text{.at = {19, 0, 115, 4.2}, .value = cell("C2"), .font = normal, .wrap = true});
  it.push_back(Text{.at = {135, 0, 12, 4.2}, .value = cell("C3"), .font = normal});
  it.push_back(Text{.at = {148, 0, 12, 4.2}, .value = cell("C4"), .font = normal, .align = Qt::AlignRight | Qt::AlignVCenter});
  it.push_back(Text{.at = {163, 0, 9, 4.2}, .value = cell("C5"), .font = normal});
  it.push_back(Text{.at = {173, 0, 7, 4.2}, .value = cell("C6"), .font = normal});
  it.push_back(Text{.at = {0, 0, 180, 4.2}, .value = cell("P"), .font = normal, .align = Qt::AlignRight | Qt::AlignVCenter});
  it.push_back(Text{.at = {0, 0, 85, 4.2}, .value = cell("S1"), .font = normal, .align = center});
  it.push_back(Text{.at = {95, 0, 85, 4.2}, .value = cell("S2"), .font = normal, .align = center});
  // The foot line of each page is drawn from the page header: the header is laid out with the
  // page's own student, while the page footer of a student's last page would see the next one.
  def.pageHeader.height = 0.1;
  // Placed at 269 from the top of the page, so the code prints at the foot even though it belongs
  // to the header.
  def.pageHeader.items.push_back(Text{
      .at = {0, 269, 180, 4},
      .value = Value::computed([](const report::Row& r, const report::Totals&) {
        // A student without a code, as in test mode, gets no foot line.
        const QString code = r.value("CODIGO").toString();
        return code.isEmpty() ? QString() : QString::fromUtf8(kCodeCaption) + " " + code;
      }),
      .font = normal});
  def.pageFooter.height = 8;
  return def;
}

}  // namespace documents
