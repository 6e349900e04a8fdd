/*
 * Makes ladder units openable: the template goes to the document manager, the same CLDDoc factory
 * goes to the shell's row under the same index, and then the ladder view and find are registered.
 * Both factories must create the same class.
 */
#include "ladrion/ladder/lddocfactory.h"

#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/ldfind.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"

#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"

#include <memory>

void RegisterLadderDocTemplate() {
    GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
        kLadderTemplateIndex, CLDView::IDR_LD_MENU,
        QStringLiteral("\nLD\nLD\nLD(*.ld)\n.ld\nLadrion.Document\nLD"), [] { return new CLDDoc; },
        QString::fromLatin1(kLadderViewClass)));
    // The shell's template table registers the same row again at start-up.
    SetTemplateDocument(kLadderTemplateIndex, [] { return new CLDDoc; });
    RegisterLadderView();
    RegisterLadderFind();
}
