#pragma once
// The compiled-program package file: a 13-byte header (magic, version, export flags, model, whether the
// program is made permanent after a download) and the Release folder's six parts, each a 64-bit length and
// its bytes. Reading checks the whole layout before it writes anything, and copies in bounded chunks.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QIODevice;

namespace cmf {

inline constexpr std::uint16_t kMagic = 0xAE25;
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::uint32_t kModelMask = 0x7FFF;
inline constexpr qint64 kMinimumSize = 16;
inline constexpr int kPartCount = 6;
// In package order; the global variables (2) and the user-defined variables (5) may be absent.
inline constexpr std::array<const char*, kPartCount> kPartNames = {"PLCAPP.UCD", "PLCAPP.POU", "PLCAPP.GVT",
                                                                   "PLCAPP.SSC", "PLCAPP.DB",  "PLCAPP.VAR"};
inline constexpr int kGlobalVarsPart = 2;
inline constexpr int kUserVarsPart = 5;

// Export flags: what a download of the package sends and does. 0: the four parts, the clear option asked.
enum Flag : std::uint32_t {
    FLAG_PROGRAM = 0x01,
    FLAG_GLOBAL_VARS = 0x02,
    FLAG_SYSTEM_BLOCK = 0x04,
    FLAG_DATA_BLOCK = 0x08,
    FLAG_SET_CLOCK = 0x10,
    FLAG_CLEAR_AFTER = 0x20,
};

struct Header {
    std::uint32_t flags = 0;
    std::uint32_t model = 0; // masked with kModelMask when written
    std::uint8_t needsSolidify = 0;
};

bool WriteHeader(QIODevice& out, const Header& header);

enum class WriteResult { Written, SourceMissing, SourceUnreadable, WriteFailed };
// Appends the file at source as one part; a missing optional part is written as length 0.
WriteResult WritePart(const QString& source, QIODevice& out, bool optional);

enum class ReadResult { Done, Damaged, OtherModel, DestinationFailed };

// Where each part's bytes lie in the package: offset and length (0: absent).
struct Layout {
    Header header;
    std::array<std::pair<qint64, qint64>, kPartCount> parts{};
};
// Reads the header and walks the parts. Damaged: shorter than 16 bytes, another magic, a version above 1,
// or a part longer than the bytes left. A file that ends before a part's length leaves that part absent.
ReadResult ReadLayout(QIODevice& in, Layout& layout);
// Checks the package against the controller's model and unpacks its parts into folder under their names;
// an absent part leaves no file. DestinationFailed names the file in failedPath.
ReadResult Unpack(QIODevice& in, std::uint32_t controllerModel, const QString& folder, Header& header,
                  QString& failedPath);

} // namespace cmf
