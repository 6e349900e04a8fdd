/*
 * Builds and reads the project's XML tree in one pugixml document held by the object. Create makes
 * the object from text or from a file, and Release ends it. Element setters find a parent by path
 * and append below it, so a new document needs its root first, set with an empty parent path.
 * Getters use the same path walk, and results are reported as 1 for success and 0 for failure.
 */
#include "dobrin/projectdobrin.h"

#include "baslet/core/projectrecords.h"
#include "dobrin/xmlpath.h"

#include <QFile>

#include <sstream>

namespace dobrin {

namespace {

QByteArray Utf8(const QString& text) {
    return text.toUtf8();
}

// Accepts a letter or underscore first, then also digits, hyphens and dots: "cam-2" passes, "2cam"
// and an empty name fail. A colon is refused, so prefixed names cannot be used. The check comes
// before pugixml is given the name, since it writes names as they are and a bad one would make the
// output unreadable as XML.
bool IsName(const QString& name) {
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == QLatin1Char('_')))
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    return true;
}

// Appends without looking for an element of the same name. The temporary UTF-8 buffer lives to the
// end of the statement, which is enough because pugixml copies the text.
void AddText(pugi::xml_node parent, const char* name, const QString& text) {
    parent.append_child(name).text().set(Utf8(text).constData());
}

void AddNumber(pugi::xml_node parent, const char* name, long long value) {
    AddText(parent, name, QString::number(value));
}

void AddNotes(pugi::xml_node parent, const char* name, const QList<tagFileNote>& notes) {
    // The list element is written even when there are no notes; ReadNotes gives the same result
    // for an empty list and an absent one.
    pugi::xml_node list = parent.append_child(name);
    for (const tagFileNote& note : notes) {
        pugi::xml_node n = list.append_child("Note");
        n.append_attribute("row").set_value(note.nRow);
        n.text().set(Utf8(note.strText).constData());
    }
}

// Reads a numeric child into out; an absent child leaves out; false for a child that is no number.
template <typename T> bool ReadNumber(const pugi::xml_node& node, const char* name, T& out) {
    const pugi::xml_node child = node.child(name);
    if (!child)
        return true;
    // A child that is present but empty fails here, unlike an absent one, because an empty text is
    // no number.
    const auto value = ToNumber(NodeText(child));
    if (!value)
        return false;
    out = T(*value);
    return true;
}

bool ReadNotes(const pugi::xml_node& node, const char* name, QList<tagFileNote>& notes) {
    // Without the list element the range is empty and the result is true. A note lacking its row
    // attribute yields an empty text, which is no number, so the whole read fails. Notes added
    // before the bad one stay in the list; GetFileList drops them with its local record.
    for (pugi::xml_node n : node.child(name).children("Note")) {
        const auto row = ToNumber(QString::fromUtf8(n.attribute("row").value()));
        if (!row)
            return false;
        notes.append({int(*row), NodeText(n)});
    }
    return true;
}

// The project file keeps its comments and processing instructions: dropped, they would leave an element's
// text in pieces that the written file joins into one, so a value read would change by saving and reading.
constexpr unsigned kKeepAllNodes = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;

QString BareFileName(const QString& path) {
    // The rightmost separator of either kind counts. In "C:\prj\main.st" it is at 6, so "main.st"
    // remains; without a separator the cut is -1 and the whole text is kept.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

} // namespace

CProjectDobrin* CProjectDobrin::Create(const QString& text, int nFlag) {
    auto* project = new CProjectDobrin;
    bool ok;
    if (nFlag == 1) {
        QFile file(text);
        // Old project files are UTF-16 or UTF-8 with their declaration; pugixml detects which.
        ok = file.open(QIODevice::ReadOnly);
        if (ok) {
            const QByteArray bytes = file.readAll();
            // load_buffer copies the bytes, so the document does not depend on the local array
            // after this block.
            ok = bool(project->m_doc.load_buffer(bytes.constData(), size_t(bytes.size()), kKeepAllNodes));
            ok = ok && project->m_doc.document_element();
        }
    } else {
        // Empty text bypasses ParseXml, which would refuse it for having no root, and leaves a
        // document ready to be built.
        ok = text.isEmpty() || ParseXml(text, project->m_doc, kKeepAllNodes);
    }
    if (!ok) {
        delete project;
        return nullptr;
    }
    return project;
}

// The pointer from Create is dead after this call. The destructor is private, so callers cannot
// delete a CProjectDobrin directly.
void CProjectDobrin::Release() {
    delete this;
}

// An empty path gives a null node, not the document, which is why SetStringValue treats the root
// case itself.
pugi::xml_node CProjectDobrin::Parent(const QString& parentPath) {
    return FirstAtPath(m_doc, parentPath);
}

// Each instruction goes directly before the root, so several keep the order of their calls. In a
// document without a root it is appended, and the root added later still follows it.
int CProjectDobrin::AddProcessingInstruction(const QString& target, const QString& data) {
    if (!IsName(target))
        return 0;
    // Processing instructions stand before the root.
    pugi::xml_node pi = m_doc.document_element()
                            ? m_doc.insert_child_before(pugi::node_pi, m_doc.document_element())
                            : m_doc.append_child(pugi::node_pi);
    pi.set_name(Utf8(target).constData());
    pi.set_value(Utf8(data).constData());
    return 1;
}

// Adds a new element each time: two calls with the same name and parent leave two siblings, of
// which GetStringValue reads the first.
int CProjectDobrin::SetStringValue(const QString& name, const QString& text, const QString& parentPath) {
    if (!IsName(name))
        return 0;
    pugi::xml_node parent;
    if (parentPath.isEmpty()) {
        if (m_doc.document_element())
            return 0; // one root only
        // This copies a handle, not the tree, so AddText appends the root to m_doc itself.
        parent = m_doc;
    } else {
        parent = Parent(parentPath);
    }
    if (!parent)
        return 0;
    AddText(parent, Utf8(name).constData(), text);
    return 1;
}

int CProjectDobrin::SetIntValue(const QString& name, int nValue, const QString& parentPath) {
    return SetStringValue(name, QString::number(nValue), parentPath);
}

int CProjectDobrin::SetAttribute(const QString& elementPath, const QString& attribute, const QString& text) {
    pugi::xml_node element = Parent(elementPath);
    if (!element || !IsName(attribute))
        return 0;
    const QByteArray name = Utf8(attribute);
    // An existing attribute is overwritten, because a second one of the same name would make the
    // element malformed.
    pugi::xml_attribute attr = element.attribute(name.constData());
    if (!attr)
        attr = element.append_attribute(name.constData());
    attr.set_value(Utf8(text).constData());
    return 1;
}

// The path names the parent, and the entries are appended after those already there. An empty list
// adds nothing and still returns 1 when the parent exists.
int CProjectDobrin::SetFileList(const QList<tagFileProp>& files, const QString& parentPath) {
    pugi::xml_node parent = Parent(parentPath);
    if (!parent)
        return 0;
    for (const tagFileProp& f : files) {
        pugi::xml_node node = parent.append_child("file");
        AddNumber(node, "FileId", f.dwFileId);
        AddNumber(node, "Type", f.dwType);
        AddNumber(node, "Category", f.dwCategory);
        AddText(node, "Path", BareFileName(f.strPath));
        AddText(node, "Name", f.strName);
        AddText(node, "Author", f.strAuthor);
        AddText(node, "CreateTime", f.strCreateTime);
        AddText(node, "ModifyTime", f.strModifyTime);
        AddText(node, "Description", f.strDescription);
        AddNumber(node, "Number", f.nNumber);
        AddNumber(node, "Protect", f.dwProtect);
        AddNumber(node, "Library", f.dwLibrary);
        AddNumber(node, "FolderId", f.dwFolderId);
        AddNumber(node, "Removed", f.bRemoved ? 1 : 0);
        AddNotes(node, "SavedNotes", f.lstSavedNotes);
        AddNotes(node, "CurrentNotes", f.lstCurrentNotes);
    }
    return 1;
}

int CProjectDobrin::SetFolderData(const QList<tagTreeFolder>& folders, const QString& parentPath) {
    pugi::xml_node parent = Parent(parentPath);
    if (!parent)
        return 0;
    for (const tagTreeFolder& folder : folders) {
        pugi::xml_node node = parent.append_child("Folder");
        AddNumber(node, "ParentId", folder.dwParentId);
        AddNumber(node, "FolderId", folder.dwFolderId);
        AddText(node, "Name", folder.strName);
    }
    return 1;
}

int CProjectDobrin::GetXmlText(QString& text) {
    std::ostringstream out;
    // The UTF-8 output matches fromStdString, which decodes UTF-8. The flag stops pugixml from
    // adding a declaration of its own.
    m_doc.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    text = QString::fromStdString(out.str());
    return 1;
}

int CProjectDobrin::GetStringValue(const QString& path, QString& text) {
    const pugi::xml_node node = FirstAtPath(m_doc, path);
    if (!node)
        return 0;
    text = NodeText(node);
    return 1;
}

int CProjectDobrin::GetIntValue(const QString& path, int& nValue) {
    const pugi::xml_node node = FirstAtPath(m_doc, path);
    // A missing element and a text that is no number both end as an empty optional, and nValue
    // then stays untouched.
    const auto value = node ? ToNumber(NodeText(node)) : std::nullopt;
    if (!value)
        return 0;
    nValue = int(*value);
    return 1;
}

int CProjectDobrin::GetAttribute(const QString& elementPath, const QString& attribute, QString& text) {
    // An element without the attribute answers an empty text: projects without a password carry no id.
    const pugi::xml_node element = FirstAtPath(m_doc, elementPath);
    if (!element)
        return 0;
    text = QString::fromUtf8(element.attribute(Utf8(attribute).constData()).value());
    return 1;
}

// Here the path names the entries themselves: what SetFileList wrote under "//project/list" is
// read with "//project/list/file". A path that matches nothing returns 1 and adds nothing.
int CProjectDobrin::GetFileList(QList<tagFileProp>& files, const QString& path) {
    QList<tagFileProp> read;
    for (const pugi::xml_node& node : SelectPath(m_doc, path)) {
        tagFileProp f;
        int removed = 0;
        // The chain stops at the first child that is no number. Absent children keep the defaults
        // of tagFileProp.
        const bool ok = ReadNumber(node, "FileId", f.dwFileId) && ReadNumber(node, "Type", f.dwType) &&
                        ReadNumber(node, "Category", f.dwCategory) && ReadNumber(node, "Number", f.nNumber) &&
                        ReadNumber(node, "Protect", f.dwProtect) &&
                        ReadNumber(node, "Library", f.dwLibrary) &&
                        ReadNumber(node, "FolderId", f.dwFolderId) && ReadNumber(node, "Removed", removed) &&
                        ReadNotes(node, "SavedNotes", f.lstSavedNotes) &&
                        ReadNotes(node, "CurrentNotes", f.lstCurrentNotes);
        if (!ok)
            return 0; // the caller's list stays as it was
        f.bRemoved = removed != 0;
        // An absent text child is a null node, whose text reads as empty, so missing texts do not
        // fail the entry.
        f.strPath = NodeText(node.child("Path"));
        f.strName = NodeText(node.child("Name"));
        f.strAuthor = NodeText(node.child("Author"));
        f.strCreateTime = NodeText(node.child("CreateTime"));
        f.strModifyTime = NodeText(node.child("ModifyTime"));
        f.strDescription = NodeText(node.child("Description"));
        read.append(f);
    }
    files.append(read);
    return 1;
}

int CProjectDobrin::GetFolderData(QList<tagTreeFolder>& folders, const QString& path) {
    // Collected apart, so a bad number in a later folder does not leave the earlier ones in the
    // caller's list.
    QList<tagTreeFolder> read;
    for (const pugi::xml_node& node : SelectPath(m_doc, path)) {
        tagTreeFolder folder;
        if (!ReadNumber(node, "ParentId", folder.dwParentId) ||
            !ReadNumber(node, "FolderId", folder.dwFolderId))
            return 0;
        folder.strName = NodeText(node.child("Name"));
        read.append(folder);
    }
    folders.append(read);
    return 1;
}

} // namespace dobrin
