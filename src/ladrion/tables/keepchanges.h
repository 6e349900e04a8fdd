#pragma once
// Cancel of an editing dialog that holds changes asks first ("210994"): Yes keeps them as OK does, No
// drops them, Cancel leaves the dialog open.

class CScrollDialog;

void CancelAskingToKeep(CScrollDialog& dialog, bool modified);
