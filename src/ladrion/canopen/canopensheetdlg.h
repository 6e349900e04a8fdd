#pragma once
// The sheet of a CANopen communication module of the system block: network, PDO mapping and symbol pages
// over a working copy of the module. OK checks that every mapped object has a D register of its own and
// writes the copy back; Cancel discards it. The EDS library is the opener's, shared with its page.

#include "baslet/fieldbus/edslibrary.h"
#include "baslet/sysblock/commcanopen.h"
#include "baslet/widgets/propertysheet.h"

#include <initializer_list>
#include <memory>

class CCanOpenMappingPage;
class CCanOpenNetworkPage;
class CCanOpenSymbolPage;
class CVSFlexGrid;

class CCanOpenSheetDlg : public CPropertySheet {
    Q_OBJECT

public:
    CCanOpenSheetDlg(CCommCanOpen* source, CEdsLibrary* library, const QString& caption,
                     QWidget* parent = nullptr, int startPage = 0);
    ~CCanOpenSheetDlg() override;

    // The working copy every page edits.
    CCommCanOpen& GetModule() const { return *m_pCopy; }
    CEdsLibrary& GetLibrary() const { return *m_pLibrary; }
    CCanOpenNetworkPage* GetNetworkPage() const { return m_pNetwork; }
    CCanOpenMappingPage* GetMappingPage() const { return m_pMapping; }
    CCanOpenSymbolPage* GetSymbolPage() const { return m_pSymbol; }

    CEdsCfgData* FindSlaveEds(const tagSLAVEINFO& slave) const;
    // Rebuilds the register tables (registers assigned anew without keep); a register the model refuses
    // is told with 210770.
    void AssignEntryRegisters(bool keep);
    // After a change of the slave list: the tables with their registers kept, the heartbeat numbers.
    void SlavesChanged();
    // After a change of the slave's mapping or PDO parameters.
    void MappingChanged(tagSLAVEINFO& slave, CEdsCfgData& eds);

protected:
    void OnOK() override;

private:
    CCommCanOpen* m_pSource;
    CEdsLibrary* m_pLibrary;
    std::unique_ptr<CCommCanOpen> m_pCopy;
    CCanOpenNetworkPage* m_pNetwork;
    CCanOpenMappingPage* m_pMapping;
    CCanOpenSymbolPage* m_pSymbol;
};

// Sets the grid up empty: header texts of the key ("|"-separated), the designed column widths in twips,
// the rows with the header row among them.
void SetUpModuleGrid(CVSFlexGrid* grid, const char* headerKey, std::initializer_list<int> widths, int rows);

// Opens the sheet for the system block's communication-module page by class name.
void RegisterCanOpenModuleSheet();
