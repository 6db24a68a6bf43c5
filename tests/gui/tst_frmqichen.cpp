// The links window Frmqichen: what it loads, the 200 ms tick (clock,
// countdown with an injected clock, random colour, self-spelling caption),
// every option's action and the order of closing and opening, the three sizes,
// the link labels and mail link, the countdown message, hover looks, sounds,
// and whether every caption fits and shows.

#include "utilities/frmqichen.h"

#include "platform/countdown.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "store/paths.h"
#include "testfolder.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "utilities/frmtip.h"
#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

using namespace yz;
using yz::test::TestFolder;
using yz::utilities::Frmqichen;

namespace {

void mouseOver(QWidget* w, QPoint at = QPoint(2, 2)) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

void click(QWidget* w, QPoint at = {}) {
    QVERIFY2(w, "no such control");
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

QColor colour(quint32 rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Notes when the window it watches receives its close event.
class CloseWatch : public QObject {
public:
    explicit CloseWatch(QStringList* log) : log_(log) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close)
            *log_ << "closed";
        return false;
    }

private:
    QStringList* log_;
};

} // namespace

class TestFrmqichen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    doubles::RecordingSound* sound_ = nullptr;
    doubles::RecordingShell* shell_ = nullptr;
    doubles::FixedClock* clock_ = nullptr;
    doubles::ScriptedRandom* random_ = nullptr;
    doubles::ScriptedDialogs* dialogs_ = nullptr;
    QPointer<Frmqichen> w;
    QStringList log_;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QLabel* label(const QString& name) const { return get<QLabel>(name); }
    QSize outer() const { return w->outerSizeTwips(); }
    void open() {
        w = new Frmqichen;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->installEventFilter(new CloseWatch(&log_));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        sound_->calls.clear();
    }
    QString sp(const QString& verb, const QString& file) const { return soundCommand(verb, file); }
    // The settings file with download sites (download page i at
    // https://dl<i>.test/yz/), except entry 2, a placeholder, and entry 5,
    // left out; and the maker's address.
    void withSites() {
        QFile ini(folder->file("yanzhou.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        QString sites = QStringLiteral("[downloads]\n");
        for (int i = 1; i <= 36; ++i) {
            if (i == 5)
                continue;
            sites += QStringLiteral("name%1=站%1\nurl%1=%2\n")
                         .arg(i)
                         .arg(i == 2 ? QStringLiteral("https://yanzhou.example.org/mirror02/")
                                     : QStringLiteral("https://dl%1.test/yz/").arg(i));
        }
        text.replace(QStringLiteral("[downloads]\n"), sites);
        text.replace(QStringLiteral("MakerMail=\n"), QStringLiteral("MakerMail=maker@mail.test\n"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text.toUtf8());
    }

private slots:
    void initTestCase() {
        // Stand-ins for the windows of other modules, which open here by name;
        // the real ones are tested by their own tests.
        for (const char* name :
             {"Frmbbwy", "Frmlian", "Frmxue", "frmuseradd", "Frmsearch", "Frmgymj", "Frmxfkj"}) {
            const QString n = QLatin1String(name);
            if (!ui::isRegistered(n))
                ui::registerWindow(n, [this, n] {
                    log_ << "shown " + n;
                    auto* stand = new QWidget;
                    stand->setObjectName(n);
                    return stand;
                });
        }
        ui::registerWindow(QStringLiteral("frmTip"), [] { return new utilities::frmTip; });
    }
    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        QVERIFY(QFile::copy(YZ_GENERATED_DIR "/readme.txt", folder->file("readme.txt")));
        auto s = std::make_unique<doubles::RecordingSound>();
        sound_ = s.get();
        services().sound = std::move(s);
        auto sh = std::make_unique<doubles::RecordingShell>();
        shell_ = sh.get();
        services().shell = std::move(sh);
        auto c =
            std::make_unique<doubles::FixedClock>(QDateTime(QDate(2005, 6, 6), QTime(10, 30, 5)));
        clock_ = c.get();
        services().clock = std::move(c);
        auto r = std::make_unique<doubles::ScriptedRandom>();
        random_ = r.get();
        services().random = std::move(r);
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs_ = d.get();
        setDialogs(std::move(d));
        log_.clear();
        withSites();
    }
    void cleanup() {
        delete w.data();
        for (QWidget* top : QApplication::topLevelWidgets())
            delete top;
        folder.reset();
    }

    void loads() {
        open();
        QCOMPARE(outer(), QSize(8220, 6825));
        QCOMPARE(w->windowTitle(), QString(18, ' '));
        // The short application path is computed again from the program's folder.
        QCOMPARE(shortApplicationPath(), folder->path() + QDir::separator());
        QCOMPARE(w->title().title(), QStringLiteral("--=★◇☆○《砚舟书斋》○☆◇★=--"));
        QCOMPARE(w->title().counter(), 0);
        QVERIFY(get<QTextEdit>("Text1")->toPlainText().startsWith(
            QStringLiteral("砚舟书斋　使用说明\n")));
        QVERIFY(get<QRadioButton>("Option1(0)")->isChecked());
        QVERIFY(get<QRadioButton>("Option2(3)")->isChecked());
        auto* timer = w->findChild<QTimer*>("Timer1");
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 200);
        // Compact: the column lies beyond the right edge, the history sites
        // below the bottom edge (and hidden).
        QVERIFY(get("Frame1(6)")->x() >= w->width());
        QVERIFY(get("Frame1(5)")->isHidden());
        QCOMPARE(get("Frame1(4)")->geometry().bottom(), w->height() - 1);
        QCOMPARE(label("Label1(3)")->text(), QString("time"));
        QVERIFY(sound_->calls.isEmpty());
    }

    void layout() {
        open();
        QCOMPARE(get("Frame1(0)")->geometry(), ui::twipsRect(90, 45, 7965, 1320));
        QCOMPARE(get("Frame1(1)")->geometry(), ui::twipsRect(90, 1388, 3630, 1770));
        QCOMPARE(get("Frame1(2)")->geometry(), ui::twipsRect(3825, 1388, 4230, 1770));
        QCOMPARE(get("Frame1(3)")->geometry(), ui::twipsRect(90, 3210, 7965, 2220));
        QCOMPARE(get("Frame1(4)")->geometry(), ui::twipsRect(60, 5490, 7985, 855));
        QCOMPARE(get("Frame1(5)")->geometry(), ui::twipsRect(60, 6405, 7985, 915));
        QCOMPARE(get("Frame1(6)")->geometry(), ui::twipsRect(8145, 130, 1305, 7188));
        QCOMPARE(get<QGroupBox>("Frame1(0)")->title(), QString("历史学习主要板块"));
        QCOMPARE(get<QGroupBox>("Frame1(4)")->title(),
                 QString("感谢以下站点收录【砚舟】(排名不分先后)"));
        QCOMPARE(get("Frame1(2)")->toolTip(), QString("高考倒计时 提醒我努力！"));
        QCOMPARE(get("Text1")->geometry(), ui::twipsRect(705, 240, 6465, 1875));
        QCOMPARE(get("Text1")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
        QCOMPARE(get("Frame1(6)")->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x00));
        QCOMPARE(label("Label1(1)")->text(), QString("距全国高考还有："));
        QCOMPARE(label("Label1(2)")->text(), QString("-=光阴不我待 君当百倍勤=-"));
        QCOMPARE(label("Label1(1)")->pos(), QPoint(ui::px(250), ui::px(705)));
        QCOMPARE(label("Label1(3)")->pos(), QPoint(ui::px(1780), ui::px(690)));
        QCOMPARE(label("Label2(13)")->text(), QString(">>>更多>>>"));
        QCOMPARE(label("Label2(13)")->toolTip(), QString("更多站点..."));
        QCOMPARE(label("Lbltjian")->text(), QString("历史网站推荐↓"));
        QCOMPARE(label("Lbltjian")->pos(), QPoint(ui::px(6675), ui::px(555)));
        QCOMPARE(label("Lblwangzhan(7)")->text(), QString("欢迎您加盟"));
        QCOMPARE(label("Lblwangzhan(7)")->toolTip(), QString("热诚欢迎您加盟"));
        for (int i = 0; i < 4; ++i) {
            auto* o = get<QRadioButton>(QStringLiteral("Option1(%1)").arg(i));
            QCOMPARE(o->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x80));
            QCOMPARE(o->cursor().shape(), Qt::PointingHandCursor);
        }
        QCOMPARE(
            get("Option1(1)")->toolTip(),
            QString("点击进入：共有三个小板块【概念名词阐释】【课程同步导学】【专题过关学习】"));
        QCOMPARE(get<QRadioButton>("Option2(5)")->text(),
                 QString("学法考经：好方法概要 活经验纵览"));
    }

    void captionsFitAndShow() {
        open();
        clock_->time = QDateTime(QDate(2001, 9, 11), QTime(2, 0)); // the widest countdown
        w->Timer1_Timer();
        click(label("Label2(13)"));
        // Every label and option shows its whole caption inside its frame, and
        // nothing else lies over it.
        QStringList wrong;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (l->text().isEmpty() || !l->isVisibleTo(w) || l->pixmap().toImage().width() > 0)
                continue;
            const int need = QFontMetrics(l->font()).horizontalAdvance(l->text());
            QWidget* frame = l->parentWidget();
            if (need > l->contentsRect().width() || l->geometry().right() >= frame->width() ||
                l->geometry().bottom() >= frame->height())
                wrong << l->objectName() + ": " + l->text();
            else if (frame->isVisible() && test::visibleAt(w, l) != l)
                wrong << l->objectName() + " is covered";
        }
        for (QRadioButton* o : w->findChildren<QRadioButton*>()) {
            const int need = QFontMetrics(o->font()).horizontalAdvance(o->text()) + 22;
            if (need > o->width() || o->geometry().right() >= o->parentWidget()->width())
                wrong << o->objectName();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    }

    void tick() {
        open();
        random_->values = {0.45, 0.95};
        w->Timer1_Timer();
        QCOMPARE(label("Label1(0)")->text(), QString("现在是北京时间：2005/6/6 10:30:05"));
        QCOMPARE(label("Label1(3)")->text(), QString(" 0 天 22 小时"));
        QCOMPARE(w->days(), 0);
        QCOMPARE(w->hours(), 22);
        QCOMPARE(label("Label1(3)")->palette().color(QPalette::WindowText),
                 colour(paletteColour(4)));
        QCOMPARE(w->windowTitle(), QString());

        clock_->time = QDateTime(QDate(2005, 6, 7), QTime(8, 0)); // an hour before
        w->Timer1_Timer();
        QCOMPARE(label("Label1(3)")->text(), QString("-1 天 24 小时"));
        QCOMPARE(label("Label1(3)")->palette().color(QPalette::WindowText),
                 colour(paletteColour(9)));
        QCOMPARE(w->windowTitle(), QString("-"));

        // Beyond the 16-bit range the launcher's rule: the next examination.
        clock_->time = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
        w->Timer1_Timer();
        QCOMPARE(label("Label1(3)")->text(), QString(" 175 天 22 小时"));
        QCOMPARE(label("Label1(3)")->width(), label("Label1(3)")->sizeHint().width());
    }

    void titleCycle() {
        open();
        const QString title = QStringLiteral("--=★◇☆○《砚舟书斋》○☆◇★=--");
        QStringList captions;
        for (int i = 0; i < 43; ++i) {
            w->Timer1_Timer();
            captions << w->windowTitle();
        }
        for (int i = 0; i < 43; ++i)
            QCOMPARE(captions[i], title.left(i % 21));
        QCOMPARE(captions[20], title);
        QCOMPARE(captions[21], QString());
    }

    void countdownMessage() {
        open();
        w->Timer1_Timer();
        auto* frame = get("Frame1(2)");
        click(frame, QPoint(ui::px(4000), ui::px(250))); // the bare frame, right of the clock
        QCOMPARE(dialogs_->boxes.size(), 1);
        QCOMPARE(dialogs_->boxes[0].text, QString("\n离高考只剩下 0 天 22 小时！"));
        QCOMPARE(dialogs_->boxes[0].title, kAppTitle);
        // The message shows the label as it is, not the clock afresh.
        clock_->time = clock_->time.addDays(-3);
        click(frame, QPoint(ui::px(4000), ui::px(250)));
        QCOMPARE(dialogs_->boxes[1].text, QString("\n离高考只剩下 0 天 22 小时！"));
        // A click on the countdown label itself is no click on the frame.
        click(label("Label1(1)"));
        QCOMPARE(dialogs_->boxes.size(), 2);
    }

    void options_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("stays");
        const auto showThenClose = [](const char* n) {
            return QStringList{QStringLiteral("shown ") + n, "closed"};
        };
        const auto closeThenShow = [](const char* n) {
            return QStringList{"closed", QStringLiteral("shown ") + n};
        };
        QTest::newRow("Option1(1): step-by-step study")
            << "Option1(1)" << showThenClose("Frmbbwy") << false;
        QTest::newRow("Option1(2): self-test") << "Option1(2)" << showThenClose("Frmlian") << false;
        QTest::newRow("Option1(3): article reader")
            << "Option1(3)" << showThenClose("Frmxue") << false;
        QTest::newRow("Option2(0): add-content chooser")
            << "Option2(0)" << showThenClose("frmuseradd") << false;
        QTest::newRow("Option2(1): article search")
            << "Option2(1)" << showThenClose("Frmsearch") << false;
        QTest::newRow("Option2(4): quotations")
            << "Option2(4)" << closeThenShow("Frmgymj") << false;
        QTest::newRow("Option2(5): study methods")
            << "Option2(5)" << closeThenShow("Frmxfkj") << false;
        QTest::newRow("Image6: quotations") << "Image6" << closeThenShow("Frmgymj") << false;
        QTest::newRow("Option1(0): nothing") << "Option1(0)" << QStringList{} << true;
    }
    void options() {
        QFETCH(QString, option);
        QFETCH(QStringList, events);
        QFETCH(bool, stays);
        open();
        click(get(option));
        QCOMPARE(log_, events);
        if (stays) {
            QVERIFY(w && w->isVisible());
        } else {
            QTRY_VERIFY(!w);
            const QString shown = events.filter("shown ").first().mid(6);
            QVERIFY(ui::openWindow(shown) && ui::openWindow(shown)->isVisible());
            // Leaving stops the music of this window.
            QCOMPARE(sound_->commands(),
                     QStringList({sp("STOP ", "sound\\2.mid"), sp("STOP ", "sound\\7.mid")}));
        }
        QVERIFY(sound_->commands().filter("play ").isEmpty());
    }

    void aWindowNotInThisBuildLeavesItOpen() {
        // Were a target window missing, the click neither closes nor opens.
        open();
        ui::registerWindow(QStringLiteral("Frmxfkj"), {});
        click(get("Option2(5)"));
        ui::registerWindow(QStringLiteral("Frmxfkj"), [this] {
            log_ << "shown Frmxfkj";
            return new QWidget;
        });
        QVERIFY(w && w->isVisible());
        QVERIFY(log_.isEmpty());
    }

    void tipWindowOpensBesideIt() {
        open();
        click(get("Option2(2)"));
        QVERIFY(ui::openWindow("frmTip") && ui::openWindow("frmTip")->isVisible());
        QVERIFY(w && w->isVisible());
        QVERIFY(log_.isEmpty());
    }

    void musicAndClosing() {
        open();
        click(get("Option2(3)"));
        QCOMPARE(sound_->commands(), QStringList{sp("play ", "sound\\7.mid")});
        QVERIFY(w && w->isVisible());
        sound_->calls.clear();
        click(get("Image2"));
        QTRY_VERIFY(!w);
        QCOMPARE(sound_->commands(),
                 QStringList({sp("STOP ", "sound\\2.mid"), sp("STOP ", "sound\\7.mid"),
                              sp("STOP ", "sound\\2.mid")}));
    }

    void closeBoxStopsTheMusic() {
        open();
        click(get("Option2(3)"));
        sound_->calls.clear();
        w->close();
        QCOMPARE(sound_->commands(),
                 QStringList({sp("STOP ", "sound\\2.mid"), sp("STOP ", "sound\\7.mid")}));
    }

    void sizes() {
        open();
        mouseOver(label("Lbltjian"));
        QCOMPARE(outer(), QSize(8220, 7890));
        QVERIFY(get("Frame1(5)")->isVisible());
        QVERIFY(get("Frame1(5)")->geometry().bottom() < w->height());
        QVERIFY(get("Frame1(6)")->x() >= w->width());
        click(label("Label2(13)"));
        QCOMPARE(outer(), QSize(9615, 7890));
        QVERIFY(get("Frame1(6)")->geometry().right() < w->width());
        QVERIFY(get("Frame1(6)")->geometry().bottom() < w->height());
        // Nothing makes it smaller again.
        mouseOver(label("Lbltjian"));
        QCOMPARE(outer(), QSize(9615, 7890));
    }

    void moreShowsBothFrames() {
        open();
        click(label("Label2(13)"));
        QCOMPARE(outer(), QSize(9615, 7890));
        QVERIFY(get("Frame1(5)")->isVisible());
        QVERIFY(get("Frame1(6)")->isVisible());
        QCOMPARE(test::visibleAt(w, label("Label3(21)")), label("Label3(21)"));
        QCOMPARE(test::visibleAt(w, label("Lblwangzhan(10)")), label("Lblwangzhan(10)"));
    }

    void links() {
        open();
        click(label("Label2(13)"));
        QSet<QString> opened;
        QStringList names;
        // Entry 2 (a placeholder) and 5 (left out) are not shown; nor is the
        // eleventh history site, which the settings give none.
        for (int i = 0; i < 15; ++i)
            if (i != 13 && i != 1 && i != 4)
                names << QStringLiteral("Label2(%1)").arg(i);
        for (int i = 0; i < 22; ++i)
            names << QStringLiteral("Label3(%1)").arg(i);
        for (int i = 0; i < 11; ++i)
            if (i != 7)
                names << QStringLiteral("Lblwangzhan(%1)").arg(i);
        for (const char* hidden : {"Label2(1)", "Label2(4)", "Lblwangzhan(11)"})
            QVERIFY2(label(hidden)->isHidden(), hidden);
        for (const QString& n : names) {
            shell_->opened.clear();
            click(label(n));
            QCOMPARE(shell_->opened.size(), 1);
            QCOMPARE(shell_->opened[0].second, 3); // maximised
            opened << shell_->opened[0].first;
            QCOMPARE(label(n)->toolTip(), label(n)->text());
            QCOMPARE(label(n)->cursor().shape(), Qt::PointingHandCursor);
        }
        // Every label opens its own address: 34 download pages, 10 history sites.
        QCOMPARE(opened.size(), 44);
        QVERIFY(opened.contains("https://www.dpm.org.cn/"));
        shell_->opened.clear();
        click(label("Label2(0)"));
        QCOMPARE(shell_->opened[0].first, QString("https://dl1.test/yz/"));
        click(label("Label3(0)"));
        QCOMPARE(shell_->opened[1].first, QString("https://dl15.test/yz/"));
        QCOMPARE(label("Label2(0)")->palette().color(QPalette::WindowText),
                 QColor(0x00, 0x80, 0x00));
        QCOMPARE(label("Label3(0)")->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label("Lblwangzhan(0)")->palette().color(QPalette::WindowText),
                 QColor(0xFF, 0x00, 0x00));
        QVERIFY(dialogs_->boxes.isEmpty());
    }

    void mailToTheMaker() {
        open();
        mouseOver(label("Lbltjian"));
        click(label("Lblwangzhan(7)"));
        QCOMPARE(dialogs_->boxes.size(), 1);
        QCOMPARE(dialogs_->boxes[0].text, QString("^_^  欢迎加盟，请联系作者!"));
        QCOMPARE(dialogs_->boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(shell_->opened.size(), 1);
        QCOMPARE(shell_->opened[0].first, QString("mailto:maker@mail.test"));
    }

    // The delivered settings name no download site and no maker's address:
    // no entry without a real address is shown.
    void deliveredSettingsShowNoPlaceholder() {
        QVERIFY(QFile::remove(folder->file("yanzhou.ini")));
        QVERIFY(QFile::copy(YZ_SOURCE_DIR "/dist/yanzhou.ini", folder->file("yanzhou.ini")));
        open();
        mouseOver(label("Lbltjian"));
        for (QLabel* l : w->findChildren<QLabel*>())
            QVERIFY2(!l->isVisibleTo(w) || !l->text().contains("示例"), qPrintable(l->text()));
        for (int i = 0; i < 15; ++i)
            QVERIFY(label(QStringLiteral("Label2(%1)").arg(i))->isHidden());
        for (int i = 0; i < 22; ++i)
            QVERIFY(label(QStringLiteral("Label3(%1)").arg(i))->isHidden());
        QVERIFY(label("Lblwangzhan(7)")->isHidden() && label("Lblwangzhan(11)")->isHidden());
        QVERIFY(label("Lblwangzhan(0)")->isVisibleTo(w));
        QVERIFY(label("Lblwuzhan")->isVisibleTo(w));
        QCOMPARE(label("Lblwuzhan")->text(), QString("暂无收录本程序的下载站点。"));
        QCOMPARE(test::visibleAt(w, label("Lblwuzhan")), label("Lblwuzhan"));
        QVERIFY(label("Lbltjian")->isVisibleTo(w));
        QVERIFY(!label("Lblwuzhan")->geometry().intersects(label("Lbltjian")->geometry()));
        test::saveShot(w, QStringLiteral("frmqichen-delivered"));
    }

    // A link the desktop has no program for: a message naming it, and the
    // window stays open, its size as it was.
    void aLinkThatCannotOpen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("download site")
            << "Label2(0)"
            << "^_^ 打不开“站1”（https://dl1.test/yz/）：这台电脑上没有能打开它的程序。";
        QTest::newRow("history site")
            << "Lblwangzhan(0)"
            << "^_^ 打不开“故宫博物院”（https://www.dpm.org.cn/）：这台电脑上没有能打开它的程序。";
        QTest::newRow("mail to the maker")
            << "Lblwangzhan(7)"
            << "^_^ 打不开“欢迎您加盟”（mailto:maker@mail.test）：这台电脑上没有能打开它的程序。";
    }
    void aLinkThatCannotOpen() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        shell_->answer = false;
        open();
        mouseOver(label("Lbltjian"));
        const QSize before = outer();
        dialogs_->boxes.clear();
        click(label(name));
        QCOMPARE(dialogs_->boxes.last().text, message);
        QCOMPARE(dialogs_->boxes.last().icon, MsgIcon::Exclamation);
        QVERIFY(w && w->isVisible());
        QCOMPARE(outer(), before);
        QVERIFY(log_.isEmpty()); // no close
    }

    void optionHoverLooks() {
        open();
        const QColor purple(0x80, 0x00, 0x80);
        const auto fg = [this](const QString& n) {
            return get(n)->palette().color(QPalette::WindowText);
        };
        mouseOver(get("Option1(2)"));
        QCOMPARE(fg("Option1(2)"), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(fg("Option1(1)"), purple);
        mouseOver(get("Option1(3)"));
        QCOMPARE(fg("Option1(3)"), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(fg("Option1(2)"), purple);
        mouseOver(get("Option2(4)"));
        QCOMPARE(fg("Option2(4)"), QColor(0x00, 0x80, 0x00));
        QCOMPARE(fg("Option1(3)"), QColor(0xFF, 0x00, 0x00)); // the other frame keeps its look
        mouseOver(get("Frame1(0)"), QPoint(ui::px(7900), ui::px(1250)));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fg(QStringLiteral("Option1(%1)").arg(i)), purple);
        QCOMPARE(fg("Option2(4)"), QColor(0x00, 0x80, 0x00));
        mouseOver(get("Frame1(1)"), QPoint(ui::px(3550), ui::px(1700)));
        QCOMPARE(fg("Option2(4)"), purple);
    }

    void downloadFrameHover() {
        open();
        mouseOver(get("Frame1(4)"), QPoint(ui::px(7900), ui::px(250)));
        QCOMPARE(label("Lblwangzhan(4)")->palette().color(QPalette::WindowText),
                 QColor(0xFF, 0x00, 0x00));
    }
};

QTEST_MAIN(TestFrmqichen)
#include "tst_frmqichen.moc"
