#pragma once
// Message boxes by language key, and the prompts other code opens (password, name, file, folder and
// colour choosers). Each goes through one replaceable handler: the programs install the widget dialogs
// (platform/widgets/widgetdialogs.h), tests install handlers that answer and record. Without a handler a
// message box gives its cancelling answer and a prompt is cancelled, so nothing headless ever hangs.

#include "platform/formatter.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Buttons, icons and default buttons as the original flags; answers as the original result codes.
enum MessageBoxType : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

struct MessageBoxRequest {
    QString key;     // language key, empty for a text that has none
    QString text;    // the text shown
    QString caption; // empty: the program's name
    unsigned type = MB_OK;
};
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs handler (empty: none) and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// The answer given without a handler: OK for an OK box, else Cancel, No or Abort.
int CancellingAnswer(unsigned type);

// The caption of a box that names none: the program's name as the user reads it, set by the program's
// start-up (empty: the application's display name).
void SetDefaultCaption(const QString& caption);
QString DefaultCaption();

// The language table answers texts by key (installed by the program's start-up).
using TextLookup = std::function<QString(const QString& key)>;
void SetTextLookup(TextLookup lookup);
// The text of key; empty without a lookup or for an unknown key.
QString LookupText(const QString& key);

int ShowMessageBox(const MessageBoxRequest& request);
int ShowMessageBox(const QString& text, unsigned type = MB_OK, const QString& caption = {});
// The text of key, formatted with args through the checked formatter; without args the text as it stands
// (a "%" in it is then no placeholder).
template <typename... Args> int MessageBoxByKey(const QString& key, unsigned type, const Args&... args) {
    QString text = LookupText(key);
    if constexpr (sizeof...(Args) > 0)
        text = FormatText(text, args...);
    return ShowMessageBox(MessageBoxRequest{key, text, {}, type});
}

// Query: a question with the answers Yes ("0"), No (not accepted) and Yes to all ("2") in the text.
enum class PromptKind { Password, Name, OpenFile, SaveFile, Folder, Colour, Query, Font };
struct PromptRequest {
    PromptKind kind = PromptKind::Name;
    QString title;
    QString label;
    QString initialText; // name, file, folder or font face
    QString filter;      // file choosers: "CSV_UTF-8(*.csv);;All(*.*)"
    QColor initialColour;
    int maxLength = 0;      // password and name: 0 for no limit
    QString selectedFilter; // file choosers: the filter shown first, as written in filter; empty: the first
};
struct PromptAnswer {
    bool accepted = false;
    QString text; // password, name, file, folder or font face
    QColor colour;
    QString selectedFilter; // file choosers: the filter the person chose, as written in the request
};
using PromptHandler = std::function<PromptAnswer(const PromptRequest&)>;

PromptHandler SetPromptHandler(PromptHandler handler);
PromptAnswer Prompt(const PromptRequest& request);

std::optional<QString> PromptPassword(const QString& title, const QString& label, int maxLength = 0);
std::optional<QString> PromptName(const QString& title, const QString& label, const QString& initial = {},
                                  int maxLength = 0);
std::optional<QString> PromptOpenFile(const QString& title, const QString& initial, const QString& filter);
std::optional<QString> PromptSaveFile(const QString& title, const QString& initial, const QString& filter);
// Save As with the filter the person chose: the answer itself (accepted, text, selectedFilter).
PromptAnswer PromptSaveFileWithFilter(const QString& title, const QString& initial, const QString& filter,
                                      const QString& selectedFilter = {});
std::optional<QString> PromptFolder(const QString& title, const QString& initial);
std::optional<QColor> PromptColour(const QString& title, const QColor& initial);
// The font chooser of screen fonts: only the chosen face is answered, never a size or style.
std::optional<QString> PromptFontFace(const QString& title, const QString& initialFace);

} // namespace platform
