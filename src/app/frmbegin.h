#pragma once
// The launcher: a narrow, borderless, always-on-top toolbar that opens the
// module windows, shows the examination countdown, tucks itself away at the
// top, left or right edge of the screen, and ends the program.

#include "platform/countdown.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QTimer;

namespace yz::ui {
class ClickLabel;
class HoverGroup;
class ImageControl;
} // namespace yz::ui

namespace yz {

class StoredLooks;

class frmbegin : public QWidget {
    Q_OBJECT
public:
    explicit frmbegin(QWidget* parent = nullptr);
    ~frmbegin() override;

    qint16 DaysLeft() const { return countdown_.daysLeft(); }
    // The hover pictures are drawn just after the first paint, so that the
    // launcher shows up sooner; true once they are all there.
    bool artworkComplete() const;
    qint16 HoursLeft() const { return countdown_.hoursLeft(); }
    // The designed place on the screen, pixels: left 345, top 1080 twips.
    static QPoint designedPlace();
    // Edge hiding applies once the user has moved the launcher; until then it
    // stays at its designed place, wherever a window manager puts it.
    bool movedByUser() const { return movedByUser_; }

    // The program ends when the farewell has played to its end ("wbye.wav"
    // lasts 2.26 s), and a little later, so that the last of it leaves the
    // sound device too; at the latest after the cap, should the device never
    // report the end. Milliseconds.
    static constexpr int kFarewellCapMs = 4000;
    static constexpr int kFarewellTailMs = 200;

    // The launcher's own font, that of its labels.
    static constexpr char16_t kFontFamily[] = u"Noto Sans CJK SC";
    static constexpr int kFontPoints = 9;

public slots:
    // The two timers' handlers: edge hiding every 1000 ms, countdown every 700 ms.
    void edgeTick();
    void countdownTick();
    // Ends the program from the close label or the last button.
    void endProgram();

signals:
    // The farewell is over: the program ends now.
    void programEnds();
    // The launcher has been drawn once, whole, and its hover pictures are
    // ready: work the first screen does not need can start.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStrip();
    // The bold face of the motto and the close label.
    QFont strongFont() const;
    void buildPanel();
    void wire();
    // A live image button with its two stored pictures at the same place.
    ui::ImageControl* imageButton(QWidget* parent, const QString& name, const QString& normalName,
                                  const QString& hoverName, const QPixmap& normal,
                                  std::function<QPixmap()> hover, const QRect& twips,
                                  const QString& tooltip);
    void finishArtwork();
    void afterFirstPaint();
    void addPictureHover(ui::HoverGroup* group, ui::ImageControl* live, bool hoverSound);
    void farewellStep();
    // Back to the designed place when something other than the user moved it.
    void keepDesignedPlace();

    QPixmap background_;
    CountdownClock countdown_;
    QTimer* edgeTimer_ = nullptr;
    QTimer* countdownTimer_ = nullptr;
    QTimer* farewellTimer_ = nullptr;
    QElapsedTimer farewellClock_;
    qint64 farewellOverAt_ = -1; // when the device last said the farewell had ended
    ui::HoverGroup* panelHover_ = nullptr;
    ui::HoverGroup* stripHover_ = nullptr;
    StoredLooks* looks_ = nullptr; // the labels in the bold face, until the first paint is over
    bool painted_ = false;
    bool dragPressed_ = false; // a mouse button went down on a drag surface
    bool movedByUser_ = false;
    int placeCorrections_ = 0; // moves back right after a placement, bounded
    std::vector<std::pair<QPointer<ui::ImageControl>, std::function<QPixmap()>>> pendingArt_;
};

} // namespace yz
