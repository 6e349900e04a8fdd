#pragma once
// The ladder document template (index 1): ladder program units (".ld") open as CLDDoc.

inline constexpr int kLadderTemplateIndex = 1;

// The class name the ladder view registers (platform/widgets/view.h).
inline constexpr const char* kLadderViewClass = "CLDView";

// Registers the template with the document manager, the ladder view, and the ladder find with the
// project-wide find.
void RegisterLadderDocTemplate();
