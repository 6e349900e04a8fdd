/*
 * Ties the CANopen classes to the shell in one call: document, dialogs and sheets through their
 * own register functions, two views by class name, and two menus by resource id. The menu entries
 * carry command ids defined in the view classes, so a view and its menu have to be changed
 * together.
 */
#include "ladrion/canopen/canopenregister.h"

#include "ladrion/canopen/canopendeviceview.h"
#include "ladrion/canopen/canopendlg.h"
#include "ladrion/canopen/canopendoc.h"
#include "ladrion/canopen/canopenmasterdlg.h"
#include "ladrion/canopen/canopennodeview.h"
#include "ladrion/canopen/canopensheetdlg.h"
#include "ladrion/canopen/canopenslavedlg.h"
#include "ladrion/canopen/canopenview.h"
#include "ladrion/shell/menus.h"

void RegisterCanopen() {
    RegisterCanopenDocument();
    RegisterCanPortDialog();
    RegisterCanopenMasterSheet();
    RegisterCanopenSlaveSheet();
    RegisterCanOpenModuleSheet();
    RegisterCanopenNodeView();
    // The name is the key under which the factory is stored, and each call of the factory makes a
    // new view.
    RegisterViewClass(u"CCanopenView"_qs, [] { return new CCanopenView; });
    RegisterViewClass(u"CCanopenDeviceView"_qs, [] { return new CCanopenDeviceView; });
    // The first string of each command is a text key, not the text shown.
    SetMenuItems(CCanopenDeviceView::IDR_LIBRARY_MENU,
                 {{u"EDS"_qs,
                   0,
                   false,
                   {MenuCommand("200197", CCanopenDeviceView::ID_IMPORT_EDS),
                    MenuCommand("200198", CCanopenDeviceView::ID_DELETE_EDS)}}});
    SetMenuItems(CCanopenView::IDR_NETWORK_MENU, {{u"CANopen"_qs,
                                                   0,
                                                   false,
                                                   {MenuCommand("200040", CCanopenView::ID_COPY_SLAVE),
                                                    MenuCommand("200041", CCanopenView::ID_PASTE_SLAVE),
                                                    MenuCommand("200042", CCanopenView::ID_DELETE_SLAVE),
                                                    MenuCommand("3975002", CCanopenView::ID_PROPERTIES)}}});
}
