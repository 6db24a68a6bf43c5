#include "frmlian.h"

#include "ui/recordnavigator.h"
#include "ui/shapecontrol.h"

#include "selftest/testpaper.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "store/dataconnection.h"
#include "store/directconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/statusbar.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTimer>

static void initSelftestResources() {
    Q_INIT_RESOURCE(selftest);
}

namespace yz::selftest {
namespace {

using ui::buttonFace;
using ui::buttonText;
using ui::makeButton;
using ui::makeLabel;
using ui::place;
using ui::RecordNavigator;
using ui::svgPicture;

const QString kMusic = QStringLiteral("sound\\3.MID");
const QString kIdleStatus = QStringLiteral("进行历史三大题型自我测试...");
const QColor kHoverFill(192, 255, 255);
const QColor kStartColor(255, 204, 238);

// Controls on a tab page are placed by their design position on the tab strip,
// whose tabs and frame take the top kTabStripTwips (26 pixels).
constexpr int kTabStripTwips = 390;
void placeOnTab(QWidget* w, int left, int top, int width, int height) {
    place(w, left, top - kTabStripTwips, width, height);
}

QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption,
                         const QString& tooltip = {}) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setToolTip(tooltip);
    return o;
}

void setColors(QWidget* w, const QColor& text, const QColor& back = {}) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, text);
    if (back.isValid()) {
        p.setColor(QPalette::Window, back);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

void setPointSize(QWidget* w, qreal size, bool bold) {
    QFont f = w->font();
    f.setPointSizeF(size);
    f.setBold(bold);
    w->setFont(f);
}

// Locked, multi-line, scrolling, borderless, on the button face.
ui::BoundTextEdit* makeBoundText(QWidget* parent, DataConnection* data, const QString& field,
                                 const QString& name) {
    auto* t = new ui::BoundTextEdit(data, field, parent);
    t->setObjectName(name);
    t->setReadOnly(true);
    t->setFrameShape(QFrame::NoFrame);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = t->palette();
    p.setColor(QPalette::Base, buttonFace());
    t->setPalette(p);
    return t;
}

ui::BoundLabel* makeBoundLabel(QWidget* parent, DataConnection* data, const QString& field,
                               const QString& name) {
    auto* l = new ui::BoundLabel(data, field, parent);
    l->setObjectName(name);
    return l;
}

QWidget* makePanel(QWidget* parent, const QString& name) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

Frmlian::Frmlian(QWidget* parent) : QWidget(parent), session_(*this) {
    initSelftestResources();
    setObjectName(QStringLiteral("Frmlian"));
    for (int i = 0; i < 3; ++i) {
        Data1[size_t(i)] = new DataConnection(this);
        Data1[size_t(i)]->setObjectName(QStringLiteral("Data1(%1)").arg(i));
        Data1[size_t(i)]->setCaption(QStringLiteral("Data1"));
    }
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);

    buildWindow();
    buildHoverLooks();
    buildHandIn();
    wire();
    load();
    buildRecordControls();
    openRecord();
}

// What is pending is written while the window is still whole.
Frmlian::~Frmlian() {
    for (DataConnection* d : Data1)
        if (d)
            d->close();
}

void Frmlian::buildWindow() {
    setWindowTitle(QStringLiteral("百炼成钢          ★文科历史试题三大板块自我限时仿真实测★"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // 8130 × 6600 twips outside; the client area is that less the title bar and
    // the fixed single border.
    ui::setOuterSize(this, 8130, 6600);
    move(ui::px(2430), ui::px(1485));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    place(SSTab1, 30, 30, 8130 - 180, 6600 - 480 - 330 - 60);
    const QStringList titles{QStringLiteral("【选择题】"), QStringLiteral("【材料题】"),
                             QStringLiteral("【问答题】")};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1(%1)").arg(i));
        SSTab1->addTab(page, titles[i]);
    }
    buildChoiceTab(SSTab1->widget(0));
    buildMaterialTab(SSTab1->widget(1));
    buildEssayTab(SSTab1->widget(2));
    SSTab1->setCurrentIndex(0);
    buildStatusBar();
}

void Frmlian::buildChoiceTab(QWidget* tab) {
    Label3[0] = makeLabel(tab, QStringLiteral("Label3(0)"));
    placeOnTab(Label3[0], 150, 420, 2400, 240);

    // Welcome look: the picture in its red rounded frame, the hint under it.
    Shape5 = new ShapeControl(tab, QStringLiteral("Shape5"), 12, Qt::red, 3);
    placeOnTab(Shape5, 270, 840, 4560, 2760);
    Shape5->hide();
    Labeljianyi = makeLabel(tab, QStringLiteral("Labeljianyi"));
    Labeljianyi->setAlignment(Qt::AlignCenter);
    setColors(Labeljianyi, QColor(0, 0, 192));
    placeOnTab(Labeljianyi, 450, 3120, 4200, 360);
    Image13 = ui::ImageControl::make(
        tab, QStringLiteral("Image13"),
        svgPicture(QStringLiteral(":/selftest/welcome.svg"), QSize(280, 124)),
        QStringLiteral("【砚舟书斋】祝愿你登顶冒尖！"));
    placeOnTab(Image13, 450, 1380, 4200, 1860);
    Labeltishi = makeLabel(
        tab, QStringLiteral("Labeltishi"),
        QStringLiteral("        点击图片或开始按钮，进行三大题自我检测，                  "
                       "祝你顺利成功，不断进步！"));
    Labeltishi->setWordWrap(true);
    setColors(Labeltishi, QColor(128, 0, 0));
    placeOnTab(Labeltishi, 270, 3720, 4560, 720);

    Frame3 = new QGroupBox(QStringLiteral("请看下面题目"), tab);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    placeOnTab(Frame3, 120, 660, 4920, 2940);
    makeLabel(Frame3, QStringLiteral("Label20(1)"), QStringLiteral("序号"))
        ->setGeometry(ui::twipsRect(120, 300, 450, 240));
    place(makeBoundLabel(Frame3, Data1[0], QStringLiteral("序号"), QStringLiteral("Label20(2)")),
          570, 300, 600, 240);
    makeLabel(Frame3, QStringLiteral("Label22"), QStringLiteral("难度："))
        ->setGeometry(ui::twipsRect(1260, 300, 720, 240));
    Label4 = makeBoundLabel(Frame3, Data1[0], QStringLiteral("属性"), QStringLiteral("Label4"));
    place(makeBoundLabel(Frame3, Data1[0], QStringLiteral("难度"), QStringLiteral("Label21")), 1980,
          300, 720, 240);
    makeLabel(Frame3, QStringLiteral("Label24"), QStringLiteral("所属教材："))
        ->setGeometry(ui::twipsRect(2700, 300, 1080, 240));
    place(Label4, 3780, 300, 1080, 240);
    place(makeBoundText(Frame3, Data1[0], QStringLiteral("内容"), QStringLiteral("Text1")), 120,
          600, 4680, 2220);
    Frame3->hide();

    buildResultPanel(tab);
    buildSettings(tab);
}

void Frmlian::buildResultPanel(QWidget* tab) {
    Frame4 = new QGroupBox(QStringLiteral("自我测试结果"), tab);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    placeOnTab(Frame4, 120, 3660, 4920, 2040);
    Label8 = makeLabel(Frame4, QStringLiteral("Label8"), QStringLiteral("你选择的答案是"));
    place(Label8, 120, 330, 1260, 300);
    // The letters take a narrow column and the pictures stand closer, so
    // that the counts on the right have room for a limit of five digits.
    Label5 = makeLabel(Frame4, QStringLiteral("Label5"));
    setPointSize(Label5, 18, true);
    setColors(Label5, Qt::red);
    place(Label5, 1380, 210, 480, 480);
    Label6 = makeLabel(Frame4, QStringLiteral("Label6"), QStringLiteral("本题正确答案是"));
    place(Label6, 120, 810, 1260, 300);
    Label7 = makeBoundLabel(Frame4, Data1[0], QStringLiteral("答案"), QStringLiteral("Label7"));
    setPointSize(Label7, 18, true);
    place(Label7, 1380, 690, 480, 480);
    Label9 = makeLabel(Frame4, QStringLiteral("Label9"));
    setPointSize(Label9, 10.5, true);
    setColors(Label9, Qt::magenta);
    place(Label9, 120, 1320, 2520, 360);
    Image1 =
        ui::ImageControl::make(Frame4, QStringLiteral("Image1"),
                               svgPicture(QStringLiteral(":/selftest/right.svg"), QSize(64, 64)));
    Image2 =
        ui::ImageControl::make(Frame4, QStringLiteral("Image2"),
                               svgPicture(QStringLiteral(":/selftest/wrong.svg"), QSize(64, 64)));
    for (auto* image : {Image1, Image2}) {
        image->setCursor(Qt::ArrowCursor);
        place(image, 1890, 420, 720, 720);
        image->hide();
    }
    Label11jieguo = makeLabel(Frame4, QStringLiteral("Label11jieguo"));
    Lbltiliang = makeLabel(Frame4, QStringLiteral("Lbltiliang"));
    Lblduicuo = makeLabel(Frame4, QStringLiteral("Lblduicuo"));
    Label11fenshu = makeLabel(Frame4, QStringLiteral("Label11fenshu"));
    int top = 330;
    for (auto* l : {Label11jieguo, Lbltiliang, Lblduicuo, Label11fenshu}) {
        place(l, 2670, top, 2220, 300);
        top += 390;
    }
    setColors(Label11fenshu, QColor(0, 0, 192));
    for (auto* l : {Label8, Label6, Label7, Lblduicuo})
        l->hide();
    Frame4->hide();
}

void Frmlian::buildSettings(QWidget* tab) {
    Frame1 = new QGroupBox(QStringLiteral("操作设置"), tab);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeOnTab(Frame1, 5130, 420, 2730, 5280);

    place(makeLabel(Frame1, QStringLiteral("Label26"), QStringLiteral("设定时间")), 120, 330, 960,
          300);
    LblTime = ui::ClickLabel::make(Frame1, QStringLiteral("LblTime"), QStringLiteral("0"),
                                   QStringLiteral("【设定测试时间】"));
    place(makeLabel(Frame1, QStringLiteral("Label27"), QStringLiteral("所得分数")), 120, 720, 960,
          300);
    LblScore = makeLabel(Frame1, QStringLiteral("LblScore"), QStringLiteral("0"));
    LblScore->setToolTip(QStringLiteral("【限时测试成绩】"));
    place(LblTime, 1080, 285, 1500, 360);
    place(LblScore, 1080, 675, 1500, 360);
    setColors(LblTime, Qt::yellow, Qt::black);
    setColors(LblScore, Qt::white, Qt::black);
    for (auto* l : {static_cast<QLabel*>(LblTime), LblScore}) {
        setPointSize(l, 12, true);
        l->setAlignment(Qt::AlignCenter);
    }
    auto* note = makeLabel(Frame1, QStringLiteral("Label28"),
                           QStringLiteral("【设定后倒计时 答对一题5分】"));
    setPointSize(note, 8, false);
    setColors(note, QColor(128, 0, 0));
    place(note, 60, 1095, 2610, 270);

    // Hover backings first, so that the labels stand in front of them.
    const auto backing = [this](int n, int left, int top, int width, int height) {
        Shape[size_t(n)] =
            new ShapeControl(Frame1, QStringLiteral("Shape%1").arg(n), 6, Qt::red, 1, kHoverFill);
        place(Shape[size_t(n)], left, top, width, height);
        Shape[size_t(n)]->hide();
    };
    backing(2, 75, 1380, 1260, 330);
    backing(3, 1395, 1380, 1260, 330);
    backing(8, 1500, 3375, 1125, 315);
    backing(1, 1500, 3720, 1125, 315);
    Shape[4] =
        new ShapeControl(Frame1, QStringLiteral("Shape4"), 0, Qt::gray, 1, QColor(192, 192, 192));
    place(Shape[4], 75, 3345, 1305, 720);
    Shape[4]->hide();
    backing(7, 90, 4830, 1230, 360);
    backing(6, 1410, 4830, 1230, 360);
    Shape[7]->setFillColor(buttonFace());
    Shape[6]->setFillColor(buttonFace());

    Label2 = ui::ClickLabel::make(Frame1, QStringLiteral("Label2"), kMusicOn,
                                  QStringLiteral("点击关闭"));
    Label1 = ui::ClickLabel::make(Frame1, QStringLiteral("Label1"), kAnswerSoundOn,
                                  QStringLiteral("点击关闭"));
    place(Label2, 75, 1380, 1260, 330);
    place(Label1, 1395, 1380, 1260, 330);

    auto* books = new QGroupBox(QStringLiteral("选择测试教材"), Frame1);
    books->setObjectName(QStringLiteral("Frame2"));
    place(books, 45, 1770, 2640, 930);
    const QStringList bookCaptions{QStringLiteral("全部教科书"), QStringLiteral("中国古代史"),
                                   QStringLiteral("中国近现代史"), QStringLiteral("世界近现代史")};
    auto* bookGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        Option3[size_t(i)] =
            makeOption(books, QStringLiteral("Option3(%1)").arg(i), bookCaptions[i],
                       QStringLiteral("【%1】").arg(bookCaptions[i]));
        setPointSize(Option3[size_t(i)], 8, false);
        // Two columns, the two modern histories on the right: their longer
        // names take the wider column.
        const int right = i / 2;
        place(Option3[size_t(i)], 30 + right * 1200, 270 + (i % 2) * 300, right ? 1380 : 1200, 285);
        bookGroup->addButton(Option3[size_t(i)]);
    }

    // The two labels are as narrow as their captions, so that the options
    // beside them have room for theirs.
    place(makeLabel(Frame1, QStringLiteral("Label29"), QStringLiteral("出题")), 90, 2790, 390, 270);
    Option1[0] = makeOption(Frame1, QStringLiteral("Option1(0)"), QStringLiteral("顺序出题"),
                            QStringLiteral("【按顺序出现题目】"));
    Option1[1] = makeOption(Frame1, QStringLiteral("Option1(1)"), QStringLiteral("随机抽题"),
                            QStringLiteral("【由系统随机出题】"));
    auto* orderGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        place(Option1[size_t(i)], 480 + i * 1095, 2775, 1095, 300);
        orderGroup->addButton(Option1[size_t(i)]);
    }
    place(makeLabel(Frame1, QStringLiteral("Label31"), QStringLiteral("难度")), 90, 3075, 390, 270);
    auto* difficultyGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] =
            makeOption(Frame1, QStringLiteral("Option2(%1)").arg(i), schema::difficulties().at(i));
        place(Option2[size_t(i)], 480 + i * 730, 3060, 730, 300);
        difficultyGroup->addButton(Option2[size_t(i)]);
    }
    Option3[0]->setChecked(true);
    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);

    Command16 = makeButton(Frame1, QStringLiteral("Command16"), QStringLiteral("开始测试"));
    Command16->setToolTip(QStringLiteral("祝你好运！"));
    Command16->setDefault(true);
    setButtonColor(Command16, kStartColor);
    place(Command16, 120, 3390, 1215, 630);
    Label30 = ui::ClickLabel::make(Frame1, QStringLiteral("Label30"), QStringLiteral("添加数据"),
                                   QStringLiteral("【添加数据】"));
    Label11 = ui::ClickLabel::make(Frame1, QStringLiteral("Label11"), QStringLiteral("关闭窗口"),
                                   QStringLiteral("【结束测试】"));
    place(Label30, 1500, 3375, 1125, 315);
    place(Label11, 1500, 3720, 1125, 315);

    auto* answers = new QGroupBox(QStringLiteral("请你选择一个答案"), Frame1);
    answers->setObjectName(QStringLiteral("Frame5"));
    place(answers, 45, 4110, 2640, 660);
    Option4Group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        Option4[size_t(i)] = makeOption(answers, QStringLiteral("Option4(%1)").arg(i),
                                        QLatin1Char(' ') + kAnswerLetters[size_t(i)]);
        place(Option4[size_t(i)], 60 + i * 640, 270, 640, 330);
        setOptionLook(Option4[size_t(i)], false);
        Option4[size_t(i)]->setEnabled(false);
        Option4Group->addButton(Option4[size_t(i)], i);
    }

    Comdxzprev = ui::ClickLabel::make(Frame1, QStringLiteral("Comdxzprev"),
                                      QStringLiteral("回上一题"), QStringLiteral("返回"));
    Comdxznext = ui::ClickLabel::make(Frame1, QStringLiteral("Comdxznext"),
                                      QStringLiteral("做下一题"), QStringLiteral("继续"));
    place(Comdxzprev, 90, 4830, 1230, 360);
    place(Comdxznext, 1410, 4830, 1230, 360);
    for (auto* l : {Label1, Label2, Label11, Label30, Comdxzprev, Comdxznext}) {
        l->setAlignment(Qt::AlignCenter);
        l->setCursor(Qt::PointingHandCursor);
    }
    Comdxzprev->setEnabled(false);
    Comdxznext->setEnabled(false);
}

void Frmlian::buildMaterialTab(QWidget* tab) {
    for (int i = 0; i < 3; ++i) {
        auto* navigator = new RecordNavigator(Data1[size_t(i)], tab);
        navigator->setObjectName(QStringLiteral("Data1(%1)").arg(i));
        placeOnTab(navigator, 120 + i * 2610, 420, 2520, 330);
    }
    Label3[1] = makeLabel(tab, QStringLiteral("Label3(1)"));
    placeOnTab(Label3[1], 5580, 900, 2280, 300);

    AnswerTab& t = material_;
    t.data = Data1[1];
    t.kind = QStringLiteral(" 材料题");
    t.question = makePanel(tab, QStringLiteral("Picture3"));
    placeOnTab(t.question, 120, 840, 5340, 2760);
    place(makeLabel(t.question, QStringLiteral("Label12"), QStringLiteral("阅读题目：")), 90, 60,
          1200, 270);
    place(makeLabel(t.question, QStringLiteral("Label20(3)"), QStringLiteral("序号")), 1380, 60,
          450, 270);
    place(makeBoundLabel(t.question, t.data, QStringLiteral("序号"), QStringLiteral("Label20(4)")),
          1830, 60, 600, 270);
    place(makeBoundLabel(t.question, t.data, QStringLiteral("难度"), QStringLiteral("Label25")),
          2490, 60, 720, 270);
    t.textbook =
        makeBoundLabel(t.question, t.data, QStringLiteral("属性"), QStringLiteral("Label17"));
    place(t.textbook, 3270, 60, 1800, 270);
    place(makeBoundText(t.question, t.data, QStringLiteral("内容"), QStringLiteral("Text2")), 90,
          360, 5160, 2340);

    buildAnswerArea(tab, t,
                    {QStringLiteral("Picture4"), QStringLiteral("Label13"),
                     QStringLiteral("参考答案："), QStringLiteral("Text5"),
                     QStringLiteral("Txtcailiao"), 1200, QStringLiteral("Command5"),
                     QStringLiteral("Command6"), QStringLiteral("Command7"),
                     QStringLiteral("Command14"), QStringLiteral("Command13")});
}

void Frmlian::buildEssayTab(QWidget* tab) {
    Label3[2] = makeLabel(tab, QStringLiteral("Label3(2)"));
    placeOnTab(Label3[2], 5580, 900, 2280, 300);

    AnswerTab& t = essay_;
    t.data = Data1[2];
    t.kind = QStringLiteral(" 问答题");
    t.question = makePanel(tab, QStringLiteral("Picture1"));
    placeOnTab(t.question, 120, 480, 5340, 3120);
    place(makeLabel(t.question, QStringLiteral("Label14"), QStringLiteral("请看下面的问题：")), 90,
          60, 1680, 270);
    place(makeLabel(t.question, QStringLiteral("Label20(5)"), QStringLiteral("序号")), 1830, 60,
          450, 270);
    place(makeBoundLabel(t.question, t.data, QStringLiteral("序号"), QStringLiteral("Label20(6)")),
          2280, 60, 600, 270);
    place(makeBoundLabel(t.question, t.data, QStringLiteral("难度"), QStringLiteral("Label23")),
          2880, 60, 720, 270);
    t.textbook =
        makeBoundLabel(t.question, t.data, QStringLiteral("属性"), QStringLiteral("Label19"));
    place(t.textbook, 3630, 60, 1620, 270);
    place(makeBoundText(t.question, t.data, QStringLiteral("内容"), QStringLiteral("Text3")), 90,
          360, 5160, 2700);

    buildAnswerArea(tab, t,
                    {QStringLiteral("Picture2"), QStringLiteral("Label15"),
                     QStringLiteral("参考答案如下："), QStringLiteral("Text4"),
                     QStringLiteral("Txtwenda"), 1500, QStringLiteral("Command12"),
                     QStringLiteral("Command9"), QStringLiteral("Command10"),
                     QStringLiteral("Command15prev"), QStringLiteral("Command11next")});
}

void Frmlian::buildAnswerArea(QWidget* tab, AnswerTab& t, const AnswerAreaNames& n) {
    t.reference = makePanel(tab, n.panel);
    placeOnTab(t.reference, 120, 3660, 5340, 2040);
    place(makeLabel(t.reference, n.caption, n.captionText), 90, 60, n.captionWidth, 270);
    place(makeBoundText(t.reference, t.data, QStringLiteral("答案"), n.reference), 90, 360, 5160,
          1620);

    t.ownText = new QPlainTextEdit(tab);
    t.ownText->setObjectName(n.ownText);
    t.ownText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t.ownText->setPlaceholderText(QStringLiteral("在这里写下你的答案，再与参考答案对照。"));
    placeOnTab(t.ownText, 120, 3660, 5340, 2040);
    t.ownText->hide();

    t.own = makeButton(tab, n.own, QStringLiteral("自写答案"));
    t.show = makeButton(tab, n.show, QStringLiteral("查看答案"));
    t.hide = makeButton(tab, n.hide, QStringLiteral("隐藏答案"));
    t.previous = makeButton(tab, n.previous, QStringLiteral("回上一题"));
    t.next = makeButton(tab, n.next, QStringLiteral("做下一题"));
}

void Frmlian::buildStatusBar() {
    StatusBar1 = new ui::PanelStatusBar(
        this, {{QStringLiteral("《砚舟书斋》"), {}},
               {kIdleStatus, QStringLiteral("宝剑锋从磨砺出－百炼成钢终成才")},
               {QStringLiteral("砚舟工作室 · 百炼成钢"), {}}});
    place(StatusBar1, 0, 6600 - 480 - 330, 8130 - 120, 330);
}

// The answer buttons of tabs 1 and 2 share their places: show and hide on one.
static void placeAnswerButtons(QPushButton* own, QPushButton* show, QPushButton* hide,
                               QPushButton* previous, QPushButton* next) {
    placeOnTab(own, 5700, 1560, 1920, 450);
    placeOnTab(show, 5700, 2160, 1920, 450);
    placeOnTab(hide, 5700, 2160, 1920, 450);
    placeOnTab(previous, 5700, 3360, 1920, 450);
    placeOnTab(next, 5700, 3960, 1920, 450);
}

void Frmlian::buildHoverLooks() {
    hover_ = new ui::HoverGroup(this);
    hover_->addBold(Label11, Shape[1]);
    hover_->addBold(Label2, Shape[2]);
    hover_->addBold(Label1, Shape[3]);
    hover_->addBold(Label30, Shape[8]);
    hover_->add(
        Command16, [s = Shape[4]] { s->show(); }, [s = Shape[4]] { s->hide(); });
    const auto moveLabel = [this](QLabel* label, ShapeControl* shape) {
        hover_->add(
            label,
            [label, shape] {
                ui::setBold(label, true);
                shape->setFillColor(kHoverFill);
                shape->show();
            },
            [label, shape] {
                ui::setBold(label, false);
                shape->setFillColor(buttonFace());
                shape->hide();
            });
    };
    moveLabel(Comdxzprev, Shape[7]);
    moveLabel(Comdxznext, Shape[6]);
    hover_->addRestoreSurface(Frame1);
}

// In the column of links beside the start button, in their look; enabled
// while a test runs. Handing in ends the test by the time-up steps.
void Frmlian::buildHandIn() {
    Shape9 = new ShapeControl(Frame1, QStringLiteral("Shape9"), 6, Qt::red, 1, kHoverFill);
    Shape9->hide();
    Lbljiaojuan = ui::ClickLabel::make(Frame1, QStringLiteral("Lbljiaojuan"),
                                       QStringLiteral("提前交卷"), QStringLiteral("【提前交卷】"));
    Lbljiaojuan->setAlignment(Qt::AlignCenter);
    Lbljiaojuan->setCursor(Qt::PointingHandCursor);
    // The column beside the start button, from the difficulty row down to the
    // answer frame, takes the three links one under the other.
    constexpr int kColumnTop = 3345, kRow = 255;
    const std::pair<QWidget*, QWidget*> rows[] = {
        {Label30, Shape[8]}, {Label11, Shape[1]}, {Lbljiaojuan, Shape9}};
    for (int i = 0; i < 3; ++i) {
        place(rows[i].first, 1500, kColumnTop + i * kRow, 1125, kRow);
        place(rows[i].second, 1500, kColumnTop + i * kRow, 1125, kRow);
    }
    Lbljiaojuan->setEnabled(false);
    hover_->addBold(Lbljiaojuan, Shape9);
    connect(Lbljiaojuan, &ui::ClickLabel::clicked, this, [this] { session_.handIn(); });
}

void Frmlian::wire() {
    connect(Timer2, &QTimer::timeout, this, &Frmlian::Timer2_Timer);
    for (DataConnection* d : Data1)
        connect(d, &DataConnection::error, this, &Frmlian::onDataError);
    // Moved by its record navigator during a test, the multiple-choice
    // question shows its answer, or opens, as when moved forward.
    connect(Data1[0], &DataConnection::reposition, this, [this] {
        if (!session_.isRunning())
            return;
        session_.showQuestion(currentQuestion(), TestSession::Arrival::Forward);
        if (Data1[0]->absolutePosition() > 0)
            Comdxzprev->setEnabled(true);
    });

    for (QRadioButton* o : Option3)
        connect(o, &QRadioButton::clicked, this, &Frmlian::check);
    for (QRadioButton* o : Option1)
        connect(o, &QRadioButton::clicked, this, &Frmlian::check);
    for (QRadioButton* o : Option2)
        connect(o, &QRadioButton::clicked, this, &Frmlian::check);
    for (int i = 0; i < 4; ++i)
        connect(Option4[size_t(i)], &QRadioButton::clicked, this, [this, i] { answerOption(i); });

    connect(Command16, &QPushButton::clicked, this, &Frmlian::startTest);
    connect(Image13, &ui::ImageControl::clicked, this, &Frmlian::startTest);
    connect(LblTime, &ui::ClickLabel::clicked, this, [] {
        dialogs().messageBox(QStringLiteral("请结合自己学习基础相应延长或减少设定时间！"));
    });
    ui::bindMusicSwitch(Label2, {kMusic, QStringLiteral("点击关闭"), QStringLiteral("点击打开")});
    connect(Label1, &ui::ClickLabel::clicked, this, [this] {
        const SwitchLook look = answerSoundClick(Label1->text());
        Label1->setText(look.caption);
        Label1->setToolTip(look.tooltip);
    });
    connect(Label11, &ui::ClickLabel::clicked, this, &Frmlian::close);
    connect(Label30, &ui::ClickLabel::clicked, this,
            [this] { ui::handOver(this, QStringLiteral("frmuseradd")); });
    connect(Comdxznext, &ui::ClickLabel::clicked, this, &Frmlian::choiceNext);
    connect(Comdxzprev, &ui::ClickLabel::clicked, this, &Frmlian::choicePrevious);
    for (AnswerTab* t : {&material_, &essay_}) {
        placeAnswerButtons(t->own, t->show, t->hide, t->previous, t->next);
        for (QPushButton* b : {t->own, t->show, t->hide, t->previous, t->next})
            b->setEnabled(false);
        showAnswerButton(*t, t->show);
        connect(t->own, &QPushButton::clicked, this, [this, t] { ownAnswer(*t); });
        connect(t->show, &QPushButton::clicked, this, [this, t] { showReference(*t); });
        connect(t->hide, &QPushButton::clicked, this, [this, t] { hideReference(*t); });
        connect(t->next, &QPushButton::clicked, this, [this, t] { answerTabNext(*t); });
        connect(t->previous, &QPushButton::clicked, this, [this, t] { answerTabPrevious(*t); });
    }
    connect(SSTab1, &QTabWidget::currentChanged, this, &Frmlian::tabChanged);
}

void Frmlian::load() {
    computeShortApplicationPath();
    random().randomize();
    Timer1->stop();
    Timer2->stop();
    LblScore->setText(QStringLiteral("0"));
    const QString path = dataFile(schema::kQuestionsFile);
    for (DataConnection* d : Data1)
        d->setDatabaseName(path);
    essay_.reference->hide();
    material_.reference->hide();
    playCommand(QStringLiteral("play "), kMusic);
    // The connections open on the bare tables: every question in stored order,
    // whatever the options show, until an option is clicked.
    for (int i = 0; i < 3; ++i)
        Data1[size_t(i)]->setRecordSource(kQuestionTables[size_t(i)]);
    refreshConnections();
}

// ---- Question selection ----------------------------------------------------

Selection Frmlian::selection() const {
    const auto checked = [](const auto& group) {
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->isChecked())
                return int(i);
        return 0;
    };
    return {checked(Option3), checked(Option1), checked(Option2)};
}

// Clicking an option that is already selected runs this again: with random
// order every refresh shuffles the three tables afresh.
void Frmlian::check() {
    auto queries = selftest::check(selection());
    drill_.clear();
    if (wrongBookChosen())
        queries[0] = wrongBookQuery(wrongBookForSelection());
    for (size_t i = 0; i < Data1.size(); ++i)
        Data1[i]->setRecordSource(queries[i]);
    refreshConnections();
    showWrongBookCount();
    // Drawn anew during a test: the first question shows its answer, or opens.
    session_.showQuestion(currentQuestion(), TestSession::Arrival::Forward);
}

// A file that cannot be opened fails all three connections with the same
// text: the user is told once per refresh, and the window stays usable with
// empty question fields.
void Frmlian::refreshConnections() {
    collectingErrors_ = true;
    dataErrors_.clear();
    for (DataConnection* d : Data1)
        d->refresh();
    collectingErrors_ = false;
    if (!dataErrors_.isEmpty())
        dialogs().messageBox(QStringLiteral("数据错误事件命中错误：") +
                                 dataErrors_.join(QStringLiteral("\n")),
                             MsgButtons::Ok, MsgIcon::Exclamation);
}

void Frmlian::onDataError(DataError, const QString& text) {
    if (collectingErrors_) {
        if (!dataErrors_.contains(text))
            dataErrors_ << text;
        return;
    }
    dialogs().messageBox(QStringLiteral("数据错误事件命中错误：") + text, MsgButtons::Ok,
                         MsgIcon::Exclamation);
}

// ---- Test flow --------------------------------------------------------------

bool Frmlian::isTestRunning() const {
    return Timer1->isActive() && Timer2->isActive();
}

void Frmlian::Timer2_Timer() {
    session_.tick();
}

void Frmlian::startTest() {
    // The 错题本 without a question of the chosen text book and difficulty
    // has nothing to draw: the choice says so, and no test starts.
    if (wrongBookChosen() && drill_.empty() && !session_.isRunning() &&
        wrongBookForSelection().empty()) {
        showWrongBookCount();
        dialogs().messageBox(QStringLiteral("^_^ 错题本里没有所选教材和难度的错题！"));
        return;
    }
    if (session_.start()) {
        beginRecordedTest();
        session_.showQuestion(currentQuestion(), TestSession::Arrival::Forward);
    }
}

std::optional<QuestionKey> Frmlian::currentQuestion() const {
    return Data1[0]->bookmark();
}

// A second click on the option already marked finds the question answered and
// is not marked again.
void Frmlian::answerOption(int option) {
    const qint16 before = session_.board().answers();
    session_.answer(option);
    if (session_.board().answers() != before)
        recordAnswer(option);
}

void Frmlian::remindOfTimeLimit() {
    dialogs().messageBox(QStringLiteral("请结合自己学习基础相应延长或减少设定时间！"));
}

// The option marked in the last test loses its bold red look with the rest.
void Frmlian::clearResults() {
    LblScore->setText(QStringLiteral("0"));
    Label11fenshu->clear();
    Lbltiliang->clear();
    Lblduicuo->clear();
    unselectOptions();
    for (QRadioButton* o : Option4)
        setOptionLook(o, false);
}

std::optional<QString> Frmlian::askTimeLimit() {
    return dialogs().inputBox(QStringLiteral("请你输入测试时间（单位为秒）："),
                              QStringLiteral("建议：结合自己学习基础设置测试时间"), QString());
}

void Frmlian::showTime(const QString& text) {
    LblTime->setText(text);
}

void Frmlian::setTimersRunning(bool running) {
    if (running) {
        Timer1->start();
        Timer2->start();
    } else {
        Timer2->stop();
        Timer1->stop();
    }
}

// Whole tables, not the current selection. The counting step replaces the
// program-wide direct connection; a table that cannot be counted keeps its
// label as it was.
void Frmlian::showStoredCounts() {
    const QString path = dataFile(schema::kQuestionsFile);
    for (size_t i = 0; i < kQuestionTables.size(); ++i) {
        DirectConnection& direct = DirectConnection::instance();
        if (direct.count(path, kQuestionTables[i]))
            Label3[i]->setText(QStringLiteral("存库题量：") +
                               QString::number(direct.storedCount()));
    }
}

void Frmlian::showRunningLook(const QString&) {
    Command16->setEnabled(false);
    Command16->setText(QStringLiteral("正在测试"));
    setButtonColor(Command16, buttonFace());
    for (AnswerTab* t : {&material_, &essay_})
        for (QPushButton* b : {t->show, t->hide, t->next, t->previous, t->own})
            b->setEnabled(true);
    essay_.question->show();
    material_.question->show();
    for (AnswerTab* t : {&material_, &essay_}) {
        t->reference->hide();
        showAnswerButton(*t, t->show);
    }
    setAnswerOptionsEnabled(true);
    Lbljiaojuan->setEnabled(true);
    Labeljianyi->clear();
    Label11jieguo->setText(QStringLiteral("您本次设定时间：") + LblTime->text() +
                           QStringLiteral("秒"));
    Lbltiliang->show();
    Labeltishi->hide();
    Image13->hide();
    Shape5->hide();
    Frame3->show();
    Frame4->show();
}

void Frmlian::markChosen(int option) {
    Label5->setText(kAnswerLetters[size_t(option)]);
    Comdxznext->setEnabled(true);
    Label6->show();
    Label8->show();
    for (size_t i = 0; i < Option4.size(); ++i) {
        if (int(i) == option)
            setOptionLook(Option4[i], true);
        else
            Option4[i]->setEnabled(false);
    }
}

void Frmlian::showAnswerCount(qint16 answers) {
    Lbltiliang->setText(QStringLiteral("您总共作答：") + QString::number(answers) +
                        QStringLiteral("题"));
}

QString Frmlian::revealStoredAnswer() {
    Label7->show();
    return Label7->text();
}

void Frmlian::showFeedback(bool right) {
    Label9->setText(right ? QStringLiteral("恭喜你答对啦！") : QStringLiteral("对不起,你答错啦！"));
}

bool Frmlian::answerSoundOn() const {
    return Label1->text() == kAnswerSoundOn;
}

void Frmlian::sendAnswerSound(const QString& file) {
    SoundReply = sound().mciSendString(soundCommand(QStringLiteral("play "), file));
}

void Frmlian::showPicture(bool right) {
    Image1->setVisible(right);
    Image2->setVisible(!right);
}

void Frmlian::showScore(qint16 score, qint16 rightAnswers) {
    LblScore->setText(QString::number(score));
    Label11fenshu->setText(QStringLiteral("得分：") + LblScore->text());
    Lbltiliang->show();
    Lblduicuo->show();
    Lblduicuo->setText(QStringLiteral("正确：") + QString::number(rightAnswers));
}

// The panel always tells the result of the question on screen, never that of
// the question answered last.
void Frmlian::showGivenAnswer(const std::optional<GivenAnswer>& given, bool open) {
    unselectOptions();
    for (QRadioButton* o : Option4)
        setOptionLook(o, false);
    setAnswerOptionsEnabled(open);
    if (!given) {
        Label5->clear();
        Label9->clear();
        Label7->hide();
        Image1->hide();
        Image2->hide();
        if (open)
            Comdxznext->setEnabled(false);
        return;
    }
    QRadioButton* chosen = Option4[size_t(given->option)];
    chosen->setChecked(true);
    setOptionLook(chosen, true);
    Label5->setText(kAnswerLetters[size_t(given->option)]);
    Label6->show();
    Label8->show();
    Label7->show();
    showFeedback(given->right);
    showPicture(given->right);
    // Answered already: on to the next question, unless this is the last.
    Comdxznext->setEnabled(Data1[0]->absolutePosition() + 1 < Data1[0]->recordCount());
}

void Frmlian::showIdleLook() {
    Comdxzprev->setEnabled(false);
    Comdxznext->setEnabled(false);
    Lbljiaojuan->setEnabled(false);
    setAnswerOptionsEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label7, Label6, Label8, Image1, Image2})
        w->hide();
    Label5->clear();
    Label9->clear();
    for (QRadioButton* o : Option1)
        o->setEnabled(true);
    for (QRadioButton* o : Option2)
        o->setEnabled(true);
    material_.ownText->hide();
    essay_.ownText->hide();
    for (AnswerTab* t : {&material_, &essay_})
        for (QPushButton* b : {t->own, t->show, t->hide, t->next, t->previous})
            b->setEnabled(false);
    for (QWidget* w : {essay_.question, essay_.reference, material_.question, material_.reference})
        w->hide();
    for (AnswerTab* t : {&material_, &essay_})
        showAnswerButton(*t, t->show);
    setStatus(kIdleStatus);
    Frame3->hide();
}

void Frmlian::showVerdict(const Verdict& verdict) {
    dialogs().messageBox(verdict.message);
    Labeljianyi->setText(verdict.hint);
}

void Frmlian::showTimeLimitError() {
    dialogs().messageBox(QStringLiteral(" ^_^ 你闹着玩啊！时间错误，请重新输入!"), MsgButtons::Ok,
                         MsgIcon::Exclamation);
}

void Frmlian::showAgainLook() {
    Command16->setEnabled(true);
    Command16->setText(QStringLiteral("再来一次"));
    setButtonColor(Command16, Qt::white);
    Shape5->show();
    Image13->show();
    // 1195 twips from the top of the tab strip, wherever its style puts the page.
    const int pageTop = Image13->parentWidget()->mapTo(SSTab1, QPoint(0, 0)).y();
    Image13->move(Image13->x(), ui::px(1195) - pageTop);
    finishRecordedTest();
}

// ---- Moving between questions ---------------------------------------------

// The moves never fail on an empty selection: a connection without records
// stays at both ends and nothing visible changes.
void Frmlian::choiceNext() {
    setAnswerOptionsEnabled(true);
    for (QRadioButton* o : Option4)
        setOptionLook(o, false);
    Data1[0]->moveNext();
    Comdxzprev->setEnabled(true);
    if (Data1[0]->eof()) {
        Data1[0]->moveLast();
        Comdxznext->setEnabled(false);
    }
    Label9->clear();
    Label7->hide();
    Label5->clear();
    Comdxznext->setEnabled(false);
    Image1->hide();
    Image2->hide();
    unselectOptions();
    setStatus(QStringLiteral("正在测试:") + Label4->text() + QStringLiteral(" 选择题"));
    session_.showQuestion(currentQuestion(), TestSession::Arrival::Forward);
    showExplanationIfAnswered();
    questionShown_.start();
}

// A question answered in this test shows its explanation again.
void Frmlian::showExplanationIfAnswered() {
    const qint64 number = Data1[0]->value(QStringLiteral("序号")).toLongLong();
    if (answeredInTest_.contains(number))
        showExplanation(number);
    else
        hideExplanation();
}

void Frmlian::choicePrevious() {
    Data1[0]->movePrevious();
    Comdxznext->setEnabled(true);
    if (Data1[0]->bof()) {
        Data1[0]->moveFirst();
        Comdxzprev->setEnabled(false);
    }
    setStatus(QStringLiteral("正在测试:") + Label4->text() + QStringLiteral(" 选择题"));
    dialogs().messageBox(QStringLiteral("^_^ 可以查看题目，可不能修改答案哦！"));
    setAnswerOptionsEnabled(false);
    session_.showQuestion(currentQuestion(), TestSession::Arrival::Back);
    showExplanationIfAnswered();
}

void Frmlian::answerTabNext(const AnswerTab& t) {
    t.data->moveNext();
    t.previous->setEnabled(true);
    t.ownText->clear();
    t.reference->hide();
    showAnswerButton(t, t.show);
    if (t.data->eof()) {
        t.data->moveLast();
        t.next->setEnabled(false);
    }
    setStatus(QStringLiteral("正在测试:") + t.textbook->text() + t.kind);
}

void Frmlian::answerTabPrevious(const AnswerTab& t) {
    t.data->movePrevious();
    t.next->setEnabled(true);
    if (t.data->bof()) {
        t.data->moveFirst();
        t.previous->setEnabled(false);
    }
    setStatus(QStringLiteral("正在测试:") + t.textbook->text() + t.kind);
}

void Frmlian::ownAnswer(const AnswerTab& t) {
    t.ownText->show();
    t.reference->hide();
    showAnswerButton(t, t.show);
}

void Frmlian::showReference(const AnswerTab& t) {
    t.reference->show();
    showAnswerButton(t, t.hide);
    t.ownText->hide();
}

void Frmlian::hideReference(const AnswerTab& t) {
    t.reference->hide();
    showAnswerButton(t, t.show);
    t.ownText->hide();
}

// 查看答案 and 隐藏答案 share one place: exactly one of them is shown, and it
// is the one that fits the reference panel (hidden: 查看答案).
void Frmlian::showAnswerButton(const AnswerTab& t, QPushButton* button) {
    QPushButton* other = button == t.show ? t.hide : t.show;
    other->hide();
    button->show();
    button->raise();
}

void Frmlian::tabChanged(int index) {
    if (!isTestRunning())
        return;
    static const QStringList texts{QStringLiteral("正在测试题型：选择题【重视题干 注意识别筛选】"),
                                   QStringLiteral("正在测试题型：材料题【仔细分析 提取有用信息】"),
                                   QStringLiteral("正在测试题型：问答题【认真审题 组织优化答案】")};
    if (index >= 0 && index < texts.size())
        setStatus(texts[index]);
}

// ---- Small helpers ------------------------------------------------------------

QString Frmlian::statusText(int panel) const {
    return StatusBar1->text(panel);
}

void Frmlian::setStatus(const QString& text) {
    StatusBar1->setText(2, text);
}

// Marked: bold, 12 pt, red. Open: normal weight, 10 pt, the button text colour.
void Frmlian::setOptionLook(QRadioButton* option, bool marked) {
    setPointSize(option, marked ? 12 : 10, marked);
    QPalette p = option->palette();
    p.setColor(QPalette::WindowText, marked ? QColor(Qt::red) : buttonText());
    p.setColor(QPalette::ButtonText, marked ? QColor(Qt::red) : buttonText());
    option->setPalette(p);
}

void Frmlian::unselectOptions() {
    Option4Group->setExclusive(false);
    for (QRadioButton* o : Option4)
        o->setChecked(false);
    Option4Group->setExclusive(true);
}

void Frmlian::setAnswerOptionsEnabled(bool enabled) {
    for (QRadioButton* o : Option4)
        o->setEnabled(enabled);
}

void Frmlian::setButtonColor(QPushButton* button, const QColor& color) {
    QPalette p = button->palette();
    p.setColor(QPalette::Button, color);
    button->setPalette(p);
}

// ---- Closing ----------------------------------------------------------------

// The close box, 关闭窗口 and 添加数据 all end here: the music stops, the
// timers stop with the window and a running test is dropped without a verdict.
void Frmlian::closeEvent(QCloseEvent* event) {
    playCommand(QStringLiteral("STOP "), kMusic);
    session_.drop();
    Timer1->stop();
    Timer2->stop();
    event->accept();
}

} // namespace yz::selftest
