#include "frmbbwy.h"

#include "reading/exportreport.h"
#include "reading/exporttoword.h"
#include "reading/readaloud.h"
#include "reading/readtoggle.h"
#include "reading/stepbystep.h"

#include "platform/dialogs.h"
#include "store/dataconnection.h"
#include "store/directconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/pendingedits.h"
#include "ui/shapecontrol.h"
#include "ui/statusbar.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

static void initReadingResources() {
    Q_INIT_RESOURCE(reading);
}

namespace yz::reading {
namespace {

using namespace stepbystep;
using ui::makeButton;
using ui::makeLabel;
using ui::place;
using ui::setBackColour;
using ui::setTextColor;
using ui::ShapeControl;

const QString kTopicTable = QStringLiteral("专题");
const QString kTermTable = QStringLiteral("名词");
const QString kMusic = QStringLiteral("sound\\8.mid");
const QString kCourseIdle = QStringLiteral("语音朗读¤");
const QString kCourseActive = QStringLiteral("停止朗读●");
const QString kTopicIdle = QStringLiteral("朗读");
const QString kTopicActive = QStringLiteral("停止");
const QString kDeleteQuestion = QStringLiteral("删除后不可恢复,你确定要删除该专题吗？");
const QString kHintTitle = QStringLiteral("砚舟提示");
const QString kBrowsing = QStringLiteral("正在浏览：");

const QColor kToggleIdle(255, 192, 128);
const QColor kLabelGreen(0, 128, 0);
const QColor kGreenList(208, 238, 102);
const QColor kHoverFill(192, 255, 255);
const QColor kLinkBlue(0, 0, 192);
const QColor kShapeBorder(192, 128, 64);

// Controls on a tab page are placed by their design position on the tab
// control, whose tabs and frame take its top kTabStripTwips (26 pixels).
constexpr int kTabStripTwips = 390;
// The gap the wide frames keep to the right edge of their page.
constexpr int kFrameMargin = 30;
void placeOnTab(QWidget* w, int left, int top, int width, int height) {
    place(w, left, top - kTabStripTwips, width, height);
}

void setPointSize(QWidget* w, qreal size, bool bold) {
    QFont f = w->font();
    f.setPointSizeF(size);
    f.setBold(bold);
    w->setFont(f);
}

void setBoxBackColor(QTextEdit* box, const QColor& color) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, color);
    box->setPalette(p);
}

void setListBackColor(QListWidget* list, const QColor& color) {
    QPalette p = list->palette();
    p.setColor(QPalette::Base, color);
    list->setPalette(p);
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption,
                         const QString& tooltip = {}) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    if (!tooltip.isEmpty())
        o->setToolTip(tooltip);
    return o;
}

QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& caption) {
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

ui::BoundRichText* makeText(QWidget* parent, DataConnection* data, const QString& name) {
    auto* t = new ui::BoundRichText(data, QStringLiteral("内容"), parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    return t;
}

ui::BoundLabel* makeBoundLabel(QWidget* parent, DataConnection* data, const QString& field,
                               const QString& name) {
    auto* l = new ui::BoundLabel(data, field, parent);
    l->setObjectName(name);
    return l;
}

ui::BoundList* makeList(QWidget* parent, DataConnection* data, const QString& field,
                        const QString& name, const QString& tooltip) {
    auto* l = new ui::BoundList(data, field, parent);
    l->setObjectName(name);
    l->setToolTip(tooltip);
    return l;
}

// A clickable label over its hover shape, placed in its parent's twips; the
// shape is made first, so that the label stands in front of it.
ui::ClickLabel* makeLink(QWidget* parent, const QString& name, const QString& caption,
                         const QString& tooltip, ShapeControl*& shape, const QString& shapeName,
                         int left, int top, int width, int height) {
    shape = new ShapeControl(parent, shapeName, 4, kShapeBorder, 1, ui::windowBackground());
    place(shape, left - 30, top - 30, width + 60, height + 60);
    shape->hide();
    auto* l = ui::ClickLabel::make(parent, name, caption, tooltip);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    // A move over the label would otherwise travel on to its page, which
    // restores every look, and undo the hover look at once.
    l->setAttribute(Qt::WA_NoMousePropagation);
    place(l, left, top, width, height);
    return l;
}

} // namespace

Frmbbwy::Frmbbwy(QWidget* parent) : QWidget(parent) {
    initReadingResources();
    setObjectName(QStringLiteral("Frmbbwy"));
    Data1 = new DataConnection(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data2 = new DataConnection(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Data3 = new DataConnection(this);
    Data3->setObjectName(QStringLiteral("Data3"));
    // At every end of a spoken text the topic text, then the guide text, is
    // queued again, whichever toggle started reading.
    reader_ = new ReadAloud({[this] { return RichTextBox2->toPlainText(); },
                             [this] { return RichTextBox1->toPlainText(); }},
                            this);

    buildWindow();
    buildHoverLooks();
    wire();
    load();
}

// What is pending is written while the window is still whole, so that a
// refused write reaches it, not a window half gone.
Frmbbwy::~Frmbbwy() {
    for (DataConnection* d : {Data1, Data2, Data3})
        d->close();
}

void Frmbbwy::buildWindow() {
    setWindowTitle(QStringLiteral("步步为营      －稳扎稳打、循序渐进、突破疑难、把握重点－"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // 8130 × 6600 twips outside; the client area is that less the title bar and
    // the fixed single border.
    ui::setOuterSize(this, 8130, 6600);

    SSTab2 = new QTabWidget(this);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    place(SSTab2, 30, 30, 8130 - 180, 6600 - 480 - 330 - 60);
    for (int i = 0; i < int(studyTabs().size()); ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab2(%1)").arg(i));
        SSTab2->addTab(page, studyTabs()[size_t(i)].caption);
    }
    buildCourseTab(SSTab2->widget(0));
    buildTopicTab(SSTab2->widget(1));
    buildTermTab(SSTab2->widget(2));
    SSTab2->setCurrentIndex(2);
    buildStatusBar();
}

void Frmbbwy::buildCourseTab(QWidget* tab) {
    Frame3 = makeFrame(tab, QStringLiteral("Frame3"), QStringLiteral("历史课程 "));
    placeOnTab(Frame3, 75, 420, 7770, 1080);
    // The 上册 and 下册 volumes stand in two columns, 中国 above 世界.
    const QRect optionPlaces[] = {
        ui::twipsRect(120, 270, 1350, 300), ui::twipsRect(1500, 270, 1860, 300),
        ui::twipsRect(3390, 270, 1860, 300), ui::twipsRect(1500, 660, 1860, 300),
        ui::twipsRect(3390, 660, 1860, 300)};
    auto* books = new QButtonGroup(this);
    for (int k = 0; k < int(Option2.size()); ++k) {
        Option2[size_t(k)] = makeOption(Frame3, QStringLiteral("Option2(%1)").arg(k),
                                        courseBooks()[size_t(k)].caption);
        Option2[size_t(k)]->setGeometry(optionPlaces[k]);
        books->addButton(Option2[size_t(k)]);
    }
    Label12 = makeLabel(Frame3, QStringLiteral("Label12"),
                        QStringLiteral("仅提供人教版教材,请先选择(点击 <<< "
                                       "可以隐藏或显示课程目录)"));
    Label12->setWordWrap(true);
    setTextColor(Label12, QColor(128, 0, 0));
    place(Label12, 5340, 210, 2340, 810);

    Label1 = makeLabel(tab, QStringLiteral("Label1"), QStringLiteral("课程目录"));
    ui::setBold(Label1, true);
    setTextColor(Label1, kLabelGreen);
    placeOnTab(Label1, 90, 1575, 1200, 270);
    for (int i = 0; i < 2; ++i) {
        Lblyinc[size_t(i)] = ui::ClickLabel::make(
            tab, QStringLiteral("Lblyinc(%1)").arg(i), i == 0 ? kHideCaption : kShowCaption,
            i == 0 ? QStringLiteral("隐藏课程目录") : QStringLiteral("显示课程目录"));
        Lblyinc[size_t(i)]->setAlignment(Qt::AlignCenter);
        Lblyinc[size_t(i)]->setCursor(Qt::PointingHandCursor);
        ui::setBold(Lblyinc[size_t(i)], true);
        setTextColor(Lblyinc[size_t(i)], kLinkBlue);
        placeOnTab(Lblyinc[size_t(i)], 1860, 1575, 495, 270);
    }

    DBLstmulu = makeList(tab, Data1, QStringLiteral("章节"), QStringLiteral("DBLstmulu"),
                         QStringLiteral("课程目录"));
    placeOnTab(DBLstmulu, 75, 1890, 2280, 2700);

    Frame1 = makeFrame(tab, QStringLiteral("Frame1(1)"), QString());
    placeFitted(Frame1, 2430, 1860 - kTabStripTwips, 5625, 3825, kFrameMargin);
    Lablmulu = makeBoundLabel(Frame1, Data1, QStringLiteral("标题"), QStringLiteral("Lablmulu"));
    Lablmulu->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setPointSize(Lablmulu, 10.5, true);
    setTextColor(Lablmulu, QColor(128, 0, 128));
    place(Lablmulu, 90, 180, 5430, 330);
    RichTextBox1 = makeText(Frame1, Data1, QStringLiteral("RichTextBox1"));
    placeFitted(RichTextBox1, 90, 570, 5430, 3150, 90);

    Label3 = makeLabel(tab, QStringLiteral("Label3"));
    setPointSize(Label3, 10.5, true);
    setTextColor(Label3, QColor(128, 0, 0));
    placeOnTab(Label3, 2430, 1560, 2370, 300);

    buildCourseLabels(tab);
}

void Frmbbwy::buildCourseLabels(QWidget* tab) {
    constexpr int strip = kTabStripTwips;
    Label13 = makeLink(tab, QStringLiteral("Label13"), kCourseIdle, kToggleIdleTip, Shape[7],
                       QStringLiteral("Shape7"), 4875, 1560 - strip, 1020, 300);
    Label4 = makeLink(tab, QStringLiteral("Label4"), QStringLiteral("导出↑"),
                      QStringLiteral("导出该文到word"), Shape[6], QStringLiteral("Shape6"), 5985,
                      1560 - strip, 810, 300);
    Label2 = makeLink(tab, QStringLiteral("Label2"), kMusicOff, QStringLiteral("点击播放"),
                      Shape[1], QStringLiteral("Shape1"), 6885, 1560 - strip, 960, 300);
    Label6 =
        makeLink(tab, QStringLiteral("Label6"), QStringLiteral("添加↓"), QStringLiteral("添加数据"),
                 Shape[3], QStringLiteral("Shape3"), 1140, 4770 - strip, 1080, 300);
    Label7 =
        makeLink(tab, QStringLiteral("Label7"), QStringLiteral("结束⊙"), QStringLiteral("关闭窗口"),
                 Shape[2], QStringLiteral("Shape2"), 1140, 5190 - strip, 1080, 300);
    setBackColour(Label13, kToggleIdle);
    for (QLabel* l : {static_cast<QLabel*>(Label13), static_cast<QLabel*>(Label2)})
        setTextColor(l, kLabelGreen);
    for (QLabel* l :
         {static_cast<QLabel*>(Label4), static_cast<QLabel*>(Label6), static_cast<QLabel*>(Label7)})
        setTextColor(l, kLinkBlue);

    Image1 =
        ui::ImageControl::make(tab, QStringLiteral("Image1"),
                               ui::svgPicture(QStringLiteral(":/reading/steps.svg"), QSize(60, 60)),
                               QStringLiteral("步步为营.马到成功！"));
    Image1->setCursor(Qt::ArrowCursor);
    placeOnTab(Image1, 120, 4680, 900, 900);
}

void Frmbbwy::buildTopicTab(QWidget* tab) {
    Frame2[0] = makeFrame(tab, QStringLiteral("Frame2(0)"), QStringLiteral("专题列表"));
    placeOnTab(Frame2[0], 75, 420, 2310, 5265);
    DBList1 = makeList(Frame2[0], Data2, QStringLiteral("属性"), QStringLiteral("DBList1"),
                       QStringLiteral("专题列表"));
    place(DBList1, 90, 270, 2130, 4860);

    Frame2[1] = makeFrame(tab, QStringLiteral("Frame2(1)"), QStringLiteral("详细内容"));
    placeFitted(Frame2[1], 2460, 420 - kTabStripTwips, 5606, 5265, kFrameMargin);
    Lblzhuan = ui::ClickLabel::make(Frame2[1], QStringLiteral("Lblzhuan"), kHideCaption,
                                    QStringLiteral("隐藏专题列表"));
    Lblzhuan->setAlignment(Qt::AlignCenter);
    Lblzhuan->setCursor(Qt::PointingHandCursor);
    ui::setBold(Lblzhuan, true);
    setTextColor(Lblzhuan, kLinkBlue);
    place(Lblzhuan, 75, 255, 495, 300);
    Label5[0] =
        makeBoundLabel(Frame2[1], Data2, QStringLiteral("属性"), QStringLiteral("Label5(0)"));
    setPointSize(Label5[0], 10.5, true);
    setTextColor(Label5[0], kLabelGreen);
    place(Label5[0], 645, 255, 3240, 300);
    Label5[3] = makeLabel(Frame2[1], QStringLiteral("Label5(3)"));
    Label5[3]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(Label5[3], kLinkBlue);
    place(Label5[3], 3960, 255, 1470, 300);

    RichTextBox2 = makeText(Frame2[1], Data2, QStringLiteral("RichTextBox2"));
    placeFitted(RichTextBox2, 75, 630, 5430, 4050, 75);

    struct Button {
        int index;
        const char16_t* caption;
        const char16_t* tip;
        int slot;
    };
    // 保存 is made before 编辑: the two share one place and 编辑 lies on top.
    const Button buttons[] = {{1, u"保存", u"", 0},
                              {0, u"编辑", u"编辑该文", 0},
                              {2, u"删除", u"删除该文", 1},
                              {3, u"关闭", u"结束学习", 2},
                              {4, u"添加", u"添加新专题文章", 3},
                              {5, u"导出", u"导出该篇文章到word", 4}};
    for (const Button& b : buttons) {
        QPushButton* c = makeButton(Frame2[1], QStringLiteral("Command2(%1)").arg(b.index),
                                    QString::fromUtf16(b.caption), QString::fromUtf16(b.tip));
        setBackColour(c, b.index == 1 ? QColor(Qt::white) : kToggleIdle);
        place(c, 75 + b.slot * 870, 4785, 795, 360);
        Command2[size_t(b.index)] = c;
    }
    Command2[1]->hide();
    ldu = makeButton(Frame2[1], QStringLiteral("ldu"), kTopicIdle, kToggleIdleTip);
    setBackColour(ldu, kToggleIdle);
    place(ldu, 75 + 5 * 870, 4785, 795, 360);
}

void Frmbbwy::buildTermTab(QWidget* tab) {
    Frame2[2] = makeFrame(tab, QStringLiteral("Frame2(2)"), QStringLiteral("名词概念"));
    placeOnTab(Frame2[2], 75, 420, 2310, 5265);
    DBLstmci = makeList(Frame2[2], Data3, QStringLiteral("标题"), QStringLiteral("DBLstmci"),
                        QStringLiteral("名词概念列表"));
    place(DBLstmci, 90, 270, 2130, 4500);
    Label5[2] = makeLabel(Frame2[2], QStringLiteral("Label5(2)"));
    Label5[2]->setAlignment(Qt::AlignCenter);
    setTextColor(Label5[2], kLinkBlue);
    place(Label5[2], 90, 4860, 2130, 300);

    Frame2[3] = makeFrame(tab, QStringLiteral("Frame2(3)"), QStringLiteral("详细内容"));
    placeOnTab(Frame2[3], 2460, 420, 5385, 5265);
    Lblmci = makeBoundLabel(Frame2[3], Data3, QStringLiteral("标题"), QStringLiteral("Lblmci"));
    setPointSize(Lblmci, 10.5, true);
    setTextColor(Lblmci, kLabelGreen);
    place(Lblmci, 120, 255, 3300, 330);
    Label11 = makeBoundLabel(Frame2[3], Data3, QStringLiteral("属性"), QStringLiteral("Label11"));
    Label11->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label11->setToolTip(QStringLiteral("属性"));
    setTextColor(Label11, Qt::red);
    place(Label11, 3480, 270, 1785, 300);
    RichTextBoxmci = makeText(Frame2[3], Data3, QStringLiteral("RichTextBoxmci(0)"));
    place(RichTextBoxmci, 120, 660, 5145, 2610);

    Frame2[4] = makeFrame(Frame2[3], QStringLiteral("Frame2(4)"), QStringLiteral("教材类别选择"));
    place(Frame2[4], 120, 3360, 5145, 1005);
    auto* categories = new QButtonGroup(this);
    for (int k = 0; k < int(Option3.size()); ++k) {
        const QString caption = termCategories()[size_t(k)].caption;
        Option3[size_t(k)] = makeOption(Frame2[4], QStringLiteral("Option3(%1)").arg(k), caption,
                                        QStringLiteral("【%1】").arg(caption));
        place(Option3[size_t(k)], 60 + (k % 4) * 1260, 300 + (k / 4) * 330, 1260, 285);
        categories->addButton(Option3[size_t(k)]);
    }
    Option3[0]->setChecked(true);

    Label9 = makeLabel(Frame2[3], QStringLiteral("Label9"), QStringLiteral("关键字"));
    place(Label9, 120, 4620, 630, 270);
    Text1 = new QLineEdit(kKeywordPrompt, Frame2[3]);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(kKeywordPrompt);
    setTextColor(Text1, Qt::red);
    place(Text1, 750, 4575, 2250, 345);

    Label8 = makeLink(Frame2[3], QStringLiteral("Label8"), QStringLiteral("查 找"),
                      QStringLiteral("历史名词概念搜索！"), Shape[4], QStringLiteral("Shape4"),
                      3150, 4590, 900, 300);
    Label10 = makeLink(Frame2[3], QStringLiteral("Label10"), QStringLiteral("添 加"),
                       QStringLiteral("添加新的名词概念"), Shape[5], QStringLiteral("Shape5"), 4215,
                       4590, 900, 300);
    // These two shapes always show; only their colour follows the mouse.
    Shape[4]->show();
    Shape[5]->show();
    for (QLabel* l : {static_cast<QLabel*>(Label8), static_cast<QLabel*>(Label10)})
        setTextColor(l, kLinkBlue);
}

void Frmbbwy::buildStatusBar() {
    StatusBar1 = new ui::PanelStatusBar(this, {{QStringLiteral("《砚舟书斋》"), {}},
                                               {QStringLiteral("正在浏览:名词概念阐释"), {}},
                                               {QStringLiteral("步步为营"), {}}});
    place(StatusBar1, 0, 6600 - 480 - 330, 8130 - 120, 330);
}

void Frmbbwy::buildHoverLooks() {
    hover_ = new ui::HoverGroup(this);
    // Each label's normal look is its part of the one undo, which a move over
    // the tab control's own surface (its strip and the bare parts of its
    // pages) runs for all of them at once.
    const auto label = [this](QLabel* l, ShapeControl* shape, bool menuColour, bool fill) {
        QPointer<QLabel> text = l;
        QPointer<ShapeControl> s = shape;
        hover_->add(
            l,
            [text, s, menuColour, fill] {
                s->show();
                if (fill)
                    s->setFillColor(kHoverFill);
                if (menuColour)
                    setTextColor(text, ui::menuText());
            },
            [text, s, menuColour, fill] {
                if (fill)
                    s->setFillColor(ui::windowBackground());
                else
                    s->hide();
                if (menuColour)
                    setTextColor(text, kLabelGreen);
            });
    };
    label(Label2, Shape[1], true, false);
    label(Label13, Shape[7], true, false);
    label(Label6, Shape[3], false, false);
    label(Label4, Shape[6], false, false);
    label(Label7, Shape[2], false, false);
    label(Label8, Shape[4], false, true);
    label(Label10, Shape[5], false, true);
    hover_->addRestoreSurface(SSTab2);
    hover_->addRestoreSurface(SSTab2->tabBar());
    for (int i = 0; i < SSTab2->count(); ++i)
        hover_->addRestoreSurface(SSTab2->widget(i));
}

void Frmbbwy::wire() {
    for (DataConnection* d : {Data1, Data2, Data3}) {
        connect(d, &DataConnection::error, this, &Frmbbwy::onDataError);
        ui::askWhichVersionToKeep(d);
    }
    connect(SSTab2, &QTabWidget::currentChanged, this, &Frmbbwy::tabChanged);

    // 【课程同步导学】
    for (int k = 0; k < int(Option2.size()); ++k)
        connect(Option2[size_t(k)], &QRadioButton::clicked, this, [this, k] { chooseBook(k); });
    connect(DBLstmulu, &ui::BoundList::picked, this,
            [this](Bookmark, const QString& text) { chapterPicked(text); });
    for (int i = 0; i < 2; ++i)
        connect(Lblyinc[size_t(i)], &ui::ClickLabel::clicked, this, [this, i] { directory(i); });
    label13Toggle_ = new ReadToggle(Label13, *reader_, kCourseIdle, kCourseActive, kToggleIdle,
                                    [this] { return RichTextBox1->toPlainText(); });
    connect(Label4, &ui::ClickLabel::clicked, this,
            [this] { exportAndReport(RichTextBox1->toPlainText()); });
    connect(Label6, &ui::ClickLabel::clicked, this,
            [this] { ui::handOver(this, QStringLiteral("frmuseradd")); });
    connect(Label7, &ui::ClickLabel::clicked, this, &QWidget::close);
    ui::bindMusicSwitch(Label2, {kMusic, QStringLiteral("点击关闭"), QStringLiteral("点击播放")});

    // 【专题过关学习】
    connect(DBList1, &ui::BoundList::picked, this,
            [this](Bookmark, const QString& text) { topicPicked(text); });
    connect(Command2[0], &QPushButton::clicked, this, &Frmbbwy::editTopic);
    connect(Command2[1], &QPushButton::clicked, this, &Frmbbwy::endTopicEdit);
    connect(Command2[2], &QPushButton::clicked, this, &Frmbbwy::deleteTopic);
    connect(Command2[3], &QPushButton::clicked, this, &QWidget::close);
    connect(Command2[4], &QPushButton::clicked, this, [this] {
        // The topic editor reads 专题 as it opens: what was typed here is
        // written first, not only when this window closes after it.
        Data2->updateRecord();
        ui::handOver(this, QStringLiteral("frmcaozuo"), ui::HandOver::ShowThenClose);
    });
    connect(Command2[5], &QPushButton::clicked, this,
            [this] { exportAndReport(RichTextBox2->toPlainText()); });
    lduToggle_ = new ReadToggle(ldu, *reader_, kTopicIdle, kTopicActive, kToggleIdle,
                                [this] { return RichTextBox2->toPlainText(); });
    connect(Lblzhuan, &ui::ClickLabel::clicked, this, &Frmbbwy::foldTopicList);

    // 【名词概念阐释】
    for (int k = 0; k < int(Option3.size()); ++k)
        connect(Option3[size_t(k)], &QRadioButton::clicked, this, [this, k] { chooseCategory(k); });
    connect(DBLstmci, &ui::BoundList::picked, this,
            [this](Bookmark, const QString& text) { termPicked(text); });
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& typed) {
        const QString kept = limitKeyword(typed);
        if (kept != typed) {
            const int at = std::min(Text1->cursorPosition(), int(kept.size()));
            Text1->setText(kept);
            Text1->setCursorPosition(at);
        }
    });
    connect(Label8, &ui::ClickLabel::clicked, this, &Frmbbwy::searchTerm);
    connect(Label10, &ui::ClickLabel::clicked, this,
            [this] { ui::handOver(this, QStringLiteral("Frmtjiamci")); });
}

void Frmbbwy::load() {
    loading_ = true;
    for (DataConnection* d : {Data1, Data2, Data3})
        d->setDatabaseName(dataFile(schema::kMainFile));
    Data1->setRecordSource(courseBooks()[0].table);
    Data2->setRecordSource(kTopicTable);
    Data3->setRecordSource(kTermTable);

    DBLstmulu->setEnabled(false);
    Lblyinc[0]->hide();
    Lblyinc[1]->hide();
    // Before a book is chosen the guide can be neither read nor exported.
    RichTextBox1->setEnabled(false);
    Label13->setEnabled(false);
    Label4->setEnabled(false);
    for (QTextEdit* box :
         {static_cast<QTextEdit*>(RichTextBox1), static_cast<QTextEdit*>(RichTextBox2),
          static_cast<QTextEdit*>(RichTextBoxmci)})
        setBoxBackColor(box, ui::inactiveCaptionText());

    // The connections open as loading finishes, with the paths set above.
    for (DataConnection* d : {Data1, Data2, Data3})
        d->refresh();
    loading_ = false;
    if (!loadErrors_.isEmpty())
        dialogs().messageBox(
            QStringLiteral("^_^ 步步为营的资料读取出错，这部分内容暂时无法显示。\n") +
                loadErrors_.join(u'\n'),
            MsgButtons::Ok, MsgIcon::Exclamation);
    loadErrors_.clear();
    SetUpVoice(*reader_);
}

QString Frmbbwy::statusText(int panel) const {
    return StatusBar1->text(panel);
}

void Frmbbwy::setStatus(const QString& text) {
    StatusBar1->setText(2, text);
}

void Frmbbwy::tabChanged() {
    DirectConnection::instance().openDatabase(dataFile(schema::kMainFile));
    const StudyTab* tab = studyTab(SSTab2->tabText(SSTab2->currentIndex()));
    if (!tab)
        return;
    if (!tab->countTable.isEmpty()) {
        QLabel* count = tab->countTable == kTopicTable ? Label5[3] : Label5[2];
        count->setText(countCaption(countTable(tab->countTable), tab->countUnit));
    }
    setStatus(tab->status);
}

void Frmbbwy::chooseBook(int k) {
    const CourseBook& book = courseBooks()[size_t(k)];
    DBLstmulu->setEnabled(true);
    setListBackColor(DBLstmulu, book.greenList ? kGreenList : ui::buttonFace());
    setBoxBackColor(RichTextBox1, ui::inactiveCaptionText());
    RichTextBox1->setEnabled(true);
    RichTextBox1->setReadOnly(true);
    Label4->setEnabled(true);
    Label13->setEnabled(true);
    Data1->setRecordSource(book.table);
    Data1->refresh();
    Lblyinc[0]->show();
    Lblyinc[1]->hide();
    Label4->show();
    Label3->setText(bookTitle(book));
    for (int i = 0; i < int(Option2.size()); ++i)
        setTextColor(Option2[size_t(i)], i == k ? QColor(Qt::blue) : QColor(Qt::black));
    if (const std::optional<bool> visible = chapterListVisibleAfter(k, Lblyinc[0]->text())) {
        DBLstmulu->setVisible(*visible);
        RichTextBox1->show();
    }
    if (k == 1)
        Lablmulu->show();
    setStatus(courseStatus(book));
}

void Frmbbwy::chapterPicked(const QString& text) {
    label13Toggle_->setCaption(kCourseIdle);
    label13Toggle_->setBackColour(kToggleIdle);
    reader_->stop(true);
    // BoundList has made the picked record current by its bookmark.
    DBLstmulu->setToolTip(kBrowsing + text);
}

void Frmbbwy::directory(int i) {
    const bool show = i == 1;
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(DBLstmulu),
                       static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label6),
                       static_cast<QWidget*>(Image1)})
        w->setVisible(show);
    Lblyinc[0]->setVisible(show);
    Lblyinc[1]->setVisible(!show);
    if (show) {
        Lblyinc[0]->setText(kHideCaption);
        Lblyinc[1]->setToolTip(QStringLiteral("显示课程目录"));
        placeFitted(Frame1, 2430, 1860 - kTabStripTwips, 5625, 3825, kFrameMargin);
        placeFitted(RichTextBox1, 90, 570, 5430, 3150, 90);
    } else {
        Lblyinc[0]->setText(kShowCaption);
        Lblyinc[0]->setToolTip(QStringLiteral("隐藏课程目录"));
        placeFitted(Frame1, 75, 1860 - kTabStripTwips, 8000, 3825, kFrameMargin);
        placeFitted(RichTextBox1, 90, 570, 7798, 3150, 90);
    }
}

void Frmbbwy::topicPicked(const QString& text) {
    reader_->stop(false);
    DBList1->setToolTip(kBrowsing + text);
    endTopicEdit();
    setStatus(QStringLiteral("正在学习:") + Label5[0]->text());
}

void Frmbbwy::editTopic() {
    Command2[1]->show();
    Command2[0]->hide();
    RichTextBox2->setReadOnly(false);
    setBoxBackColor(RichTextBox2, ui::titleBarText());
}

// Ends editing only: the connection writes the edited text when it leaves the
// topic or closes.
void Frmbbwy::endTopicEdit() {
    Command2[1]->hide();
    Command2[0]->show();
    RichTextBox2->setReadOnly(true);
    setBoxBackColor(RichTextBox2, ui::inactiveCaptionText());
}

void Frmbbwy::deleteTopic() {
    if (!Data2->hasCurrent()) {
        dialogs().messageBox(QStringLiteral("^_^ 没有可以删除的专题。"), MsgButtons::Ok,
                             MsgIcon::Exclamation);
        return;
    }
    if (dialogs().messageBox(kDeleteQuestion, MsgButtons::YesNo, MsgIcon::Question, kHintTitle) !=
        MsgResult::Yes)
        return;
    stepbystep::deleteTopic(*Data2);
}

void Frmbbwy::foldTopicList() {
    if (Lblzhuan->text() == kHideCaption) {
        Lblzhuan->setToolTip(QStringLiteral("显示专题列表"));
        Frame2[0]->hide();
        placeFitted(Frame2[1], 35, 420 - kTabStripTwips, 8200, 5265, kFrameMargin);
        placeFitted(RichTextBox2, 75, 630, 8000, 4050, 75);
        Lblzhuan->setText(kShowCaption);
    } else if (Lblzhuan->text() == kShowCaption) {
        Lblzhuan->setToolTip(QStringLiteral("隐藏专题列表"));
        Frame2[0]->show();
        placeFitted(Frame2[1], 2460, 420 - kTabStripTwips, 5606, 5265, kFrameMargin);
        placeFitted(RichTextBox2, 75, 630, 5430, 4050, 75);
        Lblzhuan->setText(kHideCaption);
    }
}

void Frmbbwy::chooseCategory(int k) {
    const TermCategory& category = termCategories()[size_t(k)];
    setStatus(categoryStatus(category));
    Data3->setRecordSource(category.recordSource);
    Data3->refresh();
}

void Frmbbwy::termPicked(const QString& text) {
    DBLstmci->setToolTip(kBrowsing + text);
    RichTextBoxmci->setReadOnly(true);
    setStatus(QStringLiteral("正在浏览:") + Lblmci->text());
}

void Frmbbwy::searchTerm() {
    switch (findTerm(*Data3, Text1->text())) {
    case SearchResult::NoKeyword:
        dialogs().messageBox(kNoKeywordMessage, MsgButtons::Ok, MsgIcon::Exclamation);
        break;
    case SearchResult::NotFound:
        dialogs().messageBox(kNotFoundMessage, MsgButtons::Ok, MsgIcon::Exclamation);
        break;
    case SearchResult::Found:
        break;
    }
}

// Places a control by its design geometry (twips, in its container), except
// that it ends `margin` twips inside the container's right edge where the
// design width would reach past it. A page gets its size only when it is first
// shown, so the controls are fitted again whenever their container is resized.
void Frmbbwy::placeFitted(QWidget* w, int left, int top, int width, int height, int margin) {
    const QRect design = ui::twipsRect(left, top, width, height);
    auto it = std::find_if(fitted_.begin(), fitted_.end(),
                           [w](const Fitted& f) { return f.control == w; });
    if (it == fitted_.end()) {
        fitted_.push_back({w, design, margin});
        w->parentWidget()->installEventFilter(this);
    } else {
        it->design = design;
        it->margin = margin;
    }
    refit(w->parentWidget());
}

void Frmbbwy::refit(QWidget* container) {
    for (const Fitted& f : fitted_) {
        if (f.control->parentWidget() != container)
            continue;
        QRect r = f.design;
        const int room = container->width() - ui::px(f.margin) - r.left();
        if (r.width() > room && room > 0)
            r.setWidth(room);
        f.control->setGeometry(r);
    }
}

bool Frmbbwy::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        if (auto* container = qobject_cast<QWidget*>(watched))
            refit(container);
    // A click into the keyword box empties it.
    if (watched == Text1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Text1->clear();
    return QWidget::eventFilter(watched, event);
}

void Frmbbwy::onDataError(DataError code, const QString& text) {
    auto* data = qobject_cast<DataConnection*>(sender());
    const QString file = data ? data->databaseName() : QString();
    if (loading_) {
        const QString line = file + QStringLiteral("：") + text;
        if (!loadErrors_.contains(line))
            loadErrors_ << line;
        return;
    }
    // A refused delete or save says itself what failed.
    if (code == DataError::WriteFailed || code == DataError::ValueRefused ||
        code == DataError::RecordDeleted) {
        dialogs().messageBox(QStringLiteral("^_^ ") + text, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    dialogs().messageBox(
        QStringLiteral("^_^ 步步为营的资料读取出错，这部分内容暂时无法显示。\n%1\n%2")
            .arg(file, text),
        MsgButtons::Ok, MsgIcon::Exclamation);
}

// What was typed into the topic is written first; a write the file refuses
// keeps the window open unless the user discards it. The music and the speech
// go on. The shared Word reference is released, Word itself stays open.
void Frmbbwy::closeEvent(QCloseEvent* event) {
    if (!ui::writeBeforeClosing({Data1, Data2, Data3})) {
        event->ignore();
        return;
    }
    for (DataConnection* d : {Data1, Data2, Data3})
        d->close();
    WordApp.reset();
    QWidget::closeEvent(event);
}

} // namespace yz::reading
