#pragma once
// The masks a typed field may carry (what the field shows; its value is the digits).

namespace ui {

enum class Mask { None, Date, Rga, Cpf, AreaCode };

}  // namespace ui
