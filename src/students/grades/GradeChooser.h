#pragma once
// The discipline chooser of grade entry ("TFrmEscDsc"), a batch-shaped screen: in mode
// "LancNotaDisc" the course, intake class, term, offered discipline and section; in mode
// "LancNotaAluno" the student. "&OK" checks the choice and opens the grade screen with it.
#include "ui/Batch.h"

namespace students::grades {

ui::BatchSpec chooserDeclaration(const QString& mode);
void registerGradeChooser();

}  // namespace students::grades
