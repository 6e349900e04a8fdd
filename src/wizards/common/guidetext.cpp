/*
 * Shows a page's refusal as a warning box, then moves the focus, a step that a null control skips.
 */
#include "wizards/common/guidetext.h"

#include "baslet/widgets/dataexchange.h"
#include "platform/messagebox.h"

namespace wizard {

void RefuseText(QWidget* control, const QString& text, const QString& key) {
    platform::ShowMessageBox(
        platform::MessageBoxRequest{key, text, {}, platform::MB_OK | platform::MB_ICONWARNING});
    if (control)
        CDataExchange::FocusAndSelect(control);
}

} // namespace wizard
