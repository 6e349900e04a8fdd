#pragma once
// One language at a time: the texts a window shows that are of the other language than the one chosen;
// names of products, keys and folders, numbers and units aside.

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace languagecheck {

// An English word: names of products, keys and folders and the units are aside.
inline bool HasEnglish(const QString& text) {
    static const QRegularExpression word(uR"((?<![%\\&.*/\-])\b[A-Z]?[a-z]{2,}\b)"_qs);
    static const QStringList names{
        u"ms"_qs,      u"mm"_qs,       u"us"_qs,          u"um"_qs,        u"Unit"_qs, u"Var"_qs,
        u"Modbus"_qs,  u"Profibus"_qs, u"Office"_qs,      u"Temp"_qs,      u"Ctrl"_qs, u"Delete"_qs,
        u"Ladrion"_qs, u"Orvanel"_qs,  u"Servo"_qs,       u"Pathscope"_qs, u"Qelm"_qs, u"Portsmith"_qs,
        u"Farwick"_qs, u"Ferrow"_qs,   u"Instruction"_qs, u"Release"_qs,   u"Sync"_qs, u"min"_qs};
    for (const QRegularExpressionMatch& match : word.globalMatch(text))
        if (!names.contains(match.captured()))
            return true;
    return false;
}

inline bool HasChinese(const QString& text) {
    static const QRegularExpression han(u"[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"_qs);
    return han.match(text).hasMatch();
}

// Every text a window shows: its title, labels, buttons, group titles, list entries, tabs and column heads.
inline QStringList ShownTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
        else if (auto* tabs = qobject_cast<QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    }
    texts.removeAll(QString());
    return texts;
}

// The texts of the window in the other language than Chinese (chinese set) or English; the language list
// names each language in its own; the names given are aside too (a font's, a file's).
inline QStringList ForeignTexts(QWidget* window, bool chinese, const QStringList& shownNames = {}) {
    static const QStringList names = [] {
        QStringList own;
        for (const char* language : {"1033", "2052"}) {
            CCsvDataManager table;
            table.LoadStringData(g_fGetConfigPath() + u"/lang/"_qs + QLatin1String(language) + u".lang"_qs);
            own << table.GetString(u"LANGUAGE_"_qs + QLatin1String(language));
        }
        return own;
    }();
    QStringList foreign;
    for (const QString& text : ShownTexts(window))
        if (!names.contains(text) && !shownNames.contains(text) &&
            (chinese ? HasEnglish(text) : HasChinese(text)))
            foreign << text;
    return foreign;
}

} // namespace languagecheck
