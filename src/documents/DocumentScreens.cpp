/*
 * Builds the two report parameter screens for transcripts, diplomas and certificates, and
 * registers them along with the generation, release and cancel screens. Each screen is a
 * ReportSpec: a shared list of typed fields plus kinds, where each kind pairs checks, a readRows
 * callback that reads data for the typed values, and a page callback that builds the layout from
 * the same values. Diploma and certificate kinds turn the screen values into options twice, once
 * in readRows and again in page, so the data and the form see the same paper, margins and side.
 * Non-test kinds record what was read through registerPrinted before anything is printed.
 */
#include "documents/DocumentScreens.h"

#include "data/SiteConfig.h"
#include "documents/CertificateRelease.h"
#include "documents/CertificateRules.h"
#include "documents/DiplomaRules.h"
#include "documents/Generation.h"
#include "documents/Issue.h"
#include "documents/ScreenIds.h"
#include "documents/TranscriptRules.h"
#include "report/Listing.h"

namespace documents {

namespace {

// "3-NOME" -> 3; 0 when none was chosen.
int sequenceOf(const QString& choice) { return choice.section(QLatin1Char('-'), 0, 0).trimmed().toInt(); }

// Maps the screen values to the filter in the order rga, course, year, semester, subclass; an
// empty year, semester or subclass converts to 0.
TranscriptFilter filterOf(const ui::ReportValues& v) {
  return {v.value("rga"), v.value("curso"), v.value("ano").toInt(), v.value("sem").toInt(), v.value("subturma").toInt()};
}

// Refuses only when there is no RGA and the course or year is missing: RGA alone passes, course
// "12345678" without a year is refused.
bool noSelection(const ui::ReportValues& v) {
  return v.value("rga").isEmpty() && (v.value("curso").isEmpty() || v.value("ano").isEmpty());
}

// kindName is the document name recorded by registerPrinted; latoSensu selects both the transcript
// options and the page title.
ui::ReportKind transcriptKind(const QString& caption, TranscriptLayout layout, const QString& kindName,
                              bool latoSensu = false) {
  // Shared by every transcript kind; the focus puts the cursor back on the RGA field.
  const ui::ReportCheck selection{.message = "Informe o Rga,curso ou ano!", .focus = "rga", .refuses = noSelection};
  return ui::ReportKind{
      .caption = caption,
      .fields = {"rga", "curso", "ano", "sem", "subturma", "ass1", "ass2", "dtimp", "obs"},
      .checks = {selection},
      .readRows =
          [layout, kindName, latoSensu](db::Database& db, const ui::ReportValues& v, const data::Session& session) {
            TranscriptOptions o;
            o.layout = layout;
            o.latoSensu = latoSensu;
            // An empty or mistyped print date gives an invalid QDate rather than a refusal.
            o.printDate = QDate::fromString(v.value("dtimp"), "dd/MM/yyyy");
            o.observation = v.value("obs");
            const TranscriptFilter f = filterOf(v);
            // the signatories of the register are keyed by course and sequence
            const QString course = !f.course.isEmpty() ? f.course : f.rga.mid(5, 8);
            // When no course is typed, the course is taken from the RGA from index 5, up to eight
            // characters; the empty signature choice parses to sequence 0 and leaves the signature
            // unset.
            if (const int s = sequenceOf(v.value("ass1"))) o.signature1 = signatory(db, course, s);
            if (const int s = sequenceOf(v.value("ass2"))) o.signature2 = signatory(db, course, s);
            // The students are registered as printed when their rows are read, before the page is
            // shown or printed.
            const auto students = readTranscripts(db, session, f, o);
            registerPrinted(db, session, students, kindName);
            // The per-student lines are flattened into one row list for the page.
            return allLines(students);
          },
      .page =
          [latoSensu](const ui::ReportValues&, const data::Session&) {
            report::ReportDef def = linesReport(latoSensu ? "Histórico Escolar de Pós-Graduação Lato Sensu"
                                                          : "Histórico Escolar de Pós-Graduação Stricto Sensu");
            // Grouping on ACD_RGA with newPage starts each student's transcript on its own page.
            def.groups.push_back(report::Group{.column = "ACD_RGA", .newPage = true});
            return def;
          },
      .noRows = "Nenhum Histórico foi Selecionado !",
      .suggestedName = "historico"};
}

// The keys the diploma kinds read; the transcript-only fields (year, semester, signatures, date,
// observation) are not among them.
const QStringList kDiplomaFields = {"rga", "curso", "reitor", "reitorTitulo", "coord", "coordTitulo",
                                   "papel", "esquerda", "superior", "fonte"};

// Builds the options from the screen values: an empty paper becomes "Ofício", margins accept a
// decimal comma ("2,5" gives 2.5) and text that is not a number gives 0, and only a positive font
// size replaces the default 12.
DiplomaOptions diplomaOptions(const ui::ReportValues& v, DiplomaSide side, bool test) {
  DiplomaOptions o;
  o.side = side;
  o.test = test;
  o.paper.name = v.value("papel").isEmpty() ? QStringLiteral("Ofício") : v.value("papel");
  o.paper.left = v.value("esquerda").replace(',', '.').toDouble();
  o.paper.top = v.value("superior").replace(',', '.').toDouble();
  if (const double f = v.value("fonte").toDouble(); f > 0) o.paper.fontSize = f;
  o.rector = v.value("reitor");
  o.rectorTitle = v.value("reitorTitulo");
  o.coordinator = v.value("coord");
  o.coordinatorTitle = v.value("coordTitulo");
  return o;
}

// The check here is looser than noSelection: either an RGA or a course is enough, and the year is
// not required.
ui::ReportKind diplomaKind(const QString& caption, DiplomaSide side, bool test, const QString& kindName) {
  return ui::ReportKind{
      .caption = caption,
      .fields = kDiplomaFields,
      .checks = {{.message = "Informe o Rga,curso ou ano!", .focus = "rga",
                  .refuses = [](const ui::ReportValues& v) { return v.value("rga").isEmpty() && v.value("curso").isEmpty(); }}},
      .readRows =
          [side, test, kindName](db::Database& db, const ui::ReportValues& v, const data::Session& session) {
            // The same options are rebuilt in the page callback from the same values, so the rows
            // and the form agree on side and paper.
            auto rows = readDiplomas(db, session, v.value("rga"), v.value("curso"), diplomaOptions(v, side, test));
            // Test kinds register nothing; they are declared with an empty kindName.
            if (!test) {
              std::vector<TranscriptStudent> issued;
              // Each diploma row is one student, so every row becomes one registered issue with
              // its verification code from CODIGO.
              for (const report::Row& r : rows)
                issued.push_back(TranscriptStudent{.rga = r.value("ACD_RGA").toString(),
                                                   .course = r.value("ACD_CURSO").toString(),
                                                   .code = r.value("CODIGO").toString()});
              registerPrinted(db, session, issued, kindName);
            }
            return rows;
          },
      .page = [side, test](const ui::ReportValues& v,
                           const data::Session&) { return diplomaForm(diplomaOptions(v, side, test)); },
      .suggestedName = "diploma"};
}

// Margins fall back per field when the text is not a number: left 25, top 10, right 10, so "abc"
// in "esquerda" gives 25 and "7,5" gives 7.5.
CertificateOptions certificateOptions(const ui::ReportValues& v, CertificateSide side, bool test) {
  CertificateOptions o;
  o.side = side;
  o.test = test;
  const auto mm = [&v](const char* key, double def) {
    bool ok = false;
    const double d = v.value(key).replace(',', '.').toDouble(&ok);
    return ok ? d : def;
  };
  o.paper.left = mm("esquerda", 25);
  o.paper.top = mm("superior", 10);
  o.right = mm("direita", 10);
  // a named printer preset of the site's settings replaces the typed margins
  applyPrinterPreset(data::SiteConfig::load().configFile(), v.value("impressora"), o);
  // The area is shown unless the value is exactly "N"; an empty value counts as shown.
  o.showArea = v.value("mostrarArea") != QLatin1String("N");
  o.proRector = v.value("proreitor");
  // An empty function keeps the default already in CertificateOptions.
  if (!v.value("funcao").isEmpty()) o.function = v.value("funcao");
  return o;
}

// Certificate kinds use the same RGA-or-course-and-year check as the transcripts.
ui::ReportKind certificateKind(const QString& caption, CertificateSide side, bool test, const QString& kindName) {
  return ui::ReportKind{
      .caption = caption,
      .fields = {"rga", "curso", "ano", "sem", "subturma", "proreitor", "funcao", "esquerda", "direita", "superior",
                 "inferior", "impressora", "mostrarArea", "instituicao"},
      .checks = {{.message = "Informe o Rga,curso ou ano!", .focus = "rga", .refuses = noSelection}},
      .readRows =
          [side, test, kindName](db::Database& db, const ui::ReportValues& v, const data::Session& session) {
            const TranscriptFilter f = filterOf(v);
            // The transcript filter is reused field by field for the certificates.
            auto rows = readCertificates(db, session, {f.rga, f.course, f.year, f.semester, f.subclass},
                                         certificateOptions(v, side, test));
            if (!test) {
              std::vector<TranscriptStudent> issued;
              // Several rows can carry the same CODIGO; only the first row of each code is
              // registered, so codes A, A, B register two issues.
              QSet<QString> seen;
              for (const report::Row& r : rows)
                if (!seen.contains(r.value("CODIGO").toString())) {
                  seen.insert(r.value("CODIGO").toString());
                  issued.push_back(TranscriptStudent{.rga = r.value("ACD_RGA").toString(),
                                                     .course = r.value("ACD_CURSO").toString(),
                                                     .code = r.value("CODIGO").toString()});
                }
              registerPrinted(db, session, issued, kindName);
            }
            return rows;
          },
      .page = [side, test](const ui::ReportValues& v,
                           const data::Session&) { return certificateForm(certificateOptions(v, side, test)); },
      .noRows = QString::fromUtf8(kNoCertificate),
      .suggestedName = "certificado"};
}

}  // namespace

// The certificate screen: the lato sensu transcript, the discipline list borrowed from the diploma
// screen, and the certificate kinds in caption order.
ui::ReportSpec certificateReportDeclaration() {
  using F = ui::BatchField;
  ui::ReportSpec s;
  s.screenClass = ids::kRelCertificado;
  s.caption = "Relatório do Certificado";
  s.pdfButton = "&PDF";
  s.printButton = "&Imprimir";
  // Each option reads "sequence-name", which sequenceOf parses back to the sequence; the leading
  // empty option means no signature.
  const QString signatures =
      "select rub_seq || '-' || trim(rub_nome) from rubrica group by rub_seq, rub_nome order by rub_seq";
  s.fields = {
      F{.key = "rga", .label = "RGA", .mask = ui::Mask::Rga, .lookupScreen = "TFrmConAcd", .lookupColumn = "ACD_RGA"},
      F{.key = "curso", .label = "Curso", .maxLength = 8, .lookupScreen = "TFrmConCurso", .lookupColumn = "CUR_COD",
        .lookupName = "select cur_nome from curso where cur_cod = :v"},
      F{.key = "ano", .label = "Ano e Semestre de Ingresso", .maxLength = 4, .kind = F::Kind::Integer},
      F{.key = "sem", .label = "Semestre", .maxLength = 1, .kind = F::Kind::Integer, .sameRow = true},
      F{.key = "subturma", .label = "Sub-Turma", .maxLength = 1, .kind = F::Kind::Integer},
      F{.key = "ass1", .label = "1ª Assinatura", .kind = F::Kind::Choice, .options = {""}, .optionsSql = signatures},
      F{.key = "ass2", .label = "2ª Assinatura", .kind = F::Kind::Choice, .options = {""}, .optionsSql = signatures},
      F{.key = "dtimp", .label = "Dt. Impressão Histórico", .kind = F::Kind::Date, .mask = ui::Mask::Date},
      F{.key = "obs", .label = "Observação (impressa no final do histórico)", .maxLength = 100},
      F{.key = "proreitor", .label = "Nome do(a) Pró-Reitor(a) ", .maxLength = 100},
      F{.key = "funcao", .label = "Função", .maxLength = 100, .initial = "Pró-Reitoria de Estudos Avançados"},
      F{.key = "esquerda", .label = "Esquerda:", .maxLength = 5, .group = "Margens", .initial = "25"},
      F{.key = "direita", .label = "Direita:", .maxLength = 5, .sameRow = true, .group = "Margens", .initial = "10"},
      F{.key = "superior", .label = "Superior:", .maxLength = 5, .group = "Margens", .initial = "10"},
      F{.key = "inferior", .label = "Inferior:", .maxLength = 5, .sameRow = true, .group = "Margens", .initial = "5"},
      F{.key = "impressora", .label = "Tipo de Impressora", .kind = F::Kind::Choice,
        .options = {"1.Personalizado", "2.Xerox DocuPrint P8e", "3.Laser Jet 5L", "4.HP Jato de Tinta",
                    "5.HP Laser Jet 1015", "6.Brother"}},
      F{.key = "mostrarArea", .label = "Mostrar Área de Concentração", .kind = F::Kind::Choice,
        .options = {"S - Sim", "N - Não"}},
      F{.key = "instituicao", .label = "Instituição", .kind = F::Kind::Choice, .options = {"LOMI", "RUVA"}},
  };
  // The lato sensu transcript uses the full layout and registers under its own document name.
  s.kinds.push_back(transcriptKind("&1.Emissão do Histórico ", TranscriptLayout::Full, "Histórico Escolar (Lato Sensu)",
                                   true));
  // The whole diploma spec is built only to copy its third kind, the discipline list, so that kind
  // must stay at index 2 there.
  ui::ReportSpec stricto = diplomaReportDeclaration();
  ui::ReportKind list = stricto.kinds[2];
  list.caption = "&2.Relação de Disciplinas nas quais o aluno foi matriculado";
  s.kinds.push_back(list);
  s.kinds.push_back(certificateKind("&3.Emissão do Certificado (Verso) ", CertificateSide::Back, false, "Certificado (Verso)"));
  s.kinds.push_back(certificateKind("&4.Emissão do Certificado (Frente)", CertificateSide::Front, false, "Certificado (Frente)"));
  s.kinds.push_back(certificateKind("&5.Emissão do Certificado (Frente e Verso)", CertificateSide::FrontAndBack, false,
                                    "Certificado (Frente e Verso)"));
  s.kinds.push_back(certificateKind("&6.Emissão do Certificado (Frente) (sem área de concentração)",
                                    CertificateSide::FrontWithoutArea, false, "Certificado (Frente)"));
  s.kinds.push_back(certificateKind("&7.Emissão do Certificado (Frente)  (sem área de concentração, 4 assinaturas)",
                                    CertificateSide::FrontFourSignatures, false, "Certificado (Frente)"));
  // Test certificate kinds pass an empty document name and register nothing.
  s.kinds.push_back(certificateKind("&8.Emissão do Certificado (TESTE) - Verso", CertificateSide::Back, true, {}));
  s.kinds.push_back(certificateKind("&9.Emissão do Certificado (TESTE) - Frente", CertificateSide::Front, true, {}));
  // "1&0" puts the keyboard accelerator on the 0 of the tenth kind.
  s.kinds.push_back(certificateKind("1&0.Emissão do Certificado (Frente) - A4 Novo Formulário", CertificateSide::FrontA4,
                                    false, "Certificado (Frente)"));
  return s;
}

// The diploma screen: two transcript layouts, the discipline list, and the diploma kinds in
// caption order.
ui::ReportSpec diplomaReportDeclaration() {
  using F = ui::BatchField;
  ui::ReportSpec s;
  s.screenClass = ids::kRelDiploma;
  s.caption = "Relatório do Diploma";
  s.pdfButton = "&PDF";
  s.printButton = "&Imprimir";
  // Same signature query as the certificate screen; the values are parsed by sequenceOf in the
  // transcript kinds.
  const QString signatures =
      "select rub_seq || '-' || trim(rub_nome) from rubrica group by rub_seq, rub_nome order by rub_seq";
  s.fields = {
      F{.key = "rga", .label = "RGA", .mask = ui::Mask::Rga, .lookupScreen = "TFrmConAcd", .lookupColumn = "ACD_RGA",
        .group = "Opção de Consulta"},
      F{.key = "curso", .label = "Curso", .maxLength = 8, .lookupScreen = "TFrmConCurso", .lookupColumn = "CUR_COD",
        .lookupName = "select cur_nome from curso where cur_cod = :v", .group = "Opção de Consulta"},
      F{.key = "ano", .label = "Ano de Ingresso", .maxLength = 4, .kind = F::Kind::Integer, .group = "Opção de Consulta"},
      F{.key = "sem", .label = "Semestre", .maxLength = 1, .kind = F::Kind::Integer, .sameRow = true,
        .group = "Opção de Consulta"},
      F{.key = "ass1", .label = "1ª Assinatura", .kind = F::Kind::Choice, .options = {""}, .optionsSql = signatures,
        .group = "Opção de Consulta"},
      F{.key = "ass2", .label = "2ª Assinatura", .kind = F::Kind::Choice, .options = {""}, .optionsSql = signatures,
        .group = "Opção de Consulta"},
      F{.key = "dtimp", .label = "Dt. Impressão Histórico", .kind = F::Kind::Date, .mask = ui::Mask::Date,
        .group = "Opção de Consulta"},
      F{.key = "obs", .label = "Observação (impressa no final do histórico)", .maxLength = 100,
        .group = "Opção de Consulta"},
      F{.key = "reitor", .label = "Nome do(a) Reitor(a)", .maxLength = 100, .group = "Diploma"},
      F{.key = "reitorTitulo", .label = "Título", .maxLength = 100, .group = "Diploma", .initial = "Reitora"},
      F{.key = "coord", .label = "Coordenador(a) de Assuntos Acadêmicos", .maxLength = 100, .group = "Diploma"},
      F{.key = "coordTitulo", .label = "Título", .maxLength = 100, .group = "Diploma",
        .initial = "Coordenadora de Assuntos Acadêmicos"},
      F{.key = "papel", .label = "Papel", .kind = F::Kind::Choice, .options = {"Ofício", "Fólio", "Legal", "A4"},
        .group = "Diploma"},
      F{.key = "esquerda", .label = "Esquerda (mm):", .maxLength = 5, .group = "Diploma", .initial = "0"},
      F{.key = "superior", .label = "Superior (mm):", .maxLength = 5, .sameRow = true, .group = "Diploma", .initial = "0"},
      F{.key = "fonte", .label = "Tamanho da fonte", .maxLength = 2, .group = "Diploma", .initial = "12"},
  };
  s.kinds.push_back(transcriptKind("&1.Emissão do Histórico - Completo", TranscriptLayout::Full, "Histórico Escolar"));
  s.kinds.push_back(transcriptKind("&2.Emissão do Histórico - Somente com Disciplinas",
                                   TranscriptLayout::DisciplinesOnly, "Histórico Escolar (Disciplinas)"));
  // The discipline list is declarative: a fixed join restricted by the session's scope columns,
  // with the RGA condition appended when an RGA is typed, ordered by course, year, semester and
  // RGA.
  s.kinds.push_back(ui::ReportKind{
      .caption = "&3.Relação de Disciplinas na qual o aluno foi matriculado",
      .fields = {"rga"},
      .checks = {{.fields = {"rga"}, .message = "Informe o RGA do Aluno!"}},
      .rows = {.select = "select acd_rga, acd_nome, hst_ano, hst_sem, hst_disc, disc_nome, hst_ch, hst_tiposit, "
                         "sdsc_descricao, hst_conceito, cur_nome, nivc_nome from academic, hist, curso, disciplina, "
                         "nivel_curso, sitdisc where acd_rga = hst_rga and hst_curso = cur_cod and hst_disc = disc_cod "
                         "and cur_nivel = nivc_cod and hst_tiposit = sdsc_cod",
               .scope = data::ScopeColumns{},
               .conditions = {{"rga", " and acd_rga = :rga"}},
               .tail = "order by hst_curso, hst_ano, hst_sem, hst_rga"},
      .page =
          [](const ui::ReportValues&, const data::Session& session) {
            // The listing's print date is the session's date, not the typed print date.
            return report::listing({.title = "Relação de Disciplinas nas quais o aluno foi matriculado",
                                    .columns = {{"Ano", "HST_ANO", 12},
                                                {"Sem", "HST_SEM", 10},
                                                {"Disciplina", "HST_DISC", 25},
                                                {"Nome", "DISC_NOME", 75},
                                                {"C.H.", "HST_CH", 12, Qt::AlignRight | Qt::AlignVCenter},
                                                {"Situação", "SDSC_DESCRICAO", 36},
                                                {"Conc.", "HST_CONCEITO", 10}},
                                    .printedOn = session.dataSessao.toString("dd/MM/yyyy"),
                                    .totalLabel = "Total de Disciplinas:"});
          },
      .noRows = "Nenhuma Disciplina foi Selecionada !"});
  // The kinds from here on follow the discipline list; inserting a kind before index 2 would
  // change what the certificate screen borrows.
  s.kinds.push_back(diplomaKind("&4.Emissão do Diploma (Verso)", DiplomaSide::Back, false, "Diploma (Verso)"));
  s.kinds.push_back(diplomaKind("&5.Emissão do Diploma (Frente) - Com área de concentração", DiplomaSide::Front, false,
                                "Diploma (Frente)"));
  s.kinds.push_back(diplomaKind("&6.Emissão do Diploma (Frente) - Sem área de concentração",
                                DiplomaSide::FrontWithoutArea, false, "Diploma (Frente)"));
  // The two test kinds pass test true, so readDiplomas prints the test text instead of the name
  // and nothing is registered.
  s.kinds.push_back(diplomaKind("&7.Emissão do Diploma (TESTE)", DiplomaSide::Front, true, {}));
  s.kinds.push_back(diplomaKind("&8.Emissão do Diploma (TESTE) - Verso", DiplomaSide::Back, true, {}));
  s.kinds.push_back(diplomaKind("&9.Emissão do Diploma (Verso) - sem área de concentração", DiplomaSide::BackWithoutArea,
                                false, "Diploma (Verso)"));
  return s;
}

// The diploma spec is built twice: once here and once inside certificateReportDeclaration.
void registerDocumentScreens() {
  ui::registerReport(diplomaReportDeclaration());
  ui::registerReport(certificateReportDeclaration());
  registerGenerationScreen();
  registerReleaseScreen();
  registerCancelScreen();
}

}  // namespace documents
