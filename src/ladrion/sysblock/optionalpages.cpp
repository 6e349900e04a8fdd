/*
 * Hooks the optional pages into the system block by handing over factories instead of finished
 * pages. A registration pairs a page key with a lambda that, when called, gets the hub and the
 * sections record and builds the page on its own section alone. The lambdas capture nothing, so
 * they stay usable after this function returns.
 */
#include "ladrion/sysblock/optionalpages.h"

#include "ladrion/shell/framemenus.h"
#include "ladrion/sysblock/commmodalcfgpage.h"
#include "ladrion/sysblock/ethernetdlg.h"
#include "ladrion/sysblock/intprioritypage.h"
#include "ladrion/sysblock/mdiconfigpage.h"
#include "ladrion/sysblock/systemblockdlg.h"

void RegisterOptionalSysBlockPages() {
    RegisterSystemBlockPage(SysBlockPage::IntPriority,
                            [](const CDataManageCenter& hub, tagSysBlockSections& s) {
                                return new CIntPriorityPage(hub, s.IntPriority);
                            });
    RegisterSystemBlockPage(SysBlockPage::CommModal,
                            [](const CDataManageCenter& hub, tagSysBlockSections& s) {
                                return new CCommModalCfgPage(hub, s.CommModals);
                            });
    RegisterSystemBlockPage(SysBlockPage::MDIConfig,
                            [](const CDataManageCenter& hub, tagSysBlockSections& s) {
                                return new CMDIConfigPage(hub, s.MDIConfigs);
                            });
    RegisterRowEditMenu();
    RegisterEthernetDialog();
}
