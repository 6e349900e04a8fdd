#pragma once
// The power budget tool's application object: the language that the IDE hands on its command line or its
// settings give, then the dialog, run modally until it closes.

#include <QString>

namespace ferrow {

class CFerrowApp {
public:
    // The start-up and the dialog under an application object that already exists; false when no
    // language table could be loaded (the program then ends).
    bool InitInstance(const QString& commandText);
    quint32 GetLanguage() const { return m_dwLanguage; }

private:
    quint32 m_dwLanguage = 0;
};

// The program: its main() calls only this.
int RunFerrow(int argc, char** argv);

} // namespace ferrow
