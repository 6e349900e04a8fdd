#pragma once
// What the fuzz targets share: the input taken apart piece by piece, the input as a file, and the
// round trip of an archive reader with its writer.

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fuzz {

// The input read from the front: single bytes, and pieces of a length the input names itself.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Empty() const { return m_pos >= m_size; }
    std::size_t Left() const { return m_size - m_pos; }
    std::uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
    // A piece of at most count bytes.
    std::vector<std::uint8_t> Take(std::size_t count) {
        const std::size_t n = count < Left() ? count : Left();
        std::vector<std::uint8_t> piece(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return piece;
    }
    // A piece whose length comes in the byte before it.
    std::vector<std::uint8_t> Piece() { return Take(Byte()); }
    std::vector<std::uint8_t> Rest() { return Take(Left()); }
    QByteArray RestBytes() {
        const std::vector<std::uint8_t> rest = Rest();
        return QByteArray(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

inline QByteArray ToByteArray(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file of the target's private folder.
inline QString TempPath(const QString& name) {
    static QTemporaryDir dir;
    return dir.filePath(name);
}

// The bytes written to a file, for readers that take a path.
inline QString AsFile(const QByteArray& bytes, const QString& name = QStringLiteral("input")) {
    const QString path = TempPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        __builtin_trap();
    file.write(bytes);
    return path;
}

inline QByteArray Written(const std::function<void(CArchive&)>& write) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        write(ar);
        ar.Close();
    }
    return memory.Data();
}

// Reads bytes into a fresh object; what it read must write, and read again into another fresh object
// to write the same bytes: a reader that drops or changes what it read is found, not only a crash.
// False when the bytes do not read (an archive error) or what was read is refused on writing.
template <class Object>
bool RoundTrip(
    const QByteArray& bytes, const std::function<void(Object&, CArchive&)>& serialize,
    const std::function<std::unique_ptr<Object>()>& make = [] { return std::make_unique<Object>(); }) {
    QByteArray first;
    try {
        const std::unique_ptr<Object> object = make();
        CMemFile memory(bytes);
        CArchive ar(&memory, CArchive::load);
        serialize(*object, ar);
        first = Written([&](CArchive& out) { serialize(*object, out); });
    } catch (const CException&) {
        return false;
    }
    const std::unique_ptr<Object> again = make();
    try {
        CMemFile memory(first);
        CArchive ar(&memory, CArchive::load);
        serialize(*again, ar);
    } catch (const CException&) {
        __builtin_trap(); // what was written does not read
    }
    if (Written([&](CArchive& out) { serialize(*again, out); }) != first)
        __builtin_trap(); // what was read twice writes apart
    return true;
}

} // namespace fuzz
