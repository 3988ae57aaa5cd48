#pragma once
// The browse of curriculum versions; a preset course locks its filter.
#include "ui/Browse.h"

namespace academic {
ui::BrowseSpec structureBrowseSpec(const QString& presetCourse);
}
