/*
 * Draws a schematic of a shear and shows it in a dialog of exactly the picture's size.
 * ShearPicture paints the parts both machines share, then either the rotary knife or the carriage,
 * using the small helpers above it. The helpers draw with the painter's current pen and may change
 * its brush or pen, so the calling code sets these again where it matters.
 */
#include "ladrion/cam/sheardiagramdlg.h"

#include "ladrion/cam/camcommon.h"

#include "baslet/core/texthelpers.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPictureControl = 1000;
const QColor kMetal(150, 160, 175);
const QColor kMaterial(205, 170, 110);
const QColor kController(70, 110, 160);

void Roller(QPainter& p, QPointF centre, double radius) {
    p.setBrush(kMetal);
    p.drawEllipse(centre, radius, radius);
    p.setBrush(Qt::black);
    p.drawEllipse(centre, 4, 4);
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
    p.drawLine(from, to);
    // The line runs back from the tip, and setAngle turns it about that tip, so the head is two
    // strokes of 9 pixels at 25 degrees to either side of the shaft.
    const QLineF back(to, from);
    QLineF wing = back;
    wing.setLength(9);
    wing.setAngle(back.angle() + 25);
    p.drawLine(wing);
    wing.setAngle(back.angle() - 25);
    p.drawLine(wing);
}

// A dimension line with its letter above.
void Dimension(QPainter& p, double x0, double x1, double y, const QString& name) {
    // Two arrows from the middle outward give a head at both ends.
    Arrow(p, QPointF((x0 + x1) / 2, y), QPointF(x0, y));
    Arrow(p, QPointF((x0 + x1) / 2, y), QPointF(x1, y));
    p.drawLine(QPointF(x0, y - 6), QPointF(x0, y + 6));
    p.drawLine(QPointF(x1, y - 6), QPointF(x1, y + 6));
    // The box for the letter spans x0 to x1, so x0 must be the smaller one.
    p.drawText(QRectF(x0, y - 24, x1 - x0, 18), Qt::AlignCenter, name);
}

void Controller(QPainter& p, const QRectF& box) {
    p.setBrush(kController);
    p.drawRoundedRect(box, 6, 6);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, u"PLC"_qs);
    // Leaves a solid black pen of width 1, not the one the caller had, so ShearPicture sets its
    // own again after the call.
    p.setPen(Qt::black);
}

} // namespace

QPixmap ShearPicture(int resource) {
    QPixmap picture(800, 379);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPointSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 2));
    // Material fed from the left by a pair of rollers with an encoder.
    p.setBrush(kMaterial);
    // Later shapes cover earlier ones. The strip spans y 250 to 266, and the rollers of radius 26
    // at 222 and 294 end 2 pixels away from it on either side.
    p.drawRect(QRectF(20, 250, 760, 16));
    Roller(p, QPointF(110, 222), 26);
    Roller(p, QPointF(110, 294), 26);
    p.setBrush(Qt::darkGray);
    p.drawRect(QRectF(40, 160, 40, 26));
    p.drawText(QRectF(20, 130, 80, 24), Qt::AlignCenter, u"ENC"_qs);
    Controller(p, QRectF(330, 20, 140, 60));
    p.setPen(QPen(Qt::black, 2, Qt::DashLine));
    p.drawLine(QPointF(60, 160), QPointF(60, 50));
    Arrow(p, QPointF(60, 50), QPointF(330, 50));
    p.setPen(QPen(Qt::black, 2));
    // Resource 480 selects the rotary knife; every other number draws the carriage.
    if (resource == 480) {
        // The controller drives the cutter-shaft servo; the knife turns over the material.
        p.setBrush(Qt::darkGray);
        p.drawRect(QRectF(560, 40, 60, 50));
        p.drawText(QRectF(540, 10, 100, 24), Qt::AlignCenter, u"SERVO"_qs);
        p.setPen(QPen(Qt::black, 2, Qt::DashLine));
        Arrow(p, QPointF(470, 65), QPointF(560, 65));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(590, 90), QPointF(590, 140));
        Roller(p, QPointF(590, 190), 48);
        p.setBrush(QColor(200, 40, 40));
        // The tip at 252 reaches 2 pixels into the material, whose top is at 250; the base sits on
        // the lower edge of the roller, 190 + 48 = 238.
        p.drawPolygon(QPolygonF({QPointF(586, 238), QPointF(594, 238), QPointF(590, 252)}));
        p.setPen(QPen(Qt::black, 2));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this one starts at 30 degrees and spans 120, centred above the knife roller at a radius
        // of 70.
        p.drawArc(QRectF(520, 120, 140, 140), 30 * 16, 120 * 16);
        Dimension(p, 160, 590, 330, u"L"_qs);
    } else {
        // A carriage on a motor-driven linear axis follows the material and returns.
        p.setBrush(kMetal);
        p.drawRect(QRectF(300, 160, 460, 14));
        p.setBrush(Qt::darkGray);
        p.drawRect(QRectF(730, 120, 50, 54));
        p.drawText(QRectF(700, 96, 110, 24), Qt::AlignCenter, u"MOTOR"_qs);
        p.setPen(QPen(Qt::black, 2, Qt::DashLine));
        Arrow(p, QPointF(470, 50), QPointF(755, 50));
        p.drawLine(QPointF(755, 50), QPointF(755, 120));
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(120, 130, 150));
        p.drawRect(QRectF(470, 176, 70, 60));
        p.setBrush(QColor(200, 40, 40));
        // The blade hangs from the carriage's lower edge at 236 and ends at 250, on top of the
        // material.
        p.drawRect(QRectF(500, 236, 10, 14));
        Arrow(p, QPointF(500, 150), QPointF(600, 150));
        p.drawLine(QPointF(300, 140), QPointF(300, 300));
        // B and D share the mark at 470, the left edge of the carriage, while A ends at 300 where
        // B begins. Moving the carriage or the vertical line means changing these numbers too.
        Dimension(p, 300, 470, 300, u"B"_qs);
        Dimension(p, 470, 600, 300, u"D"_qs);
        Dimension(p, 160, 300, 330, u"A"_qs);
        Dimension(p, 160, 640, 362, u"L"_qs);
        p.drawText(QRectF(620, 290, 160, 24), Qt::AlignCenter, u"L - A + B"_qs);
    }
    return picture;
}

CShearDemoDlg::CShearDemoDlg(int templateId, int picture, const char* captionKey, QWidget* parent)
    : CScrollDialog(templateId, parent), m_captionKey(captionKey) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    // With no margins the client can take the size of the pixmap exactly, and the label's fixed
    // size keeps the layout from stretching it.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = WithControlId(new QLabel(client), kPictureControl);
    const QPixmap shown = ShearPicture(picture);
    label->setPixmap(shown);
    label->setFixedSize(shown.size());
    layout->addWidget(label);
    client->resize(shown.size());
}

bool CShearDemoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // The title is looked up only after the base class has initialised; if that fails, the dialog
    // reports failure without setting one.
    setWindowTitle(g_StrTrimBracket(CamText(m_captionKey)));
    return true;
}
