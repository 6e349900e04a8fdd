#pragma once
// The product picture shown over the main window while the IDE starts, until start-up ends or the person
// presses a key or a mouse button anywhere in the program (that press is used up by hiding it). At most
// one exists.

#include <QPixmap>
#include <QWidget>

#include <functional>

class QEvent;

class CSplashWnd : public QWidget {
    Q_OBJECT

public:
    // Picture ids: the product picture, and the one used when it cannot be loaded.
    static constexpr int kPictureId = 3049;
    static constexpr int kFallbackPictureId = 4049;

    // Whether ShowSplashScreen may show the splash (start-up enables it).
    static void EnableSplashScreen(bool enable);
    // Shows the splash centred over the parent frame; nothing when disabled, when a splash exists or when
    // neither picture loads.
    static void ShowSplashScreen(QWidget* parentFrame);
    // Removes the splash when there is one.
    static void HideSplashScreen();
    // The splash while it exists, else null.
    static CSplashWnd* Current();

    // Runs first for every event of the program while a splash exists: a key press or a left, right or
    // middle button press hides the splash and is used up (true); anything else passes (false).
    static bool PreTranslateAppMessage(QEvent* event);

    // Where pictures come from, by id; a null pixmap when there is none. Replaceable (tests); empty: the
    // program's resources (the pictures of the current language).
    using PictureLoader = std::function<QPixmap(int id)>;
    static PictureLoader SetPictureLoader(PictureLoader loader);

    const QPixmap& GetPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CSplashWnd(const QPixmap& picture, QWidget* owner);
    ~CSplashWnd() override;

    QPixmap m_picture;
};
