#pragma once
// The checks and generated codes of the smaller reference tables (cities, departments, the
// centre / great-area links, signatories), headless. A refusal comes back as the message to
// show and the field it is about (where the cursor goes); nothing here writes.
#include "core/Refusal.h"
#include "data/Session.h"

#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace academic {

using core::Refusal;

// The next city code: the highest numeric code plus one, at least two digits ("01" when there
// is none). Codes that are not all digits are passed over, and "99" is followed by "100".
QString nextCityCode(db::Database& db);

// A department about to be saved: the centre must exist, the abbreviation must be filled and,
// on insert, the code must be new in the centre and begin with the centre's code.
std::optional<Refusal> departmentRefusal(db::Database& db, const QString& centre, const QString& code,
                                         const QString& abbreviation, bool inserting);

// The area of a centre link must be an area of the chosen great area.
std::optional<Refusal> centreAreaRefusal(db::Database& db, const QString& greatArea, const QString& area);

// The next signatory number: one above the highest in use (numbers are unique in the table, so
// they are unique in every course too).
int nextSignatorySeq(db::Database& db);

// A signatory's course must be filled, exist and, for a user restricted to a course list, be
// one of that list.
std::optional<Refusal> signatoryCourseRefusal(db::Database& db, const data::Session& session, const QString& course);

}  // namespace academic
