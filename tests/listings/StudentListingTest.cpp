// The student listings over two small courses: each kind's required filters, its figures read back
// from the PDF (counts, sums, group headings, its own empty-result text), the user's scope, the
// situation lists bound as lists, the general average and attendance, and the spreadsheets read
// back with openpyxl.
#include "ListingFixture.h"
#include "data/ops/Texts.h"
#include "listings/StudentListing.h"
#include "listings/StudentListingQueries.h"
#include "listings/StudentListingRules.h"
#include "report/Files.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace listings_testing;

namespace {

// Courses plus the student listing declaration, so each test can run any kind against the two
// small courses.
struct Listings : Courses {
  ui::ReportSpec decl = listings::studentListingDeclaration();

  // The kind's rows, or the refusal's text.
  std::variant<std::vector<report::Row>, QString> rows(int kind, const ui::ReportValues& v,
                                                        const data::Session* as = nullptr) {
    try {
      // A missing required filter and an empty result both arrive as a Refusal; its text is
      // returned in place of rows, so the tables can expect either.
      return ui::ReportRun(decl, as ? *as : session).rows(db(), kind - 1, v);
    } catch (const ui::Refusal& r) {
      return r.text;
    }
  }
  QStringList rgas(int kind, const ui::ReportValues& v, const data::Session* as = nullptr) {
    const auto r = rows(kind, v, as);
    // A refusal becomes a one-item list holding its text. Each row gives ACD_RGA, or HST_RGA when
    // the kind's rows come from history.
    if (std::holds_alternative<QString>(r)) return {std::get<QString>(r)};
    QStringList out;
    for (const report::Row& row : std::get<0>(r)) out << row.value("ACD_RGA", row.value("HST_RGA")).toString();
    return out;
  }
  // The kind printed to PDF and read back with pdftotext.
  QString printed(int kind, const ui::ReportValues& v) {
    const ui::ReportRun run(decl, session);
    // Runs the rows, builds the kind's document and writes it to a scratch PDF named after the
    // kind. The text is read back with pdftotext.
    const auto r = run.rows(db(), kind - 1, v);
    const QString pdf = scratch.dir.path(QString("tipo%1.pdf").arg(kind));
    run.writePdf(run.document(kind - 1, v, r), pdf);
    return testfiles::pdfPages(pdf).join("\n");
  }
};

// pdftotext may print a run of blanks as one: any blank of a pattern stands for any run of them.
bool has(const QString& text, QString pattern) {
  // Every space in the pattern, even a single one, becomes \s+. For example, "Total geral: 4"
  // matches "Total geral:    4". The rest stays a regular expression, which is why callers escape
  // "." and "(".
  pattern.replace(QRegularExpression(" +"), "\\s+");
  return text.contains(QRegularExpression(pattern));
}

}  // namespace

// Each kind's required filters, in order: the first missing one gives its message and its field.
TEST(StudentListings, RequiredFiltersRefuseInOrder) {
  // check only validates the filters, so a default session with no database rows is enough.
  const ui::ReportSpec decl = listings::studentListingDeclaration();
  data::Session session;
  const ui::ReportRun run(decl, session);
  // An empty message means check must pass: EXPECT_STREQ then compares against "", and fails if a
  // case that should refuse did not throw.
  const struct {
    int kind;
    ui::ReportValues values;
    const char* message;  // empty: passes
    const char* focus;
  } cases[] = {
      {1, {}, "", ""},
      {5, {}, "Escolha o RGA, o Curso e/ou Disciplina!", "rga"},
      {6, {{"disc", "57000000001"}}, "", ""},
      {7, {}, "O curso e/ou a disciplina devem ser informados!", "curso"},
      {21, {{"disc", "57000000001"}}, "", ""},
      {10, {}, "Informe o Rga ou curso!", "rga"},
      {15, {}, "Informe o curso!", "curso"},
      {16, {{"curso", "57200001"}}, "O ano da turma de ingresso deve ser informada!", "anoturma"},
      {17, {{"curso", "57200001"}, {"anoturma", "2024"}}, "O semestre da turma de ingresso deve ser informada!", "semturma"},
      {16, {}, "O código do curso deve ser informado!", "curso"},
      {18, {{"curso", "57200001"}}, "Inforne ano da disciplina!", "ano"},
      {19, {{"ano", "2024"}}, "Informe o semestre da matrícula", "sem"},
      {19, {}, "Informe o ano da matrícula", "ano"},
      {22, {{"curso", "57200001"}, {"anoturma", "2024"}}, "Turma de Ingresso deve ser informada!", "semturma"},
      {23, {}, "O curso deve ser informado!", "curso"},
      {13, {{"defde", "31/02/2024"}}, "Data inválida!", "defde"},
  };
  // Kind 16 shows the order: without a course the course is asked first; with it, the intake year
  // is next.
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("kind %1").arg(c.kind).toStdString());
    try {
      run.check(c.kind - 1, c.values);
      EXPECT_STREQ(c.message, "");
    } catch (const ui::Refusal& r) {
      EXPECT_EQ(r.text, QString(c.message));
      EXPECT_EQ(r.column, QString(c.focus));
    }
  }
}

// The class diary's spreadsheet names one offered class; each missing part has its message.
TEST(StudentListings, DiarySpreadsheetNeedsTheWholeClass) {
  // A complete class: curso, discipline, intake 2024/1, section A, term 2024/2.
  ui::ReportValues v = {{"curso", "57200001"}, {"disc", "57000000001"}, {"anoturma", "2024"}, {"semturma", "1"},
                        {"turma", "A"}, {"ano", "2024"}, {"sem", "2"}};
  EXPECT_NO_THROW(listings::checkDiarySheet(v));
  const std::pair<const char*, const char*> missing[] = {
      {"curso", "Informe o curso!"},       {"disc", "Informe o código da disciplina!"},
      {"anoturma", "Informe o ano de ingresso!"}, {"semturma", "Informe o semestre de ingresso!"},
      {"turma", "Informe a turma da disciplina!"}, {"ano", "Informe o ano do curso!"},
      {"sem", "Informe o semestre do curso!"}};
  // Each copy blanks exactly one value, so the refusal must name that field and its own text.
  // Returning without a throw is a failure.
  for (const auto& [key, message] : missing) {
    ui::ReportValues without = v;
    without[key] = "";
    try {
      listings::checkDiarySheet(without);
      ADD_FAILURE() << key;
    } catch (const ui::Refusal& r) {
      EXPECT_EQ(r.text, QString::fromUtf8(message));
      EXPECT_EQ(r.column, QString(key));
    }
  }
}

// Each kind on the two courses: what its PDF prints (headings, lines, counts and sums) and what it
// must not print.
TEST(StudentListings, KindsPrintTheirGroupsCountsAndTotals) {
  // The expected figures come from the fixture. For kind 1: the master's intake 3 and department
  // 5701 3, DIEGO's department 1, 4 in all. For kind 2: D1 2, D2 2, D3 1, so the term holds 5.
  Listings f;
  // Today's date in words is used only in kind 22's place-and-date line, after the master's city.
  const QString today = data::ops::DataPorExtenso(f.session.dataSessao);
  const struct {
    int kind;
    ui::ReportValues values;
    QStringList printed;  // regular expressions, each found
    QStringList absent;
  } cases[] = {
      {1, {},
       {"Relação de Alunos por Curso", "Departamento de Química  -  Centro de Ciências",
        "57200001 - Mestrado em Química - Mestrado\\s+Turma de Ingresso: 2024/1", "2024\\.1\\.57200001\\.001\\s+ANA LIMA\\s+R\\s+MAT  -  CURSANDO DISCIPLINAS",
        "BRUNO MOTA\\s+E", "Total por Turma de Ingresso:\\s+3", "Total por Depto:\\s+3", "Total por Depto:\\s+1",
        "Total geral:\\s+4"},
       {"Assinatura"}},
      {1, {{"eleicao", "Sim"}, {"curso", "57200001"}, {"tipos", "MAT"}},
       {"Relação de Alunos - Eleição", "Assinatura", "Total geral:\\s+2"}, {"CARLA", "DIEGO"}},
      {1, {{"situacoes", "ISE - INGRESSO POR SELEÇÃO"}}, {"CARLA NUNES", "Total geral:\\s+1"}, {"ANA"}},
      {1, {{"aluno", "Especial"}}, {"BRUNO MOTA", "Total geral:\\s+1"}, {"ANA"}},
      {1, {{"nivel", "Doutorado"}}, {"DIEGO PRADO", "Total geral:\\s+1"}, {"ANA"}},
      {2, {{"curso", "57200001"}},
       {"Totalização de Alunos por Disciplinas", "57000000002 - Espectroscopia", "1\\s+Aprovado",
        "1\\s+Reprovado", "Total por Disciplina:\\s+2", "Total por Semestre:\\s+5", "Total geral:\\s+5"},
       {}},
      {3, {{"disc", "57000000001"}},
       {"Relação de Alunos por Disciplinas", "BRUNO MOTA\\s+Especial", "Total por Disciplina:\\s+2",
        "57300001 - Doutorado em Física", "Total geral:\\s+3"},
       {"CARLA"}},
      {4, {{"rga", kAna}},
       {"2024\\.1\\.57200001\\.001 - ANA LIMA", "57000000003\\s+Seminários", "Total por Aluno:\\s+3"}, {"BRUNO"}},
      {5, {{"curso", "57200001"}, {"disc", "57000000001"}},
       {"Conferência de Notas", "Disciplina: 57000000001 - Síntese Orgânica", "Período Letivo: 2024/2",
        "ANA LIMA\\s+R\\s+6\\s+B\\s+8,0\\s+APR", "Obs: APR: aprovado", "Obs: MAT: matriculado", "Total de Alunos:\\s+1",
        "Beatriz Alves", "Caio Borges", "Conceito: A-Excelente"},
       {"Denise"}},
      {5, {{"curso", "57200001"}, {"disc", "57000000002"}},
       // three professors: the line labels stay blank and the names go in columns
       {"ANA LIMA\\s+R\\s+A\\s+9,5\\s+APR", "CARLA NUNES\\s+R\\s+D\\s+6,0\\s+REP", "Denise Costa"}, {"Professor\\(a\\)"}},
      {6, {{"curso", "57200001"}, {"disc", "57000000001"}},
       {"Ata Final", "Situação - APR: aprovado   APC: aproveitamento de créditos   MAT: matriculado   REP: reprovado"},
       {"ANA LIMA\\s+R\\s+6", "Obs: APR: aprovado    "}},
      {7, {{"curso", "57200001"}, {"contprog", "Sim"}},
       {"MINISTÉRIO DA EDUCAÇÃO", "DIÁRIO  DE  CLASSE", "Professor: Beatriz Alves / Caio Borges", "Área: Química Orgânica",
        "C\\.H\\.: 60", "BRUNO MOTA", "Total de Alunos:\\s+1", "Conteúdo Programático:", "Reações de síntese e puri"},
       {"ANA LIMA", "CARLA"}},
      {7, {{"curso", "57200001"}, {"aluno", "Especial"}}, {"Diário de Classe - Aluno Especial"}, {"Conteúdo Programático:"}},
      {21, {{"disc", "57000000001"}},
       {"Lista de Presença", "Dias Letivos:", "Matutino", "Vespertino", "Assinatura", "BRUNO MOTA", "DIEGO PRADO",
        "Professor\\(a\\)"},
       {"DIÁRIO"}},
      {8, {},
       {"Totalização de Alunos por Situação", "2\\s+CURSANDO DISCIPLINAS", "1\\s+INGRESSO POR SELEÇÃO",
        "Total por Semestre:\\s+3", "Total geral:\\s+4"},
       {}},
      {9, {{"rga", kCarla}}, {"Dados Pessoais", "CARLA NUNES", "Documento Militar", "Nº Registro:", "17/05/1990"}, {"ANA"}},
      {11, {{"curso", "57200001"}},
       {"Relação de Alunos Por Situação", "CRD - CURSANDO DISCIPLINAS", "ANA LIMA\\s+2024\\.1\\.57200001\\.001\\s+05/08/2024",
        "Total de Alunos por Situação\\s+2", "Total de Alunos por Situação\\s+1", "Total de Alunos por Turma\\s+3"},
       {}},
      {12, {{"curso", "57200001"}}, {"2\\s+CRD - CURSANDO DISCIPLINAS", "Total de Alunos por Turma\\s+3"}, {}},
      {14, {{"titulo", "Alunos para o MEC"}, {"curso", "57200001"}}, {"Alunos para o MEC", "Total de Alunos:\\s+3"}, {}},
      {15, {{"curso", "57200001"}, {"ano", "2024"}, {"sem", "2"}},
       {"Relação de Alunos Matriculados por Semestre", "Período Letivo: 2024/2", "Total de Alunos:\\s+2"}, {"CARLA"}},
      {16, {{"curso", "57200001"}, {"anoturma", "2024"}, {"semturma", "1"}, {"rga", kAna}},
       {"Conteúdo Programático - Aluno", "Síntese Orgânica - 2024 / 2", "Reações de síntese"}, {"BRUNO"}},
      {18, {{"curso", "57200001"}, {"ano", "2024"}, {"disc", "57000000001"}},
       {"Plano de Ensino", "Professor\\(es\\): Beatriz Alves / Caio Borges", "1\\. Objetivos:", "6\\. Avaliação:",
        "Reações de síntese"},
       {}},
      {19, {{"ano", "2024"}, {"sem", "2"}, {"rga", kAna}},
       {"Requerimento de Matrícula", "Mestrado em Mestrado em Química", "Disciplinas Matriculadas", "Espectroscopia",
        "Estudante", "Coordenador\\(a\\)", "Orientador\\(a\\)"},
       {"BRUNO"}},
      {20, {{"curso", "57200001"}, {"tipos", "MAT"}}, {"Situação dos Alunos", "ANA LIMA", "BRUNO MOTA"}, {"CARLA"}},
      {22, {{"curso", "57200001"}, {"anoturma", "2024"}, {"semturma", "1"}},
       // ANA: (8 + 9,5) / 2 graded rows, the waived one left out; (135 - 6) / 135 hours.
       {"Média Geral dos Alunos", "Mestrado em Mestrado em Química", "ANA LIMA\\s+8,8\\s+B\\s+95,6%",
        "BRUNO MOTA\\s+---\\s+100%", "CARLA NUNES\\s+6,0\\s+D\\s+---", "Total de Alunos:\\s+3", "Ruvena, " + today + "\\."},
       {"DIEGO"}},
  };
  // Every pattern in printed must be found and none in absent, each through has(), so blank runs
  // in the PDF text do not matter.
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("kind %1 %2").arg(c.kind).arg(QStringList(c.values.values()).join(",")).toStdString());
    const QString text = f.printed(c.kind, c.values);
    for (const QString& p : c.printed) EXPECT_TRUE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
    for (const QString& p : c.absent) EXPECT_FALSE(has(text, p)) << p.toStdString() << "\n" << text.toStdString();
  }
}

// Nothing found: each kind's own text; kind 25 runs nothing and says nothing.
TEST(StudentListings, EmptyResultGivesTheKindsOwnText) {
  // A course and discipline that do not exist, so every kind has an empty result whatever filters
  // it requires.
  Listings f;
  const ui::ReportValues nobody = {{"curso", "57999999"}, {"disc", "57999999999"}, {"anoturma", "2024"},
                                   {"semturma", "1"}, {"ano", "2024"}, {"sem", "1"}};
  // Each kind's text is kept exactly, spelling included. Kind 25 ends with an empty refusal text.
  const std::pair<int, const char*> cases[] = {
      {1, "Nenhum Aluno foi Selecionado !"},
      {3, "Nenhuma Disciplina foi Selecionada !"},
      {5, "Nenhum dado foi encontrado!"},
      {7, "Não existem alunos matriculados na(s) disciplina(s) do diário de classe."},
      {8, "Nenhum Aluno foi foi Selecionado !"},
      {9, "Nenhuma Aluno foi Selecionado !"},
      {16, "Não existe dados a serem mostrados de acordo com as informações pré-preenchidas!"},
      {18, "Disciplina não encontrada!"},
      {22, "Nenhum dado foi encontrado!"},
      {25, ""},
  };
  for (const auto& [kind, message] : cases) {
    SCOPED_TRACE(kind);
    const auto r = f.rows(kind, nobody);
    ASSERT_TRUE(std::holds_alternative<QString>(r));
    EXPECT_EQ(std::get<QString>(r), QString::fromUtf8(message));
  }
}

// A level-3 account sees its centre's courses, a level-4 its department's, and a course list
// wins over both; the class diary of an account with a list shows the typed course only when it is
// one of the list.
TEST(StudentListings, ScopeLimitsTheListsAndTheClassDiary) {
  // centre sees centre 57, which holds only the master's course; dept sees department 5801, the
  // doctorate's. list keeps the centre level but limits it to the doctorate.
  Listings f;
  data::Session centre = f.session;
  centre.nivelUsuario = 3;
  centre.centroUsuario = "57";
  data::Session dept = f.session;
  dept.nivelUsuario = 4;
  dept.deptoUsuario = "5801";
  data::Session list = centre;
  list.cursosUsuario = {kDoctorate};
  const QString none = "Nenhum Aluno foi Selecionado !";
  const QString noDiary = "Não existem alunos matriculados na(s) disciplina(s) do diário de classe.";
  // With the list account, kind 7 finds DIEGO only when the doctorate is typed. No course, or the
  // master's, gives the diary's empty text.
  const struct {
    const data::Session* session;
    int kind;
    ui::ReportValues values;
    QStringList rgas;
  } cases[] = {
      {&centre, 1, {}, {kAna, kBruno, kCarla}},
      {&dept, 1, {}, {kDiego}},
      {&list, 1, {}, {kDiego}},
      {&list, 1, {{"curso", kMaster}}, {none}},
      {&centre, 7, {{"disc", kD1}}, {kBruno}},
      {&dept, 7, {{"disc", kD1}}, {kDiego}},
      {&list, 7, {{"disc", kD1}}, {noDiary}},  // the course must be typed
      {&list, 7, {{"disc", kD1}, {"curso", kMaster}}, {noDiary}},
      {&list, 7, {{"disc", kD1}, {"curso", kDoctorate}}, {kDiego}},
      {&centre, 22, {{"curso", kDoctorate}, {"anoturma", "2024"}, {"semturma", "1"}}, {"Nenhum dado foi encontrado!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("kind %1 level %2").arg(c.kind).arg(c.session->nivelUsuario).toStdString());
    EXPECT_EQ(f.rgas(c.kind, c.values, c.session), c.rgas);
  }
}

// The situation lists: each code a bound value of a list parameter, never pasted; an empty list
// adds nothing; a quote typed is only a value that matches nothing.
TEST(StudentListings, SituationListsAreBoundAsLists) {
  Listings f;
  // "MAT, ING" is split on commas and trimmed, and "CRD - CURSANDO" keeps only the code before " -
  // ". The codes go into q.lists and the SQL holds only the named placeholders.
  const ui::ReportQuery q = listings::listingQuery(1, {{"tipos", "MAT, ING"}, {"situacoes", "CRD - CURSANDO"}}, f.session);
  EXPECT_TRUE(q.sql.contains("and acd_tipocor in (:tipos)"));
  EXPECT_TRUE(q.sql.contains("and acd_ocor in (:situacoes)"));
  EXPECT_FALSE(q.sql.contains("'MAT'"));
  const auto lists = std::vector<std::pair<QString, QStringList>>{{"tipos", {"MAT", "ING"}}, {"situacoes", {"CRD"}}};
  EXPECT_EQ(q.lists, lists);
  // With no values, no list filter is added at all.
  EXPECT_FALSE(listings::listingQuery(1, {}, f.session).sql.contains(" in ("));
  EXPECT_EQ(f.rgas(1, {{"tipos", "MAT, ING"}, {"situacoes", "CRD"}}), (QStringList{kAna, kBruno}));
  // The quote is bound as part of the value, so it just matches no row and gives the empty-result
  // text.
  EXPECT_EQ(f.rgas(1, {{"tipos", "M'T"}}), QStringList{"Nenhum Aluno foi Selecionado !"});
  EXPECT_EQ(f.rgas(1, {{"curso", "5720'01"}}), QStringList{"Nenhum Aluno foi Selecionado !"});
  // Ticking a type offers its situations, by code.
  EXPECT_EQ(listings::situationsOfTypes(f.db(), {"MAT"}),
            (QStringList{"CRD - CURSANDO DISCIPLINAS", "ELD - ELABORANDO DISSERTAÇÃO/TESE"}));
}

// The general average, its concept and the attendance, as a table.
TEST(StudentListings, AverageConceptAndAttendance) {
  // 17.5/2 = 8.75 prints "8,8" with B, and 20.7/3 = 6.9 gives D. 7.99 prints "8,0" but gets C, so
  // the concept is taken from the unrounded average. With 0 graded rows there is no average, and
  // both texts are empty.
  const struct {
    double sum;
    long long graded;
    const char* average;
    const char* letter;
  } averages[] = {{17.5, 2, "8,8", "B"}, {9, 1, "9,0", "A"}, {7.99, 1, "8,0", "C"}, {0, 0, "", ""}, {20.7, 3, "6,9", "D"}};
  for (const auto& a : averages) {
    const auto avg = listings::averageOf(a.sum, a.graded);
    EXPECT_EQ(avg ? listings::oneDecimal(*avg) : QString(), QString(a.average));
    EXPECT_EQ(avg ? listings::conceptOf(*avg) : QString(), QString(a.letter));
  }
  const struct {
    long long hours, absences;
    const char* text;
  } attendance[] = {{60, 6, "90%"}, {135, 6, "95,6%"}, {0, 0, "---"}, {0, 4, "---"}, {45, 0, "100%"}};
  for (const auto& a : attendance) EXPECT_EQ(listings::attendanceText(a.hours, a.absences), QString(a.text));
  // The repeated APR appears once, and each entry is followed by blank padding, as in the legend
  // kind 5 prints.
  EXPECT_EQ(listings::situationLegend({"APR", "MAT", "APR", "REP"}),
            "APR: aprovado        MAT: matriculado        REP: reprovado    ");
}

// "&Excel" for kinds 1 and 5: header row, codes as text, numbers as numbers, the grade empty when 0.
TEST(StudentListings, ExcelKindsWriteTypedCells) {
  Listings f;
  const ui::ReportRun run(f.decl, f.session);
  const QString k1 = f.scratch.dir.path("alunos.xlsx");
  // Kind 1 is index 0. Three master's students fill rows 2 to 4, so A5 must be absent.
  run.writeTable(0, run.rows(f.db(), 0, {{"curso", kMaster}}), k1);
  const QJsonObject s1 = testfiles::readWith("openpyxl", "read_table.py", {k1});
  ASSERT_FALSE(s1.isEmpty());
  EXPECT_EQ(s1["sheet"].toString(), "Relação de Alunos");
  const QJsonObject c1 = s1["cells"].toObject();
  const auto cell = [](const QJsonObject& c, const char* at) { return c[at].toObject(); };
  EXPECT_EQ(cell(c1, "A1")["value"].toString(), "RGA");
  EXPECT_EQ(cell(c1, "A2")["value"].toString(), "2024.1.57200001.001");
  EXPECT_EQ(cell(c1, "G2")["value"].toString(), kMaster);
  EXPECT_EQ(cell(c1, "G2")["type"].toString(), "s");
  EXPECT_EQ(cell(c1, "I2")["type"].toString(), "n");
  EXPECT_EQ(cell(c1, "I2")["value"].toInt(), 2024);
  EXPECT_FALSE(c1.contains("A5"));

  const QString k5 = f.scratch.dir.path("notas.xlsx");
  // Kind 5 for D2: ANA's 9.5 goes in as a number in column F, and her name carries "(Regular)".
  run.writeTable(4, run.rows(f.db(), 4, {{"curso", kMaster}, {"disc", kD2}}), k5);
  const QJsonObject c5 = testfiles::readWith("openpyxl", "read_table.py", {k5})["cells"].toObject();
  EXPECT_EQ(cell(c5, "C2")["value"].toString(), "ANA LIMA (Regular)");
  EXPECT_EQ(cell(c5, "F2")["type"].toString(), "n");
  EXPECT_DOUBLE_EQ(cell(c5, "F2")["value"].toDouble(), 9.5);
  EXPECT_EQ(cell(c5, "B3")["value"].toInt(), 2);
  EXPECT_EQ(cell(c5, "H3")["value"].toString(), "A");
}
