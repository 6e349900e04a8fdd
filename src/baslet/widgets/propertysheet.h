#pragma once
// The property sheet every settings sheet of the programs uses: a navigation pane (a tree of categories
// and pages, or tabs) beside the page area, and OK, Cancel and a hidden Apply. Pages build their controls
// only when first shown, so a page never visited costs nothing and writes nothing.

#include "baslet/widgets/dialogfont.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <vector>

class CPropertySheet;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class CPropertyPage : public QWidget {
    Q_OBJECT

public:
    // title: the label of the page in the navigation pane.
    explicit CPropertyPage(const QString& title = {});

    const QString& GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title) { m_strTitle = title; }
    // Whether the page's controls exist: the page was shown at least once since its sheet opened.
    bool IsCreated() const { return m_bCreated; }
    CPropertySheet* GetSheet() const { return m_pSheet; }

    // Moves data between the members and the controls; false when a control holds a value the page
    // refuses (the exchange has told the user and focused the control).
    virtual bool DoDataExchange(bool saveAndValidate);
    bool UpdateData(bool saveAndValidate = true) { return DoDataExchange(saveAndValidate); }

    // Makes this page the active page of its sheet without validating the page being left: a page that
    // reports an error from its OnOK shows itself first.
    void BringToFront();

protected:
    // Builds the controls (the page is their parent) and loads the data; runs once, when first shown.
    virtual void OnInitDialog() {}
    // Leaving the page for another: false keeps it active.
    virtual bool OnKillActive() { return UpdateData(true); }
    // Writes the page's data where it belongs; false stops the sheet's OK. Only the sheet calls it.
    virtual bool OnOK() { return true; }
    // A page shown on its own builds itself too.
    void showEvent(QShowEvent* event) override;

private:
    friend class CPropertySheet;
    void Create();

    QString m_strTitle;
    CPropertySheet* m_pSheet = nullptr;
    bool m_bCreated = false;
};

class CPropertySheet : public QDialog {
    Q_OBJECT

public:
    enum Look { LookTree, LookTab };
    // Control ids of the sheet's own controls.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;
    static constexpr int ID_APPLY_NOW = 12321;
    static constexpr int IDC_NAVIGATION = 101;
    // The navigation images (resource 431): category, open category, selected page, page.
    enum Image { ImageCategory, ImageCategoryOpen, ImagePageSelected, ImagePage };

    CPropertySheet(const QString& caption, QWidget* parent = nullptr, int startPage = 0);
    ~CPropertySheet() override;

    // Before the sheet is shown.
    void SetLook(Look look, int navigationWidth = 0);
    // A category of the tree look, under the category parent (-1: at the top level); its index for AddPage.
    int AddCategory(const QString& label, int image = ImageCategory, int selectedImage = ImageCategoryOpen,
                    int parent = -1);
    // Adds the page under the category (-1: at the top level); the sheet becomes its parent.
    void AddPage(CPropertyPage* page, int category = -1, int image = ImagePage,
                 int selectedImage = ImagePageSelected);

    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    int GetActiveIndex() const { return m_nActive; }
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    // Shows the page, creating it when first shown. With validateLeaving the page being left runs its
    // exchange first and stays active when that fails. False when the page did not become active.
    bool SetActivePage(int index, bool validateLeaving = true);
    bool SetActivePage(CPropertyPage* page, bool validateLeaving = true);

    QPushButton* GetButton(int id) const;
    QTreeWidget* GetNavigationTree() const { return m_pTree; }
    const QFont& GetNormalFont() const { return m_font.normal; }

    // Runs the sheet modally: platform::IDOK or platform::IDCANCEL.
    int DoModal();
    // The first show opens the start page and gives the sheet the size its page needs, centred over its
    // owner and within the screen's available area.
    void setVisible(bool visible) override;

    // The four 16 by 16 navigation images.
    static QIcon SheetImage(int index);

protected:
    // The OK button: runs CommitPages and closes with OK when every page passed.
    virtual void OnOK();
    // Runs OnOK of every created page in the order added, stopping at the first that refuses; true when
    // all passed.
    bool CommitPages();

private:
    void OnNavigation(QTreeWidgetItem* item);
    void SyncNavigation();
    // Grows the sheet to what its active page needs, never past the screen's available area, and keeps it
    // inside that area; a page larger than the screen scrolls.
    void GrowToPage();
    // GrowToPage now and once more after the page's events ran.
    void GrowWithPage();

    struct Entry {
        CPropertyPage* page;
        QTreeWidgetItem* item;
    };
    std::vector<Entry> m_pages;
    std::vector<QTreeWidgetItem*> m_categories;
    Look m_look = LookTree;
    int m_nStartPage;
    int m_nActive = -1;
    bool m_bSyncing = false;
    bool m_bStarted = false;
    CDialogFont m_font;
    QTreeWidget* m_pTree;
    QTabBar* m_pTabs;
    QStackedWidget* m_pStack;
    QScrollArea* m_pArea;
};
