/*
 * Checks the input for generating diplomas and certificates, lists the candidate students of an
 * entry class, reads a class's course structure, and generates. Generation runs per chosen
 * student: the conclusion check must answer "Ok", then an EDI occurrence is inserted with the next
 * sequence and the student's record is updated. For replicated courses each write is also queued
 * with its keys and columns. All writes go through one WriteBracket, committed only after every
 * student is processed. generateDiplomas parses the dates and course itself and does not rerun the
 * checks of checkGeneration.
 */
#include "documents/Generation.h"

#include "data/Scope.h"
#include "data/WriteBracket.h"
#include "data/ops/Conclusion.h"
#include "data/ops/CourseLookups.h"
#include "db/Error.h"
#include "db/Query.h"
#include "students/StudentRules.h"
#include "ui/Maintenance.h"

namespace documents {

namespace {

// Trims and parses strictly as dd/MM/yyyy; anything else gives an invalid date.
QDate dateOf(const QString& text) { return QDate::fromString(text.trimmed(), "dd/MM/yyyy"); }

// Compares the first two characters as text: "54" and "60" are replicated, "12" is not.
bool replicated(const QString& course) { return course.left(2) >= QLatin1String("54"); }

}  // namespace

// The checks run in a fixed order and the first failure throws a refusal naming the field to
// focus.
void checkGeneration(db::Database& db, const data::Session& session, const GenerationInput& in) {
  using ui::Refusal;
  if (in.course.trimmed().isEmpty()) throw Refusal("informe o curso!", "curso");
  if (!data::ops::courseInScope(db, session, in.course.trimmed()))
    throw Refusal(data::ops::courseRefusal(db, in.course.trimmed(), "Curso não cadastrado!"), "curso");
  // The listed course is only compared when one is given.
  if (!in.listCourse.isEmpty() && in.listCourse.trimmed() != in.course.trimmed())
    throw Refusal("O curso informado está diferente do curso do aluno!", "curso");
  if (in.year.trimmed().isEmpty()) throw Refusal("informe o ano de ingresso do aluno!", "ano");
  if (in.semester.trimmed().isEmpty()) throw Refusal("informe o semestre de ingresso do aluno!", "sem");
  if (in.completion.trimmed().isEmpty()) throw Refusal("informe a data de conclusão do curso!", "conclusao");
  if (!dateOf(in.completion).isValid()) throw Refusal("Data inválida!", "conclusao");
  if (in.versionYear.trimmed().isEmpty()) throw Refusal("informe o ano da estrutura do curso!", "estano");
  if (in.versionSemester.trimmed().isEmpty()) throw Refusal("informe o semestre da estrutura do curso!", "estsem");
  // an empty or impossible diploma date gets the date message, as an earlier one does
  const QDate diploma = dateOf(in.diploma);
  // The diploma date may equal the completion date; only an earlier or invalid one is refused.
  if (!diploma.isValid() || diploma < dateOf(in.completion))
    throw Refusal("Data do diploma deve ser maior que a conclusão do cursoo!", "diploma");
  const QString course = in.course.trimmed();
  // The analysis mode depends on the course's third character: "541…" uses ComTurma, any other
  // digit uses Estrutura; a non-empty answer refuses the whole generation.
  const QString answer = data::ops::AnalisaEstrutura(
      db, course, in.versionYear.toInt(), in.versionSemester.toInt(), in.year.toInt(), in.semester.toInt(),
      course.mid(2, 1) == QLatin1String("1") ? data::ops::AnaliseEstrutura::ComTurma : data::ops::AnaliseEstrutura::Estrutura);
  if (!answer.isEmpty()) throw Refusal("Operação não concluída...  " + answer);
}

// Candidates are regular students of the entry class with an EXD occurrence and no EDI occurrence,
// within the session's scope, so students already generated drop out of the list.
std::vector<db::Row> generationList(db::Database& db, const data::Session& session, const QString& course, int year,
                                    int semester) {
  const data::Scope scope(session);
  db::Query q(db,
              "select a.acd_rga, a.acd_nome, a.acd_curso, c.cur_nivel from academic a join curso c on c.cur_cod = a.acd_curso "
              "where a.acd_curso = :curso and a.acd_anoturma = :ano and a.acd_semturma = :sem and a.acd_tipocor = 'EXC' "
              "and a.acd_especial = 'R' "
              "and exists (select 1 from ocorrenc o where o.ocor_rga = a.acd_rga and o.ocor_sit = 'EXD') "
              "and not exists (select 1 from ocorrenc o where o.ocor_rga = a.acd_rga and o.ocor_sit = 'EDI')" +
                  scope.sql() + " order by a.acd_nome, a.acd_rga");
  q.bind("curso", course).bind("ano", year).bind("sem", semester);
  scope.bindTo(q);
  std::vector<db::Row> out;
  while (q.next()) out.push_back(q.row());
  return out;
}

std::pair<int, int> classVersion(db::Database& db, const QString& course, int year, int semester) {
  auto r = db::Query(db, "select tur_estanocur, tur_estsemcur from turma_curso where tur_curso = :c and tur_ano = :a "
                         "and tur_sem = :s")
               .bind("c", course)
               .bind("a", year)
               .bind("s", semester)
               .first();
  // A class with no turma_curso row gives structure year and semester 0.
  if (!r) return {0, 0};
  return {(*r)[0].toInt(), (*r)[1].toInt()};
}

QString generationQuestion(bool onlySelected) {
  return QStringLiteral("Deseja gerar Diploma/Certificado para ") +
         (onlySelected ? "somente os alunos selecionados" : "todos os alunos do curso") +
         " que cumpriram todos os créditos obrigatórios?";
}

GenerationResult generateDiplomas(db::Database& db, const data::Session& session, const GenerationInput& in,
                                  const std::vector<std::pair<QString, QString>>& students,
                                  const data::Progress& progress, const std::function<void(const QString&)>& message) {
  GenerationResult res;
  const QString course = in.course.trimmed();
  const QDate completion = dateOf(in.completion), diploma = dateOf(in.diploma);
  const int estAno = in.versionYear.toInt(), estSem = in.versionSemester.toInt();
  try {
    data::WriteBracket w(db, session);
    // Both queries are prepared once and rebound for each student.
    db::Query lastSeq(db, "select coalesce(max(ocor_seq), 0) from ocorrenc where ocor_rga = :rga");
    db::Query student(db, "select acd_dtconc, acd_dtdiploma from academic where acd_rga = :rga");
    int done = 0;
    for (const auto& [rga, name] : students) {
      // Progress counts every student, including those later skipped.
      data::report(progress, rga + " - " + name, ++done, int(students.size()));
      const QString answer = data::ops::VerificaConclusao(db, rga, name, course, estAno, estSem, in.withoutWork);
      // Any answer other than "Ok" is collected in skipped and passed to message, and the student
      // gets no writes.
      if (answer != QLatin1String("Ok")) {
        res.skipped << answer;
        if (message) message(answer);
        continue;
      }
      // The next sequence is the highest plus one: occurrences 1 to 3 give 4, none gives 1 through
      // coalesce.
      const int seq = lastSeq.bind("rga", rga).scalar().toInt() + 1;
      w.exec("insert into ocorrenc (ocor_rga, ocor_seq, ocor_data, ocor_tipsit, ocor_sit, ocor_ano, ocor_sem) "
             "values (:rga, :seq, :d, 'EXC', 'EDI', :ano, :sem)",
             {{"rga", rga}, {"seq", seq}, {"d", completion}, {"ano", completion.year()},
              {"sem", students::occurrenceSemester(completion)}});
      w.log('I', "Ocorrenc",
            in.withoutWork ? "Gerou Diploma/Certificado .... mesmo sem trabalho de conclusão!" : "Gerou Diploma/Certificado!",
            rga + " - " + QString::number(seq));
      if (replicated(course))
        w.enqueue({.tipo = "1", .centro = course.left(2), .tabela = "ocorrenc", .keyColumns = {"ocor_rga", "ocor_seq"},
                   .keyTypes = "SI", .keyValues = {rga, QString::number(seq)}});
      // The dates are read before the update so the queue can list only the columns that coalesce
      // actually fills.
      const auto cur = student.bind("rga", rga).first();
      const bool setConc = !cur || (*cur)[0].isNull();
      const bool setDipl = !cur || (*cur)[1].isNull();
      w.exec("update academic set acd_ocor = 'EDI', acd_tipocor = 'EXC', acd_seqocor = :seq, "
             "acd_dtconc = coalesce(acd_dtconc, :conc), acd_dtdiploma = coalesce(acd_dtdiploma, :dipl) "
             "where acd_rga = :rga",
             {{"seq", seq}, {"conc", completion}, {"dipl", diploma}, {"rga", rga}});
      // Column types follow the columns: both dates empty gives five columns typed "SSIDD", only
      // the diploma date empty gives "SSID".
      if (replicated(course)) {
        // the queue carries exactly the columns this update wrote
        QStringList cols{"acd_ocor", "acd_tipocor", "acd_seqocor"}, vals{"EDI", "EXC", QString::number(seq)};
        QString types = "SSI";
        if (setConc) cols << "acd_dtconc", vals << completion.toString("dd/MM/yyyy"), types += 'D';
        if (setDipl) cols << "acd_dtdiploma", vals << diploma.toString("dd/MM/yyyy"), types += 'D';
        w.enqueue({.tipo = "2", .centro = course.left(2), .tabela = "academic", .keyColumns = {"acd_rga"},
                   .keyTypes = "S", .keyValues = {rga}, .columns = cols, .columnTypes = types, .values = vals});
      }
      ++res.generated;
    }
    // The commit happens only after the whole loop; a database error anywhere before it skips the
    // commit and becomes "Falha na Operação!".
    w.commit();
  } catch (const ui::Refusal&) {
    throw;
  } catch (const db::Error&) {
    throw ui::Refusal("Falha na Operação!");
  }
  // The summary counts only generated students; skipped ones appear in skipped.
  res.summary = res.generated == 0 ? QStringLiteral("Nenhum Certificado/Diploma foi gerado")
                                   : QStringLiteral("Operação finalizada com sucesso! %1 certificados/Diplomas foram gerados.")
                                         .arg(res.generated);
  return res;
}

}  // namespace documents
