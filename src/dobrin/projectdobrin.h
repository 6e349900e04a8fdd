#pragma once

#include "baslet/core/dobrininterfaces.h"

#include <pugixml.hpp>

namespace dobrin {

// The project file's XML document, built and read by "//project/..." paths.
//
// A file-table entry is one <file> element with the children FileId, Type, Category, Path (the
// bare file name), Name, Author, CreateTime, ModifyTime, Description, Number, Protect, Library,
// FolderId, Removed, SavedNotes and CurrentNotes (each a list of <Note row="n">text</Note>).
// A folder is one <Folder> element with ParentId, FolderId and Name.
class CProjectDobrin final : public IProjectDobrin {
public:
    // nFlag 0: text is the XML text (empty: an empty document); 1: text is a file path.
    // Null when the text or file is not well-formed XML.
    static CProjectDobrin* Create(const QString& text, int nFlag);

    void Release() override;
    int AddProcessingInstruction(const QString& target, const QString& data) override;
    int SetStringValue(const QString& name, const QString& text, const QString& parentPath) override;
    int SetIntValue(const QString& name, int nValue, const QString& parentPath) override;
    int SetAttribute(const QString& elementPath, const QString& attribute, const QString& text) override;
    int SetFileList(const QList<tagFileProp>& files, const QString& parentPath) override;
    int SetFolderData(const QList<tagTreeFolder>& folders, const QString& parentPath) override;
    int GetXmlText(QString& text) override;
    int GetStringValue(const QString& path, QString& text) override;
    int GetIntValue(const QString& path, int& nValue) override;
    int GetAttribute(const QString& elementPath, const QString& attribute, QString& text) override;
    int GetFileList(QList<tagFileProp>& files, const QString& path) override;
    int GetFolderData(QList<tagTreeFolder>& folders, const QString& path) override;

private:
    CProjectDobrin() = default;
    ~CProjectDobrin() override = default;
    pugi::xml_node Parent(const QString& parentPath);

    pugi::xml_document m_doc;
};

} // namespace dobrin
