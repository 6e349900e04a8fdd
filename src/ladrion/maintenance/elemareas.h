#pragma once
// The element memory areas D, M, R and W of the transfer options dialogs: their rows of controls (check
// box, first and last address, dash, range hint), which areas a model has, and the ranges chosen.

#include "trellink/commtypes.h"

#include <array>
#include <cstdint>

class QGridLayout;
class QWidget;

namespace elemareas {

inline constexpr std::array<int, 4> kAreaBox = {1942, 1943, 1944, 1945};
inline constexpr std::array<int, 4> kAreaFirst = {1946, 1953, 1956, 1959};
inline constexpr std::array<int, 4> kAreaLast = {1947, 1954, 1957, 1960};
inline constexpr std::array<int, 4> kAreaHint = {1948, 1950, 1951, 1952};
inline constexpr std::array<int, 4> kAreaDash = {1949, 1955, 1958, 1961};
inline constexpr std::array<const char*, 4> kAreaLetters = {"D", "M", "R", "W"};

// One row per area from firstRow on, the controls named by their ids.
void AddRows(QGridLayout* layout, QWidget* parent, int firstRow);
// The last address of every area the model's element memory type holds (D and M from 1, R above 1, W
// above 2), 0 for an absent area.
std::array<std::uint32_t, 4> AreaLasts(int memoryType);
// The chosen areas' ranges, each ordered and limited to its area.
void FillRanges(tagElemMemoryFlag& flag, const std::array<int, 4>& chosen,
                const std::array<std::uint32_t, 4>& first, const std::array<std::uint32_t, 4>& last,
                const std::array<std::uint32_t, 4>& areaLast);
// The words of the retentive variable area of the project's model, 0 without one.
std::uint32_t HoldVarWords();

} // namespace elemareas
