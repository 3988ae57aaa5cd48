/*
 * Builds stricto sensu diplomas: the texts for each graduate's front or back, and the millimetre
 * form that prints them. It also holds the paper sizes and the completion-date test that
 * certificates use too. readDiplomas runs one query and fills a map of texts from the heading,
 * level, title, identity, place and act helpers, then copies that map into the row. diplomaForm
 * walks frontPlaces or backPlaces and draws each key at its place. When the front has no area,
 * readDiplomas stores the later lines under "KEY+" and the form draws those higher, so both
 * functions depend on afterArea and kAreaShift agreeing.
 */
#include "documents/DiplomaRules.h"

#include "data/Scope.h"
#include "data/ops/Texts.h"
#include "db/Query.h"
#include "documents/Register.h"
#include "ui/Maintenance.h"

namespace documents {

using data::ops::DataPorExtenso;
using data::ops::NomeProprio;

const char* const kClosingSentence =
    "e outorga-lhe o presente diploma a fim de que possa usufruir de todos os direitos e prerrogativas legais.";

// An invalid date is never the first university, and the cutoff day itself counts as first.
bool firstUniversity(const QDate& completion) { return completion.isValid() && completion <= QDate(2006, 1, 1); }

QString diplomaHeading(const QDate& completion) {
  return firstUniversity(completion) ? QStringLiteral("A Reitora da Fundação Universidade Federal de Ruvena, ")
                                     : QStringLiteral("A Reitora  pro tempore da Fundação Universidade Federal de Lomira,");
}

QString diplomaLevelLine(const QString& code) {
  // The level comes from the code's third character. "2" means master's, professional for the
  // three listed codes; "3" or "4" means doctorate; any other character gives an empty line.
  const QString digit = code.mid(2, 1);
  if (digit == QLatin1String("2")) {
    if (code == QLatin1String("56200015") || code == QLatin1String("56200019") || code == QLatin1String("56200018"))
      return QStringLiteral("- Mestrado Profissional em");
    return QStringLiteral(" - Mestrado em");
  }
  if (digit == QLatin1String("3") || digit == QLatin1String("4")) return QStringLiteral("- Doutorado em");
  return {};
}

QString diplomaTitleLine(const QString& code, const QString& sex, const QDate& completion) {
  const QString digit = code.mid(2, 1);
  const bool doctor = digit == QLatin1String("3") || digit == QLatin1String("4");
  // Only "M" after trimming gives the masculine form. Any other value, blank included, takes the
  // feminine.
  const bool male = sex.trimmed() == QLatin1String("M");
  const QString title = doctor ? (male ? "Doutor" : "Doutora") : (male ? "Mestre" : "Mestra");
  return "em " + DataPorExtenso(completion) + ", confere o título de " + title + " a";
}

std::pair<QString, QString> diplomaIdentityLines(const Identity& id) {
  QString line = id.species.trimmed() + " nº " + id.number.trimmed() + " " + id.organ.trimmed();
  // The state is appended only when present and not "00".
  if (!id.state.trimmed().isEmpty() && id.state.trimmed() != QLatin1String("00")) line += "/" + id.state.trimmed();
  line += (id.sex.trimmed() == QLatin1String("M") ? ", nascido em " : ", nascida em ") + DataPorExtenso(id.birth);
  const QString natural = "natural " + id.statePreposition.trimmed() + " " + NomeProprio(id.stateName.trimmed());
  const QString closing = QString::fromUtf8(kClosingSentence);
  // For a Brazilian, the first line carries the birthplace and the lowercased nationality, and the
  // second line is the closing sentence. For anyone else, the first line ends with the passport,
  // and the second line holds the birthplace, the nationality as stored and the closing.
  if (id.brazilian)
    return {line + ", " + natural + ", " + "nacionalidade " + id.nationality.trimmed().toLower(), closing};
  line += "," + QStringLiteral(" passaporte nº ") + id.passport.trimmed() + " " + id.passportPlace.trimmed() + ", ";
  return {line, natural + ", " + "nacionalidade " + id.nationality.trimmed() + " " + closing};
}

QString diplomaPlaceLine(const QDate& completion, const QString& centreCity, const QDate& diploma) {
  // First-university diplomas name a fixed city, and later ones the centre's city in proper case.
  // Either is followed by the state suffix and the diploma date in words.
  const QString place = firstUniversity(completion) ? QStringLiteral("Lomira") : NomeProprio(centreCity.trimmed());
  return place + "/QV, " + DataPorExtenso(diploma) + ".";
}

std::pair<QString, QString> diplomaActs(int actId, const QString& ecrPortaria, const QString& ecrRecomenda,
                                        const QString& recPortaria, const QString& recConceito) {
  // -1 stands for a student without a recognition record, so the course structure's ordinance is
  // used. It is prefixed "Portaria MEC nº " unless it already contains "Portaria". The
  // recommendation is cut at its first '-' and to 60 characters; for example, "ABC - details"
  // gives "ABC".
  if (actId == -1) {
    QString ordinance = ecrPortaria.trimmed();
    if (!ordinance.contains(QLatin1String("Portaria"))) ordinance = "Portaria MEC nº " + ordinance;
    return {ordinance, ecrRecomenda.section(QLatin1Char('-'), 0, 0).trimmed().left(60)};
  }
  // With a recognition record, its ordinance and concept are used as stored, only trimmed.
  return {recPortaria.trimmed(), recConceito.trimmed()};
}

// Sizes are width by height in millimetres, landscape. Any name not listed, such as "Carta", gets
// the Ofício size of 330 by 216.
QSizeF paperSize(const QString& name) {
  // landscape: the long side across
  if (name == QLatin1String("A4")) return {297, 210};
  if (name == QLatin1String("Legal")) return {355.6, 215.9};
  if (name == QLatin1String("Fólio")) return {330, 210};
  return {330, 216};  // Ofício
}

// Front places as key, x, y and width in millimetres from the margin origin. The keys must match
// the ones readDiplomas inserts.
const std::vector<FormPlace>& frontPlaces() {
  static const std::vector<FormPlace> p = {
      {"HEAD", 40, 62, 250},  {"HEAD2", 40, 70, 250}, {"STRICTO", 40, 78, 250}, {"LEVEL", 40, 86, 250},
      {"COURSE", 40, 94, 250}, {"AREA", 40, 102, 250}, {"TITLE", 40, 110, 250},  {"NAME", 40, 118, 250},
      {"IDENT", 40, 128, 250}, {"IDENT2", 40, 142, 250}, {"PLACE", 40, 160, 250},
  };
  return p;
}

// Back places. Each signature is a name over a title, in three 90 mm columns at x 20, 120 and 220.
const std::vector<FormPlace>& backPlaces() {
  static const std::vector<FormPlace> p = {
      {"UNIV", 30, 25, 270},  {"COURSE", 30, 33, 270},  {"LEVEL", 30, 41, 270},   {"STRICTO", 30, 49, 270},
      {"AREALBL", 30, 57, 270}, {"AREA", 30, 65, 270},  {"ACT1", 30, 80, 270},    {"ACT2", 30, 88, 270},
      {"TEST", 30, 100, 270}, {"S1NAME", 20, 165, 90}, {"S1TITLE", 20, 171, 90}, {"S2NAME", 120, 165, 90},
      {"S2TITLE", 120, 171, 90}, {"S3NAME", 220, 165, 90}, {"S3TITLE", 220, 171, 90},
  };
  return p;
}

namespace {

// the lines after the area move up when the area is not printed
constexpr double kAreaShift = 8;
// These keys are drawn below AREA on the front, and each has a shifted twin place in diplomaForm.
bool afterArea(const QString& key) {
  return key == "TITLE" || key == "NAME" || key == "IDENT" || key == "IDENT2" || key == "PLACE";
}

}  // namespace

std::vector<report::Row> readDiplomas(db::Database& db, const data::Session& session, const QString& rga,
                                      const QString& course, const DiplomaOptions& o) {
  const data::Scope scope(session);
  QString sql =
      "select a.acd_rga, a.acd_nome, a.acd_curso, a.acd_sexo, a.acd_dtconc, a.acd_dtdiploma, a.acd_dtnasc, "
      "a.acd_rgnum, a.acd_rguf, a.acd_pnumero, a.acd_plocal, a.acd_areac, a.acd_reconhecimento_id, c.cur_nome, "
      "ar.cra_nome, p.pais_nome, p.pais_nac, uf.uf_nome, uf.uf_prep, ci.cid_desc, e.ecr_portaria, e.ecr_recomenda, "
      "rc.rec_portaria, rc.rec_conceito, dp.dep_funcao, dp.dep_nome, dp.dep_diretor, "
      "(select ed_nome from espdoc where ed_sigla = a.acd_rgesp) as ed_nome, "
      // the issuing body read once: a second matching row never doubles the student
      "(select first 1 o.od_sigla2 from orgdoc o where o.od_sigla = a.acd_rgexp or o.od_sigla2 = a.acd_rgexp "
      " order by o.od_sigla) as od_sigla2 "
      "from academic a join curso c on c.cur_cod = a.acd_curso "
      "join est_curso e on e.ecr_curso = a.acd_curso and e.ecr_anoini = a.acd_anoconc and e.ecr_semini = a.acd_semconc "
      "join turma_curso t on t.tur_curso = a.acd_curso and t.tur_ano = a.acd_anoturma and t.tur_sem = a.acd_semturma "
      "join centro ce on ce.cent_cod = c.cur_cent left join cidade ci on ci.cid_cod = ce.cent_cidade "
      "left join curso_areac ar on ar.cra_curso = a.acd_curso and ar.cra_areac = a.acd_areac "
      "left join pais p on p.pais_sigla = a.acd_nac left join uf on uf.uf_sigla = a.acd_natuf "
      "left join reconhecimento_curso rc on rc.rec_id = a.acd_reconhecimento_id "
      "left join depto dp on dp.dep_cod = c.cur_depto "
      "where a.acd_especial = 'R' and c.cur_nivel <> '1'";
  // Outside test mode, only EDI graduates are read, and unlike certificates there is no class
  // release check.
  if (!o.test) sql += " and a.acd_ocor = 'EDI'";
  sql += scope.sql();
  // RGA and course are optional filters, bound under the same conditions that appended them. Rows
  // come in RGA order.
  if (!rga.isEmpty()) sql += " and a.acd_rga = :rga";
  if (!course.isEmpty()) sql += " and c.cur_cod = :curso";
  sql += " order by a.acd_rga";
  db::Query q(db, sql);
  scope.bindTo(q);
  if (!rga.isEmpty()) q.bind("rga", rga);
  if (!course.isEmpty()) q.bind("curso", course);
  std::vector<report::Row> out;
  // FrontWithoutArea is a front side with the area suppressed. The area option holds only for
  // Front and Back.
  const bool front = o.side == DiplomaSide::Front || o.side == DiplomaSide::FrontWithoutArea;
  const bool areaOption = o.side == DiplomaSide::Front || o.side == DiplomaSide::Back;
  while (q.next()) {
    const db::Row& r = q.row();
    const QString code = r["ACD_CURSO"].trimmed();
    const QDate conc = r["ACD_DTCONC"].date();
    const QString areac = r["ACD_AREAC"].trimmed();
    // AREA prints only when the side allows it and the area code is neither empty nor "00".
    const bool area = areaOption && !areac.isEmpty() && areac != QLatin1String("00");
    report::Row row;
    row.insert("ACD_RGA", r["ACD_RGA"].trimmed());
    row.insert("ACD_CURSO", code);
    // A new verification code is made for each row outside test mode. Test rows carry none, which
    // leaves the footer blank.
    row.insert("CODIGO", o.test ? QString() : newVerificationCode());
    QMap<QString, QString> t;
    if (front) {
      t["HEAD"] = diplomaHeading(conc);
      t["HEAD2"] = "no uso de suas atribuições e tendo em vista a conclusão do Curso de Pós-Graduação";
      t["STRICTO"] = "stricto sensu";
      t["LEVEL"] = diplomaLevelLine(code);
      t["COURSE"] = NomeProprio(r["CUR_NOME"].trimmed());
      if (area) t["AREA"] = "área de concentração em " + NomeProprio(r["CRA_NOME"].trimmed());
      t["TITLE"] = diplomaTitleLine(code, r["ACD_SEXO"].text(), conc);
      t["NAME"] = o.test ? QStringLiteral("Diploma Inválido - Teste") : r["ACD_NOME"].trimmed();
      // Nationality is judged by the country name being "BRASIL" in any case. A missing country
      // row reads as empty text and so counts as foreign.
      Identity id{.species = r["ED_NOME"].trimmed(), .number = r["ACD_RGNUM"].trimmed(), .organ = r["OD_SIGLA2"].trimmed(),
                  .state = r["ACD_RGUF"].trimmed(), .sex = r["ACD_SEXO"].text(), .birth = r["ACD_DTNASC"].date(),
                  .brazilian = r["PAIS_NOME"].trimmed().toUpper() == QLatin1String("BRASIL"),
                  .statePreposition = r["UF_PREP"].trimmed(), .stateName = r["UF_NOME"].trimmed(),
                  .nationality = r["PAIS_NAC"].trimmed(), .passport = r["ACD_PNUMERO"].trimmed(),
                  .passportPlace = r["ACD_PLOCAL"].trimmed()};
      const auto [l1, l2] = diplomaIdentityLines(id);
      t["IDENT"] = l1;
      t["IDENT2"] = l2;
      t["PLACE"] = diplomaPlaceLine(conc, r["CID_DESC"].trimmed(), r["ACD_DTDIPLOMA"].date());
      // Without an area, TITLE, NAME, IDENT, IDENT2 and PLACE go under "KEY+", which the form
      // draws 8 mm higher. For example, TITLE at y 110 then prints at 102, where AREA would have
      // been.
      for (auto it = t.begin(); it != t.end(); ++it)
        row.insert(afterArea(it.key()) && !area ? it.key() + "+" : it.key(), it.value());
    } else {
      const QString digit = code.mid(2, 1);
      t["UNIV"] = firstUniversity(conc) ? "Universidade Federal de Ruvena" : "Universidade Federal de Lomira";
      t["COURSE"] = NomeProprio(r["CUR_NOME"].trimmed());
      t["LEVEL"] = digit == "3" || digit == "4" ? "Curso de Doutorado " : " Curso de Mestrado ";
      t["STRICTO"] = "stricto sensu";
      if (area) {
        t["AREALBL"] = "Área de concentração em";
        t["AREA"] = NomeProprio(r["CRA_NOME"].trimmed());
      }
      // A null recognition id becomes -1, so diplomaActs falls back to the course structure's
      // texts.
      const int act = r["ACD_RECONHECIMENTO_ID"].isNull() ? -1 : r["ACD_RECONHECIMENTO_ID"].toInt();
      const auto [a1, a2] = diplomaActs(act, r["ECR_PORTARIA"].text(), r["ECR_RECOMENDA"].text(),
                                        r["REC_PORTARIA"].text(), r["REC_CONCEITO"].text());
      t["ACT1"] = a1;
      t["ACT2"] = a2;
      if (o.test) t["TEST"] = "DIPLOMA INVÁLIDO - TESTE";
      t["S1NAME"] = o.rector;
      t["S1TITLE"] = o.rectorTitle;
      t["S2NAME"] = o.coordinator;
      t["S2TITLE"] = o.coordinatorTitle;
      // The third signature comes from the course's department: its director's name, and a title
      // made of its function joined to its name.
      t["S3NAME"] = NomeProprio(r["DEP_DIRETOR"].trimmed());
      t["S3TITLE"] = r["DEP_FUNCAO"].trimmed() + " da " + r["DEP_NOME"].trimmed();
      for (auto it = t.begin(); it != t.end(); ++it) row.insert(it.key(), it.value());
    }
    out.push_back(std::move(row));
  }
  // No rows is refused, so the form is never laid out for an empty selection.
  if (out.empty()) throw ui::Refusal(QStringLiteral("Nenhum dado foi encontrado!"));
  return out;
}

report::ReportDef diplomaForm(const DiplomaOptions& o) {
  // Every side uses the typed paper, and all positions are offset by the left and top margins.
  const QSizeF size = paperSize(o.paper.name);
  report::ReportDef def;
  def.title = QStringLiteral("Diploma");
  def.page = report::PageSetup::custom(size.width(), size.height());
  const bool front = o.side == DiplomaSide::Front || o.side == DiplomaSide::FrontWithoutArea;
  const report::Font normal{.family = QStringLiteral("DejaVu Serif"), .size = o.paper.fontSize};
  report::Font name = normal;
  name.size = o.paper.fontSize + 4;
  name.bold = true;
  const double dx = o.paper.left, dy = o.paper.top;
  const auto cell = [](const QString& key) {
    return report::Value::computed([key](const report::Row& r, const report::Totals&) { return r.value(key).toString(); });
  };
  const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
  // The detail band nearly fills the page, so each student's row takes one page.
  def.detail.height = size.height() - 1;
  // The side chooses the front or back places. NAME uses the larger bold font, and PLACE is
  // right-aligned.
  for (const FormPlace& p : front ? frontPlaces() : backPlaces()) {
    const QString key = QLatin1String(p.key);
    const report::Font& f = key == "NAME" ? name : normal;
    const Qt::Alignment a = key == "PLACE" ? (Qt::AlignRight | Qt::AlignTop) : topLeft;
    def.detail.items.push_back(report::Text{.at = {dx + p.x, dy + p.y, p.width, 7}, .value = cell(key), .font = f,
                                            .align = a, .wrap = true});
    // Front keys after the area also get a second item at the shifted place, reading "KEY+". Each
    // row fills only one of the pair, so only one of them prints.
    if (front && afterArea(key))
      def.detail.items.push_back(report::Text{.at = {dx + p.x, dy + p.y - kAreaShift, p.width, 7},
                                              .value = cell(key + "+"), .font = f, .align = a, .wrap = true});
  }
  // the code at the foot of the page (drawn from the page header: see the transcript's form)
  def.pageHeader.height = 0;
  // The code caption is drawn at the foot of every page from a zero-height header, and an empty
  // CODIGO prints nothing.
  def.pageHeader.items.push_back(report::Text{
      .at = {10, size.height() - 9, size.width() - 20, 5},
      .value = report::Value::computed([](const report::Row& r, const report::Totals&) {
        const QString code = r.value("CODIGO").toString();
        return code.isEmpty() ? QString() : QString::fromUtf8(kCodeCaption) + " " + code;
      }),
      .font = report::Font{.size = 7}});
  // Grouping on the RGA with newPage starts a new page for each student.
  def.groups.push_back(report::Group{.column = "ACD_RGA", .newPage = true});
  return def;
}

}  // namespace documents
