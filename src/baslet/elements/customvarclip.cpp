// Variable sets on the clipboard.
#include "baslet/elements/customvardata.h"

#include "baslet/core/clipboardhelper.h"

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

const QString CCustomVarData::m_ClipFormatVar = QStringLiteral("CF LR_VAR");
const QString CCustomVarData::m_ClipFormatFbLvt = QStringLiteral("CF LR_FBLVT");
const QString CCustomVarData::m_ClipFormatFcLvt = QStringLiteral("CF LR_FCLVT");
const QString CCustomVarData::m_ClipFormatStruct = QStringLiteral("CF LR_STRUCT");
const QString CCustomVarData::m_ClipFormatFbTable = QStringLiteral("CF LR_FBTB");
const QString CCustomVarData::m_ClipFormatVarTable = QStringLiteral("CF LR_VARTB");

bool CCustomVarData::CopyToClip(const QString& format) const {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || format.isEmpty())
        return false;
    CMemFile buffer;
    {
        // The inner scope ends the archive before buffer.Data() is read, so nothing is left
        // waiting in it.
        CArchive ar(&buffer, CArchive::store);
        // Serialize serves both directions and so is not const; its storing branch assigns no
        // member of the set.
        const_cast<CCustomVarData*>(this)->Serialize(ar);
    }
    auto* mime = new QMimeData;
    mime->setData(g_ClipboardMimeType(format), buffer.Data());
    // The clipboard takes ownership of the MIME object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

bool CCustomVarData::PasteFromClip(const QString& format) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || format.isEmpty())
        return false;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(g_ClipboardMimeType(format)))
        return false;
    CMemFile buffer(mime->data(g_ClipboardMimeType(format)));
    // Loading goes into a separate set, so data that breaks off halfway cannot leave this one
    // partly replaced.
    CCustomVarData pasted;
    try {
        CArchive ar(&buffer, CArchive::load);
        pasted.Serialize(ar);
    } catch (const CException&) {
        return false;
    }
    // Only the variables and the table name are taken over; m_strInstName and m_bChanged keep
    // their values. The cached text belonged to the old variables and is dropped.
    m_vars.swap(pasted.m_vars);
    m_strTableName = pasted.m_strTableName;
    m_strCache.clear();
    return true;
}
