#pragma once
// Program units of the text editors as their tests make them: the unit's file written through its program
// data, the unit added to the open project and opened from it.

#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"

#include <functional>

// A new subroutine of the file type; prepare writes its file before it opens. The unit's id and path are
// set; the open document, or null.
inline CMDIDocBase* OpenNewUnit(std::uint32_t type, const QString& name, std::uint32_t& id, QString& path,
                                const std::function<void(const QString& path)>& prepare) {
    id = theApp.NewProgramFile(FILE_CATEGORY_SUB, type, false, 0, name);
    theApp.GetFileDataPathById(id, path);
    if (prepare)
        prepare(path);
    return theApp.OpenProjectFile(id);
}

// Writes a unit of the text, protected by the password when one is given, with its call numbers.
inline void WriteTextUnit(const QString& path, const QString& text, const QString& password = {},
                          const QList<int>& calls = {}) {
    CILData data;
    data.SetText(text);
    if (!password.isEmpty())
        data.SetPassword(password);
    data.GetCallNumbers() = calls;
    data.SaveFile(path);
}
