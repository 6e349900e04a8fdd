#pragma once
// The builders of the cross-reference records, one per program language and one for the configuration.
// The cross-reference subsystem registers its builders here; the shell only walks the project with them.

#include <QString>

class CCrossRefData;
class CDataManageCenter;
class CILData;
class CLDData;
class CSFCData;

class ICrossRefBuilders {
public:
    virtual ~ICrossRefBuilders() = default;
    // Each adds the records of one unit, named by its file name. The unit is the rebuild's own copy, read
    // for the walk: a builder may switch it between symbols and addresses.
    virtual void BuildILCrossRef(CCrossRefData& refs, CILData& unit, const QString& fileName) = 0;
    virtual void BuildSTCrossRef(CCrossRefData& refs, CILData& unit, const QString& fileName) = 0;
    virtual void BuildLDCrossRef(CCrossRefData& refs, CLDData& unit, const QString& fileName) = 0;
    virtual void BuildSFCCrossRef(CCrossRefData& refs, CSFCData& unit, const QString& fileName) = 0;
    // The elements the system block configures.
    virtual void BuildConfigCrossRef(CCrossRefData& refs, CDataManageCenter& hub) = 0;
};

// Registers the builders (borrowed); returns the ones they replace. Without builders nothing is rebuilt.
ICrossRefBuilders* SetCrossRefBuilders(ICrossRefBuilders* builders);
ICrossRefBuilders* GetCrossRefBuilders();
