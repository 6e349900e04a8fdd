/*
 * Moves values between dialog controls and variables, in the one direction that m_bSave sets for
 * the object. Each exchange returns the object, so calls can be chained. The first refused entry
 * shows a message, takes the focus and clears m_bOk, after which the remaining exchanges do
 * nothing; values taken before it stay written. Integers of all widths share Exchange, and number
 * and range refusals meet in Refuse, which looks up the field's label for the message.
 */
#include "baslet/widgets/dataexchange.h"

#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The number of the text, or nothing when it is not one: blanks around a sign and digits only.
std::optional<qint64> ParseNumber(const QString& text) {
    bool ok = false;
    // The fixed base 10 reads "010" as ten and refuses "0x10"; empty text is refused too.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// The label text as a name: without its mnemonic and closing colon.
QString CaptionOf(const QLabel* label) {
    QString text = label->text();
    text.remove(u'&');
    text = text.trimmed();
    // Both the ordinary and the full-width colon are cut. The trim after the loop removes a blank
    // that stood before the colon: "&Port :" becomes "Port".
    while (text.endsWith(u':') || text.endsWith(u'\uFF1A'))
        text.chop(1);
    return text.trimmed();
}

// The label a person reads for the control: one whose buddy it is, its form row's, else the nearest label
// on its line to its left; else the title of its group box.
QString FieldCaption(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (parent == nullptr)
        return {};
    // Only direct children of the same parent are taken, so their geometry and the control's share
    // one coordinate system and can be compared below.
    const QList<QLabel*> labels = parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (const QLabel* label : labels)
        if (label->buddy() == control && !CaptionOf(label).isEmpty())
            return CaptionOf(label);
    if (const auto* form = qobject_cast<const QFormLayout*>(parent->layout()))
        if (const auto* label =
                qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(control))))
            return CaptionOf(label);
    const QRect place = control->geometry();
    const QLabel* nearest = nullptr;
    for (const QLabel* label : labels) {
        const QRect at = label->geometry();
        // A label is on the line when its vertical centre lies within the control's height. Of
        // those wholly to the left the greatest right edge wins: with edges at 60 and 140 and the
        // control at 150, the second is taken.
        const bool onLine = at.center().y() >= place.top() && at.center().y() <= place.bottom();
        if (!label->isHidden() && onLine && at.right() <= place.left() && !CaptionOf(label).isEmpty() &&
            (nearest == nullptr || at.right() > nearest->geometry().right()))
            nearest = label;
    }
    if (nearest != nullptr)
        return CaptionOf(nearest);
    if (const auto* group = qobject_cast<const QGroupBox*>(parent)) {
        QString title = group->title();
        return title.remove(u'&').trimmed();
    }
    return {};
}

// The standard refusal, named after the field where it has a caption.
void Refuse(QWidget* control, const QString& key, const QString& text) {
    // A null control is allowed: it has no caption, so the plain text is shown, and FocusAndSelect
    // ignores it.
    const QString caption = control != nullptr ? FieldCaption(control) : QString();
    platform::ShowMessageBox(platform::MessageBoxRequest{
        key,
        caption.isEmpty() ? text : platform::FormatText(platform::LookupText(u"3996601"_qs), caption, text),
        {},
        platform::MB_OK | platform::MB_ICONWARNING});
    CDataExchange::FocusAndSelect(control);
}

} // namespace

template <typename T> CDataExchange& CDataExchange::Number(QLineEdit* edit, T& value) {
    return Exchange(edit, value, std::nullopt);
}

// The bounds do not take part in deducing T, so plain int literals can be passed for a quint16
// value without a conflict.
template <typename T>
CDataExchange& CDataExchange::Number(QLineEdit* edit, T& value, std::type_identity_t<T> lowest,
                                     std::type_identity_t<T> highest) {
    return Exchange(edit, value, std::make_pair(qint64(lowest), qint64(highest)));
}

template <typename T>
CDataExchange& CDataExchange::Exchange(QLineEdit* edit, T& value,
                                       std::optional<std::pair<qint64, qint64>> range) {
    // A null edit is skipped without counting as a failure, and the variable keeps its value.
    if (!m_bOk || !edit)
        return *this;
    if (!m_bSave) {
        edit->setText(QString::number(value));
        return *this;
    }
    const std::optional<qint64> number = ParseNumber(edit->text());
    // The type's limits are tested in 64 bits before narrowing, so 70000 for a quint16 is refused
    // instead of wrapping to 4464. This case gets the message for a bad number, not the one for a
    // range.
    if (!number || *number < qint64(std::numeric_limits<T>::min()) ||
        *number > qint64(std::numeric_limits<T>::max())) {
        RefuseNumber(edit);
        m_bOk = false;
        return *this;
    }
    // With bounds 1 and 247 an entry of 300 fits the type but ends here, with both bounds named in
    // the message.
    if (range && (*number < range->first || *number > range->second)) {
        RefuseRange(edit, range->first, range->second);
        m_bOk = false;
        return *this;
    }
    value = T(*number);
    return *this;
}

// The template bodies exist only in this source file, so callers can link only the types listed
// here. A new type needs a line in each group, and its limits must fit a qint64.
template CDataExchange& CDataExchange::Number(QLineEdit*, qint32&);
template CDataExchange& CDataExchange::Number(QLineEdit*, quint32&);
template CDataExchange& CDataExchange::Number(QLineEdit*, qint16&);
template CDataExchange& CDataExchange::Number(QLineEdit*, quint16&);
template CDataExchange& CDataExchange::Number(QLineEdit*, qint32&, qint32, qint32);
template CDataExchange& CDataExchange::Number(QLineEdit*, quint32&, quint32, quint32);
template CDataExchange& CDataExchange::Number(QLineEdit*, qint16&, qint16, qint16);
template CDataExchange& CDataExchange::Number(QLineEdit*, quint16&, quint16, quint16);

CDataExchange& CDataExchange::Real(QLineEdit* edit, float& value) {
    if (!m_bOk || !edit)
        return *this;
    if (!m_bSave) {
        edit->setText(QString::number(value));
        return *this;
    }
    bool ok = false;
    const float number = edit->text().trimmed().toFloat(&ok);
    // toFloat also accepts "inf" and "nan", so a successful conversion still needs the test for a
    // finite number.
    if (!ok || !std::isfinite(number)) {
        RefuseNumber(edit);
        m_bOk = false;
        return *this;
    }
    value = number;
    return *this;
}

CDataExchange& CDataExchange::Text(QLineEdit* edit, QString& value, int maxLength) {
    if (!m_bOk || !edit)
        return *this;
    if (!m_bSave) {
        // A maxLength of 0 or less means no limit. The limit set here already holds back typing
        // and cuts a longer value on display; the check while saving covers an edit that was never
        // given it.
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        edit->setText(value);
        return *this;
    }
    const QString text = edit->text();
    if (maxLength > 0 && text.size() > maxLength) {
        platform::MessageBoxByKey(u"3963001"_qs, platform::MB_OK | platform::MB_ICONWARNING, maxLength);
        FocusAndSelect(edit);
        m_bOk = false;
        return *this;
    }
    value = text;
    return *this;
}

CDataExchange& CDataExchange::SingleByteText(QLineEdit* edit, QString& value, int maxLength) {
    // Text works on a copy, so the caller's value stays unchanged until the characters have been
    // tested as well.
    QString text = value;
    Text(edit, text, maxLength);
    // Loading is finished at this point, and after a failed save Text has already shown its
    // message.
    if (!m_bOk || !m_bSave)
        return *this;
    // Characters up to 0xFF pass, so é (0xE9) is accepted while 中 (0x4E2D) is refused.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; })) {
        platform::MessageBoxByKey(u"3973053"_qs, platform::MB_OK | platform::MB_ICONWARNING, maxLength);
        FocusAndSelect(edit);
        m_bOk = false;
        return *this;
    }
    value = text;
    return *this;
}

CDataExchange& CDataExchange::Check(QCheckBox* box, int& state) {
    if (!m_bOk || !box)
        return *this;
    if (m_bSave) {
        state = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
        return *this;
    }
    if (state == 2)
        box->setTristate(true);
    // Any non-zero state other than 2 shows as checked, so a 5 comes back as 1 on the next save.
    box->setCheckState(state == 2 ? Qt::PartiallyChecked : state ? Qt::Checked : Qt::Unchecked);
    return *this;
}

CDataExchange& CDataExchange::Radio(const QList<QAbstractButton*>& group, int& index) {
    if (!m_bOk)
        return *this;
    if (m_bSave) {
        // The index is the position in the list, null entries included, and stays -1 when no
        // button is checked.
        index = -1;
        for (int i = 0; i < group.size(); ++i)
            if (group[i] && group[i]->isChecked()) {
                index = i;
                break;
            }
        return *this;
    }
    for (int i = 0; i < group.size(); ++i) {
        if (!group[i])
            continue;
        // Clearing the checked button of an exclusive group needs the exclusivity off for a moment.
        const bool exclusive = group[i]->autoExclusive();
        group[i]->setAutoExclusive(false);
        // An index that matches no button, such as -1, leaves the whole group unchecked.
        group[i]->setChecked(i == index);
        group[i]->setAutoExclusive(exclusive);
    }
    return *this;
}

CDataExchange& CDataExchange::ComboIndex(QComboBox* combo, int& index) {
    if (!m_bOk || !combo)
        return *this;
    // Saving gives -1 when nothing is chosen. Loading turns an index outside the list into no
    // choice: 3 in a list of three items clears the selection.
    if (m_bSave)
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    return *this;
}

void CDataExchange::FocusAndSelect(QWidget* control) {
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    // The text is selected so that typing replaces the refused entry. A combo box has a line edit
    // only when it is editable; otherwise it just gets the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

void CDataExchange::RefuseNumber(QWidget* control) {
    Refuse(control, u"219010"_qs, platform::LookupText(u"219010"_qs));
}

// The bounds arrive as 64-bit numbers, so the top of the quint32 range prints as 4294967295 and
// not as a negative number.
void CDataExchange::RefuseRange(QWidget* control, qint64 lowest, qint64 highest) {
    Refuse(control, u"3963000"_qs,
           platform::FormatText(platform::LookupText(u"3963000"_qs), lowest, highest));
}
