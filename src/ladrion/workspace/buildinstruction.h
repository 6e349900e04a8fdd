#pragma once
// The host of the instruction wizard plug-ins ("guides"): finds the guides of the Config folder that the
// project's model supports, runs the one the user picks and stores the IL subroutines and interrupt
// routines it generates as new units of the open project. The positioning wizard (POS) also reopens a
// positioning program it wrote and rewrites it in place. A host lives for one operation; a plug-in is
// loaded only while it is asked or run.

#include "baslet/core/guiderecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class CMainFrame;
class QLibrary;

class CBuildInstruction {
public:
    // The Config folder, and the frame whose project tree is rebuilt after new units (null: none).
    CBuildInstruction(const QString& folder, CMainFrame* frame);
    virtual ~CBuildInstruction() = default;

    // Appends the name of every usable guide of the folder; 1.
    int ListGuides(QStringList& guides) const;
    // Tests one library of the folder and appends its guide name when it is usable and supported: 0 when
    // it cannot be loaded or lacks GetGuideID, else 1.
    int CheckGuideDll(const QString& fileName, QStringList& guides) const;
    // The Tools command: choose, check the free subroutine numbers, confirm, save, run, store.
    int RunGuideCommand();
    // Runs one guide and stores its result; 1 on success.
    int RunGuide(const QString& name);
    // Runs the positioning wizard on an existing positioning program and rewrites it; 1 on success.
    int RunPosGuide(const QString& name, const QString& path, std::uint32_t fileId);

    // Stores a result: the reserved lists (nothing to store), the subroutines, the interrupt routines;
    // 1 when all of it was stored.
    int StoreGuideResult(const tagGuideResult& result);
    int SaveSubroutines(const tagGuideResult& result);
    int SaveSubroutine(const QString& name, const tagChildProgramData& routine);
    int SaveInterruptRoutines(const tagGuideResult& result);
    int SaveInterruptRoutine(const QString& name, const tagIntermitData& routine);

    // The guide file of a name (its sidecar decides whether it is one); empty for a name that would
    // leave the folder.
    QString GuidePath(const QString& name) const;
    // The record every plug-in call receives.
    static tagGuideContext BuildContext();

private:
    // Loads a guide of the folder whose sidecar marks it as one; false otherwise.
    bool LoadGuide(const QString& path, QLibrary& library) const;
    int SaveRoutine(const QString& name, const QList<tagBaseData>& lines, std::uint32_t category);
    void RefreshTree(bool stored) const;

    QString m_strFolder;
    CMainFrame* m_pFrame = nullptr;
    int m_bModifyMode = 0;
    int m_bPositioning = 0;
    std::uint32_t m_dwExistingFileId = 0;
};

// Routes the project tree's wizard nodes and the Tools command through the host (the workspace
// installs it at start).
void RegisterGuideHost();
