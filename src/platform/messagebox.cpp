/*
 * Routes message boxes, prompts and text lookups through one process-wide set of replaceable
 * handlers. Setters swap a new value in and requests copy the current one out, both under a single
 * mutex that is released before the handler runs. The typed prompt functions build a
 * PromptRequest, pass it to Prompt and, save for the file chooser that also reports its filter,
 * reduce the answer to an optional value.
 */
#include "platform/messagebox.h"

#include "platform/applog.h"

#include <QMutex>

namespace platform {
namespace {

struct Handlers {
    QMutex lock;
    MessageBoxHandler messageBox;
    PromptHandler prompt;
    TextLookup lookup;
    QString caption;
};

// Built on the first call, so a handler can be installed even while other units' static objects
// are being constructed.
Handlers& TheHandlers() {
    static Handlers handlers;
    return handlers;
}

// Copies a handler out under the lock, so a handler may itself install another.
template <typename T> T Current(T Handlers::*member) {
    Handlers& handlers = TheHandlers();
    QMutexLocker lock(&handlers.lock);
    return handlers.*member;
}

// After the swap the parameter holds the old value and is returned, so the replaced handler is
// destroyed only after the mutex is released.
template <typename T> T Replace(T Handlers::*member, T handler) {
    Handlers& handlers = TheHandlers();
    QMutexLocker lock(&handlers.lock);
    std::swap(handlers.*member, handler);
    return handler;
}

// An accepted empty text stays distinct from a cancelled prompt: the first gives an empty string,
// the second nullopt.
std::optional<QString> TextOf(const PromptAnswer& answer) {
    return answer.accepted ? std::optional<QString>(answer.text) : std::nullopt;
}

} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return Replace(&Handlers::messageBox, std::move(handler));
}

int CancellingAnswer(unsigned type) {
    // The mask drops icon and default-button bits: MB_YESNO | MB_ICONQUESTION is 0x24, which
    // leaves 0x4 and answers IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

void SetDefaultCaption(const QString& caption) {
    Replace(&Handlers::caption, caption);
}

QString DefaultCaption() {
    return Current(&Handlers::caption);
}

void SetTextLookup(TextLookup lookup) {
    Replace(&Handlers::lookup, std::move(lookup));
}

QString LookupText(const QString& key) {
    const TextLookup lookup = Current(&Handlers::lookup);
    return lookup ? lookup(key) : QString();
}

int ShowMessageBox(const MessageBoxRequest& request) {
    const MessageBoxHandler handler = Current(&Handlers::messageBox);
    if (handler)
        return handler(request);
    // Both places are filled in one pass, so a "%2" inside the key is not taken for a placeholder.
    AppLogOut(QStringLiteral("Message box without a handler (key %1): %2").arg(request.key, request.text));
    return CancellingAnswer(request.type);
}

int ShowMessageBox(const QString& text, unsigned type, const QString& caption) {
    return ShowMessageBox(MessageBoxRequest{{}, text, caption, type});
}

PromptHandler SetPromptHandler(PromptHandler handler) {
    return Replace(&Handlers::prompt, std::move(handler));
}

PromptAnswer Prompt(const PromptRequest& request) {
    const PromptHandler handler = Current(&Handlers::prompt);
    if (!handler)
        return {};
    PromptAnswer answer = handler(request);
    // The limit holds whatever the handler returns: with maxLength 8, a text of 10 UTF-16 units
    // keeps its first 8.
    if (answer.accepted && request.maxLength > 0 && answer.text.size() > request.maxLength)
        answer.text.truncate(request.maxLength);
    return answer;
}

std::optional<QString> PromptPassword(const QString& title, const QString& label, int maxLength) {
    // The values are positional and must follow the member order of PromptRequest; swapping two of
    // its QString members would still compile.
    return TextOf(Prompt({PromptKind::Password, title, label, {}, {}, {}, maxLength, {}}));
}

std::optional<QString> PromptName(const QString& title, const QString& label, const QString& initial,
                                  int maxLength) {
    return TextOf(Prompt({PromptKind::Name, title, label, initial, {}, {}, maxLength, {}}));
}

std::optional<QString> PromptOpenFile(const QString& title, const QString& initial, const QString& filter) {
    return TextOf(Prompt({PromptKind::OpenFile, title, {}, initial, filter, {}, 0, {}}));
}

std::optional<QString> PromptSaveFile(const QString& title, const QString& initial, const QString& filter) {
    return TextOf(PromptSaveFileWithFilter(title, initial, filter));
}

PromptAnswer PromptSaveFileWithFilter(const QString& title, const QString& initial, const QString& filter,
                                      const QString& selectedFilter) {
    return Prompt({PromptKind::SaveFile, title, {}, initial, filter, {}, 0, selectedFilter});
}

std::optional<QString> PromptFolder(const QString& title, const QString& initial) {
    return TextOf(Prompt({PromptKind::Folder, title, {}, initial, {}, {}, 0, {}}));
}

std::optional<QColor> PromptColour(const QString& title, const QColor& initial) {
    // The choice comes back in the answer's colour, not its text, so TextOf does not serve here.
    const PromptAnswer answer = Prompt({PromptKind::Colour, title, {}, {}, {}, initial, 0, {}});
    return answer.accepted ? std::optional<QColor>(answer.colour) : std::nullopt;
}

std::optional<QString> PromptFontFace(const QString& title, const QString& initialFace) {
    return TextOf(Prompt({PromptKind::Font, title, {}, initialFace, {}, {}, 0, {}}));
}

} // namespace platform
