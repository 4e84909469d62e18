// The two background pictures of the launcher, drawn by the program itself:
// a night landscape behind the main window's controls (761 by 600) and a
// dark panel behind the class window's values (436 by 344). RGB, 3 bytes
// per pixel, rows from the top.
#pragma once

#include <vector>

namespace qm::launcher::ui {

inline constexpr int kMainPictureWidth = 761;
inline constexpr int kMainPictureHeight = 600;
inline constexpr int kClassPictureWidth = 436;
inline constexpr int kClassPictureHeight = 344;

std::vector<unsigned char> MainBackground();
std::vector<unsigned char> ClassBackground();

}  // namespace qm::launcher::ui
