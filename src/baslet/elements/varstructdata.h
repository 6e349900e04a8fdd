#pragma once

#include "baslet/elements/varitem.h"

#include <QString>

#include <memory>
#include <vector>

class CArchive;

// The project's table of structure definitions (user, system and function-block structures). A
// definition is a CVarItem of type VAR_TYPE_STRUCT whose type text is its own name; new definitions are
// appended at the end.
class CVarStructData {
public:
    CVarStructData() = default;
    CVarStructData(const CVarStructData&) = delete;
    CVarStructData& operator=(const CVarStructData&) = delete;
    virtual ~CVarStructData() = default;

    int GetCount() const { return static_cast<int>(m_structs.size()); }
    CVarItem* GetAt(int index) const;
    void Release() { m_structs.clear(); }
    // Keeps the structures whose kind flags equal kind and deletes the others.
    void DeleteFbStruct(quint32 kind);
    // Appends a copy of the definition (a function-block structure); false when the name is in use.
    bool AddFbStruct(const CVarItem& structure);
    // Appends the definition as it stands (owned from now on); false, the definition dropped, when its name
    // is in use.
    bool AddStructDef(std::unique_ptr<CVarItem> structure);
    // Appends copies of the non-hidden structures of the system table whose names are free.
    void AddSysStruct(const CVarStructData& sysStructs);
    void UpdateAllStructSize();
    CVarItem* FindStructByName(const QString& name) const;
    int IndexOf(const QString& name) const;
    // True when the structure contains the named structure or unit, directly or nested.
    bool CheckStructLoop(const CVarItem* structure, const QString& name) const;
    // Appends a new user structure "Struct_<nn>" with one member and returns it.
    CVarItem* AddStruct();
    bool DeleteStruct(const QString& name);
    // base + "_" + two digits ("%02d"), the first number from 1 that no structure uses; with flag 0 the
    // base alone is offered first when it is free.
    QString GetNextStructName(const QString& base, int flag = 1) const;
    // False when newName is in use or invalid, oldName is missing, or a structure would contain itself.
    // With renameMembers the member types of the other user structures follow the new name.
    bool RenameStruct(const QString& oldName, const QString& newName, int renameMembers);
    // Replaces the definition of that name by a copy of def (renamed to name); false when refused: name
    // unknown, a member type unknown, or a containment loop.
    bool ModifyStruct(const QString& name, const CVarItem& def);
    bool ModifyStruct(const CVarItem& structure) { return ModifyStruct(structure.m_strName, structure); }
    // "ARRAY|" unless noArray, then "BOOL|INT|DINT|REAL|STRING", "|POINTER" when !noArray and (no name or
    // allow), then "|" + each structure name in sorted order, leaving out function-block structures,
    // system structures unless allow, and, with a name, that structure and those that would then
    // contain themselves.
    void GetSupportDataType(QString& result, const QString& excluded, int noArray, int allow) const;

    void Serialize(CArchive& ar);

private:
    bool Contains(const CVarItem* structure, const QString& name, int depth) const;
    std::vector<std::unique_ptr<CVarItem>> m_structs;
};
