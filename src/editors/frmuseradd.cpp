#include "frmuseradd.h"

#include "editors/editorwindow.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/shapecontrol.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace yz::editors {
namespace {

using ui::place;

const QString kGreeting = QStringLiteral("【砚舟书斋】祝愿您旗开得胜马到成功！");
const QString kReminder = QStringLiteral("\n提示：看好格式后点击清空再添加!");
const QString kClickSound = QStringLiteral("sound\\5.wav");
const QColor kBack(208, 238, 102);
const QColor kStripGreen(0, 192, 0);
const QColor kStripDarkGreen(0, 128, 0);
const QColor kStripYellow(255, 255, 128);

constexpr int kWidthTwips = 4830;
constexpr int kHeightTwips = 2865;
constexpr std::array<int, 4> kEntryTops{1485, 1740, 1995, 2235};
constexpr std::array<int, 4> kBulletTops{1500, 1755, 2010, 2250};

QFont youYuan(qreal points) {
    QFont f(QStringLiteral("幼圆"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// The platform's general date and time, as a Chinese system writes it.
QString generalDateTime(const QDateTime& t) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.toString(t.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           chinese.toString(t.time(), QStringLiteral("H:mm:ss"));
}

} // namespace

VerticalCaption::VerticalCaption(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text) {}

void VerticalCaption::setColours(const QColor& text, const QColor& back) {
    textColour_ = text;
    backColour_ = back;
    update();
}

// A column of text set solid: each character takes one em, the square a CJK
// glyph is drawn in (the font's line height would add its leading).
static int characterStep(const QFont& font) {
    return QFontInfo(font).pixelSize();
}

int VerticalCaption::textHeight() const {
    return int(text_.toUcs4().size()) * characterStep(font());
}

void VerticalCaption::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), backColour_);
    p.setPen(textColour_);
    p.setFont(font());
    const QList<uint> chars = text_.toUcs4();
    const int step = characterStep(font());
    // Centred in the part of the strip the window shows.
    const int visible = qMin(height(), window()->height() - y());
    int top = (visible - int(chars.size()) * step) / 2;
    for (uint c : chars) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        // Drawn in a full line's height centred on the step, so nothing is clipped.
        const int line = QFontMetrics(font()).height();
        p.drawText(QRect(0, top - (line - step) / 2, width(), line), Qt::AlignCenter, ch);
        top += step;
    }
}

const std::array<ChooserEntry, 4>& chooserEntries() {
    static const std::array<ChooserEntry, 4> entries{{
        {QStringLiteral("历史三大试题"), Qt::blue,
         QStringLiteral("★ 点击进入：添加您需要的历史选择题、材料题、问答题到【百炼成钢】板块"),
         QStringLiteral("frmshiti")},
        {QStringLiteral("专题复习材料"), Qt::red,
         QStringLiteral(
             "★ 点击进入：可以添加重要的历史专题复习材料到【步步为营 专题过关复习】板块"),
         QStringLiteral("frmcaozuo")},
        {QStringLiteral("古今中外纵横"), QColor(0, 192, 0),
         QStringLiteral("★ 点击进入：添加相关历史类文章或其他材料到【登高望远 古今中外纵横】板块"),
         QStringLiteral("frmdgwytjia")},
        {QStringLiteral("历史概念名词"), Qt::magenta,
         QStringLiteral("★ 点击进入：添加中外历史相关的概念名词到【步步为营 名词概念阐释】板块"),
         QStringLiteral("Frmtjiamci")},
    }};
    return entries;
}

const ChooserEntry& safetyEntry() {
    static const ChooserEntry entry{
        QStringLiteral("备份导入导出"), QColor(255, 128, 0),
        QStringLiteral("★ 点击进入：查看自动备份和删除的记录，恢复误删的资料，导入导出题库和资料"),
        QStringLiteral("frmbeifen")};
    return entry;
}

frmuseradd::frmuseradd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmuseradd"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    buildWindow();
    buildHoverLooks();
    connect(Timer1, &QTimer::timeout, this, &frmuseradd::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &frmuseradd::Timer2_Timer);
    connect(Label4, &ui::ClickLabel::clicked, this, &QWidget::close);
    for (size_t i = 0; i < Label1.size(); ++i)
        connect(Label1[i], &ui::ClickLabel::clicked, this, [this, i] { pick(int(i)); });
    connect(safetyEntry_, &ui::ClickLabel::clicked, this, &frmuseradd::pickSafety);
    // The strip blinks and the clock runs from the moment the chooser opens.
    Timer1->start();
    Timer2->start();
}

frmuseradd::~frmuseradd() = default;

void frmuseradd::buildWindow() {
    // The caption is never seen: the panel has no title bar.
    setWindowTitle(QStringLiteral("添加数据"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(ui::px(kWidthTwips), ui::px(kHeightTwips));
    move(ui::px(2730), ui::px(2625));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBack);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("宋体"), 9));

    Image2 =
        ui::ImageControl::make(this, QStringLiteral("Image2"),
                               ui::svgPicture(QStringLiteral(":/editors/scroll.svg"), {156, 150}),
                               QStringLiteral("选择你要添加的类型！"));
    Image2->setCursor(Qt::ArrowCursor);
    place(Image2, 2295, 270, 2340, 2250);

    Label2 = new VerticalCaption(QStringLiteral(" ★★︱ 选择添加类型"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(youYuan(12));
    Label2->setColours(Qt::white, kStripGreen);
    place(Label2, 45, 0, 330, 3000);

    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette red = line->palette();
    red.setColor(QPalette::Window, Qt::red);
    line->setPalette(red);
    line->setAutoFillBackground(true);
    line->setGeometry(ui::px(15), 0, 1, ui::px(3015));

    auto* frame = new ui::ShapeControl(this, QStringLiteral("Shape1"), 8, kStripDarkGreen, 1);
    place(frame, 615, 270, 1575, 525);
    Label4 = ui::ClickLabel::make(this, QStringLiteral("Label4"), QStringLiteral("添加数据"));
    Label4->setFont(youYuan(14.25));
    Label4->setAlignment(Qt::AlignCenter);
    ui::setTextColor(Label4, Qt::red);
    place(Label4, 750, 390, 1305, 390);

    Label3 = ui::makeLabel(this, QStringLiteral("Label3"), kGreeting);
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setTextColor(Label3, QColor(0, 0, 192));
    place(Label3, 465, 1245, 1830, 1290);

    const QPixmap bullet = ui::svgPicture(QStringLiteral(":/editors/bullet.svg"), {12, 11});
    for (size_t i = 0; i < Label1.size(); ++i) {
        auto* b = ui::ImageControl::make(this, QStringLiteral("Image1(%1)").arg(i), bullet);
        b->setCursor(Qt::ArrowCursor);
        place(b, 2745, kBulletTops[i], 180, 165);
        Label1[i] = ui::ClickLabel::make(this, QStringLiteral("Label1(%1)").arg(i),
                                         chooserEntries()[i].text);
        Label1[i]->setCursor(editorPointer());
        ui::setTextColor(Label1[i], ui::buttonText());
        place(Label1[i], 3045, kEntryTops[i], 1320, 255);
    }

    // One step above the four editor entries, in their style.
    auto* safetyBullet = ui::ImageControl::make(this, QStringLiteral("Image1(4)"), bullet);
    safetyBullet->setCursor(Qt::ArrowCursor);
    place(safetyBullet, 2745, kBulletTops[0] - 255, 180, 165);
    safetyEntry_ = ui::ClickLabel::make(this, QStringLiteral("Label1(4)"), safetyEntry().text);
    safetyEntry_->setCursor(editorPointer());
    ui::setTextColor(safetyEntry_, ui::buttonText());
    place(safetyEntry_, 3045, kEntryTops[0] - 255, 1320, 255);

    Label5 = ui::makeLabel(this, QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignCenter);
    ui::setTextColor(Label5, Qt::magenta);
    place(Label5, 2430, 2595, 0, 255);
}

void frmuseradd::buildHoverLooks() {
    hover_ = new ui::HoverGroup(this);
    for (size_t i = 0; i < Label1.size(); ++i) {
        QPointer<QLabel> entry = Label1[i], hint = Label3;
        const ChooserEntry& e = chooserEntries()[i];
        hover_->add(
            Label1[i],
            [entry, hint, &e] {
                ui::setTextColor(entry, e.hoverColour);
                hint->setText(e.hint);
            },
            [entry] { ui::setTextColor(entry, ui::buttonText()); });
    }
    {
        QPointer<QLabel> entry = safetyEntry_, hint = Label3;
        hover_->add(
            safetyEntry_,
            [entry, hint] {
                ui::setTextColor(entry, safetyEntry().hoverColour);
                hint->setText(safetyEntry().hint);
            },
            [entry] { ui::setTextColor(entry, ui::buttonText()); });
    }
    QPointer<QLabel> hint = Label3;
    hover_->add(Image2, [hint] { hint->setText(kGreeting); }, {});
    hover_->addRestoreSurface(this);
}

void frmuseradd::Timer1_Timer() {
    Label2->setColours(Qt::white, kStripGreen);
}

void frmuseradd::Timer2_Timer() {
    Label2->setColours(kStripYellow, kStripDarkGreen);
    Label5->setText(QStringLiteral("现在时间是：") + generalDateTime(clock().now()));
    // Sized to its text from its design place, but kept inside the panel.
    const int width = Label5->sizeHint().width();
    const int left = qMin(ui::px(2430), this->width() - width - 2);
    Label5->setGeometry(left, ui::px(2595), width, ui::px(255));
}

void frmuseradd::pick(int index) {
    const ChooserEntry& e = chooserEntries()[size_t(index)];
    playCommand(QStringLiteral("play "), kClickSound);
    dialogs().messageBox(kReminder, MsgButtons::Ok, MsgIcon::None);
    // The editor opens once the reminder is closed, in place of the chooser.
    if (!ui::isRegistered(e.editor))
        return;
    ui::showWindow(e.editor);
    close();
}

// No reminder about the add format here: this entry opens no editor.
void frmuseradd::pickSafety() {
    playCommand(QStringLiteral("play "), kClickSound);
    if (!ui::isRegistered(safetyEntry().editor))
        return;
    ui::showWindow(safetyEntry().editor);
    close();
}

// A click on the bare background (no control under it) closes the chooser.
void frmuseradd::mousePressEvent(QMouseEvent* event) {
    backgroundPressed_ = event->button() == Qt::LeftButton && !childAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void frmuseradd::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = backgroundPressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint()) &&
                       !childAt(event->position().toPoint());
    backgroundPressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        close();
}

} // namespace yz::editors
