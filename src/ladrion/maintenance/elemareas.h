#pragma once
// The element memory areas D, M, R and W of the transfer options dialogs: their rows of controls (check
// box, first and last address, dash, range hint), which areas a model has, and the ranges chosen; and the
// control texts and check boxes the two dialogs handle alike.

#include "trellink/commtypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

class CScrollDialog;
class QGridLayout;
class QGroupBox;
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
using Addresses = std::array<std::uint32_t, 4>;
using Choices = std::array<int, 4>;

// The rows of an initialising dialog: the check texts and range hints, absent areas hidden, the ranges
// set to whole areas.
void InitRows(CScrollDialog& dialog, const Addresses& areaLast, Addresses& first, Addresses& last);
// Checks and ranges from the controls (save) or into them; a text that is no address keeps the range's
// number (CheckRows refuses it).
void ExchangeRows(CScrollDialog& dialog, bool save, Choices& chosen, Addresses& first, Addresses& last);
// Every address edit of a chosen area holds a number of its area: false after a message naming the first
// that does not, with its range, and the edit focused.
bool CheckRows(CScrollDialog& dialog, const Addresses& areaLast, const Choices& chosen);
// Every present area ticked (or none), the rows enabled (or not).
void EnableRows(CScrollDialog& dialog, const Addresses& areaLast, Choices& chosen, bool on);
bool AnyChosen(const Choices& chosen);

// The "parts" group of a transfer dialog: a group box with a check box for each id, named by their ids,
// in rows of the given number of columns.
QGroupBox* AddPartsGroup(QWidget* parent, int groupId, std::initializer_list<int> boxIds, int columns);

// Group titles and button captions from the language keys.
void SetControlTexts(CScrollDialog& dialog, std::initializer_list<std::pair<int, const char*>> texts);
// A check box's state from the control (save) or into it.
void ExchangeCheck(CScrollDialog& dialog, int id, bool save, int& value);

// The chosen areas' ranges, each ordered and limited to its area.
void FillRanges(tagElemMemoryFlag& flag, const std::array<int, 4>& chosen,
                const std::array<std::uint32_t, 4>& first, const std::array<std::uint32_t, 4>& last,
                const std::array<std::uint32_t, 4>& areaLast);
// The words of the retentive variable area of the project's model, 0 without one.
std::uint32_t HoldVarWords();

} // namespace elemareas
