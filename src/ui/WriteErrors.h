#pragma once
// Shows why a save or removal failed: the data set's own texts for an engine refusal, the
// plain statement when it has none, or the rule's own message.
#include "data/ErrorTexts.h"

#include <QString>
#include <exception>

class QWidget;

namespace ui {
void reportWriteError(const QString& dataSet, data::DataEvent event, const std::exception_ptr& e,
                      QWidget* parent = nullptr);
}
