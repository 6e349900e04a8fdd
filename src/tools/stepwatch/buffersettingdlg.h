#pragma once
// How many points each channel of the sequence monitor keeps, and whether the older half goes to an
// automatic file before it is dropped.

#include "baslet/widgets/scrolldialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace stepwatch {

class CBufferSettingDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 138;
    enum : int {
        IDC_SIZE = 1006,
        IDC_FOLDER = 1010,
        IDC_AUTO_SAVE = 1033,
        IDC_SIZE_LABEL = 2388,
    };

    CBufferSettingDlg(bool autoSave, int bufferSize, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    // The size list's entry of a buffer size (an unknown size: the last) and the size of an entry.
    static int IndexOfSize(int bufferSize);
    static int SizeOfIndex(int index);
    int BufferSize() const { return SizeOfIndex(m_nSizeIndex); }

    bool m_bAutoSave;
    int m_nSizeIndex;

private:
    QCheckBox* m_pAutoSave;
    QComboBox* m_pSize;
    QLineEdit* m_pFolder;
};

} // namespace stepwatch
