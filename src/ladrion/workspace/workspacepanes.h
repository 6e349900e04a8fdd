#pragma once
// Registers the workspace's panes with the main frame (before the frame is created).

void RegisterWorkspacePanes();
