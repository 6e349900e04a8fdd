/*
 * Gives the open parameters of one box generated names that share a suffix: FindFreeParamSuffix
 * finds it, and NameOpenParams applies it when given the same prefix and parameters.
 */
#include "ladrion/ladder/ldparamnaming.h"

namespace {

QString ParamVarName(const QString& prefix, const QString& name, int suffix) {
    return prefix + QString(name).remove(u' ') + u'_' + QString::number(suffix);
}

} // namespace

bool IsOpenParamValue(const QString& value) {
    return value == u"??" || value == u"-";
}

int FindFreeParamSuffix(const QString& prefix, const QList<tagBoxParam>& params,
                        const std::function<bool(const QString&)>& isUsed) {
    // The suffix must be free for all the names at once: if only B_0 is used, A moves on to A_1
    // too. Nothing caps the search, so isUsed must answer false in the end.
    for (int suffix = 0;; ++suffix) {
        bool taken = false;
        for (const tagBoxParam& param : params) {
            if (!param.fixed && isUsed(ParamVarName(prefix, param.name, suffix))) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return suffix;
    }
}

QStringList NameOpenParams(const QString& localMark, const QString& prefix, const QList<tagBoxParam>& params,
                           int suffix) {
    QStringList values;
    for (const tagBoxParam& param : params) {
        if (!param.fixed && IsOpenParamValue(param.value))
            values << localMark + ParamVarName(prefix, param.name, suffix);
        else
            values << param.value;
    }
    return values;
}
