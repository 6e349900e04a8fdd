#pragma once
// The texts of a tool's window in the other language than the one it runs in: with English, any Chinese
// character; with Chinese, a text that is the English table's text of a key whose Chinese text differs, or
// Qt's own English texts. Names, numbers and units read the same in both tables and are never counted.

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace languagecheck {

inline QString Plain(QString text) {
    text.remove(u'&');
    return text.trimmed();
}

inline void AddActions(const QList<QAction*>& actions, QStringList& texts) {
    for (QAction* action : actions) {
        texts << action->text();
        if (QMenu* menu = action->menu())
            AddActions(menu->actions(), texts);
    }
}

inline void AddModel(const QAbstractItemModel* model, QStringList& texts) {
    if (!model)
        return;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < std::min(model->rowCount(), 200); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->index(r, c).data().toString();
}

// Every text the window and its children show, its menus' and Qt's own "Cancel" among them.
inline QStringList ShownTexts(QWidget* top) {
    QStringList texts{top->windowTitle(), QCoreApplication::translate("QPlatformTheme", "Cancel")};
    AddActions(top->actions(), texts);
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        else if (auto* bar = qobject_cast<QMenuBar*>(widget))
            AddActions(bar->actions(), texts);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto* view = qobject_cast<QAbstractItemView*>(widget);
                 view && !qobject_cast<QHeaderView*>(view))
            AddModel(view->model(), texts);
        texts << widget->toolTip() << widget->windowTitle();
        AddActions(widget->actions(), texts);
    }
    texts.removeAll(QString());
    return texts;
}

inline bool HasChinese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) ||
               (c.unicode() >= 0x3000 && c.unicode() <= 0x303F);
    });
}

// The English texts that the Chinese table gives another text.
inline QSet<QString> EnglishOnlyTexts() {
    const QString folder = g_fGetConfigPath() + u"/lang/"_qs;
    QList<tagCsvData> english, chinese;
    CCsvDataManager::LoadData(english, folder + u"1033.lang"_qs);
    CCsvDataManager::LoadData(chinese, folder + u"2052.lang"_qs);
    QHash<QString, QString> chineseTexts;
    for (const tagCsvData& row : chinese)
        if (row.arrData.size() >= 2)
            chineseTexts.insert(row.arrData[0], row.arrData[1]);
    QSet<QString> texts{u"Cancel"_qs, u"OK"_qs, u"Yes"_qs, u"No"_qs, u"Close"_qs, u"File"_qs};
    for (const tagCsvData& row : english)
        if (row.arrData.size() >= 2 && chineseTexts.value(row.arrData[0]) != row.arrData[1] &&
            !HasChinese(row.arrData[1]))
            texts.insert(Plain(row.arrData[1]));
    texts.remove(QString());
    return texts;
}

inline QStringList ForeignTexts(QWidget* top, bool chinese) {
    const QSet<QString> english = chinese ? EnglishOnlyTexts() : QSet<QString>();
    QStringList foreign;
    for (const QString& text : ShownTexts(top)) {
        if (chinese ? english.contains(Plain(text)) : HasChinese(text))
            foreign << text;
    }
    foreign.removeDuplicates();
    return foreign;
}

} // namespace languagecheck
