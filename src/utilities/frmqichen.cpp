#include "frmqichen.h"

#include "utilities/readme.h"

#include "platform/countdown.h"
#include "platform/dialogs.h"
#include "platform/launcherlinks.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

static void initUtilitiesResources() {
    Q_INIT_RESOURCE(utilities);
}

namespace yz::utilities {
namespace {

using ui::ClickLabel;
using ui::place;

const QColor kPurple(0x80, 0x00, 0x80);
const QColor kOption1Hover(0xFF, 0x00, 0x00);
const QColor kOption2Hover(0x00, 0x80, 0x00);
const QColor kSiteGreen(0x00, 0x80, 0x00);
const QColor kHistoryRed(0xFF, 0x00, 0x00);
const QColor kMore(0xC0, 0x00, 0xC0);
const QColor kRecommend(0x80, 0x80, 0xFF);
const QColor kColumn(0xFF, 0x80, 0x00);
const QColor kAboutGround(0xFF, 0xFF, 0xC0);

const QString kMusic = QStringLiteral("sound\\7.mid");
// The file both closing steps stop; nothing plays it.
const QString kOtherMusic = QStringLiteral("sound\\2.mid");

constexpr int kShowNormal = 1;

struct OptionText {
    const char16_t* caption;
    const char16_t* tooltip;
};

constexpr OptionText kOption1[] = {
    {u"成功启程：整装待发窥全豹：了解程序功用，有的放矢，掌握方法，寻找突破。", u""},
    {u"步步为营：稳扎稳打根基牢：课程同步辅导，精析导学，专题归纳，整整有条。",
     u"点击进入：共有三个小板块【概念名词阐释】【课程同步导学】【专题过关学习】"},
    {u"百炼成钢：宝剑锋从磨砺出：高考三大题型，自我检测，补缺补漏，轻松把握。",
     u"点击进入：可以进行高考历史三大题的仿真限时训练及反馈评估！"},
    {u"登高望远：博览群书境界高：纵览文章典籍，开阔眼界，增长知识，促进提高。",
     u"点击进入：共有两个板块【古今中外纵横】【历史典籍纵览】"},
};

constexpr OptionText kOption2[] = {
    {u"自我扩充：喜欢就添加 爱好便收藏", u"点击进入：您可以自己扩充您所喜欢的文字数据！"},
    {u"文章搜索：需要可寻找 方便又实用", u"点击进入：您可以在【登高望远】板块中进行文章查找！"},
    {u"文史常识：日积成文章 月累长知识",
     u"点击进入：逐条浏览与全部阅读相结合提供中学生常见常用的大量文史资料！"},
    {u"音乐语音：清音涤躁烦 电脑读来听", u"一些板块提供背景音乐与电脑语音朗读，请打开音响设备！"},
    {u"名言佳句：读妙语丽词 品贤文美章",
     u"点击进入：分门别类的中外名言佳句妙语华词贤文美章狂辞野话大集合大欣赏！"},
    {u"学法考经：好方法概要 活经验纵览", u"点击进入：学法考经：学习方法概要 应试经验纵览"},
};

void fill(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QGroupBox* makeFrame(QWidget* parent, int index, const QString& caption, const QString& tooltip) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    if (!tooltip.isEmpty())
        f->setToolTip(tooltip);
    return f;
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const OptionText& text) {
    auto* o = new QRadioButton(QString::fromUtf16(text.caption), parent);
    o->setObjectName(name);
    const QString tip = QString::fromUtf16(text.tooltip);
    if (!tip.isEmpty())
        o->setToolTip(tip);
    o->setCursor(Qt::PointingHandCursor);
    ui::setTextColor(o, kPurple);
    return o;
}

ClickLabel* makeLink(QWidget* parent, const QString& name, const QString& caption,
                     const QString& tooltip, const QColor& colour) {
    auto* l = ClickLabel::make(parent, name, caption, tooltip);
    l->setTextFormat(Qt::PlainText);
    l->setCursor(Qt::PointingHandCursor);
    ui::setTextColor(l, colour);
    l->adjustSize();
    return l;
}

// Lays a row of labels out from `left`, each sized to its text, `gap` apart;
// pixels. Labels left hidden (entries without an address) take no room.
void flowRow(const QList<QWidget*>& row, int left, int top, int gap) {
    int x = left;
    for (QWidget* w : row) {
        if (w->isHidden())
            continue;
        w->move(x, top);
        x += w->width() + gap;
    }
}

// Opens a link; where the desktop has no program for it, says so, naming it.
void openLink(const LinkTarget& target, int showState) {
    if (!shell().open(target.address, showState))
        dialogs().messageBox(cannotOpenMessage(target), MsgButtons::Ok, MsgIcon::Exclamation);
}

QFont boldFont(const QString& family, qreal points) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

} // namespace

Frmqichen::Frmqichen(QWidget* parent) : QWidget(parent) {
    initUtilitiesResources();
    setObjectName(QStringLiteral("Frmqichen"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    targets_ = linksTargets();
    buildWindow();
    buildHoverLooks();
    wire();
    load();
}

void Frmqichen::buildWindow() {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString(18, u' '));
    move(ui::px(2490), ui::px(1080));
    ui::setOuterSize(this, 9525, 7410);
    buildSections();
    buildCountdown();
    buildAbout();
    buildDownloads();
    buildHistory();
    buildColumn();
}

QSize Frmqichen::outerSizeTwips() const {
    return ui::outerSize(this);
}

void Frmqichen::buildSections() {
    Frame1[0] =
        makeFrame(this, 0, QStringLiteral("历史学习主要板块"), QStringLiteral("点击进入...."));
    place(Frame1[0], 90, 45, 7965, 1320);
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] =
            makeOption(Frame1[0], QStringLiteral("Option1(%1)").arg(i), kOption1[i]);
        place(Option1[size_t(i)], 150, 270 + i * 255, 6900, 255);
    }
    Option1[0]->setChecked(true);
    Image5 = ui::ImageControl::make(
        Frame1[0], QStringLiteral("Image5"),
        ui::svgPicture(QStringLiteral(":/utilities/wish.svg"), QSize(46, 46)),
        QStringLiteral("祝愿您心想事成！"));
    Image5->setCursor(Qt::ArrowCursor);
    place(Image5, 7140, 390, 690, 690);

    Frame1[1] =
        makeFrame(this, 1, QStringLiteral("相关学习辅助概要"), QStringLiteral("点击进入...."));
    place(Frame1[1], 90, 1388, 3630, 1770);
    for (int i = 0; i < 6; ++i) {
        Option2[size_t(i)] =
            makeOption(Frame1[1], QStringLiteral("Option2(%1)").arg(i), kOption2[i]);
        place(Option2[size_t(i)], 120, 270 + i * 240, 3420, 240);
    }
    Option2[3]->setChecked(true);
}

void Frmqichen::buildCountdown() {
    Frame1[2] = makeFrame(this, 2, QStringLiteral("高考倒计时 提醒我努力"),
                          QStringLiteral("高考倒计时 提醒我努力！"));
    place(Frame1[2], 3825, 1388, 4230, 1770);

    Label1[0] = ui::makeLabel(Frame1[2], QStringLiteral("Label1(0)"));
    Label1[0]->setFont(boldFont(QStringLiteral("宋体"), 9));
    Label1[0]->move(ui::px(300), ui::px(315));
    Label1[1] =
        ui::makeLabel(Frame1[2], QStringLiteral("Label1(1)"), QStringLiteral("距全国高考还有："));
    Label1[1]->setFont(boldFont(QStringLiteral("宋体"), 9));
    ui::setTextColor(Label1[1], QColor(0xFF, 0x00, 0xFF));
    Label1[1]->move(ui::px(250), ui::px(705));
    Label1[3] = ui::makeLabel(Frame1[2], QStringLiteral("Label1(3)"), QStringLiteral("time"));
    Label1[3]->setFont(boldFont(QStringLiteral("新宋体"), 10.5));
    Label1[3]->move(ui::px(1780), ui::px(690));
    Label1[2] = ui::makeLabel(Frame1[2], QStringLiteral("Label1(2)"),
                              QStringLiteral("-=光阴不我待 君当百倍勤=-"));
    Label1[2]->setFont(boldFont(QStringLiteral("宋体"), 10.5));
    ui::setTextColor(Label1[2], QColor(0x00, 0x80, 0xFF));
    Label1[2]->move(ui::px(1049), ui::px(1283));
    for (QLabel* l : Label1)
        l->adjustSize();

    Image6 = ui::ImageControl::make(
        Frame1[2], QStringLiteral("Image6"),
        ui::svgPicture(QStringLiteral(":/utilities/hourglass.svg"), QSize(32, 32)),
        QStringLiteral("时间也是位评卷教师，给智慧和力量百分，给悔恨和空虚零分。"));
    place(Image6, 299, 1099, 480, 480);
}

void Frmqichen::buildAbout() {
    Frame1[3] = makeFrame(this, 3, QStringLiteral("关于砚舟书斋"), {});
    place(Frame1[3], 90, 3210, 7965, 2220);
    Text1 = new QTextEdit(Frame1[3]);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setAcceptRichText(false);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setToolTip(QStringLiteral("了解【砚舟书斋】"));
    fill(Text1, kAboutGround);
    place(Text1, 705, 240, 6465, 1875);
    Image2 = ui::ImageControl::make(
        Frame1[3], QStringLiteral("Image2"),
        ui::svgPicture(QStringLiteral(":/utilities/closeseal.svg"), QSize(36, 36)),
        QStringLiteral("点击关闭"));
    place(Image2, 7290, 150, 540, 540);
    Image1 = ui::ImageControl::make(
        Frame1[3], QStringLiteral("Image1"),
        ui::svgPicture(QStringLiteral(":/utilities/brushrest.svg"), QSize(32, 120)));
    Image1->setCursor(Qt::ArrowCursor);
    place(Image1, 120, 210, 480, 1800);
}

void Frmqichen::buildDownloads() {
    Frame1[4] = makeFrame(this, 4, QStringLiteral("感谢以下站点收录【砚舟】(排名不分先后)"),
                          QStringLiteral("最早收录《砚舟书斋》的下载站点！"));
    place(Frame1[4], 60, 5490, 7985, 855);
    int site = 0;
    for (int i = 0; i < 15; ++i) {
        const QString name = QStringLiteral("Label2(%1)").arg(i);
        if (i == 13) {
            Label2[13] = makeLink(Frame1[4], name, QStringLiteral(">>>更多>>>"),
                                  QStringLiteral("更多站点..."), kMore);
            continue;
        }
        const LinkTarget& t = targets_.downloads.at(site++);
        Label2[size_t(i)] = makeLink(Frame1[4], name, t.name, t.name, kSiteGreen);
        Label2[size_t(i)]->setHidden(t.address.isEmpty());
    }
    // More sites only when the column has some to show.
    const bool column = std::any_of(targets_.downloads.begin() + 14, targets_.downloads.end(),
                                    [](const LinkTarget& t) { return !t.address.isEmpty(); });
    Label2[13]->setHidden(!column);
    if (std::all_of(targets_.downloads.begin(), targets_.downloads.end(),
                    [](const LinkTarget& t) { return t.address.isEmpty(); })) {
        auto* none = ui::makeLabel(Frame1[4], QStringLiteral("Lblwuzhan"),
                                   QStringLiteral("暂无收录本程序的下载站点。"));
        ui::setTextColor(none, QColor(0x80, 0x80, 0x80));
        none->adjustSize();
        none->move(ui::px(150), ui::px(285));
    }
    flowRow({Label2.begin(), Label2.begin() + 8}, ui::px(150), ui::px(285), ui::px(165));
    flowRow({Label2.begin() + 8, Label2.end()}, ui::px(150), ui::px(555), ui::px(165));
    Lbltjian = makeLink(Frame1[4], QStringLiteral("Lbltjian"), QStringLiteral("历史网站推荐↓"), {},
                        kRecommend);
    Lbltjian->setCursor(Qt::ArrowCursor);
    Lbltjian->move(ui::px(6675), ui::px(555));
}

void Frmqichen::buildHistory() {
    Frame1[5] = makeFrame(this, 5, QStringLiteral("历史学习网站推荐"), {});
    place(Frame1[5], 60, 6405, 7985, 915);
    int site = 0;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("Lblwangzhan(%1)").arg(i);
        if (i == 7) {
            Lblwangzhan[7] = makeLink(Frame1[5], name, QStringLiteral("欢迎您加盟"),
                                      QStringLiteral("热诚欢迎您加盟"), kSiteGreen);
            continue;
        }
        const LinkTarget& t = targets_.history.at(site++);
        Lblwangzhan[size_t(i)] = makeLink(Frame1[5], name, t.name, t.name, kHistoryRed);
        Lblwangzhan[size_t(i)]->setHidden(t.address.isEmpty());
    }
    Lblwangzhan[7]->setHidden(targets_.makerMail.isEmpty());
    flowRow({Lblwangzhan.begin(), Lblwangzhan.begin() + 6}, ui::px(150), ui::px(270), ui::px(180));
    flowRow({Lblwangzhan.begin() + 6, Lblwangzhan.end()}, ui::px(150), ui::px(570), ui::px(180));
    Frame1[5]->hide();
}

void Frmqichen::buildColumn() {
    auto* column = new QFrame(this);
    column->setObjectName(QStringLiteral("Frame1(6)"));
    column->setToolTip(QStringLiteral("最早收录《砚舟书斋》的下载站点！"));
    fill(column, kColumn);
    Frame1[6] = column;
    place(column, 8145, 130, 1305, 7188);
    Imgdown = ui::ImageControl::make(
        column, QStringLiteral("Imgdown"),
        ui::svgPicture(QStringLiteral(":/utilities/download.svg"), QSize(79, 40)),
        QStringLiteral("选择站点进入下载页面！"));
    Imgdown->setCursor(Qt::ArrowCursor);
    place(Imgdown, 60, 90, 1185, 600);
    // The sites listed stand one under the other from the top of the column.
    int row = 0;
    for (int i = 0; i < 22; ++i) {
        const LinkTarget& t = targets_.downloads.at(14 + i);
        Label3[size_t(i)] =
            makeLink(column, QStringLiteral("Label3(%1)").arg(i), t.name, t.name, Qt::white);
        Label3[size_t(i)]->setAlignment(Qt::AlignCenter);
        Label3[size_t(i)]->setHidden(t.address.isEmpty());
        place(Label3[size_t(i)], 45, 780 + row * 285, 1215, 270);
        if (!t.address.isEmpty())
            ++row;
    }
}

void Frmqichen::buildHoverLooks() {
    // Over an option: red (main sections) or green (auxiliary entries), the
    // others of its array purple; over the bare frame: all purple.
    const auto group = [this](auto& options, const QColor& hoverColour, QWidget* frame) {
        auto* g = new ui::HoverGroup(this);
        for (QRadioButton* o : options) {
            QPointer<QRadioButton> self(o);
            g->add(
                o,
                [&options, self, hoverColour] {
                    for (QRadioButton* other : options)
                        ui::setTextColor(other, other == self ? hoverColour : kPurple);
                },
                [self] {
                    if (self)
                        ui::setTextColor(self, kPurple);
                });
        }
        g->addRestoreSurface(frame);
        return g;
    };
    hover1_ = group(Option1, kOption1Hover, Frame1[0]);
    hover2_ = group(Option2, kOption2Hover, Frame1[1]);

    Frame1[4]->setMouseTracking(true);
    Lbltjian->setMouseTracking(true);
    for (QWidget* w : {Frame1[2], Frame1[4], static_cast<QWidget*>(Lbltjian)})
        w->installEventFilter(this);
}

void Frmqichen::wire() {
    connect(Timer1, &QTimer::timeout, this, &Frmqichen::Timer1_Timer);

    const auto opens = [this](QRadioButton* o, const char* window, ui::HandOver order) {
        const QString name = QLatin1String(window);
        connect(o, &QRadioButton::clicked, this,
                [this, name, order] { ui::handOver(this, name, order); });
    };
    opens(Option1[1], "Frmbbwy", ui::HandOver::ShowThenClose);
    opens(Option1[2], "Frmlian", ui::HandOver::ShowThenClose);
    opens(Option1[3], "Frmxue", ui::HandOver::ShowThenClose);
    opens(Option2[0], "frmuseradd", ui::HandOver::ShowThenClose);
    opens(Option2[1], "Frmsearch", ui::HandOver::ShowThenClose);
    connect(Option2[2], &QRadioButton::clicked, this,
            [] { ui::showWindow(QStringLiteral("frmTip")); });
    connect(Option2[3], &QRadioButton::clicked, this,
            [] { playCommand(QStringLiteral("play "), kMusic); });
    opens(Option2[4], "Frmgymj", ui::HandOver::CloseThenShow);
    opens(Option2[5], "Frmxfkj", ui::HandOver::CloseThenShow);
    connect(Image6, &ui::ImageControl::clicked, this,
            [this] { ui::handOver(this, QStringLiteral("Frmgymj"), ui::HandOver::CloseThenShow); });
    connect(Image2, &ui::ImageControl::clicked, this, [this] {
        close();
        playCommand(QStringLiteral("STOP "), kOtherMusic);
    });

    int site = 0;
    for (int i = 0; i < 15; ++i) {
        if (i == 13)
            continue;
        const LinkTarget t = targets_.downloads.at(site++);
        connect(Label2[size_t(i)], &ClickLabel::clicked, this,
                [t] { openLink(t, kShowMaximised); });
    }
    for (int i = 0; i < 22; ++i) {
        const LinkTarget t = targets_.downloads.at(14 + i);
        connect(Label3[size_t(i)], &ClickLabel::clicked, this,
                [t] { openLink(t, kShowMaximised); });
    }
    connect(Label2[13], &ClickLabel::clicked, this, [this] {
        ui::setOuterSize(this, kFullWidth, kTallHeight);
        Frame1[5]->show();
    });
    site = 0;
    for (int i = 0; i < 12; ++i) {
        if (i == 7)
            continue;
        const LinkTarget t = targets_.history.at(site++);
        connect(Lblwangzhan[size_t(i)], &ClickLabel::clicked, this,
                [t] { openLink(t, kShowMaximised); });
    }
    connect(Lblwangzhan[7], &ClickLabel::clicked, this, [this] {
        dialogs().messageBox(joinMessage());
        openLink({Lblwangzhan[7]->text(), targets_.makerMail}, kShowNormal);
    });
}

void Frmqichen::load() {
    ui::setOuterSize(this, kWidth, kCompactHeight);
    computeShortApplicationPath();
    title_.CheckAgain();
    Text1->setPlainText(readReadme());
    Timer1->start();
}

void Frmqichen::Timer1_Timer() {
    const QDateTime now = clock().now();
    const LinksCountdown countdown = linksCountdown(now);
    days_ = countdown.days;
    hours_ = countdown.hours;
    Label1[0]->setText(clockText(now));
    Label1[0]->adjustSize();
    Label1[3]->setText(countdown.text);
    Label1[3]->adjustSize();
    const int n = qBound(0, int(random().rnd() * 10), 9);
    const quint32 c = paletteColour(n);
    ui::setTextColor(Label1[3], QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    setWindowTitle(title_.tick());
}

void Frmqichen::showHistorySites() {
    // Taller only: a window widened by >>>更多>>> keeps its width.
    ui::setOuterSize(this, qMax(outerSizeTwips().width(), kWidth), kTallHeight);
    Frame1[5]->show();
}

bool Frmqichen::eventFilter(QObject* watched, QEvent* event) {
    const auto bare = [](QObject* frame, QEvent* e) {
        auto* w = static_cast<QWidget*>(frame);
        return !w->childAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    };
    if (event->type() == QEvent::MouseMove) {
        if (watched == Lbltjian)
            showHistorySites();
        else if (watched == Frame1[4] && bare(watched, event))
            ui::setTextColor(Lblwangzhan[4], kHistoryRed);
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Frame1[2]) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && Frame1[2]->rect().contains(e->position().toPoint()) &&
            bare(watched, event))
            dialogs().messageBox(countdownMessage(Label1[3]->text()));
    }
    return QWidget::eventFilter(watched, event);
}

void Frmqichen::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    playCommand(QStringLiteral("STOP "), kOtherMusic);
    // The music of 音乐语音 stops with the window that started it.
    playCommand(QStringLiteral("STOP "), kMusic);
    QWidget::closeEvent(event);
}

} // namespace yz::utilities
