#pragma once
// The panes of the EtherCAT view: form views created by id from the factories that the slave, axis and
// group pane folders register, each knowing its document. An id without a factory shows nothing.

#include "baslet/widgets/dialogfont.h"
#include "baslet/widgets/fontformview.h"

#include <QRect>

#include <functional>

class CEtherCATDoc;

enum EnumEtherCATPane : int {
    ETHERCAT_PANE_SLAVE_INFO = 0,
    ETHERCAT_PANE_DC = 1,
    ETHERCAT_PANE_PDO = 2,
    ETHERCAT_PANE_STARTUP = 3,
    ETHERCAT_PANE_IO = 4,
    ETHERCAT_PANE_AXIS_BASE = 5,
    ETHERCAT_PANE_AXIS_UNIT = 6,
    ETHERCAT_PANE_AXIS_MODE = 7,
    ETHERCAT_PANE_HOMING = 8,
    ETHERCAT_PANE_ENCODER_MODE = 9,
    ETHERCAT_PANE_PROFILE = 10,
    ETHERCAT_PANE_GROUP_BASE = 11,
    ETHERCAT_PANE_GROUP_PARAM = 12,
    ETHERCAT_PANE_SLOTS = 13,
    ETHERCAT_PANE_COUNT = 14,
};

// A pane reloads everything from its document in OnUpdate: the view runs OnInitialUpdate when it creates
// the pane and OnUpdate each later time it shows it (the slave information pane only once).
class CEtherCATPane : public CFontFormView {
    Q_OBJECT
public:
    CEtherCATPane(int formId, CEtherCATDoc* document, QWidget* parent);

    CEtherCATDoc* GetDocument() const { return m_pDocument; }
    // Ends an edit in progress so that a command or a tree change sees it.
    virtual void CommitEdit() {}

private:
    CEtherCATDoc* m_pDocument;
};

using EtherCATPaneFactory = std::function<CEtherCATPane*(CEtherCATDoc* document, QWidget* parent)>;
// Installs the factory of a pane id (an empty one removes it); the previous one.
EtherCATPaneFactory RegisterEtherCATPane(int id, EtherCATPaneFactory factory);

// A new pane of that id, or null when none is registered or the id is no pane kind.
CEtherCATPane* CreateEtherCATPane(int id, CEtherCATDoc* document, QWidget* parent);
