/*
 * Registers the student listing and the enrolment sheet declarations with the ui layer.
 */
#include "listings/ListingScreens.h"

#include "listings/EnrolmentSheet.h"
#include "listings/StudentListing.h"

namespace listings {

void registerListingScreens() {
  ui::registerReport(studentListingDeclaration());
  ui::registerReport(enrolmentSheetDeclaration());
}

}  // namespace listings
