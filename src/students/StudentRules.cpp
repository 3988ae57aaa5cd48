/*
 * Rules for the student and occurrence screens, working only on the values passed in: admission
 * defaults, RGA numbering, semesters, checks that return the first failing Refusal, refusal texts
 * where empty means allowed, and change descriptions. studentChange walks kTracked in order and
 * splits its output into log rows no wider than kLogTextWidth and queue rows under 250 characters.
 * editableColumns is built from the same table, so adding a row to kTracked also adds a column the
 * screen edits.
 */
#include "students/StudentRules.h"

#include "data/Utilities.h"

namespace students {

namespace {
// Decides how a value is shown and compared and which letter it is queued with: Date as dd/MM/yyyy
// with 'D', Int as a number with 'I', Text and NewOnly as trimmed text with 'S'. NewOnly logs only
// the new value.
enum class Kind { NewOnly, Text, Date, Int };
struct Tracked {
  const char* column;
  const char* label;
  Kind kind;
};

// Every column the student screen edits, in the order of the change text. The first group is
// written as label + new value; the others as label + old value + " p/ " + new value.
const Tracked kTracked[] = {
    {"ACD_NOME", "Nome p/: ", Kind::NewOnly},
    {"ACD_NATCID", " NatCid p/: ", Kind::NewOnly},
    {"ACD_PAI", " Pai p/: ", Kind::NewOnly},
    {"ACD_MAE", " Mae p/: ", Kind::NewOnly},
    {"ACD_RGESP", " RgEsp p/: ", Kind::NewOnly},
    {"ACD_IES", " IES p/ ", Kind::NewOnly},
    {"ACD_DIPLIV", " DipLiv p/ ", Kind::NewOnly},
    {"ACD_DIPFOL", " DipFol p/ ", Kind::NewOnly},
    {"ACD_ESTCIV", " EstCiv p/ ", Kind::NewOnly},
    {"ACD_END", " End p/ ", Kind::NewOnly},
    {"ACD_BAIRRO", " Bairro p/ ", Kind::NewOnly},
    {"ACD_RGNUM", " RgNum de: ", Kind::Text},
    {"ACD_RGEXP", " RgExp de: ", Kind::Text},
    {"ACD_RGUF", " RgUf de: ", Kind::Text},
    {"ACD_MILESP", " MilEsp de: ", Kind::Text},
    {"ACD_MILNUM", " MilNum de: ", Kind::Text},
    {"ACD_MILEXP", " MilExp de: ", Kind::Text},
    {"ACD_TITNUM", " titNum de: ", Kind::Text},
    {"ACD_TITZE", " titZe de: ", Kind::Text},
    {"ACD_TITSEC", " titSec de: ", Kind::Text},
    {"ACD_TITUF", " titUf de: ", Kind::Text},
    {"ACD_SEXO", " Sexo de: ", Kind::Text},
    {"ACD_NATUF", " natUf de: ", Kind::Text},
    {"ACD_NAC", " Nac de: ", Kind::Text},
    {"ACD_CEP", " Cep de: ", Kind::Text},
    {"ACD_COMPL", " Compl de: ", Kind::Text},
    {"ACD_FONE", " Fone de: ", Kind::Text},
    {"ACD_CIDADE", " Cidade de: ", Kind::Text},
    {"ACD_UF", " Uf de: ", Kind::Text},
    {"ACD_RGPAIS", " RgPais de: ", Kind::Text},
    {"ACD_MILCAT", " MilCat de: ", Kind::Text},
    {"ACD_MILUF", " MilUf de: ", Kind::Text},
    {"ACD_CPF", " Cpf de: ", Kind::Text},
    {"ACD_PNUMERO", " Pnumero de: ", Kind::Text},
    {"ACD_PLOCAL", " Plocal de: ", Kind::Text},
    {"ACD_IESCRS", " IesCrs de: ", Kind::Text},
    {"ACD_IESCID", " IesCid de: ", Kind::Text},
    {"ACD_IESUF", " IesUF de: ", Kind::Text},
    {"ACD_IESPAIS", " IesPais de: ", Kind::Text},
    {"ACD_NRIES", " NrIes de: ", Kind::Text},
    {"ACD_LVIES", " LvIes de: ", Kind::Text},
    {"ACD_FOIES", " FoIes de: ", Kind::Text},
    {"ACD_LINGUA1", " Lingua1 de: ", Kind::Text},
    {"ACD_LOBS1", " LObs1 de: ", Kind::Text},
    {"ACD_LINGUA2", " Lingua2 de: ", Kind::Text},
    {"ACD_LOBS2", " LObs2 de: ", Kind::Text},
    {"ACD_QOBS", " QObs de: ", Kind::Text},
    {"ACD_DIPNUM", " DipNum de: ", Kind::Text},
    {"ACD_PROCESS", " Process de: ", Kind::Text},
    {"ACD_INSTITUICAO", " Instituicao de: ", Kind::Text},
    {"ACD_EMAIL", " Email de: ", Kind::Text},
    {"ACD_AREAC", " LastAreac de: ", Kind::Text},
    {"ACD_CELULAR", " Celular de: ", Kind::Text},
    {"ACD_DTNASC", " DtNasc de: ", Kind::Date},
    {"ACD_RGDT", " RgDt de: ", Kind::Date},
    {"ACD_MILDT", " MilDt de: ", Kind::Date},
    {"ACD_TITDT", " TitDt de: ", Kind::Date},
    {"ACD_DTCNCIES", " DtCncIes de: ", Kind::Date},
    {"ACD_DTDIPLIES", " DtDipLies de: ", Kind::Date},
    {"ACD_LDATA1", " LData1 de: ", Kind::Date},
    {"ACD_LDATA2", " LData2 de: ", Kind::Date},
    {"ACD_QDATA", " QData de: ", Kind::Date},
    {"ACD_DTINGRESSO", " DtIngresso de: ", Kind::Date},
    {"ACD_DTCONC", " DtConc de: ", Kind::Date},
    {"ACD_DTDIPLOMA", " DtDiploma de: ", Kind::Date},
    {"ACD_DIPEXP", " DipExp de: ", Kind::Date},
    {"ACD_IESANO", " IesAno de: ", Kind::Int},
    {"ACD_ANOCONC", " Anoconc de: ", Kind::Int},
    {"ACD_SEMCONC", " Semconc de: ", Kind::Int},
    {"ACD_TURMA", " Turma de: ", Kind::Int},
    // The rest of what the screen edits: the transcript observation, the research line, the
    // recognition act, the council registration, the admission semester, and the master's and
    // post-doctoral degrees.
    {"ACD_SEM", " Sem de: ", Kind::Int},
    {"ACD_OBSHIST", " ObsHist de: ", Kind::Text},
    {"ACD_LINHAPESQ", " LinhaPesq de: ", Kind::Text},
    {"ACD_RECONHECIMENTO_ID", " Reconhecimento de: ", Kind::Int},
    {"ACD_CRM", " Crm de: ", Kind::Text},
    {"ACD_CRMUF", " CrmUf de: ", Kind::Text},
    {"ACD_MIES", " MIes de: ", Kind::Text},
    {"ACD_MIESCRS", " MIesCrs de: ", Kind::Text},
    {"ACD_MIESANO", " MIesAno de: ", Kind::Int},
    {"ACD_MIESCID", " MIesCid de: ", Kind::Text},
    {"ACD_MIESUF", " MIesUF de: ", Kind::Text},
    {"ACD_MIESPAIS", " MIesPais de: ", Kind::Text},
    {"ACD_MNRIES", " MNrIes de: ", Kind::Text},
    {"ACD_MLVIES", " MLvIes de: ", Kind::Text},
    {"ACD_MFOIES", " MFoIes de: ", Kind::Text},
    {"ACD_MDTDIPLIES", " MDtDipLies de: ", Kind::Date},
    {"ACD_MDTCNCIES", " MDtCncIes de: ", Kind::Date},
    {"ACD_PDIES", " PDIes de: ", Kind::Text},
    {"ACD_PDIESCRS", " PDIesCrs de: ", Kind::Text},
    {"ACD_PDIESANO", " PDIesAno de: ", Kind::Int},
    {"ACD_PDIESCID", " PDIesCid de: ", Kind::Text},
    {"ACD_PDIESUF", " PDIesUF de: ", Kind::Text},
    {"ACD_PDIESPAIS", " PDIesPais de: ", Kind::Text},
    {"ACD_PDNRIES", " PDNrIes de: ", Kind::Text},
    {"ACD_PDLVIES", " PDLvIes de: ", Kind::Text},
    {"ACD_PDFOIES", " PDFoIes de: ", Kind::Text},
    {"ACD_PDDTDIPLIES", " PDDtDipLies de: ", Kind::Date},
    {"ACD_PDDTCNCIES", " PDDtCncIes de: ", Kind::Date},
};

// A null gives an empty text, so a null and a blank text compare as unchanged.
QString shown(const db::Value& v, Kind k) {
  if (v.isNull()) return {};
  if (k == Kind::Date) return v.date().toString("dd/MM/yyyy");
  if (k == Kind::Int) return QString::number(v.toInt64());
  return v.text().trimmed();
}

// A text of only spaces counts as empty.
bool emptyText(const Values& v, const char* column) { return v.value(column).trimmed().isEmpty(); }
}  // namespace

// Case and surrounding spaces are ignored: " s" is special, "R" is not.
bool isSpecial(const QString& mode) {
  const QString m = mode.trimmed().toUpper();
  return m == "E" || m == "S";
}

bool isRegular(const QString& mark) { return mark.trimmed().toUpper() == "R"; }

// The admission occurrence of a new student: "IAE" for special modes, "ISE" otherwise.
QString admissionCode(const QString& mode) { return isSpecial(mode) ? "IAE" : "ISE"; }

// An RGA is year, semester, course and a three-digit counter. If the maximum is shorter than 16
// characters, the first number is built from ano, sem, curso and "001". Otherwise the first 13
// characters are kept and the counter is raised: "...041" becomes "...042". A counter past 999
// gives an empty text, meaning no number is left. A non-numeric counter reads as 0 and gives
// "001".
QString rgaAfter(const QString& max, int ano, int sem, const QString& curso) {
  const QString m = max.trimmed();
  if (m.size() < 16) return QString::number(ano) + QString::number(sem) + curso.trimmed() + "001";
  const int next = m.mid(13, 3).toInt() + 1;
  if (next > 999) return {};
  return m.left(13) + QString::number(next).rightJustified(3, '0');
}

// The two splits differ only in July: admission counts it as semester 1, occurrenceSemester as 2.
int admissionSemester(const QDate& d) { return d.month() <= 7 ? 1 : 2; }
int occurrenceSemester(const QDate& d) { return d.month() > 6 ? 2 : 1; }

// A new student starts with ING as occurrence sequence 1, which occurrenceChangeRefusal never lets
// be edited or removed. Both special modes "E" and "S" are stored in ACD_ESPECIAL as "E".
Values newStudentDefaults(const QString& mode, const QDate& sessionDate) {
  Values v;
  v["ACD_SIT"] = "A";
  v["ACD_OCOR"] = admissionCode(mode);
  v["ACD_TIPOCOR"] = "ING";
  v["ACD_SEQOCOR"] = 1;
  for (const char* c : {"ACD_NATUF", "ACD_UF", "ACD_RGUF", "ACD_MILUF", "ACD_TITUF", "ACD_IESUF"}) v[c] = "00";
  for (const char* c : {"ACD_NAC", "ACD_RGESP", "ACD_RGPAIS", "ACD_MILESP", "ACD_IESPAIS"}) v[c] = "000";
  for (const char* c : {"ACD_RGEXP", "ACD_MILEXP"}) v[c] = "0000";
  v["ACD_DTCAD"] = sessionDate;
  v["ACD_INSTITUICAO"] = "01";
  v["ACD_INTERNET"] = "N";
  v["ACD_TURMA"] = 1;
  v["ACD_ESPECIAL"] = isSpecial(mode) ? "E" : "R";
  return v;
}

// Rules are checked in order and the first failure is returned. A missing RGA sends the focus to
// ACD_CURSO. Here the CPF is required only when the nationality is exactly "BRA"; checkAdmission
// also requires it for an empty or "000" nationality.
std::optional<Refusal> checkStudent(const Values& v) {
  if (emptyText(v, "ACD_CURSO")) return Refusal{"O Curso do Ingressante deve ser informado !", "ACD_CURSO"};
  if (v.value("ACD_ANOTURMA").toInt() <= 0)
    return Refusal{"O Ano da Turma de Ingresso deve ser informado !", "ACD_ANOTURMA"};
  if (v.value("ACD_SEMTURMA").toInt() <= 0)
    return Refusal{"O Semestre da Turma de Ingresso deve ser informado !", "ACD_SEMTURMA"};
  if (emptyText(v, "ACD_RGA")) return Refusal{"O R.G.A ainda não foi gerado !", "ACD_CURSO"};
  if (emptyText(v, "ACD_NOME")) return Refusal{"O Nome do Ingressante deve ser informado !", "ACD_NOME"};
  if (emptyText(v, "ACD_AREAC")) return Refusal{"Informe a área de concentração!", "ACD_AREAC"};
  if (emptyText(v, "ACD_CPF") && v.value("ACD_NAC").trimmed() == "BRA")
    return Refusal{"Informe o Cpf do Aluno!", "ACD_CPF"};
  // An empty date counts as the earliest: a conclusion without a diploma date is refused.
  const QDate conc = v.value("ACD_DTCONC").date(), dipl = v.value("ACD_DTDIPLOMA").date();
  if (conc.isValid() && (!dipl.isValid() || dipl < conc))
    return Refusal{"Data do diploma deve ser maior que a conclusão do curso!", "ACD_DTDIPLOMA"};
  return std::nullopt;
}

// The sex must be exactly "F" or "M" after trimming, so lowercase is refused. A nationality such
// as "ARG" spares the CPF; "", "000" and "BRA" do not.
std::optional<Refusal> checkAdmission(const Values& v) {
  const QString sexo = v.value("ACD_SEXO").trimmed();
  if (sexo != "F" && sexo != "M") return Refusal{"Informe o Sexo do Aluno!", "ACD_SEXO"};
  // A not informed nationality does not spare the CPF; another country's does.
  const QString nac = v.value("ACD_NAC").trimmed();
  const bool foreign = !nac.isEmpty() && nac != "000" && nac != "BRA";
  if (emptyText(v, "ACD_CPF") && !foreign) return Refusal{"Informe o Cpf do Aluno!", "ACD_CPF"};
  if (!v.value("ACD_DTNASC").date().isValid())
    return Refusal{"Informe a Data de Nascimento do Aluno!", "ACD_DTNASC"};
  if (!v.value("ACD_DTINGRESSO").date().isValid())
    return Refusal{"Informe a Data de Ingresso do Aluno!", "ACD_DTINGRESSO"};
  return std::nullopt;
}

// An empty CPF, one equal to the stored value, or one that passes ValidaCPF is accepted, so an
// unchanged stored CPF is never rechecked.
std::optional<Refusal> checkCpf(const QString& typed, const QString& stored) {
  const QString cpf = typed.trimmed();
  if (cpf.isEmpty() || cpf == stored.trimmed() || data::ValidaCPF(cpf)) return std::nullopt;
  return Refusal{"CPF inválido!", "ACD_CPF"};
}

// Every tracked column, plus three the screen edits without tracking them for the change text.
QStringList editableColumns() {
  QStringList out;
  for (const Tracked& t : kTracked) out << t.column;
  out << "ACD_CENT" << "ACD_NIVEL" << "ACD_DEPTO";
  return out;
}

// Each tracked column whose shown value differs adds one text segment and one queue entry, in
// table order; unchanged columns add nothing.
StudentChange studentChange(const Values& before, const Values& after) {
  StudentChange out;
  QString text;
  auto addText = [&](QString segment) {
    // A segment that does not fit the current row opens the next one; a segment longer than a
    // whole row goes on over as many rows as it needs. Nothing is cut off.
    if (!text.isEmpty() && text.size() + segment.size() > kLogTextWidth) {
      out.texts << text;
      text.clear();
    }
    while (text.size() + segment.size() > kLogTextWidth) {
      const int room = kLogTextWidth - int(text.size());
      out.texts << text + segment.left(room);
      text.clear();
      segment = segment.mid(room);
    }
    text += segment;
  };
  auto addQueue = [&](const QString& column, QChar type, const QString& value) {
    // The lists of one queue row stay under 250 characters; the next column opens another row.
    auto fits = [&](const QueueList& q) {
      // The +2 leaves room for the separator. Both the column list and the value list of a row
      // must stay under 250, or the entry opens a new row.
      return q.columns.join(';').size() + column.size() + 2 < 250 && q.values.join(';').size() + value.size() + 2 < 250;
    };
    if (out.queues.empty() || !fits(out.queues.back())) out.queues.push_back({});
    QueueList& q = out.queues.back();
    q.columns << column.toLower();
    q.types += type;
    q.values << value;
  };
  for (const Tracked& t : kTracked) {
    const db::Value o = before.value(t.column), n = after.value(t.column);
    const QString oldText = shown(o, t.kind), newText = shown(n, t.kind);
    if (oldText == newText) continue;
    // NewOnly labels already end in "p/", so only the new value follows.
    if (t.kind == Kind::NewOnly) addText(QString(t.label) + newText);
    else addText(QString(t.label) + oldText + " p/ " + newText);
    // The queued value is the shown text: dates as dd/MM/yyyy, and a cleared value as an empty
    // text.
    addQueue(t.column, t.kind == Kind::Date ? 'D' : t.kind == Kind::Int ? 'I' : 'S', newText);
  }
  // Flushes the last partial row, so a change with no differences gives no texts.
  if (!text.isEmpty()) out.texts << text;
  return out;
}

// Blocks only a student who has concluded (occurrence "EDI" of type "EXC") and only for levels
// above 2.
QString newOccurrenceRefusal(const QString& tipocor, const QString& ocor, int level) {
  if (ocor.trimmed() == "EDI" && tipocor.trimmed() == "EXC" && level > 2)
    return "O aluno já concluiu o curso! Somente a DAVEN tem aceso para alterar a situação...";
  return {};
}

// Checked in order: sequence 1 (the admission) never changes, then only the last sequence may
// change, then an "EDI" situation needs level 0 or 1. Example: seq 3 of 5 is refused; seq 5 with
// "EDI" at level 2 is refused.
QString occurrenceChangeRefusal(int seq, int lastSeq, const QString& sit, int level, bool removing) {
  if (seq == 1)
    return removing ? "Operação Inválida!\rEsta Ocorrência não pode ser excluída."
                    : "Operação Inválida!\rEsta Ocorrência não pode ser Editada.";
  if (seq != lastSeq)
    return removing ? "Operação Inválida !\rSomente é permitido excluir a Última Ocorrência."
                    : "Operação Inválida !\rSomente é permitido editar a Última Ocorrência.";
  if (sit.trimmed() == "EDI" && level > 1) return "Operação Inválida !\rSomente Admistrador pode alterar";
  return {};
}

// First missing item wins: type, then year, semester and situation; zero or negative year or
// semester counts as missing.
std::optional<Refusal> checkOccurrence(const Values& v) {
  if (emptyText(v, "OCOR_TIPSIT")) return Refusal{"Tipo de Ocorrência deve ser informado !", "OCOR_TIPSIT"};
  if (v.value("OCOR_ANO").toInt() <= 0) return Refusal{"Ano deve ser informado !", "OCOR_ANO"};
  if (v.value("OCOR_SEM").toInt() <= 0) return Refusal{"Semestre deve ser informado !", "OCOR_SEM"};
  if (emptyText(v, "OCOR_SIT")) return Refusal{"A Ocorrência deve ser informada !", "OCOR_SIT"};
  return std::nullopt;
}

QString occurrenceTypeWarning(const QString& tipo) {
  const QString t = tipo.trimmed();
  // Only "AFA", "MAT" and "EXC" pass without the warning.
  return t == "AFA" || t == "MAT" || t == "EXC" ? QString() : QStringLiteral("Tipo de Ocorrência Inválido !");
}

// Example: a type changed from MAT to EXC gives "TipSit de: MAT Para: EXC". The final trim drops
// the trailing space, and an unchanged row gives an empty text, which writeEntries treats as
// nothing to write.
QString occurrenceChangeText(const Values& before, const Values& after) {
  QString text;
  auto seg = [&](const char* column, const char* label, Kind k) {
    const QString o = shown(before.value(column), k), n = shown(after.value(column), k);
    if (o != n) text += QString(label) + o + " Para: " + n + " ";
  };
  seg("OCOR_TIPSIT", "TipSit de: ", Kind::Text);
  seg("OCOR_SIT", "Sit de: ", Kind::Text);
  seg("OCOR_DATA", "Data de: ", Kind::Date);
  return text.trimmed();
}

}  // namespace students
