#pragma once
// Reads a positioning program that the positioning wizard wrote earlier back into its record, so that
// the wizard can edit its steps again. The program is recognised by a small vocabulary: MOV pairs with a
// step's values, a leading "LD M" contact and the motion lines LIN, CW and CCW that close a step.

#include "baslet/core/guiderecords.h"
#include "baslet/core/textbasedata.h"

#include <memory>

class CILData;

class CReadIL : public CTextBaseData {
public:
    CReadIL() = default;

    // Reads the unit's file and builds the record; 1 on success, 0 when the file cannot be deciphered
    // or read (no record then).
    int OpenProgram(const QString& path, const QString& name);
    // Loading reads an IL document and builds the record from it; storing does nothing.
    void Serialize(CArchive& ar) override;

    // The record the last read built; the caller takes it over.
    std::unique_ptr<tagPOSProgramData> TakeRecord() { return std::move(m_pRecord); }

    // A new record of the program's lines, named after the reader's name.
    std::unique_ptr<tagPOSProgramData> ParsePOSProgram(const CILData& program) const;
    // The record's four outputs from the Y operands of one motion line.
    static void ParseMotionOutputs(tagPOSProgramData& record, const QString& line);

private:
    QString m_strName;
    std::unique_ptr<tagPOSProgramData> m_pRecord;
};
