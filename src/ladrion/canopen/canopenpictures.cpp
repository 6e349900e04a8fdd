/*
 * Draws the controller, device and library images with QPainter instead of loading them.
 * CanopenPicture maps an id to a drawing and keeps the result, while MasterPicture and
 * SlavePicture turn model data into such ids and fall back to a picture that exists. The small
 * strip icons are drawn separately and handed to the tree in FillPaneWithTree.
 */
#include "ladrion/canopen/canopenpictures.h"

#include "ladrion/shell/controls/treectrlex.h"

#include <QVBoxLayout>

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

QImage Blank(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    return image;
}

// A controller: housing, terminal rows and status lamps; the older family in a darker shade.
QImage Controller(bool older) {
    QImage image = Blank(72, 56);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(older ? QColor(150, 155, 165) : QColor(215, 220, 226));
    // The half-pixel offsets put the one-pixel pen on the middle of a pixel, which keeps straight
    // edges sharp under antialiasing.
    p.drawRoundedRect(QRectF(1.5, 6.5, 69, 43), 3, 3);
    p.setBrush(QColor(70, 70, 70));
    // Eight terminals above and eight below, 8 pixels apart: the first starts at x 6, the last at
    // 62 and ends at 67, inside the housing's right edge at 70.5.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(6 + 8 * i, 1.5, 5, 5));
        p.drawRect(QRectF(6 + 8 * i, 49.5, 5, 5));
    }
    p.setBrush(QColor(0, 153, 169));
    p.drawRect(QRectF(6.5, 14.5, 26, 14));
    for (int i = 0; i < 3; ++i) {
        // The first lamp is green, the other two amber.
        p.setBrush(i == 0 ? QColor(40, 190, 60) : QColor(230, 180, 30));
        p.drawEllipse(QRectF(42 + 8 * i, 18, 5, 5));
    }
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(8, 34.5 + 3 * i), QPointF(64, 34.5 + 3 * i));
    return image;
}

// A bus device: 1 a drive, 2 a servo drive, 3 a general device, 4 a device without description.
QImage Device(int kind) {
    QImage image = Blank(48, 56);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    const QColor body = kind == 1   ? QColor(200, 214, 232)
                        : kind == 2 ? QColor(214, 232, 206)
                        : kind == 3 ? QColor(232, 226, 200)
                                    : QColor(222, 222, 222);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(4.5, 0.5, 39, 55), 3, 3);
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRectF(10.5, 5.5, 27, 12));
    p.setPen(QPen(QColor(120, 255, 140), 1));
    p.setFont(QFont(u"Sans Serif"_qs, 6));
    p.drawText(QRectF(10.5, 5.5, 27, 12), Qt::AlignCenter, kind == 4 ? u"?"_qs : u"CAN"_qs);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    if (kind == 1 || kind == 2) {
        // the motor symbol
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(12, 24, 24, 24));
        p.setFont(QFont(u"Sans Serif"_qs, 8, QFont::Bold));
        p.drawText(QRectF(12, 24, 24, 24), Qt::AlignCenter, kind == 1 ? u"M"_qs : u"S"_qs);
    } else if (kind == 3) {
        p.setBrush(QColor(70, 70, 70));
        // Four bars 7 pixels apart, at x 10.5, 17.5, 24.5 and 31.5, so the last ends within the
        // body's right edge at 43.5.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(10.5 + 7 * i, 26.5, 4, 18));
    } else {
        p.setFont(QFont(u"Sans Serif"_qs, 18, QFont::Bold));
        p.drawText(QRectF(4, 20, 40, 32), Qt::AlignCenter, u"?"_qs);
    }
    return image;
}

QIcon StripImage(int index) {
    QImage image = Blank(16, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // Index 0 is the folder, a box with a tab on its upper left; the others share one device
    // outline and differ in body colour.
    if (index == 0) {
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 6.5, 13, 9));
        p.drawRect(QRectF(1.5, 4.5, 6, 2));
    } else {
        const QColor body = index == 1   ? QColor(120, 160, 220)
                            : index == 2 ? QColor(120, 190, 110)
                                         : QColor(200, 180, 110);
        p.setBrush(body);
        p.drawRoundedRect(QRectF(3.5, 3.5, 9, 13), 1, 1);
        p.setBrush(QColor(40, 40, 40));
        p.drawRect(QRectF(5.5, 5.5, 5, 3));
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

QImage CanopenPicture(int id) {
    // Drawn once: every paint of the network asks for every node's picture.
    static QHash<int, QImage> drawn;
    // QImage shares its data implicitly, so returning the stored picture copies no pixels.
    if (auto it = drawn.constFind(id); it != drawn.constEnd())
        return *it;
    QImage picture;
    // Device kinds count from 1 while their ids count from 30000, so 30002 draws Device(3). An id
    // outside both ranges leaves the picture null.
    if (id == kControllerPicture || id == kControllerPictureOld)
        picture = Controller(id == kControllerPictureOld);
    else if (id >= kFirstDevicePicture && id <= kUnknownDevicePicture)
        picture = Device(id - kFirstDevicePicture + 1);
    // Null pictures are not kept, so unknown ids cannot grow the table; it holds six entries at
    // the most.
    if (!picture.isNull())
        drawn.insert(id, picture);
    return picture;
}

QImage MasterPicture(int mainPic, int modListSupport) {
    const int family = modListSupport == 1 ? kControllerPicture : kControllerPictureOld;
    // A main picture of 1 gives id 3051. A value of 2 gives 3052, which has no drawing, so the
    // family picture is returned instead. Zero or less goes straight to the family picture.
    QImage picture = CanopenPicture(mainPic > 0 ? kControllerPicture + mainPic : family);
    return picture.isNull() ? CanopenPicture(family) : picture;
}

QImage SlavePicture(int kind) {
    // Kind 2 gives 30000 - 1 + 2 = 30001, the servo. Kind -1 is a special case that shows the
    // older controller, and kind 0 gives 29999, which ends in the unknown device below.
    const int id = kind == -1 ? kControllerPictureOld : kFirstDevicePicture - 1 + kind;
    QImage picture = CanopenPicture(id);
    return picture.isNull() ? CanopenPicture(kUnknownDevicePicture) : picture;
}

QList<QIcon> DeviceLibraryImages() {
    QList<QIcon> images;
    for (int i = 0; i < 4; ++i)
        images.append(StripImage(i));
    return images;
}

void FillPaneWithTree(QWidget* pane, CTreeCtrlEx* tree) {
    // Passing the pane to the layout installs it there, and adding the tree makes the pane its
    // parent.
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree);
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // Has to match the 16 x 20 size StripImage draws at, or the icons would be scaled.
    tree->setIconSize(QSize(16, 20));
    tree->SetImageList(DeviceLibraryImages());
}
