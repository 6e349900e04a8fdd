#pragma once
// The explanation pictures of the two shears, each in a dialog of its own at full size.

#include "baslet/widgets/scrolldialog.h"

#include <QPixmap>

// The pictures (800 × 379): 480 the flying shear, 479 the chasing shear.
QPixmap ShearPicture(int resource);

class CShearDemoDlg : public CScrollDialog {
    Q_OBJECT

public:
    CShearDemoDlg(int templateId, int picture, const char* captionKey, QWidget* parent);
    bool OnInitDialog() override;

private:
    const char* m_captionKey;
};

class CCutFlyDemoDlg : public CShearDemoDlg {
    Q_OBJECT

public:
    enum { IDD = 477, IDB_PICTURE = 480 };
    explicit CCutFlyDemoDlg(QWidget* parent = nullptr) : CShearDemoDlg(IDD, IDB_PICTURE, "509", parent) {}
};

class CCutFollowDemoDlg : public CShearDemoDlg {
    Q_OBJECT

public:
    enum { IDD = 478, IDB_PICTURE = 479 };
    explicit CCutFollowDemoDlg(QWidget* parent = nullptr) : CShearDemoDlg(IDD, IDB_PICTURE, "510", parent) {}
};
