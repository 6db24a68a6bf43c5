#pragma once
// The add-content chooser: a small borderless panel of four entries, one per
// editor. Picking one plays the click sound, shows a reminder and, once the
// reminder is closed, opens that editor in place of the panel.

#include <QWidget>

#include <array>

class QLabel;
class QTimer;

namespace yz::ui {
class ClickLabel;
class HoverGroup;
class ImageControl;
} // namespace yz::ui

namespace yz::editors {

// The chooser's title strip: its text stands one character under the other,
// top to bottom, centred in the strip.
class VerticalCaption : public QWidget {
    Q_OBJECT
public:
    VerticalCaption(const QString& text, QWidget* parent);
    QString text() const { return text_; }
    void setColours(const QColor& text, const QColor& back);
    QColor textColour() const { return textColour_; }
    QColor backColour() const { return backColour_; }
    // Height the text takes, one character per step of the font's size.
    int textHeight() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
    QColor textColour_;
    QColor backColour_;
};

struct ChooserEntry {
    QString text;
    QColor hoverColour;
    QString hint;
    QString editor; // the window it opens
};
const std::array<ChooserEntry, 4>& chooserEntries();
// The entry above the four that opens the backups and import/export window
// frmbeifen instead of an editor.
const ChooserEntry& safetyEntry();

class frmuseradd final : public QWidget {
    Q_OBJECT
public:
    explicit frmuseradd(QWidget* parent = nullptr);
    ~frmuseradd() override;

public slots:
    // The strip's two colourings (Timer1, every 500 ms) and the clock line
    // with the other colouring (Timer2, every 1000 ms); tests call them in
    // place of waiting.
    void Timer1_Timer();
    void Timer2_Timer();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildWindow();
    void buildHoverLooks();
    void pick(int index);
    void pickSafety();

    VerticalCaption* Label2 = nullptr;
    ui::ClickLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    ui::ImageControl* Image2 = nullptr;
    std::array<ui::ClickLabel*, 4> Label1{};
    ui::ClickLabel* safetyEntry_ = nullptr; // Label1(4)
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    ui::HoverGroup* hover_ = nullptr;
    bool backgroundPressed_ = false;
};

} // namespace yz::editors
