#pragma once
// Certificates of the lato sensu courses: the texts of the front (specialisation or improvement,
// the act line by the kind of act, the signature block by completion date) and of the back, the
// selection of the graduates of a released class, and the forms in millimetres with the margins
// typed on the screen.
#include "data/Session.h"
#include "db/Database.h"
#include "documents/DiplomaRules.h"
#include "report/ReportDef.h"

namespace documents {

// Improvement courses: codes starting "565".
bool improvementCourse(const QString& courseCode);
QString certificateTitle(const QString& courseCode);
// The act line: the resolution, then the council and the ordinances by the kind of act.
QString certificateActLine(const QString& courseCode, const QString& ecrMec, const QString& ecrTipoMec,
                           const QString& ecrConsFed, const QString& ecrPortaria);
// The three (or four) signature titles.
QStringList certificateSignatures(const QString& courseCode, const QDate& completion, const QString& typedFunction,
                                  bool fourSignatures);

enum class CertificateSide { Front, FrontWithoutArea, FrontFourSignatures, Back, FrontA4, FrontAndBack };

struct CertificateOptions {
  CertificateSide side = CertificateSide::Front;
  bool test = false;
  FormPaper paper;           // left/top: the margins "Esquerda:" and "Superior:"
  double right = 10;         // "Direita:"
  bool showArea = true;      // "Mostrar Área de Concentração"
  QString proRector, function = QStringLiteral("Pró-Reitoria de Estudos Avançados");
};

// A printer preset of the site's settings file: group [Impressoras], the preset's name (without its
// number, "Xerox DocuPrint P8e") = "esquerda superior direita" in millimetres (blanks between them;
// an INI file takes ";" for a comment). A preset found there
// replaces the typed margins; "1.Personalizado", or a preset the file does not name, keeps them.
// True when a preset was applied.
bool applyPrinterPreset(const QString& settingsFile, const QString& preset, CertificateOptions& options);

struct CertificateFilter {
  QString rga, course;
  int year = 0, semester = 0, subclass = 0;
};

// The graduates ("EDI", regular, of a class released by finance unless a test), one row per
// student with the side's texts. Refuses with the certificates' message when none.
std::vector<report::Row> readCertificates(db::Database& db, const data::Session& session, const CertificateFilter& f,
                                          const CertificateOptions& o);
extern const char* const kNoCertificate;

// The form; with FrontAndBack each student's front page is followed by the back (the back's texts
// under keys "B:...", each page its own "PAGINA").
report::ReportDef certificateForm(const CertificateOptions& o);

}  // namespace documents
