/*
 * Finds the shipped help collection, copies it into the user's folder, and shows it in a dialog
 * with contents, index and search tabs beside a browser. The browser reads qthelp pages from the
 * engine. The constructor wires every widget to the engine's signals before setupData starts
 * reading, so the widgets fill in as the engine finishes each part. The firstPageShown_ flag is
 * shared by showFirstPage, showPage and the home button, and decides whether the contents arriving
 * may still choose the page shown.
 */
#include "help/HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace help {

namespace {
const QString kCollection = QStringLiteral("zepo.qhc");
const QString kHelpFile = QStringLiteral("zepo.qch");
}  // namespace

QString shippedCollection() {
  QStringList dirs;
  // Search order is the environment variable, then the client's folder, then share/zepo beside it;
  // the first folder holding both files wins.
  const QString fromEnv = qEnvironmentVariable("ZEPO_HELP_DIR");
  if (!fromEnv.isEmpty()) dirs << fromEnv;
  const QString app = QCoreApplication::applicationDirPath();
  dirs << app << app + "/../share/zepo";
  for (const QString& d : dirs) {
    const QString path = QDir(d).filePath(kCollection);
    if (QFileInfo::exists(path) && QFileInfo::exists(QDir(d).filePath(kHelpFile)))
      return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  }
  throw std::runtime_error(
      "A ajuda do sistema não foi encontrada nesta estação (arquivos zepo.qhc e zepo.qch ao lado do "
      "programa). Entre em contato com o administrador do sistema.");
}

QString userCollection(const QString& shipped, const QString& folder) {
  const QDir from = QFileInfo(shipped).dir();
  const QString dir = QDir(folder).filePath("ajuda");
  const QFileInfo have(QDir(dir).filePath(kHelpFile)), ship(from.filePath(kHelpFile));
  const QString collection = QDir(dir).filePath(kCollection);
  // The copy counts as current only when both copied files exist, the copy's size equals the
  // shipped file's, and it is not older. A same-sized but newer shipped file forces a new copy.
  const bool current = have.exists() && QFileInfo::exists(collection) && have.size() == ship.size() &&
                       have.lastModified() >= ship.lastModified();
  if (current) return collection;
  // A new guide: the old copy and its search index go, so no page of the old one is found.
  QDir(QDir(dir).filePath(".zepo")).removeRecursively();
  // QFile::copy does not overwrite, so the old files are removed first; a removal that fails shows
  // up as a failed copy below.
  QFile::remove(have.filePath());
  QFile::remove(collection);
  if (!QDir().mkpath(dir) || !QFile::copy(ship.filePath(), have.filePath()) ||
      !QFile::copy(shipped, collection)) {
    throw std::runtime_error(
        QStringLiteral("Não foi possível preparar a ajuda do sistema na pasta %1.").arg(dir).toStdString());
  }
  // The copies must be writable whatever the installed files' permissions.
  for (const QString& f : {have.filePath(), collection})
    QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return collection;
}

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), engine_(engine) {
  setOpenExternalLinks(true);  // the institution's pages open in the web browser
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  // Pages and images under the qthelp scheme come from the collection; any other scheme falls back
  // to QTextBrowser.
  if (name.scheme() == "qthelp") return engine_->fileData(name);
  return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(const QString& collectionFile, QWidget* parent)
    : QDialog(parent), engine_(new QHelpEngine(collectionFile, this)) {
  setObjectName("FrmAjuda");
  setWindowTitle("Ajuda do ZEPO");
  browser_ = new HelpBrowser(engine_, this);
  browser_->setObjectName("pagina");

  // Contents, index and search, each on its tab.
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("navegacao");
  QHelpContentWidget* contents = engine_->contentWidget();
  contents->setObjectName("conteudo");
  tabs_->addTab(contents, "Conteúdo");

  auto* indexPage = new QWidget;
  auto* indexLayout = new QVBoxLayout(indexPage);
  auto* indexLabel = new QLabel("&Digite a palavra procurada:");
  indexFilter_ = new QLineEdit;
  indexFilter_->setObjectName("edPalavra");
  indexLabel->setBuddy(indexFilter_);
  QHelpIndexWidget* index = engine_->indexWidget();
  index->setObjectName("indice");
  indexLayout->addWidget(indexLabel);
  indexLayout->addWidget(indexFilter_);
  indexLayout->addWidget(index);
  tabs_->addTab(indexPage, "Índice");

  QHelpSearchEngine* search = engine_->searchEngine();
  auto* searchPage = new QWidget;
  auto* searchLayout = new QVBoxLayout(searchPage);
  QHelpSearchQueryWidget* query = search->queryWidget();
  query->setObjectName("pesquisa");
  QHelpSearchResultWidget* results = search->resultWidget();
  results->setObjectName("resultado");
  // The index of words is built (or brought up to date) when the guide opens; until then the
  // search waits.
  auto* indexing = new QLabel("Preparando a pesquisa...");
  indexing->setObjectName("lbPreparando");
  query->setEnabled(false);
  searchLayout->addWidget(query);
  searchLayout->addWidget(indexing);
  searchLayout->addWidget(results);
  tabs_->addTab(searchPage, "Pesquisa");

  auto* split = new QSplitter(this);
  split->addWidget(tabs_);
  split->addWidget(browser_);
  split->setStretchFactor(1, 1);
  split->setSizes({300, 660});

  auto* back = new QPushButton("&Voltar");
  back->setObjectName("BtnVoltar");
  auto* forward = new QPushButton("&Avançar");
  forward->setObjectName("BtnAvancar");
  auto* home = new QPushButton("&Início");
  home->setObjectName("BtnInicio");
  auto* leave = new QPushButton("&Sair");
  leave->setObjectName("BtnSair");
  for (QPushButton* b : {back, forward, home, leave}) b->setAutoDefault(false);
  // Enabled later by backwardAvailable and forwardAvailable, once there is history to move
  // through.
  back->setEnabled(false);
  forward->setEnabled(false);
  auto* bar = new QHBoxLayout;
  bar->addWidget(back);
  bar->addWidget(forward);
  bar->addWidget(home);
  bar->addStretch();
  bar->addWidget(leave);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(split, 1);
  resize(960, 640);

  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
  connect(home, &QPushButton::clicked, this, [this] {
    // Clearing the flag lets showFirstPage show the first page again.
    firstPageShown_ = false;
    showFirstPage();
  });
  connect(leave, &QPushButton::clicked, this, &QDialog::accept);

  // Contents: the tree opened out, the first page shown as soon as it is read.
  connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showUrl);
  // May fire after showPage has already chosen a page; showFirstPage then keeps that page.
  connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
    contents->expandAll();
    showFirstPage();
  });
  // The page shown follows in the contents tree.
  connect(browser_, &QTextBrowser::sourceChanged, this, [contents](const QUrl& url) {
    const QModelIndex i = contents->indexOf(url);
    if (i.isValid()) contents->setCurrentIndex(i);
  });

  // Index: typing narrows the list to the first entry that matches; Enter or a click opens it.
  connect(indexFilter_, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
  connect(indexFilter_, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
  connect(index, &QHelpIndexWidget::documentActivated, this,
          [this](const QHelpLink& link, const QString&) { showUrl(link.url); });
  connect(index, &QHelpIndexWidget::documentsActivated, this, &HelpWindow::openIndexEntry);

  // Search: words typed are looked up in every page; a result opens its page.
  connect(query, &QHelpSearchQueryWidget::search, this,
          [search, query] { search->search(query->searchInput()); });
  connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showUrl);
  connect(search, &QHelpSearchEngine::indexingStarted, this, [query, indexing] {
    query->setEnabled(false);
    indexing->show();
  });
  connect(search, &QHelpSearchEngine::indexingFinished, this, [query, indexing] {
    query->setEnabled(true);
    indexing->hide();
  });

  tabs_->setCurrentIndex(0);
  // Reading the collection starts the contents, the index and the search index (each in the
  // background); the widgets above fill in as each is ready.
  if (!engine_->setupData())
    throw std::runtime_error(
        QStringLiteral("A ajuda do sistema não pôde ser aberta: %1").arg(engine_->error()).toStdString());
}

HelpWindow::~HelpWindow() {
  // Stops the engine's background indexing and searching before the engine, a child of this
  // dialog, is destroyed with it.
  engine_->searchEngine()->cancelIndexing();
  engine_->searchEngine()->cancelSearching();
}

void HelpWindow::showUrl(const QUrl& url) {
  browser_->setSource(url);
}

void HelpWindow::showFirstPage() {
  // The flag stops contentsCreated from replacing a page already shown by showPage or by an
  // earlier call.
  if (firstPageShown_) return;
  QHelpContentModel* model = engine_->contentModel();
  // With no contents read yet, nothing is shown and the flag stays false, so the later
  // contentsCreated signal shows the first page.
  if (model->rowCount() == 0) return;
  if (QHelpContentItem* first = model->contentItemAt(model->index(0, 0))) {
    firstPageShown_ = true;
    showUrl(first->url());
  }
}

void HelpWindow::showPage(const QString& page) {
  const QStringList docs = engine_->registeredDocumentations();
  if (docs.isEmpty()) return;
  QUrl url(QStringLiteral("qthelp://%1/ajuda/%2").arg(docs.first(), page));
  firstPageShown_ = true;
  showUrl(url);
}

QString HelpWindow::currentPage() const {
  // Only the URL's file name, without folder or fragment: a page at …/ajuda/edicao.html#gravar
  // gives "edicao.html".
  return browser_->source().fileName();
}

void HelpWindow::filterIndex(const QString& text) {
  // The text is passed as the wildcard too only when it contains '*', as in "ed*o"; "edi" is used
  // as a plain filter.
  engine_->indexWidget()->filterIndices(text, text.contains('*') ? text : QString());
}

void HelpWindow::openIndexEntry(const QList<QHelpLink>& links, const QString& keyword) {
  // A word indexed on several pages: the clerk picks the page by its title.
  QStringList titles;
  for (const QHelpLink& l : links) titles << l.title;
  bool ok = false;
  const QString title = QInputDialog::getItem(this, "Tópicos encontrados",
                                              QStringLiteral("Páginas sobre \"%1\":").arg(keyword), titles,
                                              0, false, &ok);
  if (!ok) return;
  // The list cannot be edited, so the chosen title is always in it. When two pages share a title,
  // both choices open the first of them.
  showUrl(links.at(int(titles.indexOf(title))).url);
}

}  // namespace help
