#include "dobrin/errordobrin.h"

#include "dobrin/xmlpath.h"

#include <QFile>

namespace dobrin {

namespace {

// Far beyond any message table; a larger file is not one.
constexpr qint64 kMaxTableBytes = 16 * 1024 * 1024;

QString CodeKey(const QString& code) {
    return code.trimmed().toUpper();
}

} // namespace

CErrorDobrin* CErrorDobrin::Open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTableBytes)
        return nullptr;
    return FromText(QString::fromUtf8(file.readAll()));
}

CErrorDobrin* CErrorDobrin::FromText(const QString& text) {
    pugi::xml_document doc;
    if (!ParseXml(text, doc) || NodeName(doc.document_element()) != QLatin1String("ErrorDescription"))
        return nullptr;
    auto* reader = new CErrorDobrin;
    for (pugi::xml_node error : doc.document_element().children("Error")) {
        const QString code = CodeKey(QString::fromUtf8(error.attribute("code").value()));
        if (!code.isEmpty() && !reader->m_texts.contains(code))
            reader->m_texts.insert(code, NodeText(error));
    }
    return reader;
}

void CErrorDobrin::Release() {
    delete this;
}

int CErrorDobrin::GetErrorDescription(const QString& code, QString& text) {
    const auto it = m_texts.constFind(CodeKey(code));
    if (it == m_texts.cend())
        return 0;
    text = *it;
    return 1;
}

} // namespace dobrin
