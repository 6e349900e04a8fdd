/*
 * Splits one text into a grid's columns; the count is set before the labels, because Qt labels
 * only columns that already exist.
 */
#include "ladrion/shell/controls/columnheaders.h"

#include "baslet/core/csvdatamanager.h"

#include <QTableWidget>

void SetColumnHeaderKeys(QTableWidget* grid, const QString& text) {
    if (!grid || text.isEmpty())
        return;
    QFont font = grid->font();
    font.setFamily(g_language.GetString(u"Font"_qs, 1));
    grid->setFont(font);
    const QStringList titles = text.split(u'|');
    grid->setColumnCount(int(titles.size()));
    grid->setHorizontalHeaderLabels(titles);
}
