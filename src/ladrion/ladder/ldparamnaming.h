#pragma once
// Names for the open parameters ("??" or "-") of a box: prefix + parameter name + "_" + i, with the
// smallest i for which no parameter's name is taken yet.

#include <QString>
#include <QStringList>

#include <functional>

struct tagBoxParam {
    QString name;       // the parameter's described name
    QString value;      // the operand written for it
    bool fixed = false; // its value stays whatever it is (and its name is not searched)
};

// The smallest i >= 0 for which isUsed answers false for prefix + name (blanks removed) + "_" + i of
// every parameter that is not fixed.
int FindFreeParamSuffix(const QString& prefix, const QList<tagBoxParam>& params,
                        const std::function<bool(const QString&)>& isUsed);
// The parameters' values with every open one named localMark + prefix + name + "_" + suffix.
QStringList NameOpenParams(const QString& localMark, const QString& prefix, const QList<tagBoxParam>& params,
                           int suffix);
bool IsOpenParamValue(const QString& value);
