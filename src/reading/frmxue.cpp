#include "frmxue.h"

#include "reading/readaloud.h"
#include "reading/readtoggle.h"
#include "reading/textpane.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/bound.h"
#include "ui/chinese.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/pendingedits.h"
#include "ui/statusbar.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

static void initReadingResources() {
    Q_INIT_RESOURCE(reading);
}

namespace yz::reading {
namespace {

using ui::buttonFace;
using ui::makeButton;
using ui::makeLabel;
using ui::place;
using ui::svgPicture;

const QString kArticleTable = QStringLiteral("砚舟");
const QString kClassicsTable = QStringLiteral("古典名篇");
const QString kMusic = QStringLiteral("sound\\9.mid");
const QString kIdleCaption = QStringLiteral("朗读");
const QString kActiveCaption = QStringLiteral("停止");
const QString kDeleteQuestion = QStringLiteral("删除后不可恢复,你确定要删除该篇文章吗？");
const QString kHintTitle = QStringLiteral("砚舟提示");

const QColor kLduIdle(192, 192, 255);
const QColor kLblduIdle(255, 192, 128);
const QColor kPressedButton(255, 192, 128);
const QColor kMusicGreen(0, 128, 0);
const QColor kTitleMagenta(255, 0, 255);

// Button indices of Command1 that the reading options show and hide.
constexpr std::array<int, 7> kOptionButtons{0, 1, 2, 3, 4, 7, 8};

ui::BoundLineEdit* makeField(QWidget* parent, DataConnection* data, const QString& field,
                             const QString& name) {
    auto* e = new ui::BoundLineEdit(data, field, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

void setBackColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Button, color);
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// The box behind a hover label.
QWidget* makeShape(QWidget* parent, const QString& name) {
    auto* s = new QFrame(parent);
    s->setObjectName(name);
    s->setStyleSheet(QStringLiteral(
        "QFrame { background: #fff6d8; border: 1px solid #c08040; border-radius: 4px; }"));
    s->hide();
    return s;
}

} // namespace

Frmxue::Frmxue(QWidget* parent) : QWidget(parent) {
    initReadingResources();
    setObjectName(QStringLiteral("Frmxue"));
    Data1 = new DataConnection(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data2 = new DataConnection(this);
    Data2->setObjectName(QStringLiteral("Data2"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    // Only the 古今中外纵横 article is read again at the end of a text, whichever
    // toggle started reading.
    reader_ = new ReadAloud({[this] { return RichTextBox1[1]->toPlainText(); }}, this);

    buildWindow();
    // Both texts take the font, background and restored look together; the
    // font dialog opens on the article's. Neither is ever edited here.
    panes_ = new TextPaneActions(this, {RichTextBox1[0], RichTextBox1[1]}, RichTextBox1[1]);
    panes_->setRestoreFamily(QStringLiteral("宋体"));
    buildHoverLooks();
    wire();
    load();
}

// What is pending is written while the window is still whole.
Frmxue::~Frmxue() {
    for (DataConnection* d : {Data1, Data2})
        d->close();
}

void Frmxue::buildWindow() {
    setWindowTitle(QString());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // 8130 × 6600 twips outside; the client area is that less the title bar and
    // the fixed single border.
    ui::setOuterSize(this, 8130, 6600);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    place(SSTab1, 30, 30, 8130 - 180, 6600 - 480 - 330 - 60);
    const QStringList titles{QStringLiteral("古今中外纵横"), QStringLiteral("历史典籍纵览")};
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1(%1)").arg(i));
        SSTab1->addTab(page, titles[i]);
    }
    buildArticleTab(SSTab1->widget(0));
    buildClassicsTab(SSTab1->widget(1));
    SSTab1->setCurrentIndex(0);
    buildStatusBar();
}

// Page coordinates in twips: the page starts under the tab strip.
void Frmxue::buildArticleTab(QWidget* tab) {
    btText = makeField(tab, Data1, QStringLiteral("标题"), QStringLiteral("btText"));
    btText->setAlignment(Qt::AlignCenter);
    btText->setFrame(false);
    {
        QFont f = btText->font();
        f.setPointSize(12);
        f.setBold(true);
        btText->setFont(f);
        ui::setTextColor(btText, kTitleMagenta);
        QPalette p = btText->palette();
        p.setColor(QPalette::Base, tab->palette().color(QPalette::Window));
        btText->setPalette(p);
    }
    place(btText, 120, 90, 6180, 390);

    place(makeLabel(tab, QStringLiteral("Label2"), QStringLiteral("作者")), 120, 570, 420, 270);
    Text4 = makeField(tab, Data1, QStringLiteral("作者"), QStringLiteral("Text4"));
    place(Text4, 540, 540, 1230, 300);
    place(makeLabel(tab, QStringLiteral("Label3"), QStringLiteral("来源")), 1890, 570, 420, 270);
    Text2 = makeField(tab, Data1, QStringLiteral("来源"), QStringLiteral("Text2"));
    place(Text2, 2310, 540, 2130, 300);
    place(makeLabel(tab, QStringLiteral("Label4"), QStringLiteral("时间")), 4560, 570, 420, 270);
    Text3 = makeField(tab, Data1, QStringLiteral("更新"), QStringLiteral("Text3"));
    place(Text3, 4980, 540, 1320, 300);

    RichTextBox1[1] = new ui::BoundRichText(Data1, QStringLiteral("内容"), tab);
    RichTextBox1[1]->setObjectName(QStringLiteral("RichTextBox1(1)"));
    place(RichTextBox1[1], 120, 930, 6180, 4260);

    buildOptionsFrame(tab);

    Shape1[0] = makeShape(tab, QStringLiteral("Shape1(0)"));
    place(Shape1[0], 6420, 2910, 1395, 360);
    Label5 =
        ui::ClickLabel::make(tab, QStringLiteral("Label5"), kMusicOff, QStringLiteral("点击播放"));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setCursor(Qt::PointingHandCursor);
    ui::setTextColor(Label5, kMusicGreen);
    place(Label5, 6420, 2910, 1395, 360);

    Label6 = makeLabel(tab, QStringLiteral("Label6"));
    Label6->setAlignment(Qt::AlignCenter);
    place(Label6, 6420, 3360, 1395, 270);
    Label7[0] = makeLabel(tab, QStringLiteral("Label7(0)"));
    Label7[0]->setAlignment(Qt::AlignCenter);
    ui::setTextColor(Label7[0], QColor(0, 0, 192));
    place(Label7[0], 6420, 3660, 1395, 270);
    Image3 =
        ui::ImageControl::make(tab, QStringLiteral("Image3"),
                               svgPicture(QStringLiteral(":/reading/mountain.svg"), QSize(96, 96)),
                               QStringLiteral("开阔眼界 增长知识"));
    Image3->setCursor(Qt::ArrowCursor);
    place(Image3, 6540, 3990, 1200, 1200);
}

void Frmxue::buildOptionsFrame(QWidget* tab) {
    Frame2 = new QGroupBox(QStringLiteral("操作选项"), tab);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame2, 6420, 30, 1395, 2790);

    comd4prev = makeButton(Frame2, QStringLiteral("comd4prev"), QStringLiteral("<<<"),
                           QStringLiteral("上一篇"));
    comd5next = makeButton(Frame2, QStringLiteral("comd5next"), QStringLiteral(">>>"),
                           QStringLiteral("下一篇"));
    place(comd4prev, 150, 270, 550, 375);
    place(comd5next, 695, 270, 550, 375);

    Image4 = ui::ImageControl::make(Frame2, QStringLiteral("Image4"),
                                    svgPicture(QStringLiteral(":/reading/word.svg"), QSize(64, 64)),
                                    QStringLiteral("点击可以导出该文到word"));
    place(Image4, 330, 870, 735, 735);

    Cmdliu = makeButton(Frame2, QStringLiteral("Cmdliu"), QStringLiteral("阅读选项"),
                        QStringLiteral("左键选择 右键复原"));
    place(Cmdliu, 150, 2134, 1095, 375);

    // Two columns under the expanded 阅读选项 button.
    struct OptionButton {
        int index;
        const char16_t* caption;
        const char16_t* tip;
    };
    const OptionButton optionButtons[] = {
        {1, u"文字", u"设置字体"},     {3, u"背景", u"设置背景色"},   {2, u"添加", u"添加数据"},
        {8, u"删除", u"删除该篇文章"}, {4, u"打印", u"打印该篇文章"}, {0, u"查找", u"查找文章"},
        {7, u"全部", u"浏览所有文章"}};
    int slot = 0;
    for (const OptionButton& s : optionButtons) {
        auto* b = makeButton(Frame2, QStringLiteral("Command1(%1)").arg(s.index),
                             QString::fromUtf16(s.caption), QString::fromUtf16(s.tip));
        Command1[size_t(s.index)] = b;
        place(b, 150 + (slot % 2) * 545, 1110 + (slot / 2) * 390, 550, 375);
        b->hide();
        ++slot;
    }
    ldu = makeButton(Frame2, QStringLiteral("ldu"), kIdleCaption, kToggleIdleTip);
    place(ldu, 150 + (slot % 2) * 545, 1110 + (slot / 2) * 390, 550, 375);
    setBackColor(ldu, kLduIdle);
    ldu->hide();
}

void Frmxue::buildClassicsTab(QWidget* tab) {
    DBList1 = new ui::BoundList(Data2, QStringLiteral("标题"), tab);
    DBList1->setObjectName(QStringLiteral("DBList1"));
    DBList1->setToolTip(QStringLiteral("历史典籍列表"));
    place(DBList1, 120, 90, 2160, 4530);

    Label1[0] = makeLabel(tab, QStringLiteral("Label1(0)"), QStringLiteral("标题："));
    place(Label1[0], 2400, 120, 600, 300);
    Label1[1] = new ui::BoundLabel(Data2, QStringLiteral("标题"), tab);
    Label1[1]->setObjectName(QStringLiteral("Label1(1)"));
    place(Label1[1], 3000, 120, 3000, 300);
    Label1[2] = makeLabel(tab, QStringLiteral("Label1(2)"), QStringLiteral("作者："));
    place(Label1[2], 6060, 120, 600, 300);
    Label1[3] = new ui::BoundLabel(Data2, QStringLiteral("作者"), tab);
    Label1[3]->setObjectName(QStringLiteral("Label1(3)"));
    place(Label1[3], 6660, 120, 1140, 300);
    for (QLabel* l : {Label1[1], Label1[3]}) {
        ui::setBold(l, true);
        ui::setTextColor(l, QColor(128, 0, 0));
    }

    RichTextBox1[0] = new ui::BoundRichText(Data2, QStringLiteral("内容"), tab);
    RichTextBox1[0]->setObjectName(QStringLiteral("RichTextBox1(0)"));
    place(RichTextBox1[0], 2400, 480, 5400, 4140);

    Image5 =
        ui::ImageControl::make(tab, QStringLiteral("Image5"),
                               svgPicture(QStringLiteral(":/reading/print.svg"), QSize(64, 64)),
                               QStringLiteral("打印该篇文章"));
    place(Image5, 150, 4710, 450, 450);
    Image6 = ui::ImageControl::make(tab, QStringLiteral("Image6"),
                                    svgPicture(QStringLiteral(":/reading/word.svg"), QSize(64, 64)),
                                    QStringLiteral("导出该文到word"));
    place(Image6, 720, 4710, 450, 450);

    Shape1[2] = makeShape(tab, QStringLiteral("Shape1(2)"));
    place(Shape1[2], 1320, 4770, 900, 360);
    Lbldu = ui::ClickLabel::make(tab, QStringLiteral("Lbldu"), kIdleCaption, kToggleIdleTip);
    Lbldu->setAlignment(Qt::AlignCenter);
    Lbldu->setCursor(Qt::PointingHandCursor);
    setBackColor(Lbldu, kLblduIdle);
    ui::setTextColor(Lbldu, Qt::blue);
    place(Lbldu, 1395, 4815, 750, 270);

    Label7[1] = makeLabel(tab, QStringLiteral("Label7(1)"));
    ui::setTextColor(Label7[1], QColor(0, 0, 192));
    place(Label7[1], 2400, 4830, 2160, 270);

    Image1[0] =
        ui::ImageControl::make(tab, QStringLiteral("Image1(0)"),
                               svgPicture(QStringLiteral(":/reading/brush.svg"), QSize(64, 64)),
                               QStringLiteral("耕耘的汗水和收获的果实成正比！"));
    place(Image1[0], 6600, 4710, 450, 450);
    Image1[1] =
        ui::ImageControl::make(tab, QStringLiteral("Image1(1)"),
                               svgPicture(QStringLiteral(":/reading/close.svg"), QSize(64, 64)),
                               QStringLiteral("关闭窗口"));
    place(Image1[1], 7200, 4770, 360, 360);
}

void Frmxue::buildStatusBar() {
    StatusBar1 =
        new ui::PanelStatusBar(this, {{QStringLiteral("《砚舟书斋》"), {}},
                                      {QStringLiteral("正在浏览:《古今中外纵横》相关文章"), {}},
                                      {QStringLiteral("登高望远"), {}}});
    place(StatusBar1, 0, 6600 - 480 - 330, 8130 - 120, 330);
}

void Frmxue::buildHoverLooks() {
    hover_ = new ui::HoverGroup(this);
    // A move over a label would otherwise travel on to its page, a restore
    // surface, and undo the hover look at once.
    Label5->setAttribute(Qt::WA_NoMousePropagation);
    Lbldu->setAttribute(Qt::WA_NoMousePropagation);
    QPointer<QWidget> s0 = Shape1[0], s2 = Shape1[2];
    QPointer<QLabel> music = Label5, read = Lbldu;
    hover_->add(
        Label5,
        [s0, music] {
            s0->show();
            ui::setTextColor(music, Qt::blue);
        },
        [s0, music] {
            s0->hide();
            ui::setTextColor(music, kMusicGreen);
        });
    hover_->add(
        Lbldu,
        [s2, read] {
            s2->show();
            ui::setTextColor(read, Qt::blue);
        },
        [s2, read] {
            s2->hide();
            ui::setTextColor(read, Qt::blue);
            ui::setBold(read, false);
        });
    // The tab control's own surface: its strip and the bare parts of both pages.
    hover_->addRestoreSurface(SSTab1);
    hover_->addRestoreSurface(SSTab1->tabBar());
    for (int i = 0; i < SSTab1->count(); ++i)
        hover_->addRestoreSurface(SSTab1->widget(i));
}

void Frmxue::wire() {
    connect(Timer1, &QTimer::timeout, this, &Frmxue::Timer1_Timer);
    connect(SSTab1, &QTabWidget::currentChanged, this, &Frmxue::tabChanged);
    for (DataConnection* d : {Data1, Data2}) {
        connect(d, &DataConnection::error, this, &Frmxue::onDataError);
        ui::askWhichVersionToKeep(d);
    }

    connect(comd4prev, &QPushButton::clicked, this, [this] { stepArticle(comd4prev, false); });
    connect(comd5next, &QPushButton::clicked, this, [this] { stepArticle(comd5next, true); });
    connect(DBList1, &ui::BoundList::picked, this,
            [this](Bookmark, const QString& text) { classicPicked(text); });
    Cmdliu->installEventFilter(this);

    connect(Command1[0], &QPushButton::clicked, this,
            [this] { ui::handOver(this, QStringLiteral("Frmsearch")); });
    connect(Command1[1], &QPushButton::clicked, panes_, &TextPaneActions::chooseFont);
    connect(Command1[2], &QPushButton::clicked, this,
            [this] { ui::handOver(this, QStringLiteral("frmdgwytjia")); });
    connect(Command1[3], &QPushButton::clicked, panes_, &TextPaneActions::chooseBackground);
    connect(Command1[4], &QPushButton::clicked, this, [this] { panes_->print(RichTextBox1[1]); });
    connect(Command1[7], &QPushButton::clicked, this,
            [] { ui::showWindow(QStringLiteral("Frmdgwylbiao")); });
    connect(Command1[8], &QPushButton::clicked, this, &Frmxue::deleteArticle);

    connect(Image4, &ui::ImageControl::clicked, this,
            [this] { panes_->exportText(RichTextBox1[1]); });
    connect(Image6, &ui::ImageControl::clicked, this,
            [this] { panes_->exportText(RichTextBox1[0]); });
    connect(Image5, &ui::ImageControl::clicked, this, [this] { panes_->print(RichTextBox1[0]); });
    lduToggle_ = new ReadToggle(ldu, *reader_, kIdleCaption, kActiveCaption, kLduIdle,
                                [this] { return RichTextBox1[1]->toPlainText(); });
    lblduToggle_ = new ReadToggle(Lbldu, *reader_, kIdleCaption, kActiveCaption, kLblduIdle,
                                  [this] { return RichTextBox1[0]->toPlainText(); });
    ui::bindMusicSwitch(Label5, {kMusic, QStringLiteral("点击关闭"), QStringLiteral("点击播放")});
    for (ui::ImageControl* close : Image1)
        connect(close, &ui::ImageControl::clicked, this, &QWidget::close);
}

void Frmxue::load() {
    place(Cmdliu, 150, 2134, 1095, 375);
    // The short date form of the Chinese locale, whatever the machine's.
    Label6->setText(ui::chineseLocale().toString(clock().now().date(), QLocale::ShortFormat));
    ticker_.CheckAgain();
    Data1->setDatabaseName(dataFile(schema::kMainFile));
    Data1->setRecordSource(kArticleTable);
    Data2->setDatabaseName(dataFile(schema::kClassicsFile));
    Data2->setRecordSource(kClassicsTable);
    for (QTextEdit* box :
         {static_cast<QTextEdit*>(RichTextBox1[0]), static_cast<QTextEdit*>(RichTextBox1[1])})
        prepareTextPane(box);
    // The connections open as loading finishes, with the paths set above.
    Data1->refresh();
    Data2->refresh();
    SetUpVoice(*reader_);
    Timer1->start();
}

QString Frmxue::statusText(int panel) const {
    return StatusBar1->text(panel);
}

void Frmxue::setStatus(const QString& text) {
    StatusBar1->setText(2, text);
}

void Frmxue::Timer1_Timer() {
    setWindowTitle(ticker_.tick());
}

void Frmxue::tabChanged(int index) {
    if (index == 0) {
        Label7[0]->setText(
            articleCountCaption(countArticles(dataFile(schema::kMainFile), kArticleTable)));
        setStatus(QStringLiteral("正在浏览【古今中外纵横】相关文章"));
    } else if (index == 1) {
        Label7[1]->setText(
            articleCountCaption(countArticles(dataFile(schema::kClassicsFile), kClassicsTable)));
        setStatus(QStringLiteral("正在浏览【历史典籍纵览】相关文章"));
    }
}

void Frmxue::stepArticle(QPushButton* pressed, bool forward) {
    if (forward)
        nextArticle(*Data1);
    else
        previousArticle(*Data1);
    setBackColor(pressed, kPressedButton);
    ui::setBold(pressed, true);
    setStatus(QStringLiteral("正在浏览:") + btText->text());
    reader_->stop(false);
}

void Frmxue::classicPicked(const QString& text) {
    DBList1->setToolTip(QStringLiteral("正在浏览：") + text);
    setStatus(QStringLiteral("正在浏览【历史典籍纵览】") + text);
    Lbldu->setText(kIdleCaption);
    Lbldu->setToolTip(kToggleIdleTip);
    reader_->stop(true);
}

bool Frmxue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Cmdliu && event->type() == QEvent::MouseButtonPress)
        readingOptions(static_cast<QMouseEvent*>(event)->button());
    return QWidget::eventFilter(watched, event);
}

void Frmxue::readingOptions(Qt::MouseButton button) {
    if (button == Qt::LeftButton) {
        place(Cmdliu, 150, 705, 1095, 375);
        Image4->hide();
        for (int i : kOptionButtons)
            Command1[size_t(i)]->show();
        ldu->show();
    } else if (button == Qt::RightButton) {
        place(Cmdliu, 150, 2134, 1095, 375);
        Image4->show();
        for (int i : kOptionButtons)
            Command1[size_t(i)]->hide();
        ldu->hide();
        lduToggle_->setCaption(kIdleCaption);
        lduToggle_->setBackColour(kLduIdle);
        reader_->stop(true);
        panes_->restoreDisplay();
    }
}

void Frmxue::deleteArticle() {
    const MsgResult answer =
        dialogs().messageBox(kDeleteQuestion, MsgButtons::YesNo, MsgIcon::Question, kHintTitle);
    if (answer == MsgResult::No)
        return;
    deleteCurrentArticle(*Data1);
}

void Frmxue::onDataError(DataError code, const QString& text) {
    // A refused delete or save says itself what failed and names the file.
    if (code == DataError::WriteFailed || code == DataError::ValueRefused ||
        code == DataError::RecordDeleted) {
        dialogs().messageBox(QStringLiteral("^_^ ") + text, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    auto* data = qobject_cast<DataConnection*>(sender());
    const QString file = data ? data->databaseName() : QString();
    dialogs().messageBox(
        QStringLiteral("^_^ 文章数据读取出错，这部分内容暂时无法显示。\n%1\n%2").arg(file, text),
        MsgButtons::Ok, MsgIcon::Exclamation);
}

void Frmxue::closeEvent(QCloseEvent* event) {
    if (!ui::writeBeforeClosing({Data1, Data2})) {
        event->ignore();
        return;
    }
    for (DataConnection* d : {Data1, Data2})
        d->close();
    playCommand(QStringLiteral("STOP "), kMusic);
    QWidget::closeEvent(event);
}

} // namespace yz::reading
