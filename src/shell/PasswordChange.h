#pragma once
// A clerk changes their own password: the current one, the new one twice, 1 to 8 letters or
// digits. Every level may do it. Refusals throw std::runtime_error with the message to show.
#include "data/Session.h"
#include "db/Database.h"

namespace shell {

inline const QString kPasswordChanged = QStringLiteral("Senha alterada com sucesso!");

// Checks the three fields in order and writes the new password's hash with a change-log row
// that holds no password. Throws with "Senha atual não corresponde!", "Senha deve ser
// preenchida!", "A senha deve ter de 1 a 8 letras ou dígitos!" or "Senha Incompatível !".
void changeOwnPassword(db::Database& db, const data::Session& session, const QString& current,
                       const QString& newPassword, const QString& confirmation);

}  // namespace shell
