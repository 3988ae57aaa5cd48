/*
 * Builds the fixed table of chooser modes once, on the first call to chooserModes, from a few
 * helper builders, and findMode searches it by exact word. withTerm adds a term group and clears
 * view mode, plain has neither, courseOnly hides the intake fields, structure adds the area list
 * to a course-only mode, and clearing only sets the view-mode flag. The words in the table are
 * distinct, so findMode's first match is the only match. Callers keep references into the table,
 * which stays in place for the life of the program.
 */
#include "shell/chooser/ChooserModes.h"

namespace shell::chooser {

namespace {
const QString kOfferTerm = QStringLiteral("Ano e Sem. de Oferta da Disciplina");
const QString kEnrolTerm = QStringLiteral("Ano e Semestre de Matrícula(Oferta) da Disciplina");

// A mode with the term group shown.
ChooserMode withTerm(QString word, QString caption, QString term, QString screen, unsigned needs = NoNeed,
                     QVariantMap extra = {}) {
  // Setting termCaption is what makes termNeeded true, so every mode built here asks for the term
  // and passes anoOferta and semOferta to its screen.
  ChooserMode m;
  m.word = word;
  m.groupCaption = caption;
  m.termCaption = term;
  m.screenClass = screen;
  m.needs = needs;
  m.extra = extra;
  m.clearsModoConsulta = true;
  return m;
}
// A mode without the term group.
ChooserMode plain(QString word, QString caption, QString screen, unsigned needs = NoNeed, QVariantMap extra = {},
                  QString screenCaption = {}) {
  // Leaves termCaption empty and keeps the struct's defaults: intake shown with its picker, area
  // hidden, view mode left as it is.
  ChooserMode m;
  m.word = word;
  m.groupCaption = caption;
  m.screenClass = screen;
  m.needs = needs;
  m.extra = extra;
  m.screenCaption = screenCaption;
  return m;
}
// The course-only modes: intake fields and area hidden.
ChooserMode courseOnly(QString word, QString caption, QString screen, QVariantMap extra = {}) {
  // Hides both the intake fields and the picker; check still asks for intake year and semester.
  ChooserMode m = plain(word, caption, screen, NoNeed, extra);
  m.intakeShown = false;
  m.intakePicker = false;
  return m;
}
// Course-only but with the area list shown; needs replaces NoNeed, so with AreaChosen OK refuses
// an empty area.
ChooserMode structure(QString word, QString screen, unsigned needs) {
  ChooserMode m = courseOnly(word, "Disciplinas da Estrutura do Curso", screen);
  m.areaShown = true;
  m.needs = needs;
  m.clearsModoConsulta = true;
  return m;
}
ChooserMode clearing(ChooserMode m) {
  m.clearsModoConsulta = true;
  return m;
}

std::vector<ChooserMode> build() {
  std::vector<ChooserMode> v;
  // Oferta and OfertaApc open the same screen and differ only by tipoLista, which argsFor copies
  // into the screen's arguments.
  v.push_back(withTerm("Oferta", "Lista de Oferta", kOfferTerm, "TFrmCadOferta", NoNeed, {{"tipoLista", "S"}}));
  v.push_back(withTerm("OfertaApc", "Lista de Disciplinas", kOfferTerm, "TFrmCadOferta", NoNeed, {{"tipoLista", "N"}}));
  v.push_back(withTerm("ConteudoProgramatico", "Conteúdo Programático", kOfferTerm, "TFrmCadCProg"));
  // Matricula is refused when there is no offer list for the term or when VerificaLiberacaoOferta
  // returns a message.
  ChooserMode mat = withTerm("Matricula", "Matricula de Alunos", kEnrolTerm, "TFrmCadMatAln",
                             OfferList | EnrolmentNotReleasedAny);
  mat.areaShown = true;
  v.push_back(mat);
  // Matricula por curso has its own term caption and checks only the release, not the offer list.
  ChooserMode porCurso = withTerm("Matriculaporcurso", "Matricula de Alunos por Curso",
                                  "Ano e Sem. de Matrícula(Oferta) da Disciplina", "TFrmCadMat", EnrolmentNotReleasedAny);
  porCurso.areaShown = true;
  v.push_back(porCurso);
  ChooserMode dsp = withTerm("Dispensa", "Dispensa/Aproveitamento de Créditos de Alunos", kEnrolTerm, "TFrmCadDspAln",
                             OfferList);
  dsp.areaShown = true;
  v.push_back(dsp);
  v.push_back(structure("Disciplina", "TFrmCadEst", AreaChosen));
  v.push_back(structure("TransDisc", "TFrmTransDisc", AreaChosen));
  // Built from plain with intake hidden by hand, which gives the same mode courseOnly would.
  ChooserMode rest = plain("RestricaoCurso", "Restrições do Curso", "TFrmRestCurWeb");
  rest.intakeShown = false;
  rest.intakePicker = false;
  v.push_back(rest);
  v.push_back(courseOnly("InfoWeb", "Informações do Curso para mostrar na Web", "TFrmInfoWeb"));
  v.push_back(courseOnly("PerWebInsc", "Informações Adicionais exigidas na Inscrição On-line", "TFrmPerWeb",
                         {{"tipo", "INS"}}));
  v.push_back(courseOnly("PerWebMat", "Informações Adicionais exigidas na Matricula On-line", "TFrmPerWeb",
                         {{"tipo", "Mat"}}));
  v.push_back(courseOnly("ArqWeb", "Arquivos para Download", "TFrmArqWeb"));
  v.push_back(clearing(courseOnly("DocenteCurso", "Docente Credenciados ao Curso", "TFrmCadDocCur")));
  // The only Despesa mode that names a caption for the opened screen; ReceitaPrevista opens the
  // same screen without one.
  v.push_back(plain("DespesaPrevista", "Despesa Prevista", "TFrmCadDespPrev", NoNeed, {{"tipo", "D"}},
                    "Cadastro de Despesa - Previsão"));
  v.push_back(plain("ReceitaPrevista", "Receita Prevista", "TFrmCadDespPrev", NoNeed, {{"tipo", "R"}}));
  v.push_back(clearing(plain("Trabalho", "Trabalho/Banca", "TFrmCadTrab")));
  v.push_back(clearing(plain("Orientador", "Trabalho/Banca", "TFrmAltOrient")));
  v.push_back(plain("LiberaCurso", "Liberação do Curso para Inscrição via Internet", "TFrmLibCurso"));
  v.push_back(plain("LiberaOferta", "Liberação da Lista de Oferta para Matrícula via Internet", "TFrmLibOferta"));
  v.push_back(plain("RecebeInscricao", "Recebimento de Inscrição feita pela Internet", "TFrmRecInsc"));
  v.push_back(plain("RecebeMatricula", "Recebimento de Matrícula da Internet", "TFrmRecMat"));
  v.push_back(plain("SituacaoCurso", "Situação do Curso", "TFrmCadSitTur"));
  // FeeSettings is what sends ChooserDialog::ok through its fee-settings loop before opening.
  v.push_back(clearing(plain("Mensalidade", "Controle de Mensalidade", "TFrmMensalidade", FeeSettings)));
  v.push_back(plain("Despesa", "Cadastro de Despesas", "TFrmCadDespesa", NoNeed, {{"tipo", "D"}}));
  v.push_back(plain("Receita", "Cadastro de Receitas", "TFrmCadDespesa", NoNeed, {{"tipo", "R"}},
                    "Cadastro de Receitas"));
  // IntakeFilled refuses a year or semester that reads as zero or less as a number.
  v.push_back(plain("Prestacao", "Prestacao de Contas", "TFrmPrestacaoConta", IntakeFilled));
  v.push_back(plain("ProlaboreP", "Cadastro de Pró-Labore  (Previsão)", "TFrmCadProlab", NoNeed, {{"tipo", "P"}}));
  v.push_back(plain("ProlaboreD", "Cadastro de Pró-Labore", "TFrmCadProlab", NoNeed, {{"tipo", "D"}}));
  v.push_back(plain("AtualizarDadoInternet", "Atualizar Dados na Internet", "TFrmAtuWeb"));
  v.push_back(plain("AtualizarDadoInternet2", "Atualizar Dados na Internet", "TFrmAtuWeb2"));
  v.push_back(plain("AcessoAcdWeb", "Alunos que têm acesso na Web", "TfrmAcessoAcdWeb"));
  v.push_back(plain("RelatorioInternet", "Relatórios", "TFrmRelWeb"));
  // Checked through VerificaLiberacaoCurso in check.
  v.push_back(plain("InscricaoZepo", "Inscrição de Candidatos", "TFrmCadInsc", ApplicationNotReleased));
  v.push_back(plain("AlterarEmail", "Alterar e-mail de candidatos", "TFrmAlteraEmail"));
  v.push_back(plain("Bolsista", "Cadastro de Bolsistas", "TFrmCadBol"));
  v.push_back(plain("MembroTurma", "Membros da Comissão", "TFrmCadMembroTur"));
  v.push_back(plain("AtividadesExecutadas", "Atividades Executadas", "TFrmCadAtivExec"));
  v.push_back(plain("AlterarSenhaWeb", "Alterar Senhas", "TFrmAltSenhaWeb"));
  // No screen class: OK passes the checks and then only shows the not-available message.
  v.push_back(plain("TransfArq", "Transferência de arquivos", ""));
  v.push_back(plain("LiberarCertificado", "Bloqueio/Liberação de certificados", "TFrmLiberaCertificado"));
  return v;
}
}  // namespace

const std::vector<ChooserMode>& chooserModes() {
  // A function-local static, built on the first call; findMode and ChooserDialog's mode_ point
  // into it, and those pointers stay valid because the vector is never changed.
  static const std::vector<ChooserMode> modes = build();
  return modes;
}

const ChooserMode* findMode(const QString& word) {
  for (const ChooserMode& m : chooserModes())
    if (m.word == word) return &m;
  return nullptr;
}

}  // namespace shell::chooser
