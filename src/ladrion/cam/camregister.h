#pragma once
// The cam folder's registrations: the cam chooser behind the project tree's cam nodes, the cam table
// editor under its dialog name for the ladder's read-only use, and the chart's point menu.

struct TreeDialogRequest;

// Opens the dialog of one cam by the model's cam support and the cam's type, for a cam of the four records
// or of the newer list: the cam table editor (type 0), the flying shear (1) or the chasing shear (2); a cam
// of the eight-cam model opens the cam graph dialog on its table.
int OpenCamDialog(TreeDialogRequest& request);

void RegisterCamDialogs();
