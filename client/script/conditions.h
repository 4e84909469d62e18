// One condition of an event page or of a script's "Conditio" block: a left
// side, an operator and a right side. Evaluating it may mark the event's cell
// for page re-selection and leave timer marks on it.
#pragma once

#include <string>

namespace qm {

// Whether `text` holds for the event on cell (x, y) of the current map.
// Operators, searched in this order, split at the first one present:
// "!=", ">=", "<=", ">", "<", "="; a text without any compares an empty left
// side with the whole text. Numbers are compared in 64 bits.
bool EvaluateCondition(int x, int y, const std::string& text);

}  // namespace qm
