/*
 * Keeps one process-wide map from a dialog key to the function that opens the dialog, so a caller
 * needs only the key. Registering replaces or removes an entry and hands back the former opener,
 * and opening looks the key up and runs it.
 */
#include "ladrion/shell/dialogregistry.h"

#include "platform/messagebox.h"

#include <map>

namespace {

std::map<QString, DialogOpener>& Openers() {
    static std::map<QString, DialogOpener> openers;
    return openers;
}

} // namespace

DialogOpener RegisterDialog(const QString& key, DialogOpener opener) {
    DialogOpener previous;
    const auto found = Openers().find(key);
    if (found != Openers().end()) {
        previous = std::move(found->second);
        Openers().erase(found);
    }
    // An empty opener is not stored, so a key found in the map has something callable behind it.
    if (opener)
        Openers().emplace(key, std::move(opener));
    return previous;
}

bool HasDialog(const QString& key) {
    return Openers().contains(key);
}

QStringList RegisteredDialogs() {
    QStringList keys;
    for (const auto& entry : Openers())
        keys << entry.first;
    return keys;
}

int OpenRegisteredDialog(const QString& key, DialogArgs& args) {
    const auto found = Openers().find(key);
    if (found == Openers().end())
        return platform::IDCANCEL;
    // A copy: the opener may register another while it runs.
    const DialogOpener opener = found->second;
    return opener(args);
}
