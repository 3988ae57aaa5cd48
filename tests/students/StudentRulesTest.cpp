// The students' rules without a database: RGA layout, mode, defaults, save checks in their order,
// semesters, the change text of an edit and the occurrence refusals.
#include "students/StudentRules.h"

#include <gtest/gtest.h>

using namespace students;

namespace {
Values validStudent() {
  Values v = newStudentDefaults("R", QDate(2024, 3, 4));
  v["ACD_CURSO"] = "54200001";
  v["ACD_ANOTURMA"] = 2024;
  v["ACD_SEMTURMA"] = 1;
  v["ACD_RGA"] = "2024154200001001";
  v["ACD_NOME"] = "MARIA DA SILVA";
  v["ACD_AREAC"] = "01";
  v["ACD_CPF"] = "52998224725";
  return v;
}
}  // namespace

// Each case gives the highest RGA already stored for the class and the RGA expected next. The RGA
// is the year, the semester digit, the course code and a three-digit sequence. With 2019, 1 and
// "06200001", an empty maximum starts the sequence at 001. Any other maximum has its last three
// digits raised by one. A maximum ending in 999 yields an empty string, because the sequence has
// no fourth digit.
TEST(StudentRules, RgaFollowsTheHighestOfTheClass) {
  struct Case {
    const char* max;
    const char* expected;
  } cases[] = {
      {"", "2019106200001001"},                  // the first student of the class
      {"2019106200001001", "2019106200001002"},
      {"2019106200001007", "2019106200001008"},  // gaps below the highest are not refilled
      {"2019106200001998", "2019106200001999"},  // the 999th student
      {"2019106200001999", ""},                  // no room for a 1000th
  };
  // The streamed c.max names the failing case, since every case shares the same year, semester and
  // course.
  for (const Case& c : cases) EXPECT_EQ(rgaAfter(c.max, 2019, 1, "06200001"), QString(c.expected)) << c.max;
}

// Modes "E" and "S" are special and get occurrence IAE with ESPECIAL "E". Mode "R" and the empty
// mode are not special and get ISE with "R". Every other default checked here is the same for all
// four modes.
TEST(StudentRules, ModeAndDefaults) {
  struct Case {
    const char* mode;
    bool special;
    const char* ocor;
    const char* especial;
  } cases[] = {{"R", false, "ISE", "R"}, {"E", true, "IAE", "E"}, {"S", true, "IAE", "E"}, {"", false, "ISE", "R"}};
  for (const Case& c : cases) {
    EXPECT_EQ(isSpecial(c.mode), c.special) << c.mode;
    // The date given here is the one that must come back as ACD_DTCAD below.
    const Values v = newStudentDefaults(c.mode, QDate(2024, 7, 15));
    EXPECT_EQ(v["ACD_OCOR"].text(), c.ocor) << c.mode;
    EXPECT_EQ(v["ACD_ESPECIAL"].text(), c.especial) << c.mode;
    EXPECT_EQ(v["ACD_TIPOCOR"].text(), "ING");
    EXPECT_EQ(v["ACD_SEQOCOR"].toInt(), 1);
    EXPECT_EQ(v["ACD_SIT"].text(), "A");
    EXPECT_EQ(v["ACD_NATUF"].text(), "00");
    EXPECT_EQ(v["ACD_NAC"].text(), "000");
    EXPECT_EQ(v["ACD_MILEXP"].text(), "0000");
    EXPECT_EQ(v["ACD_INSTITUICAO"].text(), "01");
    EXPECT_TRUE(v["ACD_SEXO"].isNull()) << c.mode;  // the clerk chooses it; nothing is assumed
    EXPECT_EQ(v["ACD_INTERNET"].text(), "N");
    EXPECT_EQ(v["ACD_TURMA"].toInt(), 1);
    EXPECT_EQ(v["ACD_DTCAD"].date(), QDate(2024, 7, 15));
  }
}

// The full record adds sex, birth date and admission date to validStudent, so the last, unchanged
// case is admitted.
TEST(StudentRules, AdmissionNeedsSexCpfAndDatesInOrder) {
  Values full = validStudent();
  full["ACD_SEXO"] = "M";
  full["ACD_DTNASC"] = QDate(1990, 3, 2);
  full["ACD_DTINGRESSO"] = QDate(2024, 3, 1);
  const struct {
    // Cases that clear two fields show which check runs first. With sex and CPF both cleared, the
    // sex message is reported, so sex is checked before the CPF, the CPF before the birth date,
    // and the birth date before the admission date.
    std::vector<std::pair<const char*, db::Value>> change;
    const char* message;  // empty: admitted
    const char* column;
  } cases[] = {
      {{{"ACD_SEXO", db::Value()}, {"ACD_CPF", db::Value()}}, "Informe o Sexo do Aluno!", "ACD_SEXO"},
      {{{"ACD_SEXO", "X"}}, "Informe o Sexo do Aluno!", "ACD_SEXO"},
      // Nationality not informed or Brazilian: the CPF is needed; another country's: it is not.
      {{{"ACD_CPF", db::Value()}, {"ACD_DTNASC", db::Value()}}, "Informe o Cpf do Aluno!", "ACD_CPF"},
      {{{"ACD_CPF", db::Value()}, {"ACD_NAC", "BRA"}}, "Informe o Cpf do Aluno!", "ACD_CPF"},
      {{{"ACD_CPF", db::Value()}, {"ACD_NAC", "ARG"}}, "", ""},
      {{{"ACD_DTNASC", db::Value()}, {"ACD_DTINGRESSO", db::Value()}}, "Informe a Data de Nascimento do Aluno!",
       "ACD_DTNASC"},
      {{{"ACD_DTINGRESSO", db::Value()}}, "Informe a Data de Ingresso do Aluno!", "ACD_DTINGRESSO"},
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    Values v = full;
    // Each case edits its own copy, so no change leaks into the next case.
    for (const auto& [k, val] : c.change) v[k] = val;
    const auto r = checkAdmission(v);
    // A missing refusal is compared as an empty string, which matches the empty message of the
    // admitted cases.
    EXPECT_EQ(r ? r->text : QString(), QString::fromUtf8(c.message)) << c.message;
    EXPECT_EQ(r ? r->column : QString(), QString(c.column)) << c.message;
  }
  // A typed CPF must pass the test; a stored one left alone is not asked again.
  const struct {
    const char* typed;
    const char* stored;
    bool refused;
  } cpfs[] = {{"52998224725", "", false}, {"52998224700", "", true}, {"123", "", true},
              {"", "", false},            {"52998224700", "52998224700", false}, {"52998224701", "52998224700", true}};
  for (const auto& c : cpfs) {
    const auto r = checkCpf(c.typed, c.stored);
    EXPECT_EQ(r.has_value(), c.refused) << c.typed << " / " << c.stored;
    if (r) {
      EXPECT_EQ(r->text, "CPF inválido!");
    }
  }
}

// The cases follow the save order, and several also clear a later field to prove the earlier check
// wins. A missing RGA is reported against ACD_CURSO, not ACD_RGA. A name of only spaces counts as
// missing.
TEST(StudentRules, SaveChecksInOrder) {
  struct Case {
    std::vector<std::pair<const char*, db::Value>> change;
    const char* message;  // empty: accepted
    const char* column;
  } cases[] = {
      {{{"ACD_CURSO", db::Value()}, {"ACD_NOME", db::Value()}}, "O Curso do Ingressante deve ser informado !", "ACD_CURSO"},
      {{{"ACD_ANOTURMA", db::Value()}, {"ACD_NOME", db::Value()}}, "O Ano da Turma de Ingresso deve ser informado !", "ACD_ANOTURMA"},
      {{{"ACD_SEMTURMA", db::Value()}}, "O Semestre da Turma de Ingresso deve ser informado !", "ACD_SEMTURMA"},
      {{{"ACD_RGA", db::Value()}, {"ACD_NOME", db::Value()}}, "O R.G.A ainda não foi gerado !", "ACD_CURSO"},
      {{{"ACD_NOME", "  "}, {"ACD_AREAC", db::Value()}}, "O Nome do Ingressante deve ser informado !", "ACD_NOME"},
      {{{"ACD_AREAC", db::Value()}}, "Informe a área de concentração!", "ACD_AREAC"},
      // An empty CPF is refused for a Brazilian only.
      {{{"ACD_CPF", db::Value()}, {"ACD_NAC", "BRA"}}, "Informe o Cpf do Aluno!", "ACD_CPF"},
      {{{"ACD_CPF", db::Value()}, {"ACD_NAC", "ARG"}}, "", ""},
      // A conclusion date needs a diploma date on or after it.
      {{{"ACD_DTCONC", QDate(2024, 5, 2)}}, "Data do diploma deve ser maior que a conclusão do curso!", "ACD_DTDIPLOMA"},
      {{{"ACD_DTCONC", QDate(2024, 5, 2)}, {"ACD_DTDIPLOMA", QDate(2024, 5, 1)}},
       "Data do diploma deve ser maior que a conclusão do curso!", "ACD_DTDIPLOMA"},
      {{{"ACD_DTCONC", QDate(2024, 5, 2)}, {"ACD_DTDIPLOMA", QDate(2024, 5, 2)}}, "", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    Values v = validStudent();
    for (const auto& [col, value] : c.change) v[col] = value;
    const auto r = checkStudent(v);
    if (QString(c.message).isEmpty()) {
      // Streamed text is built only when the expectation fails, so r is dereferenced only when a
      // refusal came back.
      EXPECT_FALSE(r) << r->text.toStdString();
      continue;
    }
    // ASSERT ends the test here, so the two lines below never dereference an empty result.
    ASSERT_TRUE(r) << c.message;
    EXPECT_EQ(r->text, QString::fromUtf8(c.message));
    EXPECT_EQ(r->column, QString(c.column));
  }
}

// In the sampled months, January to June give semester 1 for both rules, and August to December
// give semester 2. July is where they part: it is still semester 1 for admission but semester 2
// for an occurrence.
TEST(StudentRules, SemesterOfAdmissionAndOfOccurrence) {
  struct Case {
    int month, admission, occurrence;
  } cases[] = {{1, 1, 1}, {6, 1, 1}, {7, 1, 2}, {8, 2, 2}, {12, 2, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(admissionSemester(QDate(2024, c.month, 10)), c.admission) << c.month;
    EXPECT_EQ(occurrenceSemester(QDate(2024, c.month, 10)), c.occurrence) << c.month;
  }
}

TEST(StudentRules, ChangeTextCoversEveryEditedColumn) {
  Values before = validStudent();
  before["ACD_END"] = "RUA VELHA";
  before["ACD_DTNASC"] = QDate(1990, 1, 2);
  before["ACD_TURMA"] = 1;
  // Comparing a record with itself yields no texts at all.
  EXPECT_TRUE(studentChange(before, before).empty());

  struct Case {
    const char* column;
    db::Value value;
    const char* text;
    const char* type;
  } cases[] = {
      {"ACD_END", "RUA NOVA", " End p/ RUA NOVA", "S"},
      {"ACD_FONE", "6533330000", " Fone de:  p/ 6533330000", "S"},
      {"ACD_DTNASC", QDate(1991, 3, 4), " DtNasc de: 02/01/1990 p/ 04/03/1991", "D"},
      {"ACD_TURMA", 2, " Turma de: 1 p/ 2", "I"},
      // Columns the screen edits beyond the classic list are logged and queued too.
      {"ACD_OBSHIST", "CONCLUIU COM LOUVOR", " ObsHist de:  p/ CONCLUIU COM LOUVOR", "S"},
      {"ACD_LINHAPESQ", "02", " LinhaPesq de:  p/ 02", "S"},
      {"ACD_RECONHECIMENTO_ID", 7, " Reconhecimento de:  p/ 7", "I"},
      {"ACD_CRM", "12345", " Crm de:  p/ 12345", "S"},
      {"ACD_MIES", "UFX", " MIes de:  p/ UFX", "S"},
      {"ACD_PDDTCNCIES", QDate(2020, 1, 31), " PDDtCncIes de:  p/ 31/01/2020", "D"},
  };
  for (const Case& c : cases) {
    Values after = before;
    after[c.column] = c.value;
    const StudentChange ch = studentChange(before, after);
    ASSERT_EQ(ch.texts.size(), 1) << c.column;
    EXPECT_EQ(ch.texts[0], QString(c.text)) << c.column;
    ASSERT_EQ(ch.queues.size(), 1u);
    // Each case edits one column, so each queue holds exactly that one column.
    EXPECT_EQ(ch.queues[0].columns, QStringList{QString(c.column).toLower()});
    EXPECT_EQ(ch.queues[0].types, QString(c.type));
  }
}

// Six long edits must spread over at least three log texts, each within kLogTextWidth. Joining the
// texts back must contain every full value, so long values are split across entries rather than
// cut.
TEST(StudentRules, LongChangeTextIsSplitWithNothingCut) {
  Values before = validStudent(), after = before;
  before["ACD_OBSHIST"] = QString(120, 'A');
  after["ACD_OBSHIST"] = QString(120, 'B');
  after["ACD_NOME"] = QString(120, 'N');
  after["ACD_PAI"] = QString(60, 'P');
  after["ACD_MAE"] = QString(60, 'M');
  after["ACD_IES"] = QString(80, 'I');
  after["ACD_MIESCRS"] = QString(80, 'C');
  const StudentChange ch = studentChange(before, after);
  ASSERT_GE(ch.texts.size(), 3);
  for (const QString& t : ch.texts) EXPECT_LE(t.size(), kLogTextWidth);
  const QString all = ch.texts.join("");
  // The first three characters name the failing piece without printing up to 120 of them.
  for (const QString& piece : {QString(120, 'N'), QString(60, 'P'), QString(60, 'M'), QString(80, 'I'),
                               QString(120, 'A') + " p/ " + QString(120, 'B'), QString(80, 'C')})
    EXPECT_TRUE(all.contains(piece)) << piece.left(3).toStdString();
  // Every changed column reaches the queue, each list under 250 characters.
  QStringList queued;
  // Values joined with ';' stay under 250 characters per queue list. Each list keeps one type
  // letter per column.
  for (const QueueList& q : ch.queues) {
    EXPECT_LT(q.values.join(';').size(), 250);
    EXPECT_EQ(q.types.size(), q.columns.size());
    queued << q.columns;
  }
  // Queued columns follow this fixed order, not the order the test assigned them, which set
  // ACD_OBSHIST before ACD_NOME.
  EXPECT_EQ(queued, (QStringList{"acd_nome", "acd_pai", "acd_mae", "acd_ies", "acd_obshist", "acd_miescrs"}));
}

TEST(StudentRules, OccurrenceRefusals) {
  // Under "EDI", the refusal depends on the number: 3 is refused and 2 is not. Under "EXD", 4 is
  // not refused.
  EXPECT_EQ(newOccurrenceRefusal("EXC", "EDI", 3),
            QString("O aluno já concluiu o curso! Somente a DAVEN tem aceso para alterar a situação..."));
  EXPECT_EQ(newOccurrenceRefusal("EXC", "EDI", 2), QString());
  EXPECT_EQ(newOccurrenceRefusal("EXC", "EXD", 4), QString());

  // The first occurrence can be neither edited nor removed. Only the last occurrence may be
  // changed. Editing the last "EDI" occurrence at level 2 is refused, while removing it at level 1
  // is allowed. Messages use \r to break the line.
  struct Case {
    int seq, last;
    const char* sit;
    int level;
    bool removing;
    const char* message;
  } cases[] = {
      {1, 1, "ISE", 0, false, "Operação Inválida!\rEsta Ocorrência não pode ser Editada."},
      {1, 3, "ISE", 0, true, "Operação Inválida!\rEsta Ocorrência não pode ser excluída."},
      {2, 3, "CRD", 0, false, "Operação Inválida !\rSomente é permitido editar a Última Ocorrência."},
      {2, 3, "CRD", 0, true, "Operação Inválida !\rSomente é permitido excluir a Última Ocorrência."},
      {3, 3, "EDI", 2, false, "Operação Inválida !\rSomente Admistrador pode alterar"},
      {3, 3, "EDI", 1, true, ""},
      {3, 3, "CRD", 4, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(occurrenceChangeRefusal(c.seq, c.last, c.sit, c.level, c.removing), QString::fromUtf8(c.message))
        << c.seq << " " << c.sit;

  // This occurrence fills all four required fields, so checkOccurrence returns no refusal.
  Values o{{"OCOR_TIPSIT", "MAT"}, {"OCOR_ANO", 2024}, {"OCOR_SEM", 1}, {"OCOR_SIT", "CRD"}};
  EXPECT_FALSE(checkOccurrence(o));
  const std::pair<const char*, const char*> order[] = {{"OCOR_TIPSIT", "Tipo de Ocorrência deve ser informado !"},
                                                       {"OCOR_ANO", "Ano deve ser informado !"},
                                                       {"OCOR_SEM", "Semestre deve ser informado !"},
                                                       {"OCOR_SIT", "A Ocorrência deve ser informada !"}};
  // Each pass clears a single field of the valid occurrence, so each field is shown to bring its
  // own message.
  for (const auto& [col, msg] : order) {
    Values v = o;
    v[col] = db::Value();
    auto r = checkOccurrence(v);
    ASSERT_TRUE(r) << col;
    EXPECT_EQ(r->text, QString::fromUtf8(msg));
  }
  // "OUT" is warned as an invalid type, while "AFA" passes with an empty string.
  EXPECT_EQ(occurrenceTypeWarning("OUT"), QString("Tipo de Ocorrência Inválido !"));
  EXPECT_EQ(occurrenceTypeWarning("AFA"), QString());
  // Only fields that differ appear, each as "de: old Para: new". The unchanged OCOR_DATA is left
  // out.
  EXPECT_EQ(occurrenceChangeText({{"OCOR_TIPSIT", "MAT"}, {"OCOR_SIT", "CRD"}, {"OCOR_DATA", QDate(2024, 3, 1)}},
                                 {{"OCOR_TIPSIT", "AFA"}, {"OCOR_SIT", "TRA"}, {"OCOR_DATA", QDate(2024, 3, 1)}}),
            QString("TipSit de: MAT Para: AFA Sit de: CRD Para: TRA"));
}
