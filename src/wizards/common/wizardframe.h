#pragma once
// The modal frame of a wizard: a picture beside one page at a time, with Back, Next (Finish on the last
// page) and Cancel. The frame decides nothing about the settings; each page exchanges and checks its own
// data before the frame moves on. The pulse wizard is the same frame with a step after its first page.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class CPageBase;
class QFrame;
class QPushButton;
struct tagGuideNames;

class CPidWizardDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 17000, IDC_BACK = 17000, IDC_PLACEHOLDER = 17010 };

    // guideName goes into the caption; picture is a resource path of the plug-in.
    CPidWizardDlg(const QString& guideName, const QString& picture, QWidget* parent = nullptr);

    // Appends a page (owned by the caller) with its template id; before the frame runs.
    void AddPage(CPageBase* page, int templateId);
    void SetRecord(tagGuideNames* record) { m_pRecord = record; }
    // Runs after the first page has collected; false keeps the first page.
    void SetFirstPageStep(std::function<bool()> step) { m_firstPageStep = std::move(step); }

    // Adds the pages with their template ids, gives each the record, runs the frame modally and hands the
    // pages back to their owner: IDOK when finished, IDCANCEL when cancelled.
    int RunPages(std::initializer_list<std::pair<CPageBase*, int>> pages);
    // Hides the current page and shows the page at index; false (nothing changes) when the current page's
    // data exchange refuses.
    bool ShowPage(int index);
    void DestroyPages();
    int GetCurrent() const { return m_nCurrent; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnBack();
    void SetNextText(bool last);

    QString m_strGuideName;
    std::vector<CPageBase*> m_pages;
    std::vector<int> m_templateIds;
    tagGuideNames* m_pRecord = nullptr;
    std::function<bool()> m_firstPageStep;
    int m_nCurrent = -1;
    bool m_bLastExchange = false;
    QFrame* m_pPlaceholder;
    QPushButton* m_pNext;
    QPushButton* m_pBack;
    QPushButton* m_pCancel;
};

// The pulse wizard's frame is the same class.
using CPTOWizardDlg = CPidWizardDlg;
