// The user guide: opened from "Ajuda → Ajuda" as a clerk opens it, its contents, index and search;
// the copy kept in the user's folder; the build step that turns the pages into the help project.
#include "app/Screens.h"
#include "help/HelpWindow.h"
#include "shell/screens/MainWindow.h"
#include "support/GuiHelpers.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <gtest/gtest.h>

using help::HelpWindow;

namespace {

struct HelpClient : testing_support::ClientOnScratch {
  HelpClient() {
    qputenv("ZEPO_HELP_DIR", ZEPO_HELP_BUILD_DIR);
    app::registerAllScreens();
  }
};

// Runs `steps` on the help window once the menu has opened it, then closes it with "&Sair".
// Returns what the steps reported; a message box instead of the window is a failure with its text.
void withHelpFromMenu(shell::MainWindow& main, const std::function<void(HelpWindow*)>& steps) {
  bool ran = false;
  QString other;
  std::function<void()> poll = [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* help = qobject_cast<HelpWindow*>(w)) {
      ran = true;
      steps(help);
      help->findChild<QPushButton*>("BtnSair")->click();
      return;
    }
    if (w) {
      other = w->windowTitle() + ": " + (qobject_cast<QMessageBox*>(w) ? qobject_cast<QMessageBox*>(w)->text() : "");
      static_cast<QDialog*>(w)->reject();
      return;
    }
    QTimer::singleShot(10, poll);
  };
  QTimer::singleShot(0, poll);
  main.entryAction("Ajuda2")->trigger();
  ASSERT_TRUE(ran) << "the help did not open; instead: " << other.toStdString();
}

void clickTab(HelpWindow* w, const QString& caption) {
  QTabBar* bar = w->findChild<QTabWidget*>("navegacao")->tabBar();
  for (int i = 0; i < bar->count(); ++i)
    if (bar->tabText(i) == caption) return QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
  FAIL() << "no tab " << caption.toStdString();
}

// Clicks the link of the search results whose address ends with `page`.
bool clickResult(QHelpSearchResultWidget* results, const QString& page) {
  for (QTextBrowser* b : results->findChildren<QTextBrowser*>()) {
    QTextDocument* doc = b->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!f.charFormat().isAnchor() || !f.charFormat().anchorHref().endsWith(page)) continue;
        QTextCursor c(doc);
        c.setPosition(f.position() + 1);
        b->ensureCursorVisible();
        b->setTextCursor(c);
        b->ensureCursorVisible();
        const QPoint at = b->cursorRect(c).center();
        QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
        return true;
      }
  }
  return false;
}

}  // namespace

TEST(Guide, MenuOpensContentsIndexAndSearch) {
  HelpClient c;
  shell::MainWindow main(*c.connections, c.session);
  main.applyLogin();
  withHelpFromMenu(main, [](HelpWindow* w) {
    // Contents: the tree, opened out, with the first page shown.
    auto* tree = w->findChild<QHelpContentWidget*>("conteudo");
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->currentPage() == "inicio.html"; }, 5000));
    QHelpContentModel* model = w->engine()->contentModel();
    const QModelIndex top = model->index(0, 0);
    EXPECT_EQ(model->data(top, Qt::DisplayRole).toString(), "O ZEPO");
    EXPECT_GE(model->rowCount(top), 5) << "the pages of the guide sit under its first page";
    EXPECT_TRUE(tree->isExpanded(top));
    auto* page = w->findChild<QTextBrowser*>("pagina");
    EXPECT_TRUE(page->toPlainText().contains("ZEPO"));
    // The page's style sheet comes from the guide too (headings in the guide's blue).
    const QTextBlock heading = page->document()->begin();
    EXPECT_EQ(heading.text(), "O ZEPO");
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor("#183f70"));

    // A clerk goes down the tree with the arrow and opens the next page with Enter.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Return);
    const QString second = model->contentItemAt(model->index(0, 0, top))->url().fileName();
    EXPECT_EQ(w->currentPage(), second);
    w->findChild<QPushButton*>("BtnVoltar")->click();
    EXPECT_EQ(w->currentPage(), "inicio.html");

    // Index: typing narrows the list, Enter opens the page of the word.
    clickTab(w, "Índice");
    auto* index = w->findChild<QHelpIndexWidget*>("indice");
    ASSERT_TRUE(QTest::qWaitFor([&] { return index->model()->rowCount() > 0; }, 5000));
    auto* word = w->findChild<QLineEdit*>("edPalavra");
    EXPECT_TRUE(word->isVisible());
    QTest::keyClicks(word, "grav");
    EXPECT_EQ(index->currentIndex().data().toString(), "Gravar");
    QTest::keyClick(word, Qt::Key_Return);
    EXPECT_EQ(w->currentPage(), "edicao.html");

    // A word indexed on two pages: the clerk picks the page by its title.
    QStringList offered;
    QTimer::singleShot(0, [&] {
      auto* pick = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!pick) return;
      auto* combo = pick->findChild<QComboBox*>();
      for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
      combo->setCurrentText("Cursos");
      pick->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    word->clear();
    QTest::keyClicks(word, "Área de Conc");
    EXPECT_EQ(index->currentIndex().data().toString(), "Área de Concentração");
    QTest::keyClick(word, Qt::Key_Return);
    offered.sort();
    EXPECT_EQ(offered, QStringList({"A escolha do curso", "Cursos"}));
    EXPECT_EQ(w->currentPage(), "cursos.html");

    // Search: a word of a page's text, not among its keywords, finds that page; a click opens it.
    clickTab(w, "Pesquisa");
    auto* query = w->findChild<QHelpSearchQueryWidget*>("pesquisa");
    ASSERT_TRUE(QTest::qWaitFor([&] { return query->isEnabled(); }, 10000)) << "the search index was not built";
    QHelpSearchEngine* search = w->engine()->searchEngine();
    QSignalSpy done(search, &QHelpSearchEngine::searchingFinished);
    auto* input = query->findChild<QLineEdit*>();
    ASSERT_TRUE(input);
    QTest::keyClicks(input, "asteriscos");
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(done.count() > 0 || done.wait(5000));
    ASSERT_EQ(search->searchResultCount(), 1);
    EXPECT_EQ(search->searchResults(0, 1).first().url().fileName(), "acesso.html");
    auto* results = w->findChild<QHelpSearchResultWidget*>("resultado");
    ASSERT_TRUE(QTest::qWaitFor([&] { return clickResult(results, "acesso.html"); }, 2000));
    EXPECT_EQ(w->currentPage(), "acesso.html");
  });
}

// The copy in the user's folder: made on first use, kept while the shipped guide is the same, and
// replaced together with its search index when a newer guide is installed.
TEST(Guide, UserCopyFollowsTheShippedGuide) {
  testing_support::TempDir shippedDir, userDir;
  for (const char* f : {"zepo.qhc", "zepo.qch"})
    ASSERT_TRUE(QFile::copy(QDir(ZEPO_HELP_BUILD_DIR).filePath(f), shippedDir.path(f)));
  const QString shipped = shippedDir.path("zepo.qhc");
  const QString copyDir = userDir.path("ajuda");

  const QString collection = help::userCollection(shipped, userDir.root());
  EXPECT_EQ(collection, QDir(copyDir).filePath("zepo.qhc"));
  EXPECT_TRUE(QFile::exists(QDir(copyDir).filePath("zepo.qch")));
  {  // the copy opens, and finds its pages
    QHelpEngineCore engine(collection);
    ASSERT_TRUE(engine.setupData()) << engine.error().toStdString();
    EXPECT_EQ(engine.registeredDocumentations(), QStringList{"zepo.ajuda"});
    EXPECT_FALSE(engine.fileData(QUrl("qthelp://zepo.ajuda/ajuda/inicio.html")).isEmpty());
  }

  // A search index built meanwhile stays while nothing changed.
  QDir().mkpath(QDir(copyDir).filePath(".zepo"));
  const QString marker = QDir(copyDir).filePath(".zepo/indice");
  QFile(marker).open(QIODevice::WriteOnly);
  help::userCollection(shipped, userDir.root());
  EXPECT_TRUE(QFile::exists(marker));

  // A newer guide (a later build) replaces the copy and drops the old index.
  QFile qch(shippedDir.path("zepo.qch"));
  ASSERT_TRUE(qch.open(QIODevice::Append));
  qch.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
  qch.close();
  help::userCollection(shipped, userDir.root());
  EXPECT_FALSE(QFile::exists(marker));
  EXPECT_EQ(QFileInfo(QDir(copyDir).filePath("zepo.qch")).size(), QFileInfo(shippedDir.path("zepo.qch")).size());
}

TEST(Guide, MissingGuideIsToldInTheUsersWords) {
  testing_support::TempDir empty;
  qputenv("ZEPO_HELP_DIR", empty.root().toLocal8Bit());
  try {
    help::shippedCollection();
    FAIL() << "no guide, yet one was found";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("A ajuda do sistema não foi encontrada nesta estação"));
  }
  qputenv("ZEPO_HELP_DIR", ZEPO_HELP_BUILD_DIR);
  EXPECT_EQ(QFileInfo(help::shippedCollection()).fileName(), "zepo.qhc");
}

// The build step that writes the help project from contents.txt and the pages.
namespace {
struct ProjectRun {
  bool ok;
  QString output, project;
};
ProjectRun makeProject(const QMap<QString, QString>& files) {
  testing_support::TempDir dir;
  QDir().mkpath(dir.path("src"));
  for (auto it = files.begin(); it != files.end(); ++it) {
    QFile f(dir.path("src/" + it.key()));
    f.open(QIODevice::WriteOnly);
    f.write(it.value().toUtf8());
  }
  QProcess p;
  p.start(ZEPO_CMAKE, {"-DSOURCE_DIR=" + dir.path("src"), "-DOUTPUT=" + dir.path("zepo.qhp"), "-P", ZEPO_HELP_SCRIPT});
  p.waitForFinished(30000);
  QFile out(dir.path("zepo.qhp"));
  const QString project = out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
  return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
          QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()), project};
}
QString page(const QString& title, const QString& keywords) {
  return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title>"
                        "<meta name=\"keywords\" content=\"%2\"></head><body><p>%1</p></body></html>")
      .arg(title, keywords);
}
}  // namespace

TEST(Guide, ProjectFollowsTheContentsList) {
  const ProjectRun r = makeProject({
      {"contents.txt", "# comment\na.html\n  b.html\n    c.html\n  d.html\n"},
      {"a.html", page("Início", "ZEPO")},
      {"b.html", page("Acesso", " Senha ;Usuário; ")},
      {"c.html", page("Detalhe", "Senha")},
      {"d.html", page("Menu", "Menu")},
      {"estilo.css", "body {}"},
  });
  ASSERT_TRUE(r.ok) << r.output.toStdString();
  // c under b, b and d under a: sections closed in the right places.
  const QString toc = r.project.section("<toc>", 1).section("</toc>", 0, 0).simplified();
  EXPECT_EQ(toc, "<section title=\"Início\" ref=\"a.html\"> <section title=\"Acesso\" ref=\"b.html\"> "
                 "<section title=\"Detalhe\" ref=\"c.html\"> </section> </section> "
                 "<section title=\"Menu\" ref=\"d.html\"> </section> </section>");
  // Keywords split on ";" and trimmed; an empty one is dropped; one word may point at two pages.
  EXPECT_TRUE(r.project.contains("<keyword name=\"Senha\" ref=\"b.html\"/>"));
  EXPECT_TRUE(r.project.contains("<keyword name=\"Usuário\" ref=\"b.html\"/>"));
  EXPECT_TRUE(r.project.contains("<keyword name=\"Senha\" ref=\"c.html\"/>"));
  EXPECT_EQ(r.project.count("<keyword "), 5);
  // The style sheet goes in; the contents list does not.
  EXPECT_TRUE(r.project.contains("<file>estilo.css</file>"));
  EXPECT_FALSE(r.project.contains("contents.txt"));
}

TEST(Guide, ProjectRefusesWhatWouldLoseAPage) {
  const struct {
    const char* name;
    QMap<QString, QString> files;
    const char* reason;
  } cases[] = {
      {"page left out of the list", {{"contents.txt", "a.html\n"}, {"a.html", page("A", "a")}, {"b.html", page("B", "b")}},
       "b.html is not in contents.txt"},
      {"listed page missing", {{"contents.txt", "a.html\n  b.html\n"}, {"a.html", page("A", "a")}},
       "names 'b.html', which is not in"},
      {"page without keywords",
       {{"contents.txt", "a.html\n"}, {"a.html", "<html><head><title>A</title></head></html>"}}, "has no <meta name"},
      {"page without title", {{"contents.txt", "a.html\n"}, {"a.html", "<html><head></head></html>"}}, "has no <title>"},
      {"indented past its parent", {{"contents.txt", "a.html\n    b.html\n"}, {"a.html", page("A", "a")}, {"b.html", page("B", "b")}},
       "indented deeper"},
      {"listed twice", {{"contents.txt", "a.html\n  a.html\n"}, {"a.html", page("A", "a")}}, "twice"},
  };
  for (const auto& c : cases) {
    const ProjectRun r = makeProject(c.files);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_TRUE(r.output.contains(c.reason)) << c.name << ": " << r.output.toStdString();
  }
}
