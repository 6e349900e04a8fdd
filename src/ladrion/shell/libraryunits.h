#pragma once
// The function blocks of the public library folder as read-only units of the open project.

// Drops the library units and structures of an earlier import, then adds every system FB of the public
// folder ("*.EXP", in name order) whose name is free, with its structures marked as library ones.
void ImportLibraryUnits();
