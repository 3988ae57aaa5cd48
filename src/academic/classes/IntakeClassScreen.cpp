#include "academic/classes/IntakeClassScreen.h"

#include "academic/classes/ClassRules.h"
#include "data/Scope.h"
#include "data/ops/Checks.h"
#include "data/ops/ReferenceLookups.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Fields.h"

#include <QComboBox>
#include <QFormLayout>
#include <functional>
#include <stdexcept>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace academic::classes {

namespace {
const QStringList kTuition = {"TUR_VRPARCELA", "TUR_QTDEPARCELA", "TUR_DTINIPAG", "TUR_JURO"};

QStringList situations(db::Database& db) {
  QStringList list{""};
  db::Query q(db, "select scur_cod, scur_descricao from sitcur order by scur_cod");
  for (const db::Row& r : q) list << r[0].trimmed() + " - " + r[1].trimmed();
  return list;
}

QTableView* areaGrid(QWidget* parent) {
  auto* g = new QTableView(parent);
  auto* m = new QStandardItemModel(0, 3, g);
  m->setHorizontalHeaderLabels({"", "Área", "Nome"});
  g->setModel(m);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

void fillGrid(QTableView* g, const std::vector<db::Row>& rows, const QSet<QString>& marks, QStringList& codes) {
  auto* m = static_cast<QStandardItemModel*>(g->model());
  m->removeRows(0, m->rowCount());
  codes.clear();
  for (const db::Row& r : rows) {
    const QString code = r["CRA_AREAC"].trimmed();
    codes << code;
    m->appendRow({new QStandardItem(marks.contains(code) ? "X" : ""), new QStandardItem(code),
                  new QStandardItem(r["CRA_NOME"].trimmed())});
  }
}
}  // namespace

IntakeClassScreen::IntakeClassScreen(const ui::OpenContext& ctx) : QDialog(ctx.parent), ctx_(ctx), panel_(this) {
  setObjectName("TFrmCadTurCur");
  db::Database& db = ctx_.connections.main();
  setWindowTitle("Cadastro de Turmas do Curso    ->    " +
                 data::ops::NomeUnidade(db, ctx_.session, ctx_.session.deptoUsuario));
  auto* lay = new QVBoxLayout(this);
  auto* barLayout = new QHBoxLayout;
  bar_ = new EditCycleBar(this, barLayout);
  lay->addLayout(barLayout);
  tabs_ = new QTabWidget(this);
  lay->addWidget(tabs_, 1);

  // "Curso"
  fields_ = new QWidget(tabs_);
  auto* form = new QFormLayout(fields_);
  auto* course = new ui::LookupField("TFrmConCur", "CUR_COD", [this] { return ctx_; }, fields_);
  course->setObjectName("TUR_CURSO");
  course->edit()->setMaxLength(8);
  panel_.bindLine("TUR_CURSO", course->edit());
  courseName_ = new QLabel(fields_);
  course->onChosen = [this](const db::Row& r) { showCourse(r["CUR_COD"].text()); };
  auto* courseRow = new QHBoxLayout;
  courseRow->addWidget(course);
  courseRow->addWidget(courseName_, 1);
  form->addRow("Curso", courseRow);
  auto* year = new QHBoxLayout;
  year->addWidget(panel_.integer("TUR_ANO", 4));
  year->addWidget(panel_.integer("TUR_SEM", 1));
  form->addRow("Turma(ano)", year);
  auto* version = new QHBoxLayout;
  QLineEdit* estAno = panel_.integer("TUR_ESTANOCUR", 4);
  QLineEdit* estSem = panel_.integer("TUR_ESTSEMCUR", 1);
  estAno->setReadOnly(true);
  estSem->setReadOnly(true);
  auto* pickVersion = new QPushButton("...", fields_);
  pickVersion->setObjectName("EstruturaButton");
  connect(pickVersion, &QPushButton::clicked, this, [this] {
    ui::OpenContext c = ctx_;
    db::Row chosen;
    c.chosen = &chosen;
    c.parent = this;
    c.args["curso"] = panel_.textOf("TUR_CURSO").trimmed();
    ctx_.session.escolheu = false;
    if (ui::ScreenRegistry::instance().open("TFrmConEstCur", c) && ctx_.session.escolheu) {
      panel_.setText("TUR_ESTANOCUR", chosen["ECR_ANOINI"].trimmed());
      panel_.setText("TUR_ESTSEMCUR", chosen["ECR_SEMINI"].trimmed());
    }
  });
  version->addWidget(estAno);
  version->addWidget(estSem);
  version->addWidget(pickVersion);
  form->addRow("Estrutura do Curso", version);
  form->addRow("Data Início", panel_.date("TUR_DTINI"));
  form->addRow("Data Término", panel_.date("TUR_DTFIN"));
  QLineEdit* process = panel_.text("TUR_PROCESSO", 12);
  connect(process, &QLineEdit::editingFinished, this, [this, process] { process->setText(padProcess(process->text())); });
  form->addRow("Nº do Processo", process);
  form->addRow("Vagas", panel_.integer("TUR_VAGAS", 3));
  form->addRow("Situação", panel_.choice("TUR_SIT", situations(db)));
  auto* coord = new ui::LookupField("TFrmConDoc", "DOC_CPF", [this] { return ctx_; }, fields_);
  coord->setObjectName("TUR_COORDENADOR");
  coord->edit()->setMaxLength(11);
  panel_.bindLine("TUR_COORDENADOR", coord->edit());
  coordName_ = new QLabel(fields_);
  coord->onChosen = [this](const db::Row&) { showCoordinator(); };
  connect(coord->edit(), &QLineEdit::editingFinished, this, [this, coord] {
    if (state_ != State::Insert || coord->edit()->text().trimmed().isEmpty()) return showCoordinator();
    showCoordinator();
    if (coordName_->text().isEmpty()) {
      coord->edit()->clear();
      coord->edit()->setFocus();
      ui::Mensagem("Coordenador não cadastrado!");
    }
  });
  auto* coordRow = new QHBoxLayout;
  coordRow->addWidget(coord);
  coordRow->addWidget(coordName_, 1);
  form->addRow("Coordenador", coordRow);
  form->addRow("Observações", panel_.text("TUR_OBS", 150));
  auto* inscr = new QHBoxLayout;
  inscr->addWidget(panel_.date("TUR_DTINSCINI"));
  inscr->addWidget(panel_.date("TUR_DTINSCFIM"));
  form->addRow("Período de Inscrição", inscr);
  form->addRow("Vr.Inscrição", panel_.money("TUR_VRINSC"));
  form->addRow("Conceito Capes", panel_.text("TUR_CONCAPES", 30));
  form->addRow("Nº do Convênio", panel_.text("TUR_CONVENIO", 10));
  form->addRow("Curso à Distância", panel_.radio("TUR_DISTANCIA", {"S - Sim", "N - Não"}));
  form->addRow("Curso Pago", panel_.radio("TUR_PAGO", {"S - Sim", "N - Não"}));
  form->addRow("Temporário", panel_.radio("TUR_TEMP", {"S - Sim", "N - Não"}));
  form->addRow("Vr Parcela", panel_.money("TUR_VRPARCELA"));
  form->addRow("Qtde Parcelas", panel_.integer("TUR_QTDEPARCELA", 4));
  form->addRow("Vr.Previsto", panel_.money("TUR_VRPREV"));
  form->addRow("Dt. Início Pagto.", panel_.date("TUR_DTINIPAG"));
  form->addRow("Tx.Juro Mês %", panel_.money("TUR_JURO"));
  form->addRow("Cálculo do juro", panel_.radio("TUR_FORMULA", {"1 - Simples", "2 - Composto"}));
  form->addRow("Presidente da RUZIVA", panel_.text("TUR_RUZIVA", 60));
  tabs_->addTab(fields_, "Curso");

  // "Avaliação/Resultado": shown read-only.
  auto* memoTab = new QWidget(tabs_);
  auto* memoLay = new QVBoxLayout(memoTab);
  memoLay->addWidget(new QLabel("Para mudar de linha tecle Ctrl+Enter", memoTab));
  for (const char* c : {"TUR_AVALIACAO", "TUR_RESULTADO"}) {
    QPlainTextEdit* m = panel_.memo(c);
    m->setParent(memoTab);
    m->setReadOnly(true);
    memoLay->addWidget(m);
  }
  tabs_->addTab(memoTab, "Avaliação/Resultado");

  // "Área Concentração"
  areaTab_ = new QWidget(tabs_);
  auto* areaLay = new QVBoxLayout(areaTab_);
  auto* group = new QGroupBox("Estrutura Área de Concentração", areaTab_);
  auto* groupLay = new QHBoxLayout(group);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel("Áreas Disponíveis", group));
  available_ = areaGrid(group);
  left->addWidget(available_);
  auto* middle = new QVBoxLayout;
  const std::pair<const char*, void (IntakeClassScreen::*)()> buttons[] = {
      {">>", &IntakeClassScreen::addAllAreas},
      {">", &IntakeClassScreen::addMarkedAreas},
      {"<", &IntakeClassScreen::removeMarkedArea},
      {"<<", &IntakeClassScreen::removeAllAreas}};
  for (const auto& [caption, slot] : buttons) {
    auto* b = new QPushButton(caption, group);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    middle->addWidget(b);
  }
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel("Área do Curso", group));
  offered_ = areaGrid(group);
  right->addWidget(offered_);
  groupLay->addLayout(left);
  groupLay->addLayout(middle);
  groupLay->addLayout(right);
  areaLay->addWidget(group);
  connect(available_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { toggleMark(available_, i.row()); });
  connect(offered_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { toggleMark(offered_, i.row()); });
  tabs_->addTab(areaTab_, "Área Concentração");

  status_ = new QLabel(this);
  status_->setFrameShape(QFrame::StyledPanel);
  lay->addWidget(status_);

  connect(button("&Novo"), &QPushButton::clicked, this, &IntakeClassScreen::novo);
  connect(button("&Editar"), &QPushButton::clicked, this, &IntakeClassScreen::editar);
  connect(button("&Gravar"), &QPushButton::clicked, this, &IntakeClassScreen::gravar);
  connect(button("&Cancelar"), &QPushButton::clicked, this, &IntakeClassScreen::cancelar);
  connect(button("E&xcluir"), &QPushButton::clicked, this, &IntakeClassScreen::excluir);
  connect(button("C&onsultar"), &QPushButton::clicked, this, &IntakeClassScreen::consultar);
  connect(button("&Sair"), &QPushButton::clicked, this, &QDialog::reject);
  ui::EnterMovesFocus::install(this);
  setState(State::Browse);
  const QString curso = ctx_.args.value("curso").toString();
  if (!curso.isEmpty()) load({curso, ctx_.args.value("ano").toInt(), ctx_.args.value("semestre").toInt()});
}

ClassKey IntakeClassScreen::key() const {
  return {current_.value("TUR_CURSO").trimmed(), current_.value("TUR_ANO").toInt(), current_.value("TUR_SEM").toInt()};
}

void IntakeClassScreen::showStatus(const QString& text) {
  status_->setText(text);
  status_->repaint();
}

void IntakeClassScreen::setState(State s) {
  state_ = s;
  bar_->setState(s, !current_.isEmpty());
  for (const QString& c : panel_.columns())
    if (QWidget* w = panel_.widget(c)) w->setEnabled(s != State::Browse);
  // keys are typed on insert only
  panel_.widget("TUR_CURSO")->setEnabled(s == State::Insert);
  panel_.widget("TUR_ANO")->setEnabled(s == State::Insert);
  panel_.widget("TUR_SEM")->setEnabled(s == State::Insert);
  tabs_->setTabVisible(tabs_->indexOf(areaTab_), s == State::Browse);
}

void IntakeClassScreen::showCourse(const QString& curso) {
  db::Query q(ctx_.connections.main(), "select cur_nome, nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :c");
  q.bind("c", curso);
  auto r = q.first();
  courseName_->setText(r ? (*r)[0].trimmed() + " - " + (*r)[1].trimmed() : QString());
}

void IntakeClassScreen::showCoordinator() {
  db::Query q(ctx_.connections.main(), "select doc_nome from docente where doc_cpf = :c");
  q.bind("c", panel_.textOf("TUR_COORDENADOR").trimmed());
  auto r = q.first();
  coordName_->setText(r ? (*r)[0].trimmed() : QString());
}

void IntakeClassScreen::novo() {
  db::Database& db = ctx_.connections.main();
  pending_ = newClassDefaults(ctx_.session.dataSessao.isValid() ? ctx_.session.dataSessao.year() : QDate::currentDate().year());
  QString curso = current_.value("TUR_CURSO").trimmed();
  try {
    if (curso.isEmpty()) {
      QString sql = "select first 1 cur_cod from curso where 1 = 1" + data::Scope::courses(ctx_.session).sql() +
                    " order by cur_nivel, cur_nome";
      db::Query q(db, sql);
      data::Scope::courses(ctx_.session).bindTo(q);
      curso = q.scalar().trimmed();
    }
    if (!curso.isEmpty()) {
      pending_["TUR_CURSO"] = curso;
      if (auto v = latestStructure(db, curso)) {
        pending_["TUR_ESTANOCUR"] = v->first;
        pending_["TUR_ESTSEMCUR"] = v->second;
      }
      if (auto last = latestClass(db, curso)) {
        pending_["TUR_CONCAPES"] = last->value("TUR_CONCAPES");
        pending_["TUR_COORDENADOR"] = last->value("TUR_COORDENADOR");
      }
    }
  } catch (...) {
    return ui::reportException(std::current_exception());
  }
  panel_.write(pending_);
  showCourse(curso);
  showCoordinator();
  setState(State::Insert);
  panel_.widget(curso.isEmpty() ? "TUR_CURSO" : "TUR_ANO")->setFocus();
}

void IntakeClassScreen::editar() {
  if (current_.isEmpty()) return;
  db::Database& db = ctx_.connections.main();
  const ClassKey k = key();
  bool frozen = false, instalments = false;
  try {
    frozen = data::ops::AlunosNaEstrutura(db, k.curso, k.ano, k.sem, "EDI");
    instalments = hasInstalments(db, k);
  } catch (...) {
    return ui::reportException(std::current_exception());
  }
  setState(State::Edit);
  if (frozen) {
    // the structure is chosen with its "..." button
    findChild<QPushButton*>("EstruturaButton")->setEnabled(false);
    ui::Mensagem("Não é possível alterar a estrutura do curso dessa turma, pois já foi gerado diploma/certificado para alunos dessa turma!");
  }
  if (instalments) {
    for (const QString& c : kTuition) panel_.widget(c)->setEnabled(false);
    ui::plainMessage("Existem mensalidades pagas para este curso.\rOs campo referentes a mensalidades serem desabilitados!", this);
  }
}

bool IntakeClassScreen::gravar() {
  if (state_ == State::Browse) return false;
  const bool inserting = state_ == State::Insert;
  db::Database& db = ctx_.connections.main();
  Values v = inserting ? pending_ : current_;
  for (auto [c, val] : panel_.read().asKeyValueRange()) v[c] = val;
  v["TUR_PROCESSO"] = padProcess(v.value("TUR_PROCESSO").text());
  if (v.value("TUR_PROCESSO").trimmed().isEmpty()) v["TUR_PROCESSO"] = db::Value();
  if (auto r = checkClass(v)) {
    ui::showError(r->message, this);
    if (QWidget* w = panel_.widget(r->column)) w->setFocus();
    return false;
  }
  const ClassKey k{v.value("TUR_CURSO").trimmed(), v.value("TUR_ANO").toInt(), v.value("TUR_SEM").toInt()};
  const Values& before = inserting ? pending_ : current_;
  try {
    if ((v.value("TUR_ESTANOCUR").toInt() != before.value("TUR_ESTANOCUR").toInt() ||
         v.value("TUR_ESTSEMCUR").toInt() != before.value("TUR_ESTSEMCUR").toInt()) &&
        !structureExists(db, k.curso, v.value("TUR_ESTANOCUR").toInt(), v.value("TUR_ESTSEMCUR").toInt())) {
      ui::showError("Não foi definido a estrutura do curso", this);
      return false;
    }
    showStatus(inserting ? "Gravando Ingresso de Turma..." : "Gravando alterações no Ingresso de Turma...");
    if (inserting) insertClass(db, ctx_.session, v);
    else updateClass(db, ctx_.session, current_, v);
  } catch (...) {
    showStatus({});
    reportWriteError(this, "TURMA_CURSO", false, std::current_exception());
    return false;
  }
  showStatus({});
  load(k);
  return true;
}

void IntakeClassScreen::cancelar() {
  showStatus("Cancelando alterações no Curso... ");
  panel_.write(current_);
  showCourse(current_.value("TUR_CURSO").trimmed());
  showCoordinator();
  setState(State::Browse);
  showStatus({});
}

bool IntakeClassScreen::excluir() {
  if (current_.isEmpty() || state_ != State::Browse) return false;
  if (ui::Pergunta("Deseja realmente Excluir o registro ?") == "N") return false;
  showStatus("Excluindo o Curso...");
  try {
    removeClass(ctx_.connections.main(), ctx_.session, key());
  } catch (...) {
    showStatus({});
    reportWriteError(this, "TURMA_CURSO", true, std::current_exception());
    return false;
  }
  showStatus({});
  current_.clear();
  panel_.clear();
  courseName_->clear();
  coordName_->clear();
  reloadAreas();
  setState(State::Browse);
  return true;
}

void IntakeClassScreen::consultar() {
  ui::OpenContext c = ctx_;
  db::Row chosen;
  c.chosen = &chosen;
  c.parent = this;
  const bool saved = ctx_.session.modoConsulta;
  ctx_.session.modoConsulta = false;
  ctx_.session.escolheu = false;
  const bool opened = ui::ScreenRegistry::instance().open("TFrmConTurCur", c);
  ctx_.session.modoConsulta = saved;
  if (!opened || !ctx_.session.escolheu) return;
  load({chosen["TUR_CURSO"].trimmed(), chosen["TUR_ANO"].toInt(), chosen["TUR_SEM"].toInt()});
}

bool IntakeClassScreen::load(const ClassKey& k) {
  auto v = loadClass(ctx_.connections.main(), k);
  current_ = v ? *v : Values{};
  panel_.write(current_);
  showCourse(current_.value("TUR_CURSO").trimmed());
  showCoordinator();
  reloadAreas();
  setState(State::Browse);
  return v.has_value();
}

void IntakeClassScreen::reloadAreas() {
  std::vector<db::Row> left, right;
  availableMarks_.clear();
  offeredMarks_.clear();
  if (!current_.isEmpty()) {
    const ClassKey k = key();
    db::Database& db = ctx_.connections.main();
    db::Query l(db,
                "select curso_areac.*, cast('X' as varchar(1)) as seleciona from curso_areac where cra_curso = :curso "
                "and cra_sit = 'S' and cra_areac not in (select ace_areac from AreaCEst where ace_curso = :curso2 "
                "and ace_ano = :ano and ace_sem = :sem) order by cra_areac");
    l.bind("curso", k.curso).bind("curso2", k.curso).bind("ano", k.ano).bind("sem", k.sem);
    for (const db::Row& r : l) {
      left.push_back(r);
      availableMarks_.insert(r["CRA_AREAC"].trimmed());
    }
    db::Query r(db,
                "select AreaCEst.*, curso_areac.*, cast(' ' as varchar(1)) as seleciona from AreaCEst, curso_areac "
                "where ace_curso = :curso and ace_ano = :ano and ace_sem = :sem and cra_curso = ace_curso "
                "and cra_areac = ace_areac order by ace_areac");
    r.bind("curso", k.curso).bind("ano", k.ano).bind("sem", k.sem);
    for (const db::Row& row : r) right.push_back(row);
  }
  fillGrid(available_, left, availableMarks_, availableAreas_);
  fillGrid(offered_, right, offeredMarks_, offeredAreas_);
}

void IntakeClassScreen::toggleMark(QTableView* grid, int row) {
  QStringList& codes = grid == available_ ? availableAreas_ : offeredAreas_;
  QSet<QString>& marks = grid == available_ ? availableMarks_ : offeredMarks_;
  if (row < 0 || row >= codes.size()) return;
  const QString code = codes[row];
  if (marks.contains(code)) marks.remove(code);
  else marks.insert(code);
  static_cast<QStandardItemModel*>(grid->model())->item(row, 0)->setText(marks.contains(code) ? "X" : "");
}

void IntakeClassScreen::runAreas(const std::function<void()>& write) {
  if (current_.isEmpty()) return;
  try {
    write();
  } catch (...) {
    reportWriteError(this, "TURMA_CURSO", false, std::current_exception());
  }
  reloadAreas();
}

void IntakeClassScreen::addAllAreas() {
  runAreas([this] { addAreas(ctx_.connections.main(), ctx_.session, key(), availableAreas_); });
}

void IntakeClassScreen::addMarkedAreas() {
  QStringList marked;
  for (const QString& a : availableAreas_)
    if (availableMarks_.contains(a)) marked << a;
  runAreas([this, marked] { addAreas(ctx_.connections.main(), ctx_.session, key(), marked); });
}

void IntakeClassScreen::removeMarkedArea() {
  const int row = offered_->currentIndex().row();
  runAreas([this, row] {
    if (const QString r = removeAreaRefusal(int(offeredAreas_.size())); !r.isEmpty())
      throw std::runtime_error(r.toStdString());
    if (row < 0 || row >= offeredAreas_.size() || !offeredMarks_.contains(offeredAreas_[row])) return;
    removeAreas(ctx_.connections.main(), ctx_.session, key(), {offeredAreas_[row]});
  });
}

void IntakeClassScreen::removeAllAreas() {
  runAreas([this] {
    if (const QString r = removeAreaRefusal(int(offeredAreas_.size())); !r.isEmpty())
      throw std::runtime_error(r.toStdString());
    removeAreas(ctx_.connections.main(), ctx_.session, key(), areasRemovedByRemoveAll(offeredAreas_));
  });
}

}  // namespace academic::classes
