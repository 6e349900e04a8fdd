// Draws the homing method pictures the axis pages show into the English and Chinese picture folders: the
// axis with its limit and home switches, the index pulses, and the path to the home position. "Home1.jpg"
// to "Home35.jpg" are the controller's own homing of a pulse axis, "Home1-N.jpg" to "Home35-N.jpg" the
// homing a bus drive runs itself (its switches wired to the drive, the index the motor encoder's zero
// mark), and "Null.jpg" stands for a method without a picture. Run at build time; the labels are the only
// difference between the languages.
//   homingpictures <folder of pic>   writes <folder>/EN and <folder>/CN

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kAxisY = 150;
constexpr int kLeft = 20;
constexpr int kRight = 300;
constexpr int kIndexStep = 24;

enum Switch { None, NegativeLimit, PositiveLimit, PositiveHome, NegativeHome, MiddleHome };

// What a method does: the switch it seeks, the first direction, the edge of the switch's active range it
// takes (-1 its left, +1 its right), the direction of the last move, and whether an index pulse follows.
struct Method {
    Switch seek;
    int first;
    int edge;
    int last;
    bool index;
};

bool Describe(int number, Method& method) {
    static const Method kWithIndex[14] = {
        {NegativeLimit, -1, +1, +1, true}, {PositiveLimit, +1, -1, -1, true},
        {PositiveHome, +1, -1, -1, true},  {PositiveHome, +1, -1, +1, true},
        {NegativeHome, -1, +1, +1, true},  {NegativeHome, -1, +1, -1, true},
        {MiddleHome, +1, -1, -1, true},    {MiddleHome, +1, -1, +1, true},
        {MiddleHome, +1, +1, -1, true},    {MiddleHome, +1, +1, +1, true},
        {MiddleHome, -1, +1, +1, true},    {MiddleHome, -1, +1, -1, true},
        {MiddleHome, -1, -1, +1, true},    {MiddleHome, -1, -1, -1, true}};
    if (number >= 1 && number <= 14) {
        method = kWithIndex[number - 1];
        return true;
    }
    if (number >= 17 && number <= 30) {
        method = kWithIndex[number - 17];
        method.index = false;
        return true;
    }
    if (number == 33 || number == 34) {
        method = {None, number == 33 ? -1 : +1, 0, number == 33 ? -1 : +1, true};
        return true;
    }
    if (number == 35) {
        method = {None, 0, 0, 0, false};
        return true;
    }
    return false; // 15, 16, 31, 32 are reserved
}

struct Labels {
    QString method;
    QString driveMethod;
    QString driveIndex;
    QString negativeLimit;
    QString positiveLimit;
    QString homeSwitch;
    QString index;
    QString current;
    QString none;
};

// The switch's active range on the axis.
void Range(Switch seek, int& from, int& to) {
    switch (seek) {
    case NegativeLimit:
        from = kLeft, to = kLeft + 50;
        break;
    case PositiveLimit:
        from = kRight - 50, to = kRight;
        break;
    case PositiveHome:
        from = 160, to = kRight;
        break;
    case NegativeHome:
        from = kLeft, to = 160;
        break;
    default:
        from = 130, to = 190;
        break;
    }
}

void Arrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    const double direction = to.x() >= from.x() ? 1.0 : -1.0;
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to.x() - 7 * direction, to.y() - 4);
    head.lineTo(to.x() - 7 * direction, to.y() + 4);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

QImage Draw(int number, const Labels& labels, bool drive) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    Method method{};
    if (number == 0 || !Describe(number, method)) {
        painter.drawRect(0, 0, kWidth - 1, kHeight - 1);
        painter.drawText(image.rect(), Qt::AlignCenter, labels.none);
        return image;
    }
    painter.drawText(10, 18, (drive ? labels.driveMethod : labels.method).arg(number));

    // The axis.
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(kLeft, kAxisY, kRight, kAxisY);
    painter.setPen(Qt::black);

    int from = 0;
    int to = 0;
    double edgeX = 160;
    if (method.seek != None) {
        Range(method.seek, from, to);
        const bool limit = method.seek == NegativeLimit || method.seek == PositiveLimit;
        const QColor colour = limit ? QColor(200, 40, 40) : QColor(30, 110, 200);
        // The switch signal: high over its active range.
        QPainterPath signal;
        signal.moveTo(kLeft, 50);
        signal.lineTo(from, 50);
        signal.lineTo(from, 34);
        signal.lineTo(to, 34);
        signal.lineTo(to, 50);
        signal.lineTo(kRight, 50);
        painter.setPen(QPen(colour, 2));
        painter.drawPath(signal);
        painter.fillRect(QRect(from, kAxisY - 6, to - from, 12),
                         QColor(colour.red(), colour.green(), colour.blue(), 60));
        painter.setPen(colour);
        const QString name = method.seek == NegativeLimit   ? labels.negativeLimit
                             : method.seek == PositiveLimit ? labels.positiveLimit
                                                            : labels.homeSwitch;
        painter.drawText(QRect(kLeft, 18, kRight - kLeft, 14), Qt::AlignRight, name);
        edgeX = method.edge < 0 ? from : to;
    }
    // The index pulses.
    if (method.index) {
        painter.setPen(QPen(QColor(90, 90, 90), 2));
        for (int x = kLeft + 12; x < kRight; x += kIndexStep)
            painter.drawLine(x, 170, x, 182);
        painter.setPen(Qt::black);
        painter.drawText(kLeft, 196, drive ? labels.driveIndex : labels.index);
    }

    // The path: the first move to the switch's edge, then the last move to the home position.
    double home = edgeX;
    if (method.seek == None && method.first == 0) {
        home = 160;
        painter.setPen(Qt::black);
        painter.drawText(QRect(kLeft, 70, kRight - kLeft, 16), Qt::AlignHCenter, labels.current);
    } else {
        double start = 160;
        if (method.seek == MiddleHome)
            start = method.first > 0 ? 70 : 250;
        else if (method.seek == NegativeHome || method.seek == PositiveHome)
            start = method.seek == PositiveHome ? 100 : 220;
        if (method.seek == None)
            edgeX = start;
        if (method.index) {
            // The first index pulse beyond the edge in the last direction.
            home = method.last > 0 ? kRight : kLeft;
            for (int x = kLeft + 12; x < kRight; x += kIndexStep) {
                if (method.last > 0 && x > edgeX + 2) {
                    home = x;
                    break;
                }
                if (method.last < 0 && x < edgeX - 2)
                    home = x;
            }
        }
        painter.setPen(QPen(QColor(0, 140, 60), 2));
        if (method.seek != None) {
            // Past the edge and back, as the drive turns on the switch signal.
            const double overshoot = edgeX + 14 * method.first;
            Arrow(painter, {start, 72}, {overshoot, 72});
            painter.drawLine(QPointF(overshoot, 72), QPointF(overshoot, 96));
            Arrow(painter, {overshoot, 96}, {home, 96});
        } else {
            Arrow(painter, {start, 84}, {home, 84});
        }
    }
    painter.setPen(QPen(QColor(0, 140, 60), 1, Qt::DashLine));
    painter.drawLine(QPointF(home, 100), QPointF(home, kAxisY));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 140, 60));
    painter.drawEllipse(QPointF(home, kAxisY), 5, 5);
    return image;
}

bool WriteSet(const QString& folder, const Labels& labels) {
    if (!QDir().mkpath(folder))
        return false;
    for (int number = 1; number <= 35; ++number)
        for (bool drive : {false, true}) {
            const QString name = QString::fromLatin1(drive ? "Home%1-N.jpg" : "Home%1.jpg").arg(number);
            if (!Draw(number, labels, drive).save(QDir(folder).filePath(name), "JPG", 92))
                return false;
        }
    return Draw(0, labels, false).save(QDir(folder).filePath(QStringLiteral("Null.jpg")), "JPG", 92);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: homingpictures <picture folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const Labels english{QStringLiteral("Method %1"),
                         QStringLiteral("Drive homing, method %1"),
                         QStringLiteral("Motor encoder zero mark"),
                         QStringLiteral("Negative limit switch"),
                         QStringLiteral("Positive limit switch"),
                         QStringLiteral("Home switch"),
                         QStringLiteral("Index pulse"),
                         QStringLiteral("Current position is home"),
                         QStringLiteral("No picture")};
    const Labels chinese{QStringLiteral("方式 %1"),        QStringLiteral("驱动器回原点，方式 %1"),
                         QStringLiteral("电机编码器零位"), QStringLiteral("负限位开关"),
                         QStringLiteral("正限位开关"),     QStringLiteral("原点开关"),
                         QStringLiteral("零位脉冲"),       QStringLiteral("当前位置为原点"),
                         QStringLiteral("无图片")};
    if (!WriteSet(root.filePath(QStringLiteral("EN")), english) ||
        !WriteSet(root.filePath(QStringLiteral("CN")), chinese)) {
        std::fprintf(stderr, "homingpictures: cannot write the pictures\n");
        return 1;
    }
    return 0;
}
