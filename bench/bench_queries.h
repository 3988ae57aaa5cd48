#pragma once
// The statements of the browses the benchmarks and the load run drive, built as the screens
// build them.
#include "data/Scope.h"
#include "students/StudentScreens.h"

#include <QString>

// The student browse with one name word (":NOME1"), within the scope.
inline QString studentBrowseSql(const data::Scope& scope) {
  return "SELECT CUR_NOME, ACADEMIC.* FROM CURSO, ACADEMIC WHERE CUR_COD = ACD_CURSO"
         " AND ACD_NOME CONTAINING :NOME1" + scope.sql() + " order by ACD_NOME";
}

// The history browse with no filter, with its name-index plan, within the scope.
inline QString historyBrowseSql(const data::Scope& scope) {
  const ui::BrowseSpec h = students::historyBrowse();
  return h.select + scope.sql() + " " + h.unfilteredPlan + " order by " + h.orderBy;
}
