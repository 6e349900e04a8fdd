#pragma once
// Plain records of a project's file table and program folders, and the small records the programs share.

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// One note of a ladder unit: its row and the first 128 characters of a comment block.
struct tagFileNote {
    int nRow = 0;
    QString strText;

    bool operator==(const tagFileNote&) const = default;
};

// Type of a project file entry.
enum EnumProjFileType : std::uint32_t {
    FILE_TYPE_IL = 0,
    FILE_TYPE_LD = 1,
    FILE_TYPE_SFC = 2,
    FILE_TYPE_GVT = 3,
    FILE_TYPE_DB = 4,
    FILE_TYPE_SYSBLOCK = 5,
    FILE_TYPE_MONITOR = 6,
    FILE_TYPE_CROSSREF = 7,
    FILE_TYPE_LINKED = 8,
    FILE_TYPE_ELEM_USAGE = 10,
    FILE_TYPE_TRACE = 11,
    FILE_TYPE_ELEM_MEMORY = 15,
    FILE_TYPE_USER_VARS = 16,
    FILE_TYPE_ST = 18,
};

// Category (program kind) of a project file entry.
enum EnumProjFileCategory : std::uint32_t {
    FILE_CATEGORY_MAIN = 0,
    FILE_CATEGORY_SUB = 1,
    FILE_CATEGORY_INTERRUPT = 2,
    FILE_CATEGORY_NO_POU = 3, // data tables and other entries that are not program units
    FILE_CATEGORY_FB = 4,
    FILE_CATEGORY_FC = 5,
};

// Protection mark of a project file entry.
enum EnumFileProtect : std::uint32_t {
    FILE_PROTECT_NONE = 0,
    FILE_PROTECT_PASSWORD = 1,
    FILE_PROTECT_LIBRARY = 2, // protected library unit
};

// One entry of a project's file table; copies are deep (value members only).
struct tagFileProp {
    std::uint32_t dwFileId = 0;
    std::uint32_t dwType = FILE_TYPE_IL;
    std::uint32_t dwCategory = FILE_CATEGORY_MAIN;
    QString strPath;
    QString strName;
    QString strAuthor;
    QString strCreateTime; // "%Y-%m-%d %H:%M:%S"
    QString strModifyTime; // "%Y-%m-%d %H:%M:%S"
    QString strDescription;
    std::int32_t nNumber = -1; // subroutine or interrupt number, -1 none
    std::uint32_t dwProtect = FILE_PROTECT_NONE;
    QList<tagFileNote> lstSavedNotes;   // block comments as last saved
    QList<tagFileNote> lstCurrentNotes; // block comments now
    std::uint32_t dwLibrary = 0;        // set for system function blocks registered from the public library
    std::uint32_t dwFolderId = 0;
    bool bRemoved = false; // entries marked for removal are skipped

    bool operator==(const tagFileProp&) const = default;
};

// One program folder of the project tree.
struct tagTreeFolder {
    std::uint32_t dwParentId = 0;
    std::uint32_t dwFolderId = 0;
    QString strName;

    bool operator==(const tagTreeFolder&) const = default;
};

// The program check record: a text and its 16-bit check value.
struct tagProgramCheck {
    QString strText;
    std::uint16_t wCheck = 0;
};

// Controller name record (reply of command 111 and of the network search).
struct tagPlcName {
    QString strName; // at most 24 characters
    std::uint16_t wModel = 0;
    std::array<std::uint16_t, 16> words{};
    std::uint8_t nWordCount = 0; // position of the last non-zero word, 0 when all are zero
    std::array<std::uint8_t, 6> mac{};
    std::uint16_t wExtra1 = 0;
    std::uint16_t wExtra2 = 0;
};

// One IPv4 address of a network adapter.
struct tagNetCard {
    QString strText;        // adapter text + ": " + dotted address; empty for the leading empty entry
    std::uint32_t dwIP = 0; // host order, first octet in the highest byte
    QString strAdapterName; // interface name, used by the address conflict probe
    QByteArray mac;         // hardware address, 6 bytes when known
};
