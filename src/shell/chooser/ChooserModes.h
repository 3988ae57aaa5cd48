#pragma once
// Every mode word of the course chooser in one table: what the chooser shows for it, what it
// checks before opening, and the screen class it opens.
#include <QString>
#include <QVariantMap>
#include <vector>

namespace shell::chooser {

// What a mode requires before its screen opens.
enum Need : unsigned {
  NoNeed = 0,
  OfferList = 1u << 0,          // the course has an offer list for the term
  EnrolmentNotReleased = 1u << 1,   // specialisation courses: the class/term not released for online enrolment
  EnrolmentNotReleasedAny = 1u << 2,  // as above; other courses: no released row at all
  ApplicationNotReleased = 1u << 3,   // the class not released for online application
  FeeSettings = 1u << 4,        // the intake class's fee settings are complete
  IntakeFilled = 1u << 5,       // intake year and semester filled
  AreaChosen = 1u << 6,         // an area of concentration chosen
};

struct ChooserMode {
  QString word;
  QString groupCaption;   // caption of the field group
  QString termCaption;    // caption of the term group; empty = term hidden (and not needed)
  bool intakeShown = true;
  bool intakePicker = true;
  bool areaShown = false;
  QString screenClass;    // empty: nothing opens
  unsigned needs = NoNeed;
  bool clearsModoConsulta = false;
  QVariantMap extra;      // fixed values the screen gets besides course, class, term and area
  QString screenCaption;  // caption given to the opened screen, when the mode names one
  bool termNeeded() const { return !termCaption.isEmpty(); }
};

const std::vector<ChooserMode>& chooserModes();
// The mode of that word, or null.
const ChooserMode* findMode(const QString& word);

}  // namespace shell::chooser
