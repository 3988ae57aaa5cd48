/*
 * Registers the three enrolment screens with the registry. The per-student maintenance screen and
 * the thesis batch are registered as they are. The course batch spec is rebuilt on each opening,
 * with the course level appended to its caption.
 */
#include "students/enrolment/EnrolmentScreens.h"

#include "students/Names.h"
#include "students/enrolment/EnrolmentBatchScreens.h"
#include "students/enrolment/EnrolmentStudentScreen.h"

namespace students {

void registerEnrolmentScreens() {
  ui::registerMaintenanceScreen<enrolment::EnrolmentStudentScreen>("TFrmCadMatAln");
  // The caption names the course's level.
  ui::ScreenRegistry::instance().add("TFrmCadMat", [](const ui::OpenContext& ctx) {
    ui::BatchSpec s = enrolment::courseEnrolmentSpec();
    s.caption += courseLevelName(ctx.connections.main(), ctx.args.value("curso").toString());
    ui::BatchScreen b(s, ctx);
    b.exec();
  });
  ui::registerBatch(enrolment::thesisEnrolmentSpec());
}

}  // namespace students
