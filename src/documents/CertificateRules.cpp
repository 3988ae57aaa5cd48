/*
 * Produces lato sensu certificates: the texts for each student's front or back, and a millimetre
 * form that places them. readCertificates runs readSide once per side. Each row carries, under
 * fixed keys such as TITLE, NAME and S1, or UNIV and COURSE, the texts built by the
 * improvement-course, act-line and signature helpers. certificateForm places report items that
 * read exactly those keys, so a key renamed in one place must be renamed in the other. The PAGINA
 * value each row gets is the form's group column, which starts a new page at every change.
 * applyPrinterPreset may overwrite the margins in the options before either is called.
 */
#include "documents/CertificateRules.h"

#include "data/Scope.h"
#include "data/ops/Texts.h"
#include "db/Query.h"
#include "documents/Register.h"
#include "ui/Maintenance.h"

#include <QSettings>

namespace documents {

using data::ops::DataPorExtenso;
using data::ops::NomeProprio;

// readSide throws this whenever its selection is empty. The text names the two reasons a student
// is left out outside test mode.
const char* const kNoCertificate =
    "Não foi possível gerar o certificado!\nA emissão de Certificados está bloqueada ou\n"
    "O aluno não está com situação de EDI( exclusão por Diplomação ).";

// A prefix test on the course code; for example, "56500003" counts as an improvement course and
// "56200015" does not.
bool improvementCourse(const QString& code) { return code.startsWith(QLatin1String("565")); }

QString certificateTitle(const QString& code) {
  return improvementCourse(code) ? QStringLiteral("CERTIFICADO DE CURSO DE APERFEIÇOAMENTO")
                                 : QStringLiteral("CERTIFICADO DE ESPECIALISTA");
}

QString certificateActLine(const QString& code, const QString& mec, const QString& tipoMec, const QString& consFed,
                           const QString& portaria) {
  const bool improvement = improvementCourse(code);
  // Only a kind of act that trims to exactly "1" takes the national council wording. Any other
  // value, blank included, takes the federal council wording.
  const bool national = tipoMec.trimmed() == QLatin1String("1");
  // The openings differ so that the act line continues the PERIOD text. A specialisation's PERIOD
  // ends in "horas, de", giving "de acordo com"; an improvement's ends in "horas, ", giving
  // "autorizado pela".
  QString line = (improvement ? "autorizado pela resolução nº " : "acordo com a Resolução nº ") + mec.trimmed();
  // There are three cases. A non-empty consFed adds the council and the ordinances. Otherwise, an
  // improvement course of the national kind ends with the university council. Otherwise, the
  // sentence ends with the council chosen by the kind of act.
  if (!consFed.trimmed().isEmpty()) {
    line += national ? " da Câmara de Educação Superior do Conselho Nacional de Educação, autorizado pelas Portarias nºs "
                     : " do Conselho Federal de Educação, autorizado pelas Portarias nºs ";
    line += portaria.trimmed() + "do Conselho Federal de " + consFed.trimmed();
  } else if (improvement && national) {
    line += " do Conselho de Ensino, Pesquisa, Extensão e Cultura da Universidade Federal de Lomira.";
  } else {
    line += national ? " da Câmara de Educação Superior do Conselho Nacional de Educação."
                     : " do Conselho Federal de Educação.";
  }
  return line;
}

QStringList certificateSignatures(const QString& code, const QDate& completion, const QString& function, bool four) {
  // The four-signature layout ignores the course and the date and returns the same four titles
  // every time.
  if (four) return {"Reitor - VELUMIRA", "Reitor - RUVA", "Especialista", "Reitor"};
  if (improvementCourse(code)) {
    // An improvement course with a valid completion on or after the cutoff gets the coordinator,
    // holder and office titles, except for the one code excluded here. An invalid date, an earlier
    // completion or that code puts the typed function third.
    if (completion.isValid() && completion >= QDate(2006, 1, 1) && code != QLatin1String("56500001"))
      return {"Coordenador do Curso", "Titular do certificado", "Pró-Reitor de Estudos Avançados"};
    return {"Presidente da TAMBRA", "Titular do Certificado", function};
  }
  // An invalid completion date is not "before", so it takes the typed function, as a later date
  // does.
  const bool before = completion.isValid() && completion < QDate(2006, 1, 1);
  return {"Presidente da TAMBRE", "Especialista", before ? QStringLiteral("Pró-Reitoria de Estudos Avançados") : function};
}

namespace {
std::vector<report::Row> readSide(db::Database& db, const data::Session& session, const CertificateFilter& f,
                                  const CertificateOptions& o);
}

bool applyPrinterPreset(const QString& settingsFile, const QString& preset, CertificateOptions& o) {
  // The name is everything after the first dot; for example, "3.My Printer" gives "My Printer". An
  // empty name, the "1." custom preset or no settings file leaves the typed margins.
  const QString name = preset.section(QLatin1Char('.'), 1).trimmed();
  if (name.isEmpty() || preset.startsWith(QLatin1String("1.")) || settingsFile.isEmpty()) return false;
  QSettings ini(settingsFile, QSettings::IniFormat);
  // a decimal comma typed by hand reads as a list: joined back, the text is as written
  const QString value = ini.value(QStringLiteral("Impressoras/") + name).toStringList().join(QLatin1Char(','));
  // Take the value "25,5 30 12". QSettings splits it at the comma and the join restores it. The
  // blank split then gives "25,5", "30" and "12", which read as 25.5, 30 and 12 once the comma
  // becomes a dot.
  const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Left and top are required. The right margin is optional and keeps the current o.right when
  // absent.
  if (parts.size() < 2) return false;
  bool ok1 = false, ok2 = false, ok3 = true;
  const double left = parts[0].trimmed().replace(',', '.').toDouble(&ok1);
  const double top = parts[1].trimmed().replace(',', '.').toDouble(&ok2);
  const double right = parts.size() > 2 ? parts[2].trimmed().replace(',', '.').toDouble(&ok3) : o.right;
  // The options change only after every number has parsed, so a bad preset leaves all the margins
  // as typed.
  if (!ok1 || !ok2 || !ok3) return false;
  o.paper.left = left;
  o.paper.top = top;
  o.right = right;
  return true;
}

std::vector<report::Row> readCertificates(db::Database& db, const data::Session& session, const CertificateFilter& f,
                                          const CertificateOptions& o) {
  // A single side gets PAGINA equal to the RGA, so the form's PAGINA group breaks the page once
  // per student.
  if (o.side != CertificateSide::FrontAndBack) {
    auto rows = readSide(db, session, f, o);
    for (report::Row& r : rows) r.insert("PAGINA", r.value("ACD_RGA"));
    return rows;
  }
  CertificateOptions front = o, back = o;
  front.side = CertificateSide::Front;
  back.side = CertificateSide::Back;
  // Both reads use the same filter and the same ordering (name, then RGA), so index i stands for
  // the same student in both lists. Pairing stops at the shorter list, and either read throws if
  // it finds nobody.
  const auto fronts = readSide(db, session, f, front), backs = readSide(db, session, f, back);
  std::vector<report::Row> out;
  for (size_t i = 0; i < fronts.size() && i < backs.size(); ++i) {
    report::Row a = fronts[i];
    a.insert("PAGINA", a.value("ACD_RGA").toString() + "|F");
    report::Row b;
    // The back's texts are renamed "B:KEY". On this row, only the form's back items, which read
    // "B:" keys, find text, and the front items find none. The front row, in turn, has no "B:"
    // keys.
    for (auto it = backs[i].begin(); it != backs[i].end(); ++it) b.insert("B:" + it.key(), it.value());
    b.insert("ACD_RGA", a.value("ACD_RGA"));
    b.insert("ACD_CURSO", a.value("ACD_CURSO"));
    b.insert("CODIGO", a.value("CODIGO"));  // one document, one code on both pages
    // The "|F" and "|V" suffixes give the two pages different PAGINA values, so the group starts a
    // new page between them. Push order keeps the front before the back.
    b.insert("PAGINA", a.value("ACD_RGA").toString() + "|V");
    out.push_back(std::move(a));
    out.push_back(std::move(b));
  }
  return out;
}

namespace {
std::vector<report::Row> readSide(db::Database& db, const data::Session& session, const CertificateFilter& f,
                                  const CertificateOptions& o) {
  // The session's scope contributes both a SQL fragment and its bindings. The fragment is appended
  // after the fixed conditions and bound right after the query is built.
  const data::Scope scope(session);
  QString sql =
      "select a.acd_rga, a.acd_nome, a.acd_curso, a.acd_dtconc, a.acd_dtdiploma, a.acd_rgnum, a.acd_rguf, a.acd_areac, "
      "c.cur_nome, ar.cra_nome, ci.cid_desc, ce.cent_nome, t.tur_dtini, t.tur_dtfin, e.ecr_chruva, e.ecr_mec, "
      "e.ecr_tipomec, e.ecr_consfed, e.ecr_portaria, e.ecr_ruva, "
      "(select ed_nome from espdoc where ed_sigla = a.acd_rgesp) as ed_nome, "
      "(select first 1 o.od_sigla2 from orgdoc o where o.od_sigla = a.acd_rgexp or o.od_sigla2 = a.acd_rgexp "
      " order by o.od_sigla) as od_sigla2 "
      "from academic a join curso c on c.cur_cod = a.acd_curso "
      "join est_curso e on e.ecr_curso = a.acd_curso and e.ecr_anoini = a.acd_anoconc and e.ecr_semini = a.acd_semconc "
      "join turma_curso t on t.tur_curso = a.acd_curso and t.tur_ano = a.acd_anoturma and t.tur_sem = a.acd_semturma "
      "join centro ce on ce.cent_cod = c.cur_cent left join cidade ci on ci.cid_cod = ce.cent_cidade "
      "left join curso_areac ar on ar.cra_curso = a.acd_curso and ar.cra_areac = a.acd_areac "
      "where a.acd_especial = 'R'";
  // a real certificate: a generated diploma of a class released by finance
  if (!o.test) sql += " and a.acd_ocor = 'EDI' and t.tur_bloqueio = 'N'";
  sql += scope.sql();
  // Each optional filter is appended here and bound below under the same condition. An empty RGA
  // or course, or a zero subclass, year or semester, means no filter.
  if (!f.rga.isEmpty()) sql += " and a.acd_rga = :rga";
  if (!f.course.isEmpty()) sql += " and c.cur_cod = :curso";
  if (f.subclass > 0) sql += " and a.acd_turma = :turma";
  if (f.year > 0) sql += " and a.acd_anoturma = :ano";
  if (f.semester > 0) sql += " and a.acd_semturma = :sem";
  sql += " order by a.acd_nome, a.acd_rga";
  db::Query q(db, sql);
  scope.bindTo(q);
  if (!f.rga.isEmpty()) q.bind("rga", f.rga);
  if (!f.course.isEmpty()) q.bind("curso", f.course);
  if (f.subclass > 0) q.bind("turma", f.subclass);
  if (f.year > 0) q.bind("ano", f.year);
  if (f.semester > 0) q.bind("sem", f.semester);
  std::vector<report::Row> out;
  const bool back = o.side == CertificateSide::Back;
  while (q.next()) {
    const db::Row& r = q.row();
    const QString code = r["ACD_CURSO"].trimmed();
    const bool improvement = improvementCourse(code);
    const QDate conc = r["ACD_DTCONC"].date();
    const QString areac = r["ACD_AREAC"].trimmed();
    // Front area text needs the option on, a side that prints it, and a real area code; empty and
    // "00" mean none.
    const bool area = o.showArea && o.side != CertificateSide::FrontWithoutArea &&
                      o.side != CertificateSide::FrontFourSignatures && !areac.isEmpty() && areac != QLatin1String("00");
    report::Row row;
    row.insert("ACD_RGA", r["ACD_RGA"].trimmed());
    row.insert("ACD_CURSO", code);
    // Each printed row gets a fresh verification code, and test rows get none, so their footer
    // stays blank. In FrontAndBack mode, the back's own code is replaced by the front's.
    row.insert("CODIGO", o.test ? QString() : newVerificationCode());
    const QString course = NomeProprio(r["CUR_NOME"].trimmed());
    if (!back) {
      row.insert("TITLE", certificateTitle(code));
      row.insert("NAME", "Certificamos que " + (o.test ? QStringLiteral("Certificado Inválido - Teste") : r["ACD_NOME"].trimmed()));
      // The identity line is document kind, number and issuing body, with "/UF" added unless the
      // state is blank or "00".
      QString ident = r["ED_NOME"].trimmed() + " nº " + r["ACD_RGNUM"].trimmed() + " - " + r["OD_SIGLA2"].trimmed();
      const QString uf = r["ACD_RGUF"].trimmed();
      if (!uf.isEmpty() && uf != QLatin1String("00")) ident += "/" + uf;
      ident += improvement ? ", concluiu o curso de aperfeiçoamento em " + course
                           : ", concluiu o curso de pós-graduação lato sensu em " + course;
      row.insert("IDENT", ident);
      if (area) row.insert("AREA", "área de concentração em " + NomeProprio(r["CRA_NOME"].trimmed()));
      row.insert("PERIOD", "realizado no período de " + DataPorExtenso(r["TUR_DTINI"].date()) + " a " +
                               DataPorExtenso(r["TUR_DTFIN"].date()) + ", com duração de " + r["ECR_CHRUVA"].text() +
                               (improvement ? " horas, " : " horas, de"));
      row.insert("ACT", certificateActLine(code, r["ECR_MEC"].text(), r["ECR_TIPOMEC"].text(), r["ECR_CONSFED"].text(),
                                           r["ECR_PORTARIA"].text()));
      row.insert("PLACE", NomeProprio(r["CID_DESC"].trimmed()) + ", " + DataPorExtenso(r["ACD_DTDIPLOMA"].date()) + ".");
      const QStringList sig =
          certificateSignatures(code, conc, o.function, o.side == CertificateSide::FrontFourSignatures);
      // The signature list fills S1 to S3, or S1 to S4. With three titles, S4 is never inserted.
      for (int i = 0; i < sig.size(); ++i) row.insert(QStringLiteral("S%1").arg(i + 1), sig[i]);
    } else {
      // The back's university wording depends on the completion date through firstUniversity,
      // which diplomas share. A campus line is added only for the first university.
      const bool first = firstUniversity(conc);
      row.insert("UNIV", first ? "Fundação Universidade Federal de Ruvena" : "Universidade Federal de Lomira");
      if (first) row.insert("CAMPUS", "CÂMPUS DE LOMIRA");
      row.insert("PROREIT", "Pró-Reitoria de Estudos Avançados");
      row.insert("CENTRE", r["CENT_NOME"].trimmed());
      // The wording is chosen in order: improvement first, then "8" as the third character for
      // residency, and anything else for specialisation. For example, "56800001" gives residency.
      const QString digit = code.mid(2, 1);
      row.insert("COURSE", improvement ? "Curso de Aperfeiçoamento em " + course
                           : digit == QLatin1String("8") ? "Residência Multiprofissional em " + course
                                                         : "Curso de Especialização lato sensu em " + course);
      // Unlike the front, the back ignores showArea and the side. Without an area code, it prints
      // the course's resolutions text under its own label.
      if (areac.isEmpty() || areac == QLatin1String("00")) {
        row.insert("AREALBL", "Autorizado pelas Resoluções:");
        row.insert("AREA", r["ECR_RUVA"].trimmed());
      } else {
        row.insert("AREALBL", "área de concentração em ");
        row.insert("AREA", NomeProprio(r["CRA_NOME"].trimmed()));
      }
      row.insert("RESOL", r["ECR_MEC"].trimmed());
      if (o.test) row.insert("TEST", "CERTIFICADO INVÁLIDO - TESTE");
      row.insert("S1", o.proRector);
      row.insert("S2", o.function);
      // The third back signature is the coordinator's, except for the one course code named here.
      row.insert("S3", code == QLatin1String("56500002") ? "Presidente da  TAMBRA" : "Coordenador(a) do Curso");
    }
    out.push_back(std::move(row));
  }
  // An empty selection is refused instead of returning an empty list, so callers never lay out a
  // form with no rows.
  if (out.empty()) throw ui::Refusal(QString::fromUtf8(kNoCertificate));
  return out;
}
}  // namespace

report::ReportDef certificateForm(const CertificateOptions& o) {
  const bool a4 = o.side == CertificateSide::FrontA4;
  // FrontA4 forces A4 whatever paper the options name. Other sides use o.paper.name, and unknown
  // names fall back to paperSize's default.
  const QSizeF size = paperSize(a4 ? QStringLiteral("A4") : o.paper.name);
  report::ReportDef def;
  def.title = QStringLiteral("Certificado");
  def.page = report::PageSetup::custom(size.width(), size.height());
  // w is the printable width: page width minus the left and right margins. For example, Ofício at
  // 330 with left 20 and right 10 gives 300 mm for full-width lines. Every item is offset by the
  // left and top margins.
  const double x0 = o.paper.left, y0 = o.paper.top, w = size.width() - o.paper.left - o.right;
  const report::Font normal{.family = QStringLiteral("DejaVu Serif"), .size = o.paper.fontSize};
  report::Font big = normal;
  big.size += 6;
  big.bold = true;
  // Each item reads the row's value under one key and prints it as text, so the layout and
  // readSide meet only through these key names.
  const auto cell = [](const QString& key) {
    return report::Value::computed([key](const report::Row& r, const report::Totals&) { return r.value(key).toString(); });
  };
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop, center = Qt::AlignHCenter | Qt::AlignTop;
  struct P {
    const char* key;
    double x, y, width;
    bool big, centred;
  };
  // Front positions in millimetres from the margin origin. The title is large and centred, body
  // lines run full width, and signatures sit in 70 mm cells at 75 mm steps.
  const std::vector<P> front = {
      {"TITLE", 0, 20, w, true, true},    {"NAME", 0, 45, w, false, false}, {"IDENT", 0, 55, w, false, false},
      {"AREA", 0, 72, w, false, false},   {"PERIOD", 0, 80, w, false, false}, {"ACT", 0, 94, w, false, false},
      {"PLACE", 0, 118, w, false, false}, {"S1", 0, 150, 70, false, true}, {"S2", 75, 150, 70, false, true},
      {"S3", 150, 150, 70, false, true},  {"S4", 225, 150, 70, false, true},
  };
  // Back positions in millimetres. The TEST banner uses the large font; S1 and S2 stack in the
  // left column, and S3 sits on the right.
  const std::vector<P> back = {
      {"UNIV", 0, 10, w, false, true},   {"CAMPUS", 0, 17, w, false, true}, {"PROREIT", 0, 24, w, false, true},
      {"CENTRE", 0, 31, w, false, true}, {"COURSE", 0, 45, w, false, false}, {"AREALBL", 0, 55, w, false, false},
      {"AREA", 0, 62, w, false, false},  {"RESOL", 0, 72, w, false, false}, {"TEST", 0, 90, w, true, true},
      {"S1", 0, 150, 90, false, true},   {"S2", 0, 156, 90, false, true},   {"S3", 100, 150, 90, false, true},
  };
  // The detail band is one millimetre short of the page height, so each row fills one page.
  def.detail.height = size.height() - 1;
  const auto place = [&](const std::vector<P>& places, const QString& prefix) {
    for (const P& p : places)
      def.detail.items.push_back(report::Text{.at = {x0 + p.x, y0 + p.y, p.width, 7},
                                              .value = cell(prefix + QLatin1String(p.key)),
                                              .font = p.big ? big : normal,
                                              .align = p.centred ? center : left,
                                              .wrap = true});
  };
  // FrontAndBack lays out both sets on every row. The front set reads plain keys and the back set
  // reads "B:" keys, and each row carries only one kind.
  if (o.side == CertificateSide::FrontAndBack) {
    place(front, {});
    place(back, QStringLiteral("B:"));
  } else {
    place(o.side == CertificateSide::Back ? back : front, {});
  }
  // A zero-height page header still draws its item near the foot of the page: the verification
  // code with its caption, or nothing when the row has no code.
  def.pageHeader.height = 0;
  def.pageHeader.items.push_back(report::Text{
      .at = {10, size.height() - 9, size.width() - 20, 5},
      .value = report::Value::computed([](const report::Row& r, const report::Totals&) {
        const QString code = r.value("CODIGO").toString();
        return code.isEmpty() ? QString() : QString::fromUtf8(kCodeCaption) + " " + code;
      }),
      .font = report::Font{.size = 7}});
  // Grouping on PAGINA with newPage gives one page per distinct PAGINA value.
  def.groups.push_back(report::Group{.column = "PAGINA", .newPage = true});
  return def;
}

}  // namespace documents
