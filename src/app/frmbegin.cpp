#include "frmbegin.h"

#include "edgehiding.h"
#include "ending.h"
#include "launcherart.h"
#include "platform/launcherlinks.h"
#include "storedlooks.h"

#include "platform/dialogs.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QMoveEvent>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace yz {

using ui::ClickLabel;
using ui::ImageControl;
using ui::twipsRect;

namespace {

const QString kMusic = QStringLiteral("sound\\1.MID");
const QString kFarewell = QStringLiteral("sound\\wbye.wav");
const QString kPlay = QStringLiteral("play ");

// Design geometry, twips. Controls of the panel are placed in the panel.
constexpr int kWidthTw = 2040, kHeightTw = 7080;
constexpr int kLeftTw = 345, kTopTw = 1080;
const QRect kPanelTw(375, 390, 1590, 6615);
constexpr int kWideLeftTw = 135, kWideTopTw = 1740, kWideWidthTw = 1320, kWideHeightTw = 555,
              kWidePitchTw = 600;
constexpr int kStripIconTopTw = 3480, kStripIconPitchTw = 600, kStripIconTw = 330;

QRect tw(int l, int t, int w, int h) {
    return twipsRect(l, t, w, h);
}

// The white picture panel; a drag surface and the restore surface of its controls.
class PicturePanel final : public QWidget {
public:
    using QWidget::QWidget;
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (picture.isNull())
            p.fillRect(rect(), Qt::white);
        else
            p.drawPixmap(rect(), picture);
    }
};

// A rounded shape with a border and no fill, shown behind a label as its hover look.
class RoundedShape final : public QWidget {
public:
    using QWidget::QWidget;
    QColor border{192, 192, 192};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border, 1.2));
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6), 4, 4);
    }
};

QColor rgb(quint32 c) {
    return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
}

// The start-up benchmark's mark, with the processor time used so far; the
// benchmark has callgrind count the instructions up to this function.
[[gnu::noinline]] void reportFirstPaint() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    std::printf("first-paint %.3f\n", t.tv_sec * 1e3 + t.tv_nsec / 1e6);
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace

frmbegin::frmbegin(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmbegin"));
    // A tool window (kept out of the task bar) does not count for the end of
    // the program by default; the launcher does, like every other window.
    setAttribute(Qt::WA_QuitOnClose, true);
    setWindowTitle(QStringLiteral("砚舟"));
    computeShortApplicationPath();

    // Placed before the window exists, so that the platform passes the place
    // on as one the program asks for, which window managers honour.
    setGeometry(twipsRect(kLeftTw, kTopTw, kWidthTw, kHeightTw));
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    setPalette(pal);
    QFont f(QString::fromUtf16(kFontFamily));
    f.setPointSize(kFontPoints);
    setFont(f);
    background_ = art::background(size());

    panelHover_ = new ui::HoverGroup(this);
    stripHover_ = new ui::HoverGroup(this);
    buildPanel();
    buildStrip();
    wire();
    // The bold face is a font file of its own: its labels come from their
    // stored looks until the launcher is on the screen.
    // The motto changes colour at each tick of the countdown, which may come
    // first on a slow start.
    looks_ = new StoredLooks(this);
    QList<QColor> mottoColours;
    for (int n = 0; n <= 9; ++n)
        mottoColours << rgb(paletteColour(n));
    looks_->add(findChild<QLabel*>(QStringLiteral("Label1")), mottoColours);
    looks_->add(findChild<QLabel*>(QStringLiteral("Lbl_Close")));
    looks_->add(findChild<QLabel*>(QStringLiteral("Label3")));

    edgeTimer_ = new QTimer(this);
    edgeTimer_->setInterval(1000);
    connect(edgeTimer_, &QTimer::timeout, this, &frmbegin::edgeTick);
    edgeTimer_->start();
    countdownTimer_ = new QTimer(this);
    countdownTimer_->setInterval(CountdownClock::kTickMs);
    connect(countdownTimer_, &QTimer::timeout, this, &frmbegin::countdownTick);
    countdownTimer_->start();
}

frmbegin::~frmbegin() = default;

ImageControl* frmbegin::imageButton(QWidget* parent, const QString& name, const QString& normalName,
                                    const QString& hoverName, const QPixmap& normal,
                                    std::function<QPixmap()> hover, const QRect& geometry,
                                    const QString& tooltip) {
    // The two stored pictures are invisible; the live button takes over theirs.
    auto* normalStore = ImageControl::make(parent, normalName, normal);
    auto* hoverStore = ImageControl::make(parent, hoverName, QPixmap());
    for (ImageControl* store : {normalStore, hoverStore}) {
        store->setGeometry(geometry);
        store->hide();
    }
    pendingArt_.emplace_back(hoverStore, std::move(hover));
    auto* live = ImageControl::make(parent, name, normal, tooltip);
    live->setGeometry(geometry);
    live->setProperty("normalPicture", normalName);
    live->setProperty("hoverPicture", hoverName);
    return live;
}

bool frmbegin::artworkComplete() const {
    return pendingArt_.empty() && looks_->finished();
}

void frmbegin::finishArtwork() {
    for (auto& [store, draw] : pendingArt_)
        if (store)
            store->setPicture(draw());
    pendingArt_.clear();
}

void frmbegin::addPictureHover(ui::HoverGroup* group, ImageControl* live, bool hoverSound) {
    QWidget* container = live->parentWidget();
    auto* normal = container->findChild<ImageControl*>(live->property("normalPicture").toString());
    auto* hover = container->findChild<ImageControl*>(live->property("hoverPicture").toString());
    group->add(
        live,
        [this, live, hover] {
            finishArtwork();
            live->setPicture(hover->picture());
        },
        [live, normal] { live->setPicture(normal->picture()); }, hoverSound);
}

void frmbegin::buildPanel() {
    auto* Picture2 = new PicturePanel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(
        twipsRect(kPanelTw.x(), kPanelTw.y(), kPanelTw.width(), kPanelTw.height()));
    Picture2->picture = art::panel(Picture2->size());

    const QRect logoRect = tw(135, 90, 1320, 1125);
    auto* Image14 = imageButton(
        Picture2, QStringLiteral("Image14"), QStringLiteral("Image51"), QStringLiteral("Image52"),
        art::logo(logoRect.size(), false),
        [size = logoRect.size()] { return art::logo(size, true); }, logoRect,
        QStringLiteral("您可以把本窗口拉往屏幕边上隐藏!"));
    Image14->setCursor(Qt::ArrowCursor); // the logo is a drag surface, not a button
    addPictureHover(panelHover_, Image14, false);

    const QRect iconLeft = tw(135, 1290, 360, 360), iconRight = tw(1095, 1290, 360, 360);
    auto* Image16 = imageButton(
        Picture2, QStringLiteral("Image16"), QStringLiteral("Image44"), QStringLiteral("Image43"),
        art::roundIcon(QStringLiteral("hourglass"), iconLeft.size(), false),
        [size = iconLeft.size()] {
            return art::roundIcon(QStringLiteral("hourglass"), size, true);
        },
        iconLeft, QStringLiteral("光阴似箭 日月如梭"));
    auto* Image15 = imageButton(
        Picture2, QStringLiteral("Image15"), QStringLiteral("Image42"), QStringLiteral("Image41"),
        art::roundIcon(QStringLiteral("search"), iconRight.size(), false),
        [size = iconRight.size()] { return art::roundIcon(QStringLiteral("search"), size, true); },
        iconRight, QStringLiteral("关键查找 方便实用"));
    addPictureHover(panelHover_, Image16, true);
    addPictureHover(panelHover_, Image15, true);

    auto* Label3 = ClickLabel::make(Picture2, QStringLiteral("Label3"), QStringLiteral("V3.0"),
                                    QStringLiteral("检查软件版本"));
    Label3->setGeometry(tw(510, 1290, 570, 360));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setCursor(Qt::PointingHandCursor);
    ui::setBold(Label3, true);
    ui::setTextColor(Label3, QColor(153, 128, 0));
    panelHover_->add(
        Label3, [Label3] { ui::setTextColor(Label3, QColor(255, 0, 0)); },
        [Label3] { ui::setTextColor(Label3, QColor(0, 0, 192)); });

    struct Wide {
        const char* name;
        const char* normal;
        const char* hover;
        const char16_t* caption;
        const char16_t* tooltip;
    };
    static constexpr Wide wide[] = {
        {"Image6", "Image3", "Image18", u"整装待发", u"整装待发窥全豹"},
        {"Image7", "Image19", "Image20", u"稳扎稳打", u"稳扎稳打根基牢"},
        {"Image8", "Image21", "Image22", u"宝剑锋", u"宝剑锋从磨砺出"},
        {"Image9", "Image23", "Image24", u"博览群书", u"博览群书境界高"},
        {"Image10", "Image25", "Image26", u"世间贤哲", u"世间贤哲皆精华"},
        {"Image11", "Image27", "Image28", u"取长补短", u"取长补短吸收好"},
        {"Image12", "Image29", "Image30", u"日积月累", u"日积月累长知识"},
        {"Image13", "Image31", "Image32", u"暂卷书简", u"暂卷书简待明朝"},
    };
    int top = kWideTopTw;
    for (const Wide& w : wide) {
        const QRect r = tw(kWideLeftTw, top, kWideWidthTw, kWideHeightTw);
        const QString caption = QString::fromUtf16(w.caption);
        auto* b = imageButton(
            Picture2, QLatin1String(w.name), QLatin1String(w.normal), QLatin1String(w.hover),
            art::wideButton(caption, r.size(), false),
            [caption, size = r.size()] { return art::wideButton(caption, size, true); }, r,
            QString::fromUtf16(w.tooltip));
        addPictureHover(panelHover_, b, false);
        top += kWidePitchTw;
    }
    panelHover_->addRestoreSurface(Picture2);

    // The full-text search's own way in: a small seal at the search icon's
    // lower right, half on the panel's edge, clear of the icon's disc and of
    // the first wide button; twips, in the launcher.
    auto* Image53 =
        ClickLabel::make(this, QStringLiteral("Image53"), QString(),
                         QStringLiteral("全文搜索：一词查遍全部资料（也可右击放大镜）"));
    Image53->setGeometry(tw(1830, 1950, 195, 195));
    Image53->setPixmap(art::seal(QStringLiteral("全"), Image53->size()));
    Image53->setCursor(Qt::PointingHandCursor);
}

QFont frmbegin::strongFont() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(true);
    return f;
}

void frmbegin::buildStrip() {
    auto* Image17 = new QLabel(this);
    Image17->setObjectName(QStringLiteral("Image17"));
    Image17->setGeometry(tw(30, 30, 330, 330));
    Image17->setPixmap(art::seal(QStringLiteral("砚"), Image17->size()));

    auto* Label2 =
        ClickLabel::make(this, QStringLiteral("Label2"), QString(), QStringLiteral("点击详阅"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setCursor(Qt::PointingHandCursor);
    // A paper backing keeps the blue text readable on the ink-green strip.
    Label2->setStyleSheet(
        QStringLiteral("QLabel { background: rgba(251, 247, 236, 235); border-radius: 7px;"
                       " padding: 0px 5px; }"));
    ui::setTextColor(Label2, QColor(0, 0, 255));
    Label2->move(ui::px(1050), ui::px(75));

    auto* Shape1 = new RoundedShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(tw(1755, 60, 255, 255));
    Shape1->hide();
    auto* Lbl_Close = ClickLabel::make(this, QStringLiteral("Lbl_Close"), QStringLiteral("×"),
                                       QStringLiteral("关闭窗口"));
    Lbl_Close->setGeometry(Shape1->geometry());
    Lbl_Close->setAlignment(Qt::AlignCenter);
    Lbl_Close->setCursor(Qt::PointingHandCursor);
    // The motto's face and size: each other face or size would be one more
    // font engine to set up before the first paint.
    Lbl_Close->setFont(strongFont());
    ui::setTextColor(Lbl_Close, QColor(128, 128, 128));
    stripHover_->add(
        Lbl_Close,
        [Lbl_Close, Shape1] {
            Shape1->show();
            Lbl_Close->raise();
            ui::setTextColor(Lbl_Close, QColor(255, 0, 0));
        },
        [Lbl_Close, Shape1] {
            Shape1->hide();
            ui::setTextColor(Lbl_Close, QColor(128, 128, 128));
        });

    // The motto runs down the paper scroll of the left strip, one character a line.
    auto* Label1 = new QLabel(QStringLiteral("勤能补拙 学应致用"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(45, 480, 300, 2730));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Label1->setWordWrap(true);
    Label1->setFont(strongFont());
    ui::setTextColor(Label1, QColor(255, 0, 0));

    struct Small {
        const char* name;
        const char* normal;
        const char* hover;
        const char* glyph;
        const char16_t* tooltip;
    };
    static constexpr Small small[] = {
        {"Image5", "Image33", "Image34", "home", u"温馨小巢邀君临"},
        {"Image2", "Image35", "Image36", "mail", u"期盼忠言传知心"},
        {"Image48", "Image49", "Image50", "download", u"看看更新再下载"},
        {"Image45", "Image46", "Image47", "about", u"认识敝作权当宝"},
        {"Image4", "Image39", "Image40", "music", u"轻松伴读有乐音：单击播放 双击停止"},
    };
    int top = kStripIconTopTw;
    for (const Small& s : small) {
        const QRect r = tw(30, top, kStripIconTw, kStripIconTw);
        const QString glyph = QLatin1String(s.glyph);
        auto* b = imageButton(
            this, QLatin1String(s.name), QLatin1String(s.normal), QLatin1String(s.hover),
            art::roundIcon(glyph, r.size(), false),
            [glyph, size = r.size()] { return art::roundIcon(glyph, size, true); }, r,
            QString::fromUtf16(s.tooltip));
        addPictureHover(stripHover_, b, true);
        top += kStripIconPitchTw;
    }
    stripHover_->addRestoreSurface(this);

    ui::installWindowDrag(this);
    ui::installWindowDrag(findChild<QWidget*>(QStringLiteral("Picture2")));
    ui::installWindowDrag(findChild<QWidget*>(QStringLiteral("Image14")));
    // A drag is the user moving the launcher.
    for (QObject* surface :
         std::initializer_list<QObject*>{this, findChild<QWidget*>(QStringLiteral("Picture2")),
                                         findChild<QWidget*>(QStringLiteral("Image14"))})
        surface->installEventFilter(this);
}

void frmbegin::wire() {
    const auto button = [this](const char* name) {
        return findChild<ClickLabel*>(QLatin1String(name));
    };
    const auto opens = [&](const char* name, const char* window) {
        const QString w = QLatin1String(window);
        connect(button(name), &ClickLabel::clicked, this, [w] { ui::showWindow(w); });
    };
    opens("Image6", "Frmqichen");
    opens("Image7", "Frmbbwy");
    opens("Image8", "Frmlian");
    opens("Image9", "Frmxue");
    opens("Image10", "Frmgymj");
    opens("Image11", "Frmxfkj");
    opens("Image12", "frmTip");
    opens("Image15", "Frmsearch");
    // The search icon's second way in: a right click opens the full-text search,
    // as does the seal beside it.
    connect(button("Image15"), &ClickLabel::mousePressed, this, [](Qt::MouseButton b) {
        if (b == Qt::RightButton)
            ui::showWindow(QStringLiteral("Frmsousuo"));
    });
    opens("Image53", "Frmsousuo");
    connect(button("Image13"), &ClickLabel::clicked, this, &frmbegin::endProgram);
    connect(button("Lbl_Close"), &ClickLabel::clicked, this, &frmbegin::endProgram);

    connect(button("Image16"), &ClickLabel::clicked, this,
            [this] { dialogs().messageBox(countdown_.shortMessage()); });
    connect(button("Label2"), &ClickLabel::clicked, this,
            [this] { dialogs().messageBox(countdown_.yearMessage()); });

    ClickLabel* Label3 = button("Label3");
    connect(Label3, &ClickLabel::clicked, this, [Label3] {
        dialogs().messageBox(versionMessage(Label3->text()));
        const QString page = launcherLinks().updatePage;
        if (!page.isEmpty())
            shell().open(page, kShowMaximised);
    });
    connect(button("Image5"), &ClickLabel::clicked, this, [] {
        shell().open(launcherLinks().homePage, kShowMaximised);
        playCommand(kPlay, kHoverSound);
    });
    connect(button("Image2"), &ClickLabel::clicked, this, [] {
        const LauncherLinks links = launcherLinks();
        shell().open(mailLink(links.suggestionMail, links.mailSubject), kShowHidden);
    });
    connect(button("Image48"), &ClickLabel::clicked, this,
            [] { shell().open(launcherLinks().updatePage, kShowMaximised); });
    connect(button("Image45"), &ClickLabel::clicked, this, [] {
        ui::showWindow(QStringLiteral("frmAbout"));
        playCommand(kPlay, kHoverSound);
    });
    connect(button("Image4"), &ClickLabel::clicked, this, [] { playCommand(kPlay, kMusic); });
    connect(button("Image4"), &ClickLabel::doubleClicked, this,
            [] { playCommand(QStringLiteral("stop "), kMusic); });

    // A link the settings file gives no real target is switched off, and its
    // tooltip says so.
    const LauncherLinks links = launcherLinks();
    const auto offWithout = [&](const char* name, const QString& target, const QString& note) {
        if (!target.isEmpty())
            return;
        ClickLabel* b = button(name);
        b->setEnabled(false);
        b->setToolTip(b->toolTip() + QStringLiteral("（") + note + QStringLiteral("）"));
        auto* faded = new QGraphicsOpacityEffect(b);
        faded->setOpacity(0.4);
        b->setGraphicsEffect(faded);
    };
    offWithout("Image48", links.updatePage, QStringLiteral("暂无更新页面"));
    offWithout("Image5", links.homePage, QStringLiteral("暂无主页"));
    offWithout("Image2", links.suggestionMail, QStringLiteral("暂无建议信箱"));
}

QPoint frmbegin::designedPlace() {
    return twipsRect(kLeftTw, kTopTw, kWidthTw, kHeightTw).topLeft();
}

bool frmbegin::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        dragPressed_ = true;
    return false;
}

// A window manager may place a new window by its own rule (openbox put the
// launcher at the top of the screen, where edge hiding then tucked it away at
// the first tick). Until the user drags the launcher, any such move is undone,
// a few times at once and then at each tick of edge hiding.
void frmbegin::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    if (dragPressed_) {
        movedByUser_ = true;
        return;
    }
    if (!movedByUser_ && pos() != designedPlace() && placeCorrections_ < 3) {
        ++placeCorrections_;
        QTimer::singleShot(0, this, &frmbegin::keepDesignedPlace);
    }
}

void frmbegin::keepDesignedPlace() {
    if (!movedByUser_ && !isMinimized() && pos() != designedPlace())
        move(designedPlace());
}

void frmbegin::edgeTick() {
    if (!movedByUser_) {
        keepDesignedPlace();
        return;
    }
    const int tpp = yz::screen().twipsPerPixel();
    LauncherPlace place;
    place.windowPx = frameGeometry();
    place.leftTw = x() * tpp;
    place.topTw = y() * tpp;
    place.widthTw = width() * tpp;
    place.heightTw = height() * tpp;
    place.minimised = isMinimized();
    const std::optional<EdgeMove> move = edgeHidingTick(place);
    if (!move)
        return;
    const auto toPx = [tpp](int t) { return (t + (t >= 0 ? tpp / 2 : -(tpp / 2))) / tpp; };
    const int left = move->leftTw ? toPx(*move->leftTw) : x();
    const int top = move->topTw ? toPx(*move->topTw) : y();
    if (QPoint(left, top) != pos())
        this->move(left, top);
    if (move->bringToFront) {
        show();
        raise();
    }
}

void frmbegin::countdownTick() {
    countdown_.tick();
    ui::setTextColor(findChild<QLabel*>(QStringLiteral("Label1")), rgb(countdown_.mottoColour()));
    auto* Label2 = findChild<QLabel*>(QStringLiteral("Label2"));
    if (Label2->text() == countdown_.caption())
        return;
    Label2->setText(countdown_.caption());
    Label2->adjustSize();
    // Sized to its text and centred over the strip between the seal and the close label.
    const int centre = ui::px(1050);
    Label2->move(centre - Label2->width() / 2, ui::px(75));
}

void frmbegin::endProgram() {
    if (farewellTimer_)
        return;
    playCommand(kPlay, kFarewell);
    playCommand(QStringLiteral("stop "), kMusic);
    // Every window disappears at once, without its closing steps, and no timer
    // runs on; the process lives on only until the farewell has been heard.
    leaveAllWindows();
    farewellClock_.start();
    farewellTimer_ = new QTimer(this);
    farewellTimer_->setInterval(100);
    connect(farewellTimer_, &QTimer::timeout, this, &frmbegin::farewellStep);
    farewellTimer_->start();
}

void frmbegin::farewellStep() {
    const qint64 now = farewellClock_.elapsed();
    if (farewellOverAt_ < 0) {
        const QString mode =
            sound().mciSendString(QStringLiteral("status ") + shortApplicationPath() + kFarewell +
                                  QStringLiteral(" mode"));
        // "stopped", or no answer at all (no such file, no sound device): over.
        if (mode.trimmed().compare(QLatin1String("playing"), Qt::CaseInsensitive) != 0)
            farewellOverAt_ = now;
    }
    if ((farewellOverAt_ >= 0 && now >= farewellOverAt_ + kFarewellTailMs) ||
        now >= kFarewellCapMs) {
        farewellTimer_->stop();
        emit programEnds();
        QCoreApplication::exit(0);
    }
}

void frmbegin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), background_);
    if (!painted_) {
        painted_ = true;
        // Queued behind the rest of this paint: the children draw after the window.
        QTimer::singleShot(0, this, &frmbegin::afterFirstPaint);
    }
}

void frmbegin::afterFirstPaint() {
    // The start-up benchmark's mark: the whole launcher is on the screen.
    if (qEnvironmentVariableIsSet("YANZHOU_REPORT_FIRST_PAINT"))
        reportFirstPaint();
    finishArtwork();
    looks_->finish();
    emit firstPainted();
}

void frmbegin::closeEvent(QCloseEvent* e) {
    playCommand(QStringLiteral("STOP "), kMusic);
    e->accept();
}

} // namespace yz
