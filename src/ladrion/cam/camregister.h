#pragma once
// The cam folder's registrations: the cam chooser behind the project tree's cam nodes, the cam table
// editor under its dialog name for the ladder's read-only use, and the chart's point menu.

struct TreeDialogRequest;

// Opens the dialog of one cam by the model's cam support and the cam's type: the cam table editor for a
// type 0 cam of the four records or of the newer list. Other kinds and the eight-cam model open nothing yet.
int OpenCamDialog(TreeDialogRequest& request);

void RegisterCamDialogs();
