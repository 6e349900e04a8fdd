#pragma once
// A data hub whose model capabilities a test sets word by word, with the fake model database installed.

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "fakedobrin.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QByteArray>

#include <functional>
#include <initializer_list>
#include <utility>

struct SysBlockModel {
    FakeDobrinFactory factory;
    CDataManageCenter hub;

    // Capability words by their description names; every other word 0.
    explicit SysBlockModel(std::initializer_list<std::pair<const char*, quint32>> words = {}) {
        factory.hardware.character = tagModCharacter();
        factory.hardware.characterValues.clear();
        factory.hardware.intPriority = QByteArray("\x01\x02\x03", 3);
        for (const auto& [name, value] : words)
            factory.hardware.SetCharacter(QString::fromLatin1(name), value);
        hub.SetHardwareFile(QStringLiteral("model.hw"), &factory.hardware, 0);
    }
};

// The bytes one writer call produces.
inline QByteArray Written(const std::function<void(CArchive&)>& write) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        write(ar);
        ar.Close();
    }
    return memory.Data();
}

inline void ReadFrom(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile memory(bytes);
    CArchive ar(&memory, CArchive::load);
    read(ar);
}

inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}
