#pragma once
// Steps of the project life cycle that belong to later subsystems (documents, the project tree, the
// variable services, the library import). Each subsystem installs its step when it starts; a step nobody
// installed is skipped, and one that answers counts as done.

#include <QString>

#include <functional>

struct ProjectHooks {
    // Saves every modified document; false when one could not be saved.
    std::function<bool()> saveAllDocuments;
    // Points every open document of the project at its data path under the new project folder.
    std::function<void()> repathDocuments;
    // Rebuilds the project tree (and empties it when no project is open).
    std::function<void()> refreshWorkspace;
    // Brings a unit's notes in the project tree up to date (rebuild: anew) and selects its item.
    std::function<void(int fileId, bool rebuild)> selectTreeItem;
    // Brings a unit's block-comment entries in the project tree in line with its file entry's notes:
    // rebuilt, or only their texts and rows renewed.
    std::function<void(int fileId, bool rebuild)> refreshFileNotes;
    // Reads the model's instruction lists; false when they cannot be read.
    std::function<bool()> loadInstructionLists;
    // Rebuilds the variable checkers' data, with messages; false when that fails.
    std::function<bool()> rebuildVarVerifierData;
    // Imports the public library's function blocks into the open project.
    std::function<void()> importLibraryUnits;
};

// Runs a hook answering true or false: a missing one counts as done.
inline bool RunHook(const std::function<bool()>& hook) {
    return !hook || hook();
}
inline void RunHook(const std::function<void()>& hook) {
    if (hook)
        hook();
}
