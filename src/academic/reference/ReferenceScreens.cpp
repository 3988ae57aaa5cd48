/*
 * Registers every reference screen group in turn: simple tables, knowledge areas, places, then
 * signatories and production kinds.
 */
#include "academic/AcademicScreens.h"

namespace academic {

void registerSimpleReferenceScreens();
void registerKnowledgeAreaScreens();
void registerPlaceScreens();
void registerSignatoryScreens();

void registerReferenceScreens() {
  registerSimpleReferenceScreens();
  registerKnowledgeAreaScreens();
  registerPlaceScreens();
  registerSignatoryScreens();
}

}  // namespace academic
