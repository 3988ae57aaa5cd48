#include "students/enrolment/EnrolmentScreens.h"

#include "db/Query.h"
#include "students/enrolment/EnrolmentBatchScreens.h"
#include "students/enrolment/EnrolmentStudentScreen.h"

namespace students {

void registerEnrolmentScreens() {
  ui::registerMaintenanceScreen<enrolment::EnrolmentStudentScreen>("TFrmCadMatAln");
  // The caption names the course's level.
  ui::ScreenRegistry::instance().add("TFrmCadMat", [](const ui::OpenContext& ctx) {
    ui::BatchSpec s = enrolment::courseEnrolmentSpec();
    db::Query q(ctx.connections.main(),
                "select nivc_nome from curso, nivel_curso where cur_nivel = nivc_cod and cur_cod = :c");
    s.caption += q.bind("c", ctx.args.value("curso").toString()).scalar().trimmed();
    ui::BatchScreen b(s, ctx);
    b.exec();
  });
  ui::registerBatch(enrolment::thesisEnrolmentSpec());
}

}  // namespace students
