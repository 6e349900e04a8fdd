/*
 * Gives CDBData its runtime class entry and otherwise relies on CTextBaseData.
 */
#include "baslet/core/dbdata.h"

IMPLEMENT_RUNTIME_CLASS(CDBData, CTextBaseData, 1)

CDBData::CDBData() = default;
CDBData::~CDBData() = default;
