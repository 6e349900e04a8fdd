#pragma once
// The settings sheets that belong to other subsystems (system block, cam, motion master) open through one
// opener those subsystems install; without it a request shows nothing and answers Cancel.

#include <QString>

#include <functional>

class CESICfgData;
struct tagSysBlockInfo;

enum class SettingsSheet { SystemBlock, CamSetting, MotionMaster, MotionSlave };

struct SheetRequest {
    SettingsSheet sheet = SettingsSheet::SystemBlock;
    QString titleKey; // language key of the caption; empty: the sheet's own
    int startPage = 0;
    bool readOnly = false;
    tagSysBlockInfo* settings = nullptr;
    // The motion slave sheet: which of the motion slaves, its caption and its vendor's description (null:
    // none).
    int slaveIndex = 0;
    QString caption = {};
    CESICfgData* description = nullptr;
};

// Shows the sheet modally and answers platform::IDOK or platform::IDCANCEL.
using SheetOpener = std::function<int(const SheetRequest&)>;
// Installs the opener (an empty one removes it); the previous one.
SheetOpener SetSheetOpener(SheetOpener opener);
int OpenSettingsSheet(const SheetRequest& request);
