#pragma once
// The user guide shown inside the client: contents, index and full-text search beside the page.
// The guide is a Qt Help collection compiled at build time from docs/help (zepo.qhc + zepo.qch).
#include <QDialog>
#include <QTextBrowser>
#include <QHelpLink>
#include <QUrl>

class QHelpEngine;
class QLineEdit;
class QTabWidget;

namespace help {

// The collection shipped with the program: $ZEPO_HELP_DIR, else beside the client, else
// share/zepo of its installation. Throws a runtime_error with the user's text when it is missing.
QString shippedCollection();

// The copy of the shipped guide in the user's folder (`folder`/ajuda), refreshed when the shipped
// one is newer or different; the help engine writes its search index beside the collection, which
// an installed program's folder does not allow. Returns the collection path; throws when the
// folder cannot be written.
QString userCollection(const QString& shipped, const QString& folder);

// Shows the guide's pages, reading them from the help engine.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT
public:
  HelpBrowser(QHelpEngine* engine, QWidget* parent);
  QVariant loadResource(int type, const QUrl& name) override;

private:
  QHelpEngine* engine_;
};

class HelpWindow : public QDialog {
  Q_OBJECT
public:
  explicit HelpWindow(const QString& collectionFile, QWidget* parent = nullptr);
  ~HelpWindow() override;

  // Shows a page of the guide by file name ("edicao.html", "edicao.html#gravar").
  void showPage(const QString& page);
  // The page shown, as a file name of the guide ("inicio.html").
  QString currentPage() const;

  QHelpEngine* engine() const { return engine_; }

private:
  void showUrl(const QUrl& url);
  void showFirstPage();
  void filterIndex(const QString& text);
  void openIndexEntry(const QList<QHelpLink>& links, const QString& keyword);

  QHelpEngine* engine_;
  HelpBrowser* browser_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QLineEdit* indexFilter_ = nullptr;
  bool firstPageShown_ = false;
};

}  // namespace help
