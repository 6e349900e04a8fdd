#pragma once
// The push-rod table of the older cam dialogs, for the four-cam and the eight-cam model: the grid, the D
// register mapping and OK of the push-rod output table, without its chart, working list or change
// tracking. With eight cams each point has a forward and a backward action and no slave output.

#include "ladrion/cam/camejectordlg.h"

class CCamMandrillDlg : public CCamEjectorDlg {
    Q_OBJECT

public:
    enum { IDD = 469 };

    // unitCode: 0 pulses, 1 millimetres, 2 the degrees of a shear table.
    CCamMandrillDlg(tagMandrillSetting& setting, int unitCode, const QString& masterLengthText,
                    QWidget* parent = nullptr)
        : CCamEjectorDlg(Variant::Older, setting, unitCode, masterLengthText, parent) {}
};
