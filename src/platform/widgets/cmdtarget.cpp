/*
 * Keeps handlers and update rules by command id and finds them again for running or querying a
 * command. Running, updating and asking for a handler share one lookup, where an entry for the
 * single id goes before the ranges. A false result lets the caller turn to another target.
 */
#include "platform/widgets/cmdtarget.h"

void CCmdTarget::OnCommand(int id, CommandHandler handler, UpdateRule update) {
    m_commands[id] = Entry{std::move(handler), std::move(update)};
}

void CCmdTarget::OnCommandUpdate(int id, UpdateRule update) {
    // A new id gets an entry with an empty handler here; a handler already registered stays.
    m_commands[id].update = std::move(update);
}

void CCmdTarget::OnCommandRange(int first, int last, CommandHandler handler, UpdateRule update) {
    m_ranges[first] = Range{last, Entry{std::move(handler), std::move(update)}};
}

const CCmdTarget::Entry* CCmdTarget::Find(int id) const {
    if (auto it = m_commands.find(id); it != m_commands.end())
        return &it->second;
    // The search goes back from the last range that starts at or before id. With ranges 10 to 50
    // and 20 to 30, id 40 misses the second and is found in the first.
    auto it = m_ranges.upper_bound(id);
    while (it != m_ranges.begin()) {
        --it;
        if (id <= it->second.last)
            return &it->second.entry;
    }
    return nullptr;
}

bool CCmdTarget::ExecuteCommand(int id) {
    const Entry* entry = Find(id);
    if (!entry || !entry->handler)
        return false;
    // A copy: the handler may replace its own registration or end this target.
    CommandHandler handler = entry->handler;
    handler(id);
    return true;
}

bool CCmdTarget::UpdateCommand(CCmdUI& ui) const {
    const Entry* entry = Find(ui.GetID());
    if (!entry || !entry->update)
        return false;
    entry->update(ui);
    return true;
}

bool CCmdTarget::HasHandler(int id) const {
    const Entry* entry = Find(id);
    return entry && entry->handler;
}
