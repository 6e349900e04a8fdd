#include "tools/common/findlist.h"

std::unique_ptr<CLDFindElemDlg> CreateFindList(QWidget* owner) {
    auto list = std::make_unique<CLDFindElemDlg>(owner);
    list->SetFirstMoveTakesFirst(true);
    return list;
}

QStringList VariableCompletions(const QList<tagOscilloElem>& variables, const QString& typed) {
    QStringList names;
    names.reserve(variables.size());
    for (const tagOscilloElem& variable : variables) {
        const QStringView name = QStringView(variable.strName).left(variable.strName.indexOf(u'#'));
        if (name.contains(typed, Qt::CaseInsensitive))
            names.append(name.toString());
    }
    return names;
}
