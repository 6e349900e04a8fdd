#pragma once
// The pictures of the CANopen windows, drawn rather than stored: the controller (3050, 3051), the four
// device kinds (30000 drive, 30001 servo, 30002 device, 30003 unknown device) and the library pane's
// 16 x 20 image strip 550 (vendor folder, then the three device kinds).

#include <QIcon>
#include <QImage>
#include <QList>

class CTreeCtrlEx;
class QWidget;

inline constexpr int kControllerPicture = 3050;
inline constexpr int kControllerPictureOld = 3051;
inline constexpr int kFirstDevicePicture = 30000;
inline constexpr int kUnknownDevicePicture = 30003;

// The picture of that id; a null image for an id that has none.
QImage CanopenPicture(int id);
// The picture of the master: 3050 + the model's main picture when there is one, else by the family rule.
QImage MasterPicture(int mainPic, int modListSupport);
// The picture of a slave's picture kind (1 to 4; anything else the unknown device).
QImage SlavePicture(int kind);
// Images 0 to 3 of strip 550.
QList<QIcon> DeviceLibraryImages();
// A pane of the CANopen window filled by its tree: one column, no header, the pictures of strip 550.
void FillPaneWithTree(QWidget* pane, CTreeCtrlEx* tree);
