#pragma once

#include "baslet/widgets/dialogfont.h"

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class CControlFilter;
class QScrollArea;

// Base of the dialogs of every program. A derived dialog builds its template controls as children of
// GetClient() (each with its numeric id as objectName), in their designed places; the client's size at
// initialisation is the designed size. The base gives the controls the language table's font, shows scroll
// bars while the dialog is smaller than its design, and can keep a bottom button bar along its lower edge.
class CScrollDialog : public QDialog {
    Q_OBJECT

public:
    // Results of DoModal.
    static constexpr int IDOK = 1;
    static constexpr int IDCANCEL = 2;

    // Window classes and styles GetCtrlWnd understands.
    static constexpr unsigned WS_VISIBLE = 0x10000000;
    static constexpr unsigned WS_DISABLED = 0x08000000;
    static constexpr unsigned BS_CHECKBOX = 0x2;
    static constexpr unsigned BS_AUTOCHECKBOX = 0x3;
    static constexpr unsigned BS_RADIOBUTTON = 0x4;
    static constexpr unsigned BS_GROUPBOX = 0x7;
    static constexpr unsigned BS_AUTORADIOBUTTON = 0x9;
    static constexpr unsigned BS_TYPEMASK = 0xF;
    static constexpr unsigned ES_READONLY = 0x800;
    static constexpr unsigned CBS_DROPDOWN = 0x2;
    static constexpr unsigned CBS_DROPDOWNLIST = 0x3;
    // A drop-down list's rectangle includes its list.
    static constexpr int kComboListHeight = 100;

    CScrollDialog(int templateId, QWidget* parent = nullptr);
    ~CScrollDialog() override;

    int GetTemplateId() const { return m_nTemplateId; }
    QWidget* GetClient() const { return m_pClient; }
    // The control with that id, or null.
    QWidget* GetDlgItem(int id) const;
    const QFont& GetNormalFont() const { return m_font.normal; }
    const QFont& GetBoldFont() const { return m_font.bold; }

    // Runs the dialog modally: IDOK or IDCANCEL.
    int DoModal();

    // Runs once before the dialog first shows (derived dialogs call it first): fonts on all controls, the
    // designed rectangles, the data exchange into the controls, then InitWinShow. False stops the dialog.
    virtual bool OnInitDialog();
    // Moves data between the members and the controls; false when a control holds a value the dialog
    // refuses (then OK does not close it).
    virtual bool DoDataExchange(bool saveAndValidate);
    bool UpdateData(bool saveAndValidate = true) { return DoDataExchange(saveAndValidate); }
    // Remove the bottom bar and end with IDOK (after the data exchange) or IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    // Size used by the next InitWinShow: a positive value as given; 0 or -1 the designed size; -1, or 0
    // while the other value is below its designed size, adds two scroll-bar widths. Both 0 keep the design.
    void SetInitSize(int width, int height);
    // Applies the resizable flag and the initial size, bounded by the screen's available area, centres the
    // dialog within that area, and shows it with its bar.
    void InitWinShow();
    // Attaches the bottom button bar (the dialog takes it), kept at full width along the bottom edge.
    void SetBottomBar(QWidget* bar);
    QWidget* GetBottomBar() const { return m_pBar; }

    // A control of the window class ("EDIT", "COMBOBOX", "STATIC", "BUTTON" with its button style) as
    // GetCtrlWnd makes it, not yet placed; null for another class.
    static QWidget* CreateControl(const QString& className, unsigned style, QWidget* parent);
    // Group 0: the template control of the id; the rectangle becomes its place in client coordinates (a
    // "COMBOBOX" kComboListHeight taller). Group 1 and more: a new control of the class and style at the
    // rectangle, with id group * 1000 + id, in the dialog font, deleted with the dialog. Either way the
    // rectangle then moves down by the step. Null for an unknown template control or class.
    QWidget* GetCtrlWnd(int group, int id, const QString& className, unsigned style, QRect& rect, int step);
    // Runs when the dialog has ended: deletes the controls GetCtrlWnd made, and lets the next run
    // initialise the dialog again.
    virtual void OnDestroy();

    // The designed client and window rectangles, taken by OnInitDialog. A dialog that adds controls may
    // enlarge their heights before InitWinShow so that scrolling reaches them.
    QRect m_rcClient;
    QRect m_rcWindow;

    int m_nFontInc = 0;    // points added to the language table's "FontSize"
    bool m_bScroll = true; // scroll bars while smaller than the design
    bool m_bIgnoreEnter = false;
    bool m_bResizable = false; // sizing frame and maximise box

    void setVisible(bool visible) override;
    void done(int result) override;

public slots:
    void accept() override;
    void reject() override;

private:
    bool EnsureInitialised();
    // Grows the design to what a laid-out client needs once shown; true when it grew.
    bool GrowDesignToLayout();
    QSize InitialSize() const;
    void ApplyDesignSize();

    int m_nTemplateId;
    QScrollArea* m_pScroll;
    QWidget* m_pClient;
    QPointer<QWidget> m_pBar;
    std::vector<QPointer<QWidget>> m_ownCtrls; // made by GetCtrlWnd
    CDialogFont m_font;
    CControlFilter* m_pFilter;
    int m_nInitWidth = 0;
    int m_nInitHeight = 0;
    bool m_bInitialised = false;
    bool m_bInitOk = true;
};
