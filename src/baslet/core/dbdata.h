#pragma once
// The data block document: the initial values of D and R registers as text. An empty one is the initial
// file of a new data block entry.

#include "baslet/core/textbasedata.h"

class CDBData : public CTextBaseData {
    DECLARE_RUNTIME_CLASS(CDBData)

    CDBData();
    ~CDBData() override;
};
