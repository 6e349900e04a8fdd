#pragma once
// The values the project tree's items carry, and the ids of the documents it opens that are not
// project files.

#include <QtGlobal>

#include <cstdint>

namespace treeid {

inline constexpr qint32 kNoFile = -1;
inline constexpr qint32 kProgramsRoot = 0x20000;
inline constexpr qint32 kFbRoot = 0x30000;
inline constexpr qint32 kFcRoot = 0x40000;
inline constexpr qint32 kLibraryRoot = 0x50000;
inline constexpr qint32 kNoteBase = 0x100000;

// The high 16 bits of a root or of a folder below it (2, 3, 4 or 5).
inline constexpr int RootKind(qint32 data) {
    return int(quint32(data) >> 16);
}
// A root or a folder below the programs, function-block or function root.
inline constexpr bool IsRootOrFolder(qint32 data) {
    return data >= kProgramsRoot && data <= 0x4FFFF;
}
inline constexpr bool IsFolder(qint32 data) {
    return IsRootOrFolder(data) && (data & 0xFFFF) != 0;
}

inline constexpr std::uint32_t kSlaveDocument = 0xF0000;
inline constexpr std::uint32_t kAxisDocument = 0xF1000;
inline constexpr std::uint32_t kGroupDocument = 0xF2000;
inline constexpr std::uint32_t kCanopenDocument = 0xF3000;

// Template indexes of the documents the tree opens.
inline constexpr int kCrossRefTemplate = 7;
inline constexpr int kUsageTemplate = 10;
inline constexpr int kModuleListTemplate = 12;
inline constexpr int kEtherCATTemplate = 13;
inline constexpr int kCanopenTemplate = 14;
inline constexpr int kVarTableTemplate = 17;

// Node pictures (indexes into the 43-picture strip).
enum Image {
    IMG_PROJECT = 0,
    IMG_PROGRAMS = 1,
    IMG_MAIN = 2,
    IMG_SUB = 3,
    IMG_INT = 5,
    IMG_VARIABLES = 6,
    IMG_MONITOR = 7,
    IMG_MONITOR_TABLE = 8,
    IMG_NOTE = 9,
    IMG_TRACE = 10,
    IMG_SYS_BLOCK = 11,
    IMG_TABLE = 12,
    IMG_CAMS = 14,
    IMG_CAM = 15,
    IMG_CAN = 18,
    IMG_WIZARDS = 20,
    IMG_DOCUMENT = 21,
    IMG_WINDOW = 22,
    IMG_HARDWARE = 24,
    IMG_PORT = 25,
    IMG_GEAR = 26,
    IMG_FUNCTION = 29,
    IMG_ETHERNET = 30,
    IMG_MOTION = 31,
    IMG_GROUPS = 32,
    IMG_FOLDER = 34,
    IMG_RACK = 35,
    IMG_RACK_OFF = 36,
    IMG_LIBRARY = 37,
    IMG_LIBRARY_UNIT = 38,
    IMG_LOCKED_MAIN = 39,
    IMG_LOCKED_SUB = 40,
    IMG_LOCKED_INT = 41,
    IMG_LOCKED_FUNCTION = 42,
    IMG_COUNT = 43
};

} // namespace treeid
