#pragma once
// Holder of the process-wide settings store and its persistence.

#include "baslet/core/simpledatas.h"

#include <QString>

class CResourceCenter {
public:
    // The process-wide store; never null.
    static CSimpleDatas* m_pSimpleDatas;

    // Typed read of the store: false, value unchanged, when the key is missing or of another type.
    template <simpledata::Storable T> static bool GetData(const QString& key, T& value) {
        return m_pSimpleDatas->GetSettingValue(key, value);
    }
    // Reads every stored setting into the store; 1 when done.
    static int LoadFromReg();
    // Writes every setting of the store to the settings; 1 when done.
    static int SaveToReg();
};
