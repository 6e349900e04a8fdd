#pragma once
// What the wizard tests share: the language table of the build, a message-box handler that answers from
// a queue and records keys, a plug-in loaded from the Config folder, and a modal wizard driven through
// its widgets.

#include "baslet/core/guiderecords.h"
#include "platform/messagebox.h"

#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

namespace wizardtest {

// Loads the built English table into the process-wide one (once).
void LoadLanguage();

class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    void Expect(int answer) { m_answers.push_back(answer); }
    QStringList keys;
    QStringList texts;

private:
    std::deque<int> m_answers;
    platform::MessageBoxHandler m_previous;
};

class Plugin {
public:
    // Loads Config/<name>.so of the bin folder by its absolute path.
    explicit Plugin(const QString& name);
    ~Plugin() { m_library.unload(); }
    bool Loaded() const { return m_id && m_run; }
    quint32 Id() const { return m_id(); }
    // Runs the wizard; drive sees the frame once it is modal and must end it (the test ends it with
    // Cancel-less done when drive leaves it open).
    int Run(tagGuideContext* context, tagGuideResult& result, const std::function<void(QWidget*)>& drive);

private:
    QLibrary m_library;
    GuideIdFunc m_id = nullptr;
    GuideInstructionFunc m_run = nullptr;
};

// Runs drive on the next modal window other than the one active now, once it shows; drive must end it.
void OnNextModal(const std::function<void(QWidget*)>& drive);

// The default context of the tests: D0-D7999, Y0-Y177.
tagGuideContext DefaultContext();

// The page shown in the frame, and a control of it by id.
QWidget* CurrentPage(QWidget* frame);
template <typename T = QWidget> T* Control(QWidget* frame, int id) {
    return CurrentPage(frame)->findChild<T*>(QString::number(id));
}
QPushButton* Button(QWidget* frame, int id);
void Click(QWidget* frame, int id);
void Next(QWidget* frame, int times = 1);
// Replaces the edit's text the way a user types it.
void Type(QWidget* frame, int id, const QString& text);
// The texts of the lines of the routine called name.
QStringList Lines(const tagGuideResult& result, const QString& name);

} // namespace wizardtest
