/*
 * Thin forwarders that give the interpreter one set of names for the text expander, the condition
 * and expression evaluators, page selection and the vocabulary lookups. EvaluateWhole is the only
 * one that alters the result it passes on.
 */
#include "client/script/script_calls.h"

#include "client/scene/event_pages.h"
#include "client/script/conditions.h"
#include "client/script/expression.h"
#include "client/script/text_expansion.h"
#include "client/script/vocabulary.h"

namespace qm {

std::string ExpandText(const std::string& text) { return SubstituteVariables(text); }

bool ConditionHolds(std::int32_t x, std::int32_t y, const std::string& text) { return EvaluateCondition(x, y, text); }

std::int32_t EvaluateWhole(const std::string& expression) {
  // The low 32 bits, as the script's whole numbers are.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(TruncateToInt64(EvalueExpression(expression))));
}

void SelectPage(std::int32_t x, std::int32_t y) { SelectEventPage(x, y); }
void RefreshPages() { RefreshEvents(); }

bool IsCommandKey(const std::string& key) { return IndexOf(Vocabulary.ScriptCommands, key) >= 0; }
bool IsScriptVariable(const std::string& text) { return IndexOf(Vocabulary.ScriptVariables, text) >= 0; }
bool IsTriggerKindText(const std::string& text) { return IsTriggerKind(text); }

}  // namespace qm
