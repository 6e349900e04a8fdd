/*
 * Keeps one factory for each pane id and creates panes from that table on request.
 */
#include "ladrion/ethercat/ethercatpane.h"

#include "baslet/widgets/dialogfont.h"

#include <array>

namespace {

// The table is built on first use, so registering does not depend on the order in which static
// objects are initialised.
std::array<EtherCATPaneFactory, ETHERCAT_PANE_COUNT>& Factories() {
    static std::array<EtherCATPaneFactory, ETHERCAT_PANE_COUNT> factories;
    return factories;
}

bool IsPaneKind(int id) {
    return id >= 0 && id < ETHERCAT_PANE_COUNT;
}

} // namespace

CEtherCATPane::CEtherCATPane(int formId, CEtherCATDoc* document, QWidget* parent)
    : CFontFormView(formId, parent), m_pDocument(document) {}

EtherCATPaneFactory RegisterEtherCATPane(int id, EtherCATPaneFactory factory) {
    if (!IsPaneKind(id))
        return {};
    // Handing back the old factory lets a caller restore it later.
    return std::exchange(Factories()[size_t(id)], std::move(factory));
}

CEtherCATPane* CreateEtherCATPane(int id, CEtherCATDoc* document, QWidget* parent) {
    if (!IsPaneKind(id) || !Factories()[size_t(id)])
        return nullptr;
    return Factories()[size_t(id)](document, parent);
}
