#pragma once
// The ST editor's style settings: the font face, eleven colours and four bold flags, kept as texts in the
// style table "Config.data". The dialog edits its own copy of the caller's table and writes it to the
// Config folder on OK; the caller then takes the copy over and has the ST views apply it.

#include "baslet/core/csvdatamanager.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QPushButton;

// The colour value of a style text: upper-cased, "0X..." read as hexadecimal, anything else as decimal;
// the reading stops at the first character that is no digit and gives 0 without any.
std::uint32_t ParseColorText(const QString& text);
// The style text of a colour value: "0x" and six upper-case hexadecimal digits.
QString FormatColorText(std::uint32_t colorRef);

class CEditorSettingDlg : public QDialog {
public:
    static constexpr int kColourCount = 11;
    static constexpr int kBoldCount = 4;
    // The face shown while the table names none.
    static inline const QString kDefaultFont = QStringLiteral("Lucida Sans Typewriter");

    CEditorSettingDlg(const CCsvDataManager& styleTable, QWidget* parent = nullptr);

    // The dialog's copy of the table, changed by the controls.
    const CCsvDataManager& GetStyleTable() const { return m_styleTable; }
    // The colour of the entry (index as in the table of colour keys), as 0x00BBGGRR.
    std::uint32_t GetColorRef(int index) const { return m_colours[size_t(index)]; }
    QString GetFontName() const { return m_strFont; }
    bool IsBold(int index) const { return m_bold[size_t(index)]; }

    // Writes the table to the Config folder and closes; a failed write is reported and keeps it open.
    void accept() override;

private:
    void OnColourButton(int index);
    void OnFontButton();
    void OnBoldBox(int index);
    void ShowColour(int index);

    CCsvDataManager m_styleTable;
    QString m_strFont;
    std::array<std::uint32_t, kColourCount> m_colours{};
    std::array<bool, kBoldCount> m_bold{};
    std::array<QPushButton*, kColourCount> m_colourButtons{};
    std::array<QCheckBox*, kBoldCount> m_boldBoxes{};
    QPushButton* m_pFontButton = nullptr;
};

// Registers the dialog with the frame's dialog registry: it edits the application's style table and,
// after OK, the table takes the dialog's copy.
void RegisterEditorSettingDialog();
