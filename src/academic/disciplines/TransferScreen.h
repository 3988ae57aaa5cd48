#pragma once
// "Transferência de  Disciplinas para a estrutura de disciplinas" (TFrmTransDisc), a batch screen:
// the course's active disciplines not yet in the area's structure in one grid, the area's
// structure in the other; ">>" and ">" put all or the marked ones in with the chosen modality,
// flags and dates, "<<" and "<" take all or the current one out. Every move is one write
// (TransferStore rules). The chooser hands the course, the intake class and the area.
#include "ui/Batch.h"

namespace academic::disciplines {

ui::BatchSpec transferDeclaration();

}  // namespace academic::disciplines
