#pragma once
// The visual skins of the IDE: command 0 applies none, 32984 to 32988 each select a look.

enum SkinCommand : int {
    SKIN_NONE = 0,
    SKIN_DEFAULT = 32984,
    SKIN_OFFICE_XP = 32985,
    SKIN_OFFICE_2003 = 32986,
    SKIN_WINDOWS_XP = 32987,
    SKIN_OWN = 32988,
};

// Applies the look of the command to the application; false for 0 or an unknown command, which change
// nothing.
bool ApplySkinLook(int command);
