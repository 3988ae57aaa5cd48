#pragma once
// The two batch enrolment screens, as declarations on the batch shape:
//  - "Matrícula de Alunos" by course (TFrmCadMat), opened by the chooser with the course, intake
//    class, area and term: students and offered disciplines marked row by row, the offer's
//    professors below it, the four modes and "&Gerar Matrícula"; a second page lists the term's
//    enrolments of the course and removes one or all of them.
//  - thesis-preparation enrolment (TFrmCadMatTrab), opened from the menu: the regular students of
//    a course and intake class get the term's "MAT"/"ELD" occurrence.
#include "ui/Batch.h"

namespace students::enrolment {

ui::BatchSpec courseEnrolmentSpec();
ui::BatchSpec thesisEnrolmentSpec();

}  // namespace students::enrolment
