// Builds a structure type for table and dialog tests from member rows as the structure dialog stores them.
#pragma once

#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

inline CVarItem* AddStructType(CVarStructData& structs, const QString& name, const QList<QStringList>& rows) {
    CVarItem* s = structs.AddStruct();
    EXPECT_TRUE(structs.RenameStruct(s->m_strName, name, 0));
    s->Release();
    for (const QStringList& row : rows)
        s->InsertMember(-1, s->CreateMemberByStr(row, VAR_ROW_STRUCT_MEMBER, &structs));
    return s;
}
