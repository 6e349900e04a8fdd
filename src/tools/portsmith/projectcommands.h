#pragma once
// The project commands the main window's menus and the tree's context menus both run.

namespace portsmith {

struct ProjectCommands {
    static constexpr int ID_ADD_MODULE = 32776;
    static constexpr int ID_CLEAR_MODULES = 32777;
    static constexpr int ID_DOWNLOAD = 32778;
    static constexpr int ID_UPLOAD = 32779;
};

} // namespace portsmith
