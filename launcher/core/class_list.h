// The classes the server offers a new character, and their display texts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::launcher {

struct TClasseInfo {
  std::string Name;  // at most 50 characters
  std::int32_t NiveauMax = 0;
  std::int32_t PointsParNiveau = 0;
  std::int32_t Force = 0;
  std::int32_t Dexterite = 0;
  std::int32_t Constitution = 0;
  std::int32_t Magie = 0;
};

// The answer to "classe:": entries "Name,Force,Dexterite,Constitution,Magie,
// NiveauMax,PointsParNiveau|", the last one ended by "|" as well. Nothing
// when an entry lacks a separator or a number is not a whole number.
std::optional<std::vector<TClasseInfo>> ParseClassList(std::string_view reply);

// "Infinie" for a negative value, else the decimal text.
std::string StatToStr(std::int32_t value);

// The six value labels of the class window for one class, in the order
// Lbl_ForceIni, Lbl_DextIni, Lbl_ConstIni, Lbl_MagieIni, Lbl_lvlMax,
// Lbl_lvluppoint.
std::array<std::string, 6> ClassLabels(const TClasseInfo& info);

}  // namespace qm::launcher
