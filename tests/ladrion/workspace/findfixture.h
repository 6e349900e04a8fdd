#pragma once
// The find sheet and find in programs over a real project: made through the project dialog with an IL
// main program, IL units written through the data library, opened in the MDI area, and the find page of
// the message store read back.

#include "idefixture.h"

#include <QStringList>
#include <QWidget>

#include <cstdint>

class CFindReplaceDlg;
class CILDoc;

class FindFixture : public IdeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new IL unit holding the text; its file id. Its data path in path when asked.
    std::uint32_t AddILUnit(const QString& name, const QString& text, QString* path = nullptr);
    // Rewrites the main program's file (its window is closed first).
    void WriteMain(const QString& text);
    CILDoc* Open(std::uint32_t fileId);
    static QString PathOf(std::uint32_t fileId);
    static QString TextOf(const CILDoc* doc);
    CILDoc* ActiveIL() const;

    CFindReplaceDlg* Sheet() const;
    // The sheet as Ctrl+F, Ctrl+H and Ctrl+G show it.
    CFindReplaceDlg* ShowSheet(int command);
    // The find page's lines, in order.
    static QStringList FindLines();
    static QString Caption(const char* key);

    bool unitsAdded = false;
};

template <typename T> T* Child(QWidget* parent, int id) {
    return parent->findChild<T*>(QString::number(id));
}
