#include "client/script/script_calls.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "client/graphics/character_sprites.h"
#include "client/graphics/fixed_event_sprite.h"
#include "shared/ascii_case.h"

namespace qm {
std::string ExpandText(const std::string& text) { return text; }
bool ConditionHolds(std::int32_t, std::int32_t, const std::string&) { return true; }
std::int32_t EvaluateWhole(const std::string& expression) {
  return static_cast<std::int32_t>(std::strtol(expression.c_str(), nullptr, 10));
}
void SelectPage(std::int32_t, std::int32_t) {}
void RefreshPages() {}

bool IsCommandKey(const std::string& key) {
  static constexpr std::array<std::string_view, 23> kKeys = {
      "Message(", "Conditio", "AddObjec", "DelObjec", "Teleport", "ChangeRe", "ChangeSk", "InputQue",
      "OnResult", "QueryEnd", "Magasin(", "Coffre('", "PlayMusi", "StopMusi", "PlaySoun", "ChAttaqu",
      "ChBlesse", "AddMagie", "DelMagie", "GenereMo", "TueMonst", "SScroll(", "Attente("};
  return std::any_of(kKeys.begin(), kKeys.end(), [&](std::string_view k) { return SameIgnoringCase(k, key); });
}
bool IsScriptVariable(const std::string& text) {
  return text.size() > 2 && text.front() == '%' && text.back() == '%';
}
bool IsTriggerKind(const std::string& text) {
  static constexpr std::array<std::string_view, 5> kKinds = {"Appuie sur bouton", "Attaque", "En contact",
                                                             "Automatique", "Auto une seul fois"};
  return std::any_of(kKinds.begin(), kKinds.end(), [&](std::string_view k) { return SameIgnoringCase(k, text); });
}

TSprite* NewEventSprite(const TEventPage& p, std::int32_t x, std::int32_t y) {
  switch (p.TypeAnim) {
    case 0:
      return new TFChar(p.Name, p.Chipset, p.X + p.W * p.NumAnim, p.Y + p.H * p.Direction, p.W, p.H, 2 * x, 2 * y,
                        p.Couche, p.Transparent);
    case 3:
      return new TFChar(p.Name, p.Chipset, p.X, p.Y, p.W, p.H, 2 * x, 2 * y, p.Couche, p.Transparent);
    case 1:
    case 2:
    case 4:
      return new TMChar(p.Name, "", "", p.Chipset, "", "", "", p.X, p.Y, p.W, p.H, 2 * x, 2 * y, x, y,
                        p.TypeAnim == 4 ? 2 : p.Direction, 0, p.Couche, 0, kSpriteMovingEvent, kPathNothing,
                        p.Vitesse, false);
    default:
      return nullptr;
  }
}

}  // namespace qm
