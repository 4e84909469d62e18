// The routines of the script language that the interpreter and the event
// engine call: text expansion, conditions, the expression evaluator, page
// selection and the vocabularies' lookups, in one place.
#pragma once

#include <cstdint>
#include <string>

#include "client/world/event_cell.h"

namespace qm {

std::string ExpandText(const std::string& text);
bool ConditionHolds(std::int32_t x, std::int32_t y, const std::string& text);
// The expression's value cut toward zero; 0 when it does not evaluate.
std::int32_t EvaluateWhole(const std::string& expression);
void SelectPage(std::int32_t x, std::int32_t y);
void RefreshPages();

// Lookups that ignore letter case: the key is one of the command keys; the
// text is one of the player-variable tokens; the text is a trigger kind.
bool IsCommandKey(const std::string& key);
bool IsScriptVariable(const std::string& text);
bool IsTriggerKindText(const std::string& text);

}  // namespace qm
