#pragma once
// The number of every window message the libraries post (platform::PostMessage) or send, in one place:
// senders and receivers use these names. Parameters as the senders document them.

enum EnumPostedMessage : int {
    WM_COMPILE_DONE = 1124, // compile executer done: wParam 1 (unit, data block) or 2 (project)
    WM_CONVERT_DONE = 1125, // unit converter done: wParam 0 on success
    // GPRS terminal transfer to its progress dialog: wParam the position or -1 (failed), lParam above 0 a new
    // range maximum.
    WM_GPRS_PROGRESS = 1125,
    WM_LD_MARGIN = 1132,          // main frame to the active ladder view after a project compile; 0, 0
    WM_LD_CONVERTED = 1134,       // main frame to the active view after a conversion to ladder; 0, 0
    WM_COMM_TRANSFER_DONE = 1130, // communication library, below
    WM_COMM_PROGRESS = 1133,
    WM_COMM_WATCH_DONE = 1226,
    WM_COMM_COMMAND_DONE = 1227,
    WM_COMM_STATE = 1228,
    WM_COMM_MODEM_DONE = 1231,
    WM_ERROR_CENTER = 1324,          // message store to its output window
    WM_MONITOR_ELEMS_CHANGED = 1439, // an editor: the visible monitored elements changed; 0, 0
    WM_COMM_SCOPE_DONE = 1444,
    WM_DIGIT_EDIT_CHANGED = 1443, // a cam dialog's number field to its parent: its text changed; 0, 0
    WM_LD_OPEN_CALL = 1441, // the typed ladder input to its view: close it and open the CALL dialog; 0, 0
    WM_POPUP_ACTIVATE =
        1442, // a ladder pop-up (typed input, completion list, instruction help) to its owner; 0, 0
    WM_FIND_REPLACE = 1224,       // find and replace sheet to the main frame, handed on to the active view
    WM_WATCH_LIST_CHANGED = 1439, // to the main frame, no parameters
    WM_COMM_NOTICE = 1524,        // to the main frame: wParam 0 or 1
    // The monitor tools give some of these numbers meanings of their own.
    WM_MONITOR_SAMPLER = 1444, // sampler to the main dialog: wParam 1 a block is ready; 2 with lParam 0 the
                               // link failed, 1 an element write failed, 2 load the saved state
    WM_MONITOR_NAME_PICKED = 1445, // the completion list's pick to its owner (CLDFindElemDlg::SymbolPicked)
    WM_MONITOR_POPUP_ACTIVATE = 1442, // the completion list's activation change to its owner; 0, 0
};
