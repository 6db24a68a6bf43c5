// The launcher: its controls and looks, every sound it sends, its links and
// messages, edge hiding of the real window, the window drag and the ending.
#include "app/frmbegin.h"
#include "app/windowlist.h"

#include "platform/dialogs.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "store/paths.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QTemporaryDir>
#include <QtTest>

using yz::frmbegin;
using yz::ui::ClickLabel;
using yz::ui::ImageControl;

namespace {

// Answers "status … mode" as a device would; records like RecordingSound.
class ModeSound final : public yz::SoundCommands {
public:
    // Each executed command is kept in order; the launcher's status questions go through
    // mciSendString, which keeps the question and answers with whatever mode the test has set, so
    // a test can script what the device says about the farewell.
    void mciExecute(const QString& c) override { commands << c; }
    QString mciSendString(const QString& c) override {
        queries << c;
        return mode;
    }
    QStringList commands, queries;
    QString mode;
};

// QPixmap has no content comparison, so both sides are turned into QImage, whose == compares size,
// format and every pixel.
bool samePicture(const QPixmap& a, const QPixmap& b) {
    return a.toImage() == b.toImage();
}

} // namespace

// Each test drives one launcher built in init: mouse events go through the launcher's window
// handle, and sound, shell, clock, random, screen and dialogs are doubles that the tests read back
// or script.
class TestFrmbegin : public QObject {
    Q_OBJECT
private slots:
    // initTestCase runs once before all tests; init and cleanup run around each test, so every
    // test starts from a freshly built launcher with fresh doubles.
    void initTestCase();
    void init();
    void cleanup();

    void window();
    void artworkFromTheCacheIsTheDrawnArtwork();
    void boldLabelsShowTheirStoredLooksAtTheFirstPaint();
    void controls_data();
    void controls();
    void pictureHover_data();
    void pictureHover();
    void labelHover();
    void twoHoverLooksUntilTheBackground();
    void sounds();
    void doubleClickPlaysThenStops();
    void closingStopsTheMusic();
    void links_data();
    void links();
    void countdown();
    void countdownBeyondTheFixedYear();
    void edgeHidingMovesTheWindow();
    void staysAtItsPlaceUntilTheUserMovesIt();
    void linksWithoutTargetAreSwitchedOff();
    void dragWithAnyButton_data();
    void dragWithAnyButton();
    void opensTheUtilityWindows_data();
    void opensTheUtilityWindows();
    void rightClickOnTheSearchIconOpensTheFullTextSearch();
    void sealBesideTheSearchIconOpensTheFullTextSearch();
    // Last: ending asks the application to exit, which stays asked.
    void ending_data();
    void ending();
    void endingFromAReturnedLauncherShowsItNoMore();
    void farewellIsHeardToItsEnd();

private:
    // findChild searches the launcher's whole tree by object name and returns null when the name
    // is absent or the type does not match, which the tests check before use.
    template <class W = QWidget> W* control(const QString& name) const {
        return launcher_->findChild<W*>(name);
    }
    // Maps a point of w into launcher coordinates, so the window handle can be given the event; a
    // null local point, that is (0, 0), stands for w's centre, so w's own top-left corner cannot
    // be asked for this way.
    QPoint at(QWidget* w, QPoint local = {}) const {
        return w->mapTo(launcher_, local.isNull() ? w->rect().center() : local);
    }
    void click(QWidget* w) {
        // The click is sent to the window, not to w, so Qt picks the target by hit testing as for
        // a real pointer, and whatever lies on top at that spot gets it.
        QTest::mouseClick(launcher_->windowHandle(), Qt::LeftButton, {}, at(w));
    }
    // The pointer is brought over w first, and the hover sounds of the way
    // there are forgotten: what is left is what the click sends.
    void clickOnly(QWidget* w) {
        QTest::mouseMove(launcher_->windowHandle(), at(w));
        // Clearing here drops the hover sounds of the move above; the click sends its own sounds
        // only after this.
        sound_->calls.clear();
        click(w);
    }
    // A mouse-move over w, a little off the last one so that it is a move.
    void hover(QWidget* w, int nudge = 0) {
        // The offset grows with nudge, so repeated calls land on distinct points and each one is a
        // real move: nudge 0, 1, 2 give (2, 2), (3, 3) and (4, 4) inside w.
        QTest::mouseMove(launcher_->windowHandle(), at(w, QPoint(2 + nudge, 2 + nudge)));
    }
    QString sp(const QString& verb, const QString& file) const {
        // Expected commands are built with the same soundCommand the launcher uses, so the tests
        // follow its form of path rather than a hard-coded one.
        return yz::soundCommand(verb, file);
    }

    // The program folder holding yanzhou.ini; it lives for the whole test case, and
    // linksWithoutTargetAreSwitchedOff points the program elsewhere only for its own run.
    QTemporaryDir folder_;
    frmbegin* launcher_ = nullptr;
    // Non-owning pointers into the doubles that services() owns; init replaces them for each test,
    // and a test that installs another sound object leaves sound_ pointing at one the services no
    // longer use.
    yz::doubles::RecordingSound* sound_ = nullptr;
    yz::doubles::RecordingShell* shell_ = nullptr;
    yz::doubles::FixedClock* clock_ = nullptr;
    yz::doubles::ScriptedRandom* random_ = nullptr;
    yz::doubles::FakeScreen* screen_ = nullptr;
    yz::doubles::ScriptedDialogs* dialogs_ = nullptr;
};

void TestFrmbegin::initTestCase() {
    // Test mode sends QStandardPaths locations, the cache among them, to a test area instead of
    // the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    QFile ini(folder_.filePath("yanzhou.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Links the launcher reads: home page, update page, suggestion mail and its subject; the links
    // test expects these targets back from the shell.
    ini.write("[links]\nHomePage=https://home.test/\nUpdatePage=https://update.test/get\n"
              "SuggestionMail=ideas@mail.test\nMailSubject=建议\n");
    ini.close();
    // window() checks that shortApplicationPath is this folder in native form with a trailing
    // slash.
    yz::setProgramFolder(folder_.path());
}

void TestFrmbegin::init() {
    auto sound = std::make_unique<yz::doubles::RecordingSound>();
    auto shell = std::make_unique<yz::doubles::RecordingShell>();
    auto clock =
        std::make_unique<yz::doubles::FixedClock>(QDateTime(QDate(2005, 6, 6), QTime(10, 30)));
    auto random = std::make_unique<yz::doubles::ScriptedRandom>();
    auto screen = std::make_unique<yz::doubles::FakeScreen>();
    auto dialogs = std::make_unique<yz::doubles::ScriptedDialogs>();
    // The raw pointers are taken before ownership moves into the services, so the tests can still
    // reach the doubles afterwards.
    sound_ = sound.get();
    shell_ = shell.get();
    clock_ = clock.get();
    random_ = random.get();
    screen_ = screen.get();
    dialogs_ = dialogs.get();
    yz::services().sound = std::move(sound);
    yz::services().shell = std::move(shell);
    yz::services().clock = std::move(clock);
    yz::services().random = std::move(random);
    yz::services().screen = std::move(screen);
    yz::setDialogs(std::move(dialogs));
    // A cursor far from the top edge and from the launcher, so edge ticks in other tests leave the
    // window where it is until a test moves the cursor.
    screen_->cursor = QPoint(900, 700);

    launcher_ = new frmbegin;
    launcher_->show();
    // The window must be exposed and its artwork finished before a test runs; the sounds sent
    // while starting up are then forgotten, so each test sees only its own.
    QVERIFY(QTest::qWaitForWindowExposed(launcher_));
    QTRY_VERIFY(launcher_->artworkComplete());
    sound_->calls.clear();
}

void TestFrmbegin::cleanup() {
    delete launcher_;
    launcher_ = nullptr;
}

void TestFrmbegin::window() {
    const Qt::WindowFlags f = launcher_->windowFlags();
    // The mask keeps the window type bits alone, so the other flags do not spoil the comparison.
    QCOMPARE(f & Qt::WindowType_Mask, Qt::Tool); // a tool window stays out of the task bar
    QVERIFY(f & Qt::FramelessWindowHint);
    QVERIFY(f & Qt::WindowStaysOnTopHint);
    // At 15 twips per pixel, 2040 × 7080 twips is 136 × 472 pixels and 345, 1080 twips is 23, 72.
    QCOMPARE(launcher_->size(), QSize(136, 472)); // 2040 × 7080 twips
    QCOMPARE(launcher_->pos(), QPoint(23, 72));   // 345, 1080 twips
    QCOMPARE(launcher_->windowTitle(), QStringLiteral("砚舟"));
    QCOMPARE(yz::shortApplicationPath(), QDir::toNativeSeparators(folder_.path()) + '/');
    // The eight wide buttons: 1320 × 555 twips, 600 twips apart.
    for (int i = 6; i <= 13; ++i) {
        auto* b = control(QStringLiteral("Image%1").arg(i));
        QCOMPARE(b->size(), QSize(88, 37));
        // Each wide button lies (i − 6) × 40 pixels below Image6: Image13, the eighth, is 280
        // pixels lower.
        QCOMPARE(b->y() - control(QStringLiteral("Image6"))->y(), (i - 6) * 40);
        QCOMPARE(b->parentWidget()->objectName(), QStringLiteral("Picture2"));
    }
    QCOMPARE(control<QLabel>("Label1")->text(), QStringLiteral("勤能补拙 学应致用"));
    QCOMPARE(control<QLabel>("Label3")->text(), QStringLiteral("V3.0"));
    QCOMPARE(control<QLabel>("Lbl_Close")->text(), QStringLiteral("×"));
    // Shape1 appears only while the pointer is over the close label, as labelHover checks.
    QVERIFY(control("Shape1")->isHidden());
}

// The launcher's pictures are drawn at its first start and read back from the
// cache folder at every later one: what it shows must not depend on which.
void TestFrmbegin::artworkFromTheCacheIsTheDrawnArtwork() {
    const QString pictures =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("pictures");
    // With the cache removed, the first launcher has to draw its pictures and store them; the
    // second one then reads them back.
    QDir(pictures).removeRecursively();
    const auto looks = [](frmbegin& launcher) {
        launcher.show();
        // QVERIFY and QTRY_VERIFY return from the function they are in, so they sit in lambdas
        // called at once, which lets looks itself return a list.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&launcher)); }();
        [&] { QTRY_VERIFY(launcher.artworkComplete()); }();
        // The motto changes its colour with the countdown's ticks.
        yz::ui::setTextColor(launcher.findChild<QLabel*>("Label1"), Qt::red);
        // The whole window's grab comes first, then the picture of every ImageControl in
        // findChildren order, which is the same for both launchers, so the lists can be compared
        // index by index.
        QList<QImage> all{launcher.grab().toImage()};
        for (const ImageControl* c : launcher.findChildren<ImageControl*>())
            all << c->picture().toImage();
        return all;
    };
    frmbegin first;
    const QList<QImage> drawn = looks(first);
    // A single launcher-* set is made by the first start; with at least 30 files it holds the
    // pictures the second start reads.
    const QStringList stored = QDir(pictures).entryList({"launcher-*"}, QDir::Dirs);
    QCOMPARE(stored.size(), 1);
    QVERIFY(QDir(QDir(pictures).filePath(stored.first())).entryList(QDir::Files).size() >= 30);

    frmbegin later;
    const QList<QImage> read = looks(later);
    QCOMPARE(read.size(), drawn.size());
    for (int i = 0; i < read.size(); ++i)
        QVERIFY2(read[i] == drawn[i], qPrintable(QString("picture %1 differs").arg(i)));
}

namespace {

// The label as the launcher draws it now, the ground under it included.
QImage drawnLabel(frmbegin& launcher, const char* name) {
    // Grabbing the launcher over the label's rectangle takes in whatever is painted under the
    // label, not just the label's own pixels.
    auto* label = launcher.findChild<QWidget*>(QLatin1String(name));
    return launcher.grab(QRect(label->mapTo(&launcher, QPoint(0, 0)), label->size()))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Overwrites the pixels of every stored look of the label with opaque blue.
int paintStoredLooksBlue(const QString& set, const QString& label) {
    // Counts the files changed, or gives −1 as soon as one cannot be opened for writing or sought.
    int files = 0;
    for (const QFileInfo& info : QDir(set).entryInfoList({"look-" + label + "-*"}, QDir::Files)) {
        QFile f(info.filePath());
        // The first 16 bytes of each file are left as they are; only what follows is overwritten,
        // four bytes to a pixel: a file of 416 bytes gets 100 blue pixels.
        if (!f.open(QIODevice::ReadWrite) || !f.seek(16))
            return -1;
        QByteArray blue;
        for (qint64 i = 0; i < (info.size() - 16) / 4; ++i) {
            const quint32 pixel = 0xff0000ff;
            blue.append(reinterpret_cast<const char*>(&pixel), 4);
        }
        f.write(blue);
        ++files;
    }
    return files;
}

// True when every pixel is the blue written above; a null image has no pixels for the loops, so
// the last line makes it false.
bool allBlue(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xff0000ff)
                return false;
    return !image.isNull();
}

} // namespace

// The labels in the bold face show their stored looks until the launcher has
// been drawn once, so that the face is opened after it: a later start's first
// picture is the drawn one, a look the countdown's first tick asks for on a slow
// start is stored too, and a stored look that no longer matches is drawn over
// at once and stored anew.
void TestFrmbegin::boldLabelsShowTheirStoredLooksAtTheFirstPaint() {
    const QString pictures =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("pictures");
    QDir(pictures).removeRecursively();
    // The order of names is the order of drawn, so drawn[1] is the close label and drawn[2]
    // Label3.
    const char* names[] = {"Label1", "Lbl_Close", "Label3"};
    const auto settle = [](frmbegin& launcher) {
        launcher.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&launcher)); }();
        [&] { QTRY_VERIFY(launcher.artworkComplete()); }();
        // The motto as it is before the first tick.
        yz::ui::setTextColor(launcher.findChild<QLabel*>("Label1"), QColor(255, 0, 0));
    };
    QList<QImage> drawn;
    {
        frmbegin first;
        settle(first);
        for (const char* name : names)
            drawn << drawnLabel(first, name);
    }
    const QStringList sets = QDir(pictures).entryList({"launcher-*"}, QDir::Dirs);
    QCOMPARE(sets.size(), 1);
    const QString set = QDir(pictures).filePath(sets.first());
    // The motto's first red and the ten colours of the ticks.
    QCOMPARE(QDir(set).entryList({"look-Label1-*"}, QDir::Files).size(), 11);
    QCOMPARE(QDir(set).entryList({"look-Lbl_Close-*"}, QDir::Files).size(), 1);
    QCOMPARE(QDir(set).entryList({"look-Label3-*"}, QDir::Files).size(), 1);

    {
        frmbegin later;
        // Only shown, not waited for: the pictures compared are those of the first paint, and
        // artworkComplete still being false proves they came from the stored looks.
        later.show();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(drawnLabel(later, names[i]) == drawn[i], names[i]);
        QVERIFY(!later.artworkComplete());
    }

    // Looks that no longer match: shown at the first paint, then drawn over.
    QCOMPARE(paintStoredLooksBlue(set, "Label3"), 1);
    QCOMPARE(paintStoredLooksBlue(set, "Label1"), 11);
    {
        frmbegin stale;
        random_->values = {0.15}; // colour 1, navy
        // The tick comes before show, so the look it asks for exists before anything is drawn.
        stale.countdownTick();    // a slow start: the first tick comes before the first paint
        stale.show();
        // At the first paint both changed labels still show their blue stored looks, while the
        // untouched close label shows what was drawn.
        QVERIFY(allBlue(drawnLabel(stale, "Label3")));
        QVERIFY(allBlue(drawnLabel(stale, "Label1")));
        QCOMPARE(drawnLabel(stale, "Lbl_Close"), drawn[1]);
        // Once the artwork is complete, the stale looks have been drawn over: Label3 is as first
        // drawn and Label1 is no longer blue.
        settle(stale);
        QCOMPARE(drawnLabel(stale, "Label3"), drawn[2]);
        QVERIFY(!allBlue(drawnLabel(stale, "Label1")));
    }
    {
        // A later start shows the looks stored anew by the stale run, equal to the first drawing
        // again.
        frmbegin mended;
        mended.show();
        for (int i = 0; i < 3; ++i)
            QVERIFY2(drawnLabel(mended, names[i]) == drawn[i], names[i]);
    }
}

void TestFrmbegin::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("hand");
    // One row for each visible control: its tooltip and whether the pointer turns into a hand over
    // it; only the logo Image14 keeps the plain cursor.
    const struct {
        const char* name;
        const char16_t* tooltip;
        bool hand;
    } rows[] = {
        {"Image6", u"整装待发窥全豹", true},
        {"Image7", u"稳扎稳打根基牢", true},
        {"Image8", u"宝剑锋从磨砺出", true},
        {"Image9", u"博览群书境界高", true},
        {"Image10", u"世间贤哲皆精华", true},
        {"Image11", u"取长补短吸收好", true},
        {"Image12", u"日积月累长知识", true},
        {"Image13", u"暂卷书简待明朝", true},
        {"Image15", u"关键查找 方便实用", true},
        {"Image53", u"全文搜索：一词查遍全部资料（也可右击放大镜）", true},
        {"Image16", u"光阴似箭 日月如梭", true},
        {"Label3", u"检查软件版本", true},
        {"Image5", u"温馨小巢邀君临", true},
        {"Image2", u"期盼忠言传知心", true},
        {"Image48", u"看看更新再下载", true},
        {"Image45", u"认识敝作权当宝", true},
        {"Image4", u"轻松伴读有乐音：单击播放 双击停止", true},
        {"Lbl_Close", u"关闭窗口", true},
        {"Label2", u"点击详阅", true},
        {"Image14", u"您可以把本窗口拉往屏幕边上隐藏!", false},
    };
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromUtf16(r.tooltip)
                              << r.hand;
}

void TestFrmbegin::controls() {
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    QFETCH(bool, hand);
    QWidget* w = control(name);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->toolTip(), tooltip);
    QCOMPARE(w->cursor().shape() == Qt::PointingHandCursor, hand);
}

// Each live picture has two hidden stores of the same geometry, its normal and its hover look; the
// last two columns name the container whose hover gives the normal look back and the one whose
// hover does not.
void TestFrmbegin::pictureHover_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("hoverPicture");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<QString>("restoredBy");
    QTest::addColumn<QString>("notRestoredBy");
    const struct {
        const char *name, *normal, *hover;
        bool sound;
        bool panel;
    } rows[] = {
        {"Image14", "Image51", "Image52", false, true},
        {"Image16", "Image44", "Image43", true, true},
        {"Image15", "Image42", "Image41", true, true},
        {"Image6", "Image3", "Image18", false, true},
        {"Image7", "Image19", "Image20", false, true},
        {"Image8", "Image21", "Image22", false, true},
        {"Image9", "Image23", "Image24", false, true},
        {"Image10", "Image25", "Image26", false, true},
        {"Image11", "Image27", "Image28", false, true},
        {"Image12", "Image29", "Image30", false, true},
        {"Image13", "Image31", "Image32", false, true},
        {"Image5", "Image33", "Image34", true, false},
        {"Image2", "Image35", "Image36", true, false},
        {"Image48", "Image49", "Image50", true, false},
        {"Image45", "Image46", "Image47", true, false},
        {"Image4", "Image39", "Image40", true, false},
    };
    // Controls marked panel sit on Picture2, so Picture2 restores them and the launcher's
    // background does not; the others are the other way round.
    for (const auto& r : rows)
        QTest::newRow(r.name) << r.name << r.normal << r.hover << r.sound
                              << (r.panel ? "Picture2" : "frmbegin")
                              << (r.panel ? "frmbegin" : "Picture2");
}

void TestFrmbegin::pictureHover() {
    QFETCH(QString, name);
    QFETCH(QString, normal);
    QFETCH(QString, hoverPicture);
    QFETCH(bool, sound);
    QFETCH(QString, restoredBy);
    QFETCH(QString, notRestoredBy);
    auto* live = control<ImageControl>(name);
    auto* normalStore = control<ImageControl>(normal);
    auto* hoverStore = control<ImageControl>(hoverPicture);
    QVERIFY(live && normalStore && hoverStore);
    QVERIFY(normalStore->isHidden() && hoverStore->isHidden());
    QCOMPARE(normalStore->geometry(), live->geometry());
    QCOMPARE(hoverStore->picture().deviceIndependentSize(),
             normalStore->picture().deviceIndependentSize());
    // The two stores must differ, otherwise the swaps checked below could not be seen.
    QVERIFY(!samePicture(hoverStore->picture(), normalStore->picture()));
    QVERIFY(samePicture(live->picture(), normalStore->picture()));

    for (int i = 0; i < 3; ++i)
        hover(live, i);
    QVERIFY(samePicture(live->picture(), hoverStore->picture()));
    // One hover sound for each of the three moves: the sound-making controls play it at every move
    // over them, not only on entering.
    const QStringList hoverSounds(3, sp("play ", "sound\\4.wav"));
    QCOMPARE(sound_->commands(), sound ? hoverSounds : QStringList());

    // Only the control's own container gives the normal look back.
    QWidget* wrong = notRestoredBy == "frmbegin" ? launcher_ : control(notRestoredBy);
    QWidget* right = restoredBy == "frmbegin" ? launcher_ : control(restoredBy);
    // (133, 200) on the launcher and (3, 440) on Picture2 are the bare spots of each surface the
    // tests use, with no control on them.
    const QPoint wrongSpot = wrong == launcher_ ? QPoint(133, 200) : QPoint(3, 440);
    const QPoint rightSpot = right == launcher_ ? QPoint(133, 200) : QPoint(3, 440);
    QTest::mouseMove(launcher_->windowHandle(), at(wrong, wrongSpot));
    // Hovering over the wrong container leaves the hover look in place.
    QVERIFY(samePicture(live->picture(), hoverStore->picture()));
    QTest::mouseMove(launcher_->windowHandle(), at(right, rightSpot));
    QVERIFY(samePicture(live->picture(), normalStore->picture()));
}

void TestFrmbegin::labelHover() {
    auto* label3 = control<QLabel>("Label3");
    auto* close = control<QLabel>("Lbl_Close");
    QWidget* shape = control("Shape1");
    // The resting colours; hovering turns both labels red.
    QCOMPARE(label3->palette().color(QPalette::WindowText), QColor(153, 128, 0));
    QCOMPARE(close->palette().color(QPalette::WindowText), QColor(128, 128, 128));

    hover(label3);
    QCOMPARE(label3->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QTest::mouseMove(launcher_->windowHandle(), at(control("Picture2"), QPoint(3, 440)));
    // Leaving Label3 over the panel gives it a third colour, not its resting one.
    QCOMPARE(label3->palette().color(QPalette::WindowText), QColor(0, 0, 192));

    hover(close);
    QVERIFY(shape->isVisible());
    QCOMPARE(close->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A raw window point on the launcher's background, outside Picture2, hides Shape1 again and
    // brings the close label's grey back.
    QTest::mouseMove(launcher_->windowHandle(), QPoint(133, 200));
    QVERIFY(shape->isHidden());
    QCOMPARE(close->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    // Label hovers send no sound at all.
    QVERIFY(sound_->calls.isEmpty());
}

void TestFrmbegin::twoHoverLooksUntilTheBackground() {
    auto* a = control<ImageControl>("Image6");
    auto* b = control<ImageControl>("Image7");
    // Hovering the second button does not give the first its normal look back; only the panel's
    // background restores both.
    hover(a);
    hover(b);
    QVERIFY(samePicture(a->picture(), control<ImageControl>("Image18")->picture()));
    QVERIFY(samePicture(b->picture(), control<ImageControl>("Image20")->picture()));
    QTest::mouseMove(launcher_->windowHandle(), at(control("Picture2"), QPoint(3, 440)));
    QVERIFY(samePicture(a->picture(), control<ImageControl>("Image3")->picture()));
    QVERIFY(samePicture(b->picture(), control<ImageControl>("Image19")->picture()));
}

void TestFrmbegin::sounds() {
    const QString hoverSound = sp("play ", "sound\\4.wav");
    // Image4 makes no hover sound here; its click plays the music alone.
    clickOnly(control("Image4"));
    QCOMPARE(sound_->commands(), QStringList{sp("play ", "sound\\1.MID")});

    sound_->calls.clear();
    // Image5 opens one page in the shell and sends the hover sound, but no click sound of its own.
    clickOnly(control("Image5"));
    QCOMPARE(shell_->opened.size(), 1);
    QCOMPARE(sound_->commands(), QStringList{hoverSound});

    sound_->calls.clear();
    clickOnly(control("Image45")); // no about window in this build: only the sound
    QCOMPARE(sound_->commands(), QStringList{hoverSound});

    // These controls send nothing when clicked, and none of the clicks closes the launcher.
    for (const char* silent : {"Image2", "Image48", "Image15", "Image6", "Image12"}) {
        clickOnly(control(silent));
        QVERIFY2(sound_->calls.isEmpty(), silent);
    }
    QVERIFY(launcher_->isVisible());
}

void TestFrmbegin::doubleClickPlaysThenStops() {
    // A real double-click: press, release, press that is a double-click, release.
    QTest::mouseMove(launcher_->windowHandle(), at(control("Image4")));
    sound_->calls.clear();
    // mouseDClick sends press, release, a press marked as double-click, and release: the first
    // click plays the music and the double-click stops it.
    QTest::mouseDClick(launcher_->windowHandle(), Qt::LeftButton, {}, at(control("Image4")));
    QCOMPARE(sound_->commands(),
             QStringList({sp("play ", "sound\\1.MID"), sp("stop ", "sound\\1.MID")}));
}

void TestFrmbegin::closingStopsTheMusic() {
    // The QPointer turns null once the launcher has been deleted by WA_DeleteOnClose.
    QPointer<frmbegin> guard(launcher_);
    launcher_->setAttribute(Qt::WA_DeleteOnClose);
    // The launcher is the last window: the program's event loop ends with it.
    QTimer::singleShot(0, launcher_, &QWidget::close);
    // If closing the last window does not end the loop, this ends it after 5 s with 7, and the
    // comparison with 0 fails.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Closing stops the music with an upper-case STOP, a command the tests expect in exactly this
    // form.
    QCOMPARE(sound_->commands(), QStringList{sp("STOP ", "sound\\1.MID")});
    QTRY_VERIFY(!guard);
    // The launcher already deleted itself, so cleanup must find a null pointer and not delete it
    // again.
    launcher_ = nullptr;
}

void TestFrmbegin::links_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("showState");
    // The web pages are opened with show state 3 and the mail link with 0; the expected targets
    // are the links written in initTestCase.
    QTest::newRow("Image5 home page") << "Image5"
                                      << "https://home.test/" << 3;
    QTest::newRow("Image48 update page") << "Image48"
                                         << "https://update.test/get" << 3;
    QTest::newRow("Image2 suggestion mail")
        << "Image2"
        << "mailto:ideas@mail.test?subject=%E5%BB%BA%E8%AE%AE" << 0;
    QTest::newRow("Label3 version, then update page") << "Label3"
                                                      << "https://update.test/get" << 3;
}

void TestFrmbegin::links() {
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(int, showState);
    click(control(name));
    QCOMPARE(shell_->opened, (QList<QPair<QString, int>>{{target, showState}}));
    // Label3 first shows the version box, then opens the update page; the other links show no box.
    if (name == "Label3") {
        QCOMPARE(dialogs_->boxes.size(), 1);
        QCOMPARE(dialogs_->boxes[0].text, QStringLiteral("您现在使用的版本是【V3.0】"));
        QCOMPARE(dialogs_->boxes[0].icon, yz::MsgIcon::None);
        QCOMPARE(dialogs_->boxes[0].title, yz::kAppTitle);
    } else {
        QVERIFY(dialogs_->boxes.isEmpty());
    }
}

void TestFrmbegin::countdown() {
    // Before the first tick: 0 and 0.
    click(control("Label2"));
    click(control("Image16"));
    QCOMPARE(dialogs_->boxes.size(), 2);
    QCOMPARE(dialogs_->boxes[0].text, QStringLiteral("距2005年全国高考还有 0天 0小时"));
    QCOMPARE(dialogs_->boxes[1].text, QStringLiteral("距高考时间还有 0天 0小时"));
    QCOMPARE(dialogs_->boxes[1].icon, yz::MsgIcon::None);
    QCOMPARE(dialogs_->boxes[1].title, yz::kAppTitle);
    QCOMPARE(launcher_->DaysLeft(), 0);

    // The scripted random value picks the motto's colour for this tick: 0.1 gives navy, (0, 0,
    // 128).
    random_->values = {0.1};
    launcher_->countdownTick();
    auto* label2 = control<QLabel>("Label2");
    QCOMPARE(label2->text(), QStringLiteral("距高考 0天"));
    QCOMPARE(control<QLabel>("Label1")->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    QCOMPARE(launcher_->HoursLeft(), 22);
    // Sized to its text, centred over the top strip, on the window.
    QVERIFY(label2->width() >= label2->sizeHint().width());
    // 70 is the middle of the strip the label is centred over; one pixel either way is allowed for
    // rounding.
    QVERIFY(qAbs(label2->geometry().center().x() - 70) <= 1);
    QVERIFY(launcher_->rect().contains(label2->geometry()));

    // The messages show the last tick, not the clock.
    clock_->time = QDateTime(QDate(2005, 6, 1), QTime(8, 0));
    click(control("Image16"));
    QCOMPARE(dialogs_->boxes.last().text, QStringLiteral("距高考时间还有 0天 22小时"));
    // Only a tick reads the clock again; the click just before it still showed the old values.
    launcher_->countdownTick();
    click(control("Label2"));
    QCOMPARE(dialogs_->boxes.last().text, QStringLiteral("距2005年全国高考还有 5天 24小时"));

    clock_->time = QDateTime(QDate(2005, 6, 10), QTime(12, 0));
    launcher_->countdownTick();
    // Past the exam date the days go negative, and the label then has no space before the number.
    QCOMPARE(label2->text(), QStringLiteral("距高考-4天"));
}

void TestFrmbegin::countdownBeyondTheFixedYear() {
    // A date past the year written into the launcher: the countdown then counts to the next year's
    // exam.
    clock_->time = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
    launcher_->countdownTick();
    QCOMPARE(control<QLabel>("Label2")->text(), QStringLiteral("距高考 175天"));
    click(control("Label2"));
    QCOMPARE(dialogs_->boxes.last().text, QStringLiteral("距2027年全国高考还有 175天 22小时"));
}

// The user drags the launcher by its background to `to`.
static void userDragsTo(frmbegin* launcher, QPoint to) {
    // Press on the background, move by the distance from the launcher's place to the target,
    // release at the press point: the window has gone with the pointer, so in window coordinates
    // the pointer is back where it was pressed.
    QWindow* win = launcher->windowHandle();
    const QPoint start(133, 200);
    QTest::mousePress(win, Qt::LeftButton, {}, start);
    QTest::mouseMove(win, start + (to - launcher->pos()));
    QTest::mouseRelease(win, Qt::LeftButton, {}, start);
    QCOMPARE(launcher->pos(), to);
}

void TestFrmbegin::edgeHidingMovesTheWindow() {
    screen_->size = QSize(1024, 768);
    userDragsTo(launcher_, QPoint(300, 3));
    // With the cursor away, an edge tick tucks a window lying within reach of the top edge up,
    // leaving a strip of it; a second tick leaves it where it is.
    screen_->cursor = QPoint(900, 700);
    launcher_->edgeTick();
    QCOMPARE(launcher_->pos(), QPoint(300, -466)); // 90 − 7080 twips: a 6-pixel strip
    launcher_->edgeTick();
    QCOMPARE(launcher_->pos(), QPoint(300, -466));
    // The cursor at the top edge, within the launcher's width of x 300 to 436, brings it back to
    // −1, −10 twips rounded.
    screen_->cursor = QPoint(350, 2);
    launcher_->edgeTick();
    QCOMPARE(launcher_->pos(), QPoint(300, -1)); // −10 twips
    QVERIFY(launcher_->isVisible());

    screen_->cursor = QPoint(900, 700);
    // Away from the edge a tick does not move the window.
    launcher_->move(400, 200);
    launcher_->edgeTick();
    QCOMPARE(launcher_->pos(), QPoint(400, 200));
}

// A window manager may put a new window elsewhere, even at the top edge: the
// launcher goes back to its designed place and is not tucked away, until the
// user has moved it.
void TestFrmbegin::staysAtItsPlaceUntilTheUserMovesIt() {
    screen_->size = QSize(1024, 768);
    // px turns twips into pixels: 345 and 1080 give the 23, 72 of the window test.
    const QPoint designed(yz::ui::px(345), yz::ui::px(1080));
    QCOMPARE(launcher_->pos(), designed);
    // A move made by code counts as the window manager's, and the launcher goes back to its
    // designed place.
    launcher_->move(300, 3); // not the user
    QTRY_COMPARE(launcher_->pos(), designed);
    for (int i = 0; i < 5; ++i) { // and again, past the moves back made at once
        // Even moves right onto the edge are undone, and the ticks after them tuck nothing away.
        launcher_->move(300, 0);
        launcher_->edgeTick();
        QCOMPARE(launcher_->pos(), designed);
    }
    QVERIFY(!launcher_->movedByUser());
    // Only a drag by the user makes the launcher hold a new place, and from then on the edge tick
    // tucks it away.
    userDragsTo(launcher_, QPoint(300, 3));
    QVERIFY(launcher_->movedByUser());
    launcher_->edgeTick();
    QCOMPARE(launcher_->pos(), QPoint(300, -466));
}

// Without a real update page, home page or mailbox, their buttons are off and
// say so; the version label still shows the version, and opens nothing.
void TestFrmbegin::linksWithoutTargetAreSwitchedOff() {
    // A folder whose ini has a home page the launcher does not treat as real, an empty update page
    // and no mailbox at all.
    QTemporaryDir folder;
    QFile ini(folder.filePath("yanzhou.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[links]\nHomePage=https://yanzhou.example.org/\nUpdatePage=\n");
    ini.close();
    // The folder is set before the new launcher is built; the last line points the program back at
    // folder_ for the tests after this one.
    yz::setProgramFolder(folder.path());
    delete launcher_;
    launcher_ = new frmbegin;
    launcher_->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher_));
    const std::pair<const char*, const char*> off[] = {
        {"Image48", "看看更新再下载（暂无更新页面）"},
        {"Image5", "温馨小巢邀君临（暂无主页）"},
        {"Image2", "期盼忠言传知心（暂无建议信箱）"}};
    for (const auto& [name, tooltip] : off) {
        QWidget* b = control(name);
        QVERIFY2(!b->isEnabled(), name);
        QCOMPARE(b->toolTip(), QString::fromUtf8(tooltip));
        // Clicking the disabled buttons must open nothing; the shell is checked for that after the
        // version label.
        clickOnly(b);
    }
    QVERIFY(control("Image45")->isEnabled());
    // The version label still shows its box but, with no update page, opens nothing.
    clickOnly(control("Label3"));
    QCOMPARE(dialogs_->boxes.size(), 1);
    QCOMPARE(dialogs_->boxes[0].text, QStringLiteral("您现在使用的版本是【V3.0】"));
    QVERIFY(shell_->opened.isEmpty());
    yz::setProgramFolder(folder_.path());
}

void TestFrmbegin::dragWithAnyButton_data() {
    QTest::addColumn<QString>("surface");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    // Any mouse button drags the background, the panel and the logo; the wide buttons and the
    // countdown label are not drag surfaces.
    QTest::newRow("background, left button") << "frmbegin" << int(Qt::LeftButton) << true;
    QTest::newRow("background, right button") << "frmbegin" << int(Qt::RightButton) << true;
    QTest::newRow("panel, middle button") << "Picture2" << int(Qt::MiddleButton) << true;
    QTest::newRow("logo, right button") << "Image14" << int(Qt::RightButton) << true;
    QTest::newRow("a wide button is no drag surface") << "Image8" << int(Qt::LeftButton) << false;
    QTest::newRow("the countdown label neither") << "Label2" << int(Qt::RightButton) << false;
}

void TestFrmbegin::opensTheUtilityWindows_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("sounds");
    // Each row: the button, the object name of the window it opens, and the sound files expected
    // after the click.
    QTest::newRow("Image12: tip of the day") << "Image12"
                                             << "frmTip" << QStringList{};
    QTest::newRow("Image6: links") << "Image6"
                                   << "Frmqichen" << QStringList{};
    QTest::newRow("Image45: about, then the hover sound")
        << "Image45"
        << "frmAbout" << QStringList{"sound\\4.wav"};
}

void TestFrmbegin::opensTheUtilityWindows() {
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QStringList, sounds);
    // The windows are registered so that they can be looked up by name.
    yz::registerAllWindows();
    clickOnly(control(button));
    for (QString& file : sounds)
        file = sp("play ", file); // the links window computes the short path again
    // openWindow is used to get the open window by this name; a null answer means none is open,
    // which the search tests rely on.
    QWidget* w = yz::ui::openWindow(window);
    QVERIFY2(w, qPrintable(window));
    QVERIFY(w->isVisible());
    QCOMPARE(w->objectName(), window);
    QCOMPARE(sound_->commands(), sounds);
    // A second click brings the same window to the front.
    clickOnly(control(button));
    // The second click brings the same object back, not a new window.
    QCOMPARE(yz::ui::openWindow(window), w);
    QVERIFY(launcher_->isVisible());
    delete w;
}

void TestFrmbegin::rightClickOnTheSearchIconOpensTheFullTextSearch() {
    yz::registerAllWindows();
    QWidget* icon = control("Image15");
    // Sent to the icon itself with the right button; it opens the full-text search and leaves the
    // article search closed.
    QTest::mouseClick(icon, Qt::RightButton, {}, icon->rect().center());
    QWidget* w = yz::ui::openWindow("Frmsousuo");
    QVERIFY(w && w->isVisible());
    // The left click's article search is not opened by the right button.
    QVERIFY(!yz::ui::openWindow("Frmsearch"));
    QVERIFY(launcher_->isVisible());
    delete w;
}

// The full-text search's own control, so that a new user sees the way in: on
// top at its place inside the launcher, clear of the search icon's disc and of
// the first wide button, which keep their places; a left click opens the search.
void TestFrmbegin::sealBesideTheSearchIconOpensTheFullTextSearch() {
    yz::registerAllWindows();
    launcher_->show();
    QVERIFY(QTest::qWaitForWindowExposed(launcher_));
    QWidget* seal = control("Image53");
    QVERIFY(seal && seal->isVisible());
    // A child's rectangle in launcher coordinates.
    const auto placeOf = [this](QWidget* w) {
        return QRect(w->mapTo(launcher_, QPoint(0, 0)), w->size());
    };
    const QRect place = placeOf(seal);
    QVERIFY(launcher_->rect().contains(place));
    // Three points of the seal's rectangle hit the seal itself, so nothing covers it there.
    for (QPoint p : {place.topLeft(), place.center(), place.bottomRight()})
        QCOMPARE(launcher_->childAt(p), seal);
    QWidget* icon = control("Image15");
    const QRectF disc(placeOf(icon));
    // The seal's point nearest the disc's centre, found by clamping that centre into the seal's
    // rectangle; if its distance is at least half the icon's width, the seal stays clear of the
    // disc inscribed in the icon.
    const QPointF nearest(std::clamp(disc.center().x(), qreal(place.left()), qreal(place.right())),
                          std::clamp(disc.center().y(), qreal(place.top()), qreal(place.bottom())));
    QVERIFY(QLineF(nearest, disc.center()).length() >= disc.width() / 2);
    // The icon still gets the pointer at its own centre.
    QCOMPARE(launcher_->childAt(at(icon)), icon);
    QWidget* first = control("Image6");
    QVERIFY(!place.intersects(placeOf(first)));
    // A picture of the launcher is kept under this name for a person to look at.
    yz::test::saveShot(launcher_, QStringLiteral("frmbegin-seal"));

    click(seal);
    QWidget* w = yz::ui::openWindow("Frmsousuo");
    QVERIFY(w && w->isVisible());
    QVERIFY(!yz::ui::openWindow("Frmsearch"));
    QVERIFY(launcher_->isVisible());
    delete w;
}

void TestFrmbegin::dragWithAnyButton() {
    QFETCH(QString, surface);
    QFETCH(int, button);
    QFETCH(bool, moves);
    // Before its first tick the countdown label is not sized yet, and a press aimed at its centre
    // would miss it.
    if (surface == "Label2")
        launcher_->countdownTick(); // gives the label its size
    QWidget* w = surface == "frmbegin" ? launcher_ : control(surface);
    // The bare background spot, the panel's bare spot, or the centre of any other surface.
    const QPoint start = w == launcher_          ? QPoint(133, 200)
                         : surface == "Picture2" ? at(w, QPoint(3, 440))
                                                 : at(w);
    const QPoint before = launcher_->pos();
    QWindow* win = launcher_->windowHandle();
    QTest::mousePress(win, Qt::MouseButton(button), {}, start);
    QTest::mouseMove(win, start + QPoint(50, 40));
    // The window went with the pointer: the pointer is at the same place in it.
    QTest::mouseRelease(win, Qt::MouseButton(button), {}, moves ? start : start + QPoint(50, 40));
    QCOMPARE(launcher_->pos(), moves ? before + QPoint(50, 40) : before);
}

void TestFrmbegin::ending_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode");  // what the sound device says of the farewell
    QTest::addColumn<int>("atLeastMs"); // how long the farewell is given
    QTest::addColumn<int>("atMostMs");
    QTest::newRow("close label, farewell already over") << "Lbl_Close"
                                                        << "stopped" << 0 << 900;
    QTest::newRow("no answer: no such file or no sound device") << "Lbl_Close"
                                                                << "" << 0 << 900;
    QTest::newRow("last button, the device never reports the end")
        << "Image13"
        << "playing" << frmbegin::kFarewellCapMs << frmbegin::kFarewellCapMs + 1500;
}

void TestFrmbegin::ending() {
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);
    // The scripted device takes the place of the recording double for this test only.
    auto sound = std::make_unique<ModeSound>();
    ModeSound* s = sound.get();
    s->mode = mode;
    yz::services().sound = std::move(sound);

    // A window that deletes itself on close; its destroyed signal shows whether the ending closed
    // it with its own steps.
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    bool otherClosed = false;
    connect(other, &QObject::destroyed, this, [&] { otherClosed = true; });
    other->show();

    QSignalSpy ends(launcher_, &frmbegin::programEnds);
    QElapsedTimer t;
    t.start();
    click(control(name));
    // The farewell starts before the music stops, in this order, with nothing else sent.
    QCOMPARE(s->commands,
             QStringList({sp("play ", "sound\\wbye.wav"), sp("stop ", "sound\\1.MID")}));
    // Every window is gone at once, none closed with its own steps.
    QVERIFY(!launcher_->isVisible());
    QVERIFY(!other->isVisible());
    QVERIFY(!otherClosed);
    // The program ends when the farewell is over, or at the bound.
    QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, atMostMs);
    const qint64 took = t.elapsed();
    QVERIFY2(took >= atLeastMs && took <= atMostMs, qPrintable(QString::number(took)));
    // The first question sent is the farewell's status mode.
    QVERIFY(!s->queries.isEmpty());
    QCOMPARE(s->queries.first(), sp("status ", "sound\\wbye.wav mode"));
    // A further 300 ms without a second signal show that the program ends once.
    QTest::qWait(300);
    QCOMPARE(ends.size(), 1);
    delete other;
}

namespace {
// Counts Show events of the object it watches and passes every event on.
class ShowCounter final : public QObject {
public:
    int shows = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        shows += e->type() == QEvent::Show;
        return false;
    }
};
} // namespace

void TestFrmbegin::endingFromAReturnedLauncherShowsItNoMore() {
    auto sound = std::make_unique<ModeSound>();
    ModeSound* s = sound.get();
    s->mode = QStringLiteral("playing");
    yz::services().sound = std::move(sound);
    // Tucked away at the top edge, then brought back by the cursor.
    screen_->size = QSize(1024, 768);
    userDragsTo(launcher_, QPoint(300, 3));
    screen_->cursor = QPoint(900, 700);
    launcher_->edgeTick();
    QCOMPARE(launcher_->pos(), QPoint(300, -466));
    screen_->cursor = QPoint(350, 2);
    launcher_->edgeTick();
    QCOMPARE(launcher_->pos(), QPoint(300, -1));
    // Another window with a timer of its own.
    QWidget other;
    // Another window's timer with an interval of its own; the ending must stop it too.
    auto* clock = new QTimer(&other);
    clock->start(100);
    other.show();

    // The cursor stays on the close label, inside the launcher: an edge tick
    // would bring the hidden launcher back to the front.
    QWidget* close = control("Lbl_Close");
    // The cursor is put at the close label's centre in screen coordinates, inside the launcher's
    // frame.
    screen_->cursor = launcher_->mapToGlobal(close->geometry().center());
    QVERIFY(launcher_->frameGeometry().contains(screen_->cursor));
    ShowCounter shows;
    launcher_->installEventFilter(&shows);
    QSignalSpy ends(launcher_, &frmbegin::programEnds);
    click(close);
    QVERIFY(!launcher_->isVisible());
    QVERIFY(!clock->isActive());
    // After the click, no timer of the launcher may still run unless its interval is 100 ms.
    for (QTimer* t : launcher_->findChildren<QTimer*>())
        QVERIFY2(!t->isActive() || t->interval() == 100,
                 qPrintable(QString::number(t->interval())));
    QTest::qWait(2500); // past two edge ticks and three countdown ticks
    QCOMPARE(shows.shows, 0);
    QVERIFY(!launcher_->isVisible());
    QVERIFY(!other.isVisible());
    QCOMPARE(ends.size(), 0); // the farewell still plays

    // Once the device says stopped, the program ends within a second, and the launcher is still
    // never shown again.
    s->mode = QStringLiteral("stopped");
    QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 1000);
    QCOMPARE(shows.shows, 0);
}

void TestFrmbegin::farewellIsHeardToItsEnd() {
    // The real sound back-end playing the delivered farewell (SDL's dummy
    // driver plays in real time).
    QDir(folder_.path()).mkpath(QStringLiteral("sound"));
    // YZ_GENERATED_DIR comes from the build; the farewell is copied where the launcher looks for
    // its sounds.
    QFile::copy(QStringLiteral(YZ_GENERATED_DIR "/sound/wbye.wav"),
                folder_.filePath(QStringLiteral("sound/wbye.wav")));
    // The real sound back-end replaces the double for this test.
    yz::services().sound = yz::makeSoundCommands();
    QSignalSpy ends(launcher_, &frmbegin::programEnds);
    QElapsedTimer t;
    t.start();
    click(control("Image13"));
    QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, frmbegin::kFarewellCapMs + 2000);
    const qint64 took = t.elapsed();
    // A length of 0 means no back-end answered; the test is then skipped, not failed.
    const qint64 length =
        yz::sound().mciSendString(sp("status ", "sound\\wbye.wav length")).toLongLong();
    if (length == 0)
        QSKIP("no sound back-end (run under CTest, which finds the audio library)");
    qInfo("farewell of %lld ms, program ended after %lld ms", length, took);
    QVERIFY(length > 2000); // 2.26 s
    // The program waits for the whole farewell plus the tail, and ends before the cap: the end was
    // heard, not timed out.
    QVERIFY2(took >= length + frmbegin::kFarewellTailMs, qPrintable(QString::number(took)));
    QVERIFY2(took < frmbegin::kFarewellCapMs,
             qPrintable(QString::number(took))); // its end, not the cap
}

// QTEST_MAIN makes the application object and runs the slots in the order declared; the moc file
// included below gives the test class its Q_OBJECT code.
QTEST_MAIN(TestFrmbegin)
#include "tst_frmbegin.moc"
