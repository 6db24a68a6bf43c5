// The article list Frmdgwylbiao, driven through its controls by their names:
// the list and a pick by bookmark, folding and unfolding with the frames'
// places and the buttons', previous and next at both ends, independence from
// the reader (each its own connection), a fresh state on each opening, and an
// empty table. Opened as the reader's 全部 opens it.
//
// With YZ_SHOTS set to a folder, the folded and unfolded window are saved there.

#include "reading/frmdgwylbiao.h"

#include "app/windowlist.h"
#include "captionfit.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/speech_double.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace yz;
using yz::reading::Frmdgwylbiao;
using yz::test::click;
using yz::test::saveShot;
using yz::test::TestFolder;

namespace {

const QString kArticles = QStringLiteral("砚舟");
const QString kIdle = QStringLiteral("正在浏览：古今中外纵横所有文章列表");

} // namespace

class TestFrmdgwylbiao : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* dialogs = nullptr;
    QPointer<Frmdgwylbiao> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QString title() const { return get<QLabel>("Label1")->text(); }
    QString text() const { return get<QTextEdit>("RichTextBox1")->toPlainText(); }
    QListWidget* list() const { return get<QListWidget>("DBList1"); }
    void pick(int row) {
        QListWidget* l = list();
        l->scrollToItem(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualItemRect(l->item(row)).center());
    }
    void addArticles(const QStringList& titles) {
        for (const QString& t : titles)
            QVERIFY(folder->insert(schema::kMainFile, kArticles,
                                   {{"标题", t}, {"内容", t + "：正文"}}) > 0);
    }
    void open() {
        w = ui::showWindowAs<Frmdgwylbiao>(QStringLiteral("Frmdgwylbiao"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    // Places in twips, rounded to whole pixels as they are drawn.
    static QRect twipsPlace(int left, int width, const QWidget* c) {
        return {ui::px(left), c->y(), ui::px(width), c->height()};
    }
    void checkUnfolded(int detailWidth) {
        QVERIFY(get("Frame2")->isVisibleTo(w));
        QCOMPARE(get("Frame2")->geometry(), twipsPlace(1, 2595, get("Frame2")));
        QCOMPARE(get("Frame1")->geometry(), twipsPlace(2550, detailWidth, get("Frame1")));
        QCOMPARE(get("RichTextBox1")->width(), ui::px(5400));
        QCOMPARE(get<QLabel>("Label2")->text(), QString("<<<"));
        QCOMPARE(get("Label2")->toolTip(), QString("隐藏列表"));
        for (const char* b : {"comdprev", "comdnext", "Command1"})
            QVERIFY2(!get(b)->isVisibleTo(w), b);
    }
    void checkFolded() {
        QVERIFY(!get("Frame2")->isVisibleTo(w));
        QCOMPARE(get("Frame1")->geometry(), twipsPlace(1, 8156, get("Frame1")));
        QCOMPARE(get("RichTextBox1")->width(), ui::px(7990));
        QCOMPARE(get<QLabel>("Label2")->text(), QString(">>>"));
        QCOMPARE(get("Label2")->toolTip(), QString("显示列表"));
        const QList<QPair<const char*, int>> buttons{
            {"comdprev", 6999}, {"comdnext", 7365}, {"Command1", 7738}};
        for (const auto& [name, left] : buttons) {
            QWidget* b = get(name);
            QVERIFY2(b->isVisibleTo(w), name);
            QCOMPARE(b->geometry(), QRect(ui::px(left), b->y(), ui::px(340), ui::px(300)));
            // Whole inside the window: nothing of it cut off at the right edge.
            const QRect inWindow(b->mapTo(w.data(), QPoint(0, 0)), b->size());
            QVERIFY2(w->rect().contains(inWindow), name);
        }
        const QRect text(get("RichTextBox1")->mapTo(w.data(), QPoint(0, 0)),
                         get("RichTextBox1")->size());
        QVERIFY(w->rect().contains(text));
    }

private slots:
    void initTestCase() { registerAllWindows(); }

    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto engine = std::make_shared<doubles::RecordingSpeech>();
        engine->voices = {{"sit/cmn", "Chinese (Mandarin) [cmn]", {"cmn", "zh"}}};
        services().speech = engine;
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
    }
    void cleanup() {
        for (const char* name : {"Frmdgwylbiao", "Frmxue"})
            if (QWidget* open = ui::openWindow(QString::fromLatin1(name)))
                open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        folder.reset();
    }

    void opensUnfoldedOnTheFirstArticle() {
        QVERIFY(folder->insertFixture(schema::kMainFile, kArticles, "search/砚舟.txt") > 0);
        open();
        QCOMPARE(w->windowTitle(), QString("登高望远·古今中外纵横·所有文章列表"));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w->height(), ui::clientSize(8130, 6600).height());
        QCOMPARE(w->statusText(2), kIdle);
        QCOMPARE(get<QGroupBox>("Frame2")->title(), QString("文章列表"));
        QCOMPARE(get<QGroupBox>("Frame1")->title(), QString("详细内容"));
        QCOMPARE(list()->toolTip(), QString("文章列表"));
        QCOMPARE(list()->count(), 8);
        QCOMPARE(list()->item(4)->text(), QString("𠀀字考"));
        QCOMPARE(title(), QString("长城万里话古今"));
        QVERIFY(get<QTextEdit>("RichTextBox1")->isReadOnly());
        QCOMPARE(get<QLabel>("Label1")->palette().color(QPalette::WindowText), QColor(Qt::red));
        checkUnfolded(5599);
        for (const char* b : {"comdprev", "comdnext", "Command1"}) {
            auto* button = get<QPushButton>(b);
            QCOMPARE(button->palette().color(QPalette::Button), QColor(255, 192, 128));
            QVERIFY(!button->font().bold());
        }
        QCOMPARE(get("comdprev")->toolTip(), QString("上一篇"));
        QCOMPARE(get("comdnext")->toolTip(), QString("下一篇"));
        QCOMPARE(get("Command1")->toolTip(), QString("结束浏览"));
        const QStringList misfits = test::captionMisfits(w);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
        pick(1);
        saveShot(w, "list-unfolded");
    }

    // Every way of moving in the list picks the article it lands on: the arrow
    // and page keys, and a press on one title released on another.
    void everyMoveInTheListPicks_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");
        QTest::newRow("down arrow") << "down" << 1;
        QTest::newRow("down arrow twice, then up") << "down down up" << 1;
        QTest::newRow("end key") << "end" << 3;
        QTest::newRow("press on the first, release on the third") << "drag" << 2;
    }
    void everyMoveInTheListPicks() {
        QFETCH(QString, how);
        QFETCH(int, row);
        addArticles({"秦", "汉", "唐", "宋"});
        open();
        QListWidget* l = list();
        l->setFocus();
        if (how == "drag") {
            const QPoint from = l->visualItemRect(l->item(0)).center();
            const QPoint to = l->visualItemRect(l->item(row)).center();
            QTest::mousePress(l->viewport(), Qt::LeftButton, {}, from);
            QTest::mouseMove(l->viewport(), to);
            QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, to);
        } else {
            for (const QString& key : how.split(' '))
                QTest::keyClick(l, key == "down" ? Qt::Key_Down
                                   : key == "up" ? Qt::Key_Up
                                                 : Qt::Key_End);
        }
        const QString picked = QStringList{"秦", "汉", "唐", "宋"}[row];
        QCOMPARE(l->currentRow(), row);
        QCOMPARE(title(), picked);
        QCOMPARE(text(), picked + "：正文");
        QCOMPARE(l->toolTip(), "正在浏览：" + picked);
        QCOMPARE(w->statusText(2), "正在浏览:" + picked);
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // Picking an item makes exactly its record current, even when another item
    // has the same title.
    void pickByBookmark() {
        addArticles({"秦", "汉", "秦"});
        folder->exec(schema::kMainFile, "UPDATE 砚舟 SET 内容='第二篇秦' WHERE rowid=3");
        open();
        pick(2);
        QCOMPARE(text(), QString("第二篇秦"));
        QCOMPARE(title(), QString("秦"));
        QCOMPARE(list()->toolTip(), QString("正在浏览：秦"));
        QCOMPARE(w->statusText(2), QString("正在浏览:秦"));
        pick(1);
        QCOMPARE(text(), QString("汉：正文"));
        QCOMPARE(w->statusText(2), QString("正在浏览:汉"));
    }

    void foldUnfoldTwice() {
        addArticles({"甲", "乙"});
        open();
        auto* fold = get("Label2");
        for (int round = 0; round < 2; ++round) {
            click(fold);
            checkFolded();
            if (round == 0) {
                const QStringList misfits = test::captionMisfits(w);
                QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
                saveShot(w, "list-folded");
            }
            click(fold);
            checkUnfolded(5559);
        }
        // A caption that is neither does nothing.
        get<QLabel>("Label2")->setText("?");
        click(fold);
        QVERIFY(get("Frame2")->isVisibleTo(w));
        QVERIFY(!get("comdnext")->isVisibleTo(w));
    }

    void stepsStopAtTheEnds_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("shown");
        QTest::newRow(">> on the last stays on it")
            << QStringList{"comdnext", "comdnext", "comdnext"} << "丙";
        QTest::newRow("<< on the first stays on it") << QStringList{"comdprev"} << "甲";
        QTest::newRow("back from the last")
            << QStringList{"comdnext", "comdnext", "comdnext", "comdprev"} << "乙";
    }
    void stepsStopAtTheEnds() {
        QFETCH(QStringList, presses);
        QFETCH(QString, shown);
        addArticles({"甲", "乙", "丙"});
        open();
        click(get("Label2"));
        for (const QString& p : presses)
            click(get(p));
        QCOMPARE(title(), shown);
        QCOMPARE(text(), shown + "：正文");
        QCOMPARE(w->statusText(2), "正在浏览:" + shown);
        auto* pressed = get<QPushButton>(presses.last());
        QVERIFY(pressed->font().bold());
        QCOMPARE(pressed->palette().color(QPalette::Button), QColor(255, 192, 128));
        // The list follows.
        QCOMPARE(list()->currentItem()->text(), shown);
    }

    void endButtonCloses() {
        addArticles({"甲"});
        open();
        click(get("Label2"));
        click(get("Command1"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    // Opened by the reader's 全部, which stays open; each window moves its own
    // article.
    void independentOfTheReader() {
        addArticles({"甲", "乙", "丙"});
        QPointer<QWidget> reader = ui::showWindow("Frmxue");
        QVERIFY(QTest::qWaitForWindowExposed(reader));
        auto* options = reader->findChild<QPushButton*>("Cmdliu");
        QTest::mousePress(options, Qt::LeftButton, {}, options->rect().center());
        QTest::mouseRelease(options, Qt::LeftButton, {}, options->rect().center());
        auto* all = reader->findChild<QPushButton*>("Command1(7)");
        QCOMPARE(all->text(), QString("全部"));
        click(all);
        w = ui::openWindowAs<Frmdgwylbiao>("Frmdgwylbiao");
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(reader && reader->isVisible());
        const auto readerTitle = [&] { return reader->findChild<QLineEdit*>("btText")->text(); };

        pick(2);
        QCOMPARE(title(), QString("丙"));
        QCOMPARE(readerTitle(), QString("甲"));

        click(reader->findChild<QPushButton*>("comd5next"));
        QCOMPARE(readerTitle(), QString("乙"));
        QCOMPARE(title(), QString("丙"));

        click(get("Label2"));
        click(get("comdprev"));
        QCOMPARE(title(), QString("乙"));
        click(reader->findChild<QPushButton*>("comd4prev"));
        QCOMPARE(readerTitle(), QString("甲"));
        QCOMPARE(title(), QString("乙"));

        // 全部 again brings the same list to the front, as it is.
        click(all);
        QCOMPARE(ui::openWindow("Frmdgwylbiao"), w.data());
        QCOMPARE(title(), QString("乙"));
    }

    // The reader deletes an article the list still shows (a connection sees
    // another's deletions when it is opened again): picking it shows the
    // article after it, and the steps go on over the others.
    void articleDeletedByTheReader() {
        addArticles({"甲", "乙", "丙"});
        QPointer<QWidget> reader = ui::showWindow("Frmxue");
        QVERIFY(QTest::qWaitForWindowExposed(reader));
        open();
        click(reader->findChild<QPushButton*>("comd5next"));
        auto* options = reader->findChild<QPushButton*>("Cmdliu");
        QTest::mousePress(options, Qt::LeftButton, {}, options->rect().center());
        QTest::mouseRelease(options, Qt::LeftButton, {}, options->rect().center());
        click(reader->findChild<QPushButton*>("Command1(8)"));
        QCOMPARE(dialogs->boxes.size(), 1); // the reader's question, answered Yes
        QCOMPARE(list()->count(), 3);
        pick(1);
        QCOMPARE(title(), QString("丙"));
        QCOMPARE(text(), QString("丙：正文"));
        QCOMPARE(w->statusText(2), QString("正在浏览:丙"));
        QCOMPARE(list()->currentItem()->text(), QString("丙"));
        click(get("Label2"));
        click(get("comdprev"));
        QCOMPARE(title(), QString("甲"));
        click(get("comdnext"));
        QCOMPARE(title(), QString("丙"));
        click(get("comdnext"));
        QCOMPARE(title(), QString("丙"));
        QCOMPARE(dialogs->boxes.size(), 1);
    }

    void reopensFresh() {
        addArticles({"甲", "乙", "丙"});
        open();
        click(get("Label2"));
        click(get("comdnext"));
        QCOMPARE(title(), QString("乙"));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        open();
        checkUnfolded(5599);
        QCOMPARE(title(), QString("甲"));
        QCOMPARE(w->statusText(2), kIdle);
        QCOMPARE(list()->toolTip(), QString("文章列表"));
        QVERIFY(!get("comdnext")->font().bold());
    }

    void emptyTableButtonsDoNothing() {
        open();
        QCOMPARE(list()->count(), 0);
        QCOMPARE(title(), QString());
        click(get("Label2"));
        for (const char* b : {"comdnext", "comdprev", "comdnext"})
            click(get(b));
        QCOMPARE(title(), QString());
        QCOMPARE(text(), QString());
        QCOMPARE(w->statusText(2), kIdle);
        QVERIFY(!get("comdnext")->font().bold());
        QVERIFY(dialogs->boxes.isEmpty());
        click(get("Label2"));
        QVERIFY(get("Frame2")->isVisibleTo(w));
    }

    void longAndSupplementaryTexts() {
        QString longText;
        const QString piece = QString::fromUcs4(U"秦汉𠀋隋唐\n");
        while (longText.size() < 100000)
            longText += piece;
        QVERIFY(folder->insert(schema::kMainFile, kArticles,
                               {{"标题", QString::fromUcs4(U"𠀍长文")}, {"内容", longText}}) > 0);
        addArticles({"短"});
        open();
        QCOMPARE(text(), longText);
        click(get("Label2"));
        click(get("comdnext"));
        QCOMPARE(title(), QString("短"));
        click(get("comdprev"));
        QCOMPARE(title(), QString::fromUcs4(U"𠀍长文"));
        QCOMPARE(w->statusText(2), QString::fromUcs4(U"正在浏览:𠀍长文"));
    }

    void missingFile() {
        QVERIFY(QFile::remove(folder->file("data/yzdata.db")));
        open();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("^_^ "));
        QVERIFY(dialogs->boxes[0].text.contains("yzdata.db"));
        QCOMPARE(list()->count(), 0);
        click(get("Label2"));
        click(get("comdnext"));
        QCOMPARE(title(), QString());
        QVERIFY(!QFile::exists(folder->file("data/yzdata.db")));
    }
};

QTEST_MAIN(TestFrmdgwylbiao)
#include "tst_frmdgwylbiao.moc"
