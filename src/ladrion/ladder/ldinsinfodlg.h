#pragma once
// The instruction help pop-up above the typed instruction input: the syntax of the instruction with the
// operand under the caret in bold, that operand's description, data type and allowed element kinds. The
// ladder view owns it, fills it with SetData, sizes it from LayoutTexts and moves the bold operand with
// SelectOperand. It never takes the activation.

#include "baslet/widgets/scrolldialog.h"

#include "ladrion/ladder/ldoperandtext.h"

#include <QList>
#include <QStringList>

class CLDInsInfoDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 572;
    static constexpr int IDC_CANVAS = 1869;
    static constexpr int kMaxWidth = 450;
    static const QColor kBackground;
    static const QColor kTypeColour;

    // view: the owner that hears of activation changes (1442).
    CLDInsInfoDlg(QObject* view, QWidget* parent = nullptr);

    void SetData(const QString& name, const QString& title, const QList<quint32>& masks,
                 const QList<quint32>& dataTypes, const QStringList& descriptions, int currentIndex,
                 const QStringList& names, const QStringList& typeNames);
    // Builds the four lines and gives the size the pop-up needs.
    void LayoutTexts(int& width, int& height);
    // Moves the bold operand (1-based); false for another instruction or an index out of range.
    bool SelectOperand(const QString& name, int index);

    // The title, syntax, description and type lines of the last layout.
    const QStringList& GetLines() const { return m_lines; }
    int GetCurrentIndex() const { return m_nCurrent; }
    QString GetOperandLabel(int index) const;
    // The type word and the kinds part of the type line.
    QString GetTypeWord() const;
    QString GetKindsPart() const;
    // The syntax line's operand parts as painted into a client of that width.
    SyntaxParts GetSyntaxParts(int clientWidth) const;
    void PaintTip(QPainter& painter, const QSize& client) const;

    bool IsActive() const { return m_bActive; }
    void OnActivate(bool active);

    bool OnInitDialog() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QFont BoldFont() const;
    int LabelsLeft() const;

    bool m_bActive = false;
    QObject* m_pView;
    QString m_strName;
    QString m_strTitle;
    QList<quint32> m_masks;
    QList<quint32> m_dataTypes;
    QStringList m_descriptions;
    QStringList m_names;
    QStringList m_typeNames;
    int m_nCurrent = 1;
    QStringList m_lines;
    QWidget* m_pCanvas;
};
