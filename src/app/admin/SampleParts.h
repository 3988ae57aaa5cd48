#pragma once
// Parts of the sample institution that each subsystem adds on top of the core one (institution,
// courses, classes, offers, students and their history). Each part reads what the core wrote
// (through queries in the same transaction), writes its own rows with fixed choices so that the
// same scale always gives the same rows, and returns a one-line summary for the progress log.
// Each lives in its own file; buildSample calls them in this order, inside its one transaction.
#include "db/Database.h"

#include <QString>

namespace admin::sample {

QString writeDisciplineExtras(db::Database& db);  // discipline structure and transfer data
QString writeOfferExtras(db::Database& db);       // programme content, recognition acts, partial reports
QString writeStudentExtras(db::Database& db);     // occurrences and student data beyond the core
QString writeFinanceExtras(db::Database& db);     // fees, payments, revenues, expenses, scholarships
QString writeProductionExtras(db::Database& db);  // authors and their scientific production
QString writeEnrolmentExtras(db::Database& db);   // enrolments, term occurrences and grades of the latest term
QString writeWaiverExtras(db::Database& db);      // waiver offer lists and the waivers recorded on them
QString writeThesisExtras(db::Database& db);      // a work of two students, a special student later regular

QString writeDocumentExtras(db::Database& db);    // acts of the stricto sensu versions, signatories

}  // namespace admin::sample
