#pragma once
// The quotation browser 名言佳句 (Frmgymj) and the study-method browser 学法考经
// (Frmxfkj): one window over one table of yzdata.db, a list of its records at
// the right and the text of the picked one in a large pane. What the two do
// differently is data (BrowserDescription); the pane's reading aids are the
// shared TextPaneActions, read-aloud is ReadAloud.

#include "browsers/browserdescription.h"

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace yz {
class DataConnection;
class ReadAloud;
class ReadToggle;
class TextPaneActions;
enum class DataError;
namespace ui {
class BoundList;
class BoundRichText;
class ClickLabel;
class ColumnText;
class ImageControl;
class PanelStatusBar;
class RecordNavigator;
} // namespace ui
} // namespace yz

namespace yz::browsers {

class CollectionBrowser : public QWidget {
    Q_OBJECT
public:
    explicit CollectionBrowser(const BrowserDescription& description, QWidget* parent = nullptr);
    ~CollectionBrowser() override;

    const BrowserDescription& description() const { return d_; }
    // Status-bar panel 1..n.
    QString statusText(int panel) const;
    ReadAloud& readAloud() const { return *reader_; }
    const TextPaneActions& paneActions() const { return *panes_; }

public slots:
    // The clock's step (every 100 ms); tests call it in place of waiting.
    void Timer1_Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildFrame();
    void buildLabels();
    void buildButtons();
    void buildStatusBar();
    void wire();
    void load();

    // The control's container (Frame1 or the window) and its place there.
    QWidget* containerOf(const Place& at) const;
    void put(QWidget* w, const Place& at) const;
    // A label sized to its text at its place; a centred one grows about it.
    void fitLabel(QLabel* label, const TextLabel& look) const;
    void keepMottoInside();

    void itemPicked(const QString& text);
    void readingOptions(Qt::MouseButton button);
    void toggleSidePanes();
    void closeButton();
    void showTimeMessage();
    void onDataError(DataError code, const QString& text);
    QList<QWidget*> sidePaneControls() const;

    const BrowserDescription& d_;
    ReadAloud* reader_ = nullptr;
    ReadToggle* lduToggle_ = nullptr;
    TextPaneActions* panes_ = nullptr;

    DataConnection* Data1 = nullptr;
    QTimer* Timer1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    ui::BoundRichText* RichTextBox1 = nullptr;
    ui::BoundList* DBList1 = nullptr;
    ui::RecordNavigator* navigator_ = nullptr;
    ui::ImageControl* rightPicture_ = nullptr; // Image2 or Image1(0)
    ui::ImageControl* Image3 = nullptr;
    ui::ColumnText* Label4 = nullptr;
    ui::ClickLabel* Lblzuo = nullptr;
    std::array<ui::ClickLabel*, 3> Label1{}; // count, clock, title (Frmxfkj)
    std::array<QLabel*, 2> Label2{};         // motto, category (Frmgymj)
    QPushButton* Cmdliu = nullptr;
    std::array<QPushButton*, 6> Command1{}; // 1 close; the others as described
    QPushButton* ldu = nullptr;
    ui::PanelStatusBar* StatusBar1 = nullptr;
};

} // namespace yz::browsers
