#pragma once
// Account passwords. What is stored is a salted Argon2id hash (never reversible); the typed
// password keeps its rule: 1 to 8 letters or digits.
#include <QString>

namespace data {

bool isValidPasswordText(const QString& typed);
// Throws std::runtime_error when the typed text breaks the rule or hashing fails.
QString hashPassword(const QString& typed);
// True when the typed text is the password the stored hash was made from.
bool verifyPassword(const QString& stored, const QString& typed);

}  // namespace data
