/*
 * Walks a menu tree by recursion, replacing language keys with their texts in place; an item whose
 * lookup gives an empty text stays unchanged.
 */
#include "tools/common/frame/mymenubar.h"

#include "baslet/core/csvdatamanager.h"

#include <QAction>
#include <QMenu>

void TranslateMenu(QWidget* menu) {
    for (QAction* action : menu->actions()) {
        const QString key = action->text().left(1024);
        if (!key.isEmpty()) {
            const QString text = g_language.GetString(key);
            if (!text.isEmpty())
                action->setText(text);
        }
        if (QMenu* sub = action->menu())
            TranslateMenu(sub);
    }
}
