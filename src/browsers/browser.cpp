#include "browser.h"

#include "browsers/browsertexts.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "reading/articlereader.h"
#include "reading/exporttoword.h"
#include "reading/readaloud.h"
#include "reading/readtoggle.h"
#include "reading/textpane.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/pendingedits.h"
#include "ui/recordnavigator.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

static void initBrowserResources() {
    Q_INIT_RESOURCE(browsers);
}

#include <algorithm>

namespace yz::browsers {
namespace {

using ui::px;

// The client area: 8130 twips outside less the fixed single border. Its
// height is the 6240 twips the window's controls were laid out in (6600
// outside less the caption and border) with the 300-twip status bar below
// them, so that the bar covers neither the pane nor the close button.
constexpr int kClientWidth = 8130 - ui::kFrameAcross;
constexpr int kLayoutHeight = 6240;
constexpr int kStatusBarHeight = 300;
constexpr int kClientHeight = kLayoutHeight + kStatusBarHeight;

const QColor kCyanButton(0xC0, 0xFF, 0xFF);
const QColor kOptionButton(0xFF, 0xC0, 0x80);
const QColor kMagenta(0xFF, 0x00, 0xFF);
const QString kHideSidePanes = QStringLiteral("<<<");
const QString kShowSidePanes = QStringLiteral(">>>");
const QString kOptionsTip = QStringLiteral("左键显示 右键还原");
const QString kRestoreTip = QStringLiteral("右键还原");
const QString kCloseMessage = QStringLiteral("^_^ 积少成多勤学习 温故知新创新高！");

QFont songTi(bool bold = false) {
    QFont f(QStringLiteral("宋体"), 9);
    f.setBold(bold);
    return f;
}

} // namespace

CollectionBrowser::CollectionBrowser(const BrowserDescription& description, QWidget* parent)
    : QWidget(parent), d_(description) {
    initBrowserResources();
    setObjectName(d_.name);
    Data1 = new DataConnection(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Data1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    buildWindow();
    reader_ = new ReadAloud({[this] { return RichTextBox1->toPlainText(); }}, this);
    panes_ = new TextPaneActions(this, {RichTextBox1});
    wire();
    load();
}

// What is pending is written while the window is still whole.
CollectionBrowser::~CollectionBrowser() {
    Data1->close();
}

QWidget* CollectionBrowser::containerOf(const Place& at) const {
    return at.inFrame ? static_cast<QWidget*>(Frame1) : const_cast<CollectionBrowser*>(this);
}

void CollectionBrowser::put(QWidget* w, const Place& at) const {
    ui::place(w, at.left, at.top, at.width, at.height);
}

void CollectionBrowser::fitLabel(QLabel* label, const TextLabel& look) const {
    const QSize size = label->sizeHint();
    int left = px(look.at.left);
    if (look.centred)
        left -= size.width() / 2;
    label->setGeometry(left, px(look.at.top), size.width(), size.height());
}

// The motto ends inside the window whatever width the font gives it: where it
// would run past the right edge it moves left, and the navigator before it
// makes way, as far as the label before the navigator leaves room.
void CollectionBrowser::keepMottoInside() {
    QLabel* motto = Label2[0];
    const int over = motto->mapTo(this, QPoint(motto->width(), 0)).x() - width();
    if (over <= 0)
        return;
    motto->move(motto->x() - over, motto->y());
    const int mottoLeft = motto->mapTo(this, QPoint(0, 0)).x();
    if (navigator_->geometry().right() < mottoLeft)
        return;
    int floor = 0;
    for (QLabel* before : std::initializer_list<QLabel*>{Label2[1], Label1[2]})
        if (before && before->parentWidget() == this &&
            before->y() < navigator_->geometry().bottom())
            floor = std::max(floor, before->geometry().right() + 1);
    navigator_->move(std::max(floor, mottoLeft - navigator_->width()), navigator_->y());
}

void CollectionBrowser::buildWindow() {
    setWindowTitle(d_.caption);
    setWindowIcon(QIcon(QStringLiteral(":/browsers/icon.svg")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(px(kClientWidth), px(kClientHeight));
    move(px(2415), px(1515));
    // The design's type: 宋体 9 pt throughout.
    setFont(songTi());

    // Pictures and labels lie under the controls they meet, as on the
    // design: in the frame they are made before the pane and the list.
    Image3 = ui::ImageControl::make(
        this, QStringLiteral("Image3"),
        ui::svgPicture(QStringLiteral(":/browsers/leftpane.svg"),
                       QSize(px(d_.leftPicture.width), px(d_.leftPicture.height))));
    put(Image3, d_.leftPicture);
    Label4 = ui::ColumnText::make(this, QStringLiteral("Label4"), d_.columnCaption);
    ui::setTextColor(Label4, kMagenta);
    put(Label4, d_.columnText);

    Frame1 = new QGroupBox(d_.frameCaption, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    put(Frame1, d_.frame);
    // An etched frame whose line runs through the middle of its caption, half
    // a line below the frame's top; the caption has its own colour, which the
    // controls in the frame do not take.
    Frame1->setStyleSheet(
        QStringLiteral("QGroupBox#Frame1 { border: 2px groove palette(mid); margin-top: 7px; }"
                       "QGroupBox#Frame1::title { subcontrol-origin: margin;"
                       " subcontrol-position: top left; left: 6px; padding: 0px 1px; color: %1; }")
            .arg(d_.frameCaptionColour.isValid() ? d_.frameCaptionColour.name()
                                                 : QStringLiteral("palette(window-text)")));
    buildLabels();
    buildFrame();
    // The labels along the top reach down over the frame's edge and the
    // right pane's picture; they are drawn over them, under the navigator.
    for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        l->raise();

    navigator_ = new ui::RecordNavigator(Data1, this);
    navigator_->setObjectName(QStringLiteral("Data1"));
    put(navigator_, d_.navigator);
    keepMottoInside();
    buildButtons();
    buildStatusBar();
}

void CollectionBrowser::buildLabels() {
    Lblzuo = ui::ClickLabel::make(containerOf(d_.sidePaneToggle), QStringLiteral("Lblzuo"),
                                  kHideSidePanes, QStringLiteral("隐藏左右栏"));
    Lblzuo->setFont(songTi(true));
    ui::setTextColor(Lblzuo, kMagenta);
    Lblzuo->setCursor(Qt::PointingHandCursor);
    fitLabel(Lblzuo, {d_.sidePaneToggle, QColor()});

    Label2[0] = ui::makeLabel(containerOf(d_.motto.at), QStringLiteral("Label2(0)"), d_.mottoText);
    ui::setTextColor(Label2[0], d_.motto.colour);
    fitLabel(Label2[0], d_.motto);
    if (d_.category) {
        Label2[1] = ui::makeLabel(containerOf(d_.category->at), QStringLiteral("Label2(1)"),
                                  d_.categoryText);
        ui::setTextColor(Label2[1], d_.category->colour);
        ui::setBold(Label2[1], true);
        fitLabel(Label2[1], *d_.category);
    }

    // Label1: the count, the clock and (Frmxfkj) the title; each shows the
    // time on a click.
    const auto styleLabel1 = [this](ui::ClickLabel* l, int i, const TextLabel& look) {
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        if (look.colour.isValid())
            ui::setTextColor(l, look.colour);
        if (look.bold)
            l->setFont(songTi(true));
        l->setCursor(Qt::PointingHandCursor);
        fitLabel(l, look);
        Label1[size_t(i)] = l;
    };
    styleLabel1(new ui::ClickLabel({}, containerOf(d_.count.at)), 0, d_.count);
    styleLabel1(new ui::ClickLabel({}, containerOf(d_.clock.at)), 1, d_.clock);
    if (d_.title) {
        // The title follows the current record through its binding. Made
        // after the clock, it stays readable where a long title reaches it.
        auto* title = new ui::BoundClickLabel(Data1, d_.titleField, containerOf(d_.title->at));
        styleLabel1(title, 2, *d_.title);
        title->setAutoFillBackground(true);
        connect(title, &ui::BoundClickLabel::shown, this,
                [this, title] { fitLabel(title, *d_.title); });
    }
}

void CollectionBrowser::buildFrame() {
    rightPicture_ = ui::ImageControl::make(
        Frame1, d_.rightPicture,
        ui::svgPicture(QStringLiteral(":/browsers/rightpane.svg"),
                       QSize(px(d_.rightPictureAt.width), px(d_.rightPictureAt.height))),
        d_.pictureTip);
    rightPicture_->setCursor(Qt::ArrowCursor);
    put(rightPicture_, d_.rightPictureAt);
    rightPicture_->lower();

    RichTextBox1 = new ui::BoundRichText(Data1, QStringLiteral("内容"), Frame1);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    put(RichTextBox1, d_.pane);
    prepareTextPane(RichTextBox1);

    DBList1 = new ui::BoundList(Data1, d_.listField, Frame1);
    DBList1->setObjectName(QStringLiteral("DBList1"));
    DBList1->setToolTip(QStringLiteral("分门别类"));
    put(DBList1, d_.list);
}

void CollectionBrowser::buildButtons() {
    const auto button = [this](const QString& name, const QString& caption, const QString& tip,
                               const Place& at, const QColor& colour) {
        QPushButton* b = ui::makeButton(containerOf(at), name, caption, tip);
        put(b, at);
        ui::setBackColour(b, colour);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    Cmdliu = button(QStringLiteral("Cmdliu"), QStringLiteral("阅读选项"), kOptionsTip,
                    d_.optionsExpanded, kCyanButton);
    Command1[1] = button(QStringLiteral("Command1(1)"), QStringLiteral("关闭窗口"),
                         QStringLiteral("结束浏览"), d_.closeExpanded, kCyanButton);
    for (const OptionButton& o : d_.options) {
        QPushButton* b = button(QStringLiteral("Command1(%1)").arg(o.index), o.caption, o.tooltip,
                                o.at, kOptionButton);
        b->hide();
        Command1[size_t(o.index)] = b;
    }
    ldu = button(QStringLiteral("ldu"), d_.readIdle, kToggleIdleTip, d_.readToggle, kOptionButton);
    ldu->hide();
}

void CollectionBrowser::buildStatusBar() {
    std::vector<ui::StatusPanel> panels;
    for (const QString& text : d_.statusPanels)
        panels.push_back({text, {}});
    StatusBar1 = new ui::PanelStatusBar(this, panels);
    ui::place(StatusBar1, 0, kLayoutHeight, kClientWidth, kStatusBarHeight);
}

void CollectionBrowser::wire() {
    connect(Timer1, &QTimer::timeout, this, &CollectionBrowser::Timer1_Timer);
    connect(Data1, &DataConnection::error, this, &CollectionBrowser::onDataError);
    ui::askWhichVersionToKeep(Data1);
    connect(DBList1, &ui::BoundList::picked, this,
            [this](Bookmark, const QString& text) { itemPicked(text); });
    Cmdliu->installEventFilter(this);
    connect(Lblzuo, &ui::ClickLabel::clicked, this, &CollectionBrowser::toggleSidePanes);
    connect(Image3, &ui::ImageControl::clicked, this, &QWidget::close);
    for (ui::ClickLabel* l : Label1)
        if (l)
            connect(l, &ui::ClickLabel::clicked, this, &CollectionBrowser::showTimeMessage);

    connect(Command1[1], &QPushButton::clicked, this, &CollectionBrowser::closeButton);
    panes_->setEditButton(Command1[0], {d_.lockedBackground, d_.editingTip, d_.lockedTip});
    connect(Command1[2], &QPushButton::clicked, panes_, &TextPaneActions::chooseFont);
    connect(Command1[3], &QPushButton::clicked, panes_, &TextPaneActions::chooseBackground);
    connect(Command1[4], &QPushButton::clicked, this, [this] { panes_->print(RichTextBox1); });
    if (Command1[5])
        connect(Command1[5], &QPushButton::clicked, this,
                [this] { panes_->exportText(RichTextBox1); });
    lduToggle_ = new ReadToggle(ldu, *reader_, d_.readIdle, d_.readActive, kOptionButton,
                                [this] { return RichTextBox1->toPlainText(); });
}

void CollectionBrowser::load() {
    put(Cmdliu, d_.optionsRestored);
    put(Command1[1], d_.closeRestored);
    Data1->setDatabaseName(dataFile(schema::kMainFile));
    Data1->setRecordSource(d_.table);
    // The connection opens as loading finishes, with the path set above.
    Data1->refresh();
    SetUpVoice(*reader_);
    Timer1->start();
}

QString CollectionBrowser::statusText(int panel) const {
    return StatusBar1->text(panel);
}

void CollectionBrowser::Timer1_Timer() {
    Label1[1]->setText(d_.clockPrefix + timeOfDay(clock().now()));
    fitLabel(Label1[1], d_.clock);
}

void CollectionBrowser::showTimeMessage() {
    dialogs().messageBox(d_.clockMessage + dateAndTime(clock().now()));
}

// The list has already made the picked record current (by its bookmark),
// writing what was typed into the record it left.
void CollectionBrowser::itemPicked(const QString& text) {
    reader_->stop(false);
    DBList1->setToolTip(QStringLiteral("正在浏览：") + text);
    if (Label2[1]) {
        Label2[1]->setText(text);
        fitLabel(Label2[1], *d_.category);
    }
    Label1[0]->setText(countCaption(countArticles(dataFile(schema::kMainFile), d_.table)));
    fitLabel(Label1[0], d_.count);
    StatusBar1->setText(2, d_.statusPrefix + text);
}

bool CollectionBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Cmdliu && event->type() == QEvent::MouseButtonPress)
        readingOptions(static_cast<QMouseEvent*>(event)->button());
    return QWidget::eventFilter(watched, event);
}

void CollectionBrowser::readingOptions(Qt::MouseButton button) {
    const bool show = button == Qt::LeftButton;
    if (!show && button != Qt::RightButton)
        return;
    for (QPushButton* b : Command1)
        if (b && b != Command1[1])
            b->setVisible(show);
    ldu->setVisible(show);
    put(Cmdliu, show ? d_.optionsExpanded : d_.optionsRestored);
    put(Command1[1], show ? d_.closeExpanded : d_.closeRestored);
    Cmdliu->setToolTip(show ? kRestoreTip : kOptionsTip);
    // The restore leaves the edit button's caption and the reading as they are.
    if (!show)
        panes_->restoreDisplay();
}

QList<QWidget*> CollectionBrowser::sidePaneControls() const {
    QList<QWidget*> out{Image3, rightPicture_, Label4, DBList1, Cmdliu, Command1[1]};
    for (const QString& name : d_.alsoHiddenWithSidePanes)
        if (auto* w = findChild<QWidget*>(name))
            out << w;
    return out;
}

// The option buttons keep their visibility either way.
void CollectionBrowser::toggleSidePanes() {
    const QString caption = Lblzuo->text();
    const bool hide = caption == kHideSidePanes;
    if (!hide && caption != kShowSidePanes)
        return;
    Lblzuo->setToolTip(hide ? QStringLiteral("显示左右栏") : QStringLiteral("隐藏左右栏"));
    for (QWidget* w : sidePaneControls())
        w->setVisible(!hide);
    QRect frame = Frame1->geometry();
    QRect pane = RichTextBox1->geometry();
    if (hide) {
        frame.setLeft(px(d_.hiddenFrameLeft));
        frame.setWidth(px(d_.hiddenFrameWidth));
        pane.setWidth(px(d_.hiddenPaneWidth));
    } else {
        frame.setLeft(px(d_.shownFrameLeft));
        frame.setWidth(px(d_.shownFrameWidth));
        pane.setLeft(px(d_.shownPaneLeft));
        pane.setWidth(px(d_.shownPaneWidth));
    }
    Frame1->setGeometry(frame);
    RichTextBox1->setGeometry(pane);
    Lblzuo->setText(hide ? kShowSidePanes : kHideSidePanes);
    fitLabel(Lblzuo, {d_.sidePaneToggle, QColor()});
}

void CollectionBrowser::closeButton() {
    dialogs().messageBox(kCloseMessage);
    reader_->stop(true);
    close();
}

void CollectionBrowser::onDataError(DataError code, const QString& text) {
    // A write the file refused is no read error: the edit is still in the pane.
    switch (code) {
    case DataError::WriteFailed:
    case DataError::ValueRefused:
    case DataError::RecordDeleted:
    case DataError::CannotWrite:
    case DataError::ChangedElsewhere:
    case DataError::NoCurrentRecord:
        dialogs().messageBox(QStringLiteral("^_^ 所做的修改没能保存。\n%1").arg(text),
                             MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    default:
        break;
    }
    dialogs().messageBox(QStringLiteral("^_^ 数据读取出错，这部分内容暂时无法显示。\n%1\n%2")
                             .arg(Data1->databaseName(), text),
                         MsgButtons::Ok, MsgIcon::Exclamation);
}

// What was typed is written first: a write the file refuses keeps the window
// open, the edit in the pane, unless the user chooses to discard it.
void CollectionBrowser::closeEvent(QCloseEvent* event) {
    if (!ui::writeBeforeClosing({Data1})) {
        event->ignore();
        return;
    }
    Data1->close();
    // The word processor itself stays open with what was exported.
    if (d_.exports)
        WordApp.reset();
    QWidget::closeEvent(event);
}

} // namespace yz::browsers
