/*
 * Builds the parameters and groups that the trajectory tests put into a module by hand, so that
 * they need no definition file.
 */
#pragma once
// The module parameters and groups the trajectory tests build their modules from.

#include "tools/qelm/core/qelmdata.h"

inline qelm::CFunParameter TestParam(std::uint16_t address, const QString& code, int format = 0) {
    qelm::CFunParameter p;
    p.m_wAddress = address;
    p.m_strCode = code;
    p.m_strNameKey = code;
    p.m_nFormat = format;
    // Upper limit of the parameter; the test that types 70000 counts on its lying below that.
    p.m_dwMax = 60000;
    return p;
}

inline qelm::CFunGroup TestGroup(int number, int kind, std::uint16_t channels,
                                 QList<qelm::CFunParameter> params) {
    qelm::CFunGroup g;
    g.m_nNumber = number;
    g.m_strName = QStringLiteral("G%1").arg(number);
    g.m_nKind = kind;
    g.m_wChannelCount = channels;
    g.m_arrParams = std::move(params);
    return g;
}
