#pragma once
// zepo-admin's commands for the register of issued documents:
//   documento verificar CODE [PDF] [--db DB]   what the code certifies and, given a PDF, whether it is
//                                              the file that was issued
//   documento cancelar CODE --motivo TEXT [--db DB]   cancels a code (as the operator, level 0)
#include "app/admin/Users.h"

namespace admin {

// Runs the command when it is "documento"; returns its exit code (0 a valid document or the
// issued file, 1 an unknown or cancelled code or a file that is not the issued one, 2 a wrong
// use), or -1 when the command is another one.
int runDocumentCommand(const QString& command, QStringList args, const Tools& tools);

}  // namespace admin
