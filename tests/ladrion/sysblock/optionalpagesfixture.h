#pragma once
// The sheet with the optional pages plugged in for the test, and taken out again after it, so that the
// sheet's own tests see the rows without pages.

#include "sysblockfixture.h"

#include "ladrion/sysblock/optionalpages.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

class OptionalPagesFixture : public SysBlockFixture {
protected:
    void SetUp() override {
        SysBlockFixture::SetUp();
        m_ethernet = RegisterTreeDialog(TreeDialog::EthernetPort, {});
        RegisterOptionalSysBlockPages();
    }
    void TearDown() override {
        for (SysBlockPage row : {SysBlockPage::IntPriority, SysBlockPage::CommModal, SysBlockPage::MDIConfig})
            RegisterSystemBlockPage(row, {});
        RegisterTreeDialog(TreeDialog::EthernetPort, m_ethernet);
        SysBlockFixture::TearDown();
    }
    // The texts of the grid's column from row 1 on.
    static QStringList Column(const CVSFlexGrid* grid, int col) {
        QStringList texts;
        for (int row = 1; row < grid->Rows(); ++row)
            texts << grid->TextMatrix(row, col);
        return texts;
    }

private:
    TreeDialogOpener m_ethernet;
};
