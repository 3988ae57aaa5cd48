#pragma once
// Errors of the database layer. The engine's numeric codes are mapped once, here, to the
// conditions the screens react to; everything else carries the engine's own message.
#include <QString>
#include <stdexcept>
#include <exception>
#include <vector>

namespace db {

enum class Condition {
  Other,             // any other engine error
  DuplicateKey,      // primary or unique key violation
  RequiredColumn,    // a required column is empty
  ForeignKey,        // the row is still referenced by another table
  Locked,            // the row is locked by another transaction (no waiting)
  Changed,           // the row was changed by another user since it was read
  Removed,           // the row was removed by another user since it was read
  NoRights,          // insufficient SQL rights
  MissingReference,  // the saved row refers to a row that does not exist
  Connection,        // the database cannot be reached or opened
  Charset,           // a text holds a character the database cannot store
  Usage,             // a mistake of the calling code (unknown parameter, wrong type)
};

// The condition's number in the office's historic error table (9729 duplicate key, ...);
// 0 for conditions that have none.
int legacyCode(Condition c);

class Error : public std::runtime_error {
public:
  Error(Condition condition, const QString& message, std::vector<long> engineCodes = {},
        QString sql = {});
  Condition condition() const { return condition_; }
  // Every engine code of the status vector, outermost first.
  const std::vector<long>& engineCodes() const { return codes_; }
  long firstEngineCode() const { return codes_.empty() ? 0 : codes_.front(); }
  // Whether the database refused the write: an engine code, or a row another user changed or
  // removed since it was read (which the engine reports as a write that met no row).
  bool fromEngine() const {
    return !codes_.empty() || condition_ == Condition::Changed || condition_ == Condition::Removed;
  }
  QString message() const { return message_; }
  QString sql() const { return sql_; }
  // True when the engine's message mentions the text, case-insensitively (e.g. a constraint name).
  bool mentions(const QString& text) const;

private:
  Condition condition_;
  QString message_;
  std::vector<long> codes_;
  QString sql_;
};

// The row to change or remove was removed by another user (an update or delete that found no
// row where one was read before). It carries no engine code: the condition says it all.
Error rowRemovedByAnother();

// The row to change holds other values than were read (another user changed it meanwhile).
Error rowChangedByAnother();

// Whether a failed write met a row another user changed or removed since it was read.
bool changedOrRemovedByAnother(const Error& e);
bool changedOrRemovedByAnother(const std::exception_ptr& ep);

// Maps a list of engine codes (outermost first) to the condition it means.
Condition conditionForCodes(const std::vector<long>& codes);

}  // namespace db
