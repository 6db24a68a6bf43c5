// The step-by-step study window Frmbbwy, driven through its controls by their
// names: opening on the glossary, counts on tab change, the course books with
// their chapter lists and the hidden directory, the topic edit written on
// leaving and on closing, delete, the term filter and search, read-aloud and
// its stop points, the hand-overs to the editors, music, export, hover looks,
// captions that fit and bad data.

#include "reading/frmbbwy.h"

#include "app/windowlist.h"
#include "captionfit.h"
#include "disabledlook.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/speech_double.h"
#include "reading/exporttoword.h"
#include "reading/readaloud.h"
#include "store/dataconnection.h"
#include "store/directconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/bound.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/shapecontrol.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"
#include "zipentry.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

using namespace yz;
using yz::reading::Frmbbwy;
using yz::test::click;
using yz::test::mouseOver;
using yz::test::mouseOverBackground;
using yz::test::TestFolder;

namespace {

const QString kTopics = QStringLiteral("专题");
const QString kTerms = QStringLiteral("名词");
const QColor kToggleIdle(255, 192, 128);

void clickItem(QListWidget* list, int row) {
    QVERIFY2(list && row < list->count(), "no such item");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// Typing as an input method delivers it: the Chinese text in one key event.
void typeText(QWidget* w, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

QStringList items(QListWidget* list) {
    QStringList out;
    for (int r = 0; list && r < list->count(); ++r)
        out << list->item(r)->text();
    return out;
}

// The stored values of one field of a table, read afresh from the file.
QStringList stored(const QString& table, const QString& field) {
    DataConnection c;
    c.setDatabaseName(dataFile(schema::kMainFile));
    c.setRecordSource(table);
    c.refresh();
    QStringList out;
    for (const auto& row : c.rowItems(field))
        out << row.text;
    return out;
}

// What the user sees at the place of a control: the topmost visible control there.
QString seenAt(QWidget* control) {
    QWidget* parent = control->parentWidget();
    QWidget* at = parent->childAt(control->geometry().center());
    return at ? at->objectName() : QStringLiteral("<nothing>");
}

} // namespace

class TestFrmbbwy : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestFolder> folder;
    std::shared_ptr<Database> held; // one keyed handle for the fixture's inserts
    doubles::RecordingSound* sound = nullptr;
    doubles::ScriptedDialogs* dialogs = nullptr;
    doubles::RecordingWordProcessor* word = nullptr;
    std::shared_ptr<doubles::RecordingSpeech> engine;
    QPointer<Frmbbwy> w;

    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QString label(const QString& name) const {
        if (auto* l = get<QLabel>(name))
            return l->text();
        return QStringLiteral("<none>");
    }
    bool shown(const QString& name) const {
        auto* c = get(name);
        return c && !c->isHidden();
    }
    QTabWidget* tabs() const { return get<QTabWidget>("SSTab2"); }
    QTextEdit* box(const QString& name) const { return get<QTextEdit>(name); }
    QListWidget* list(const QString& name) const { return get<QListWidget>(name); }
    doubles::RecordingSpeech* voice() const {
        return engine->created.isEmpty() ? nullptr : engine->created.last().get();
    }

    void add(const QString& table, const QVariantHash& values) {
        QVERIFY(folder->insert(schema::kMainFile, table, values) > 0);
    }
    void addChapters(const QString& table, const QStringList& chapters) {
        for (int i = 0; i < chapters.size(); ++i)
            add(table, {{"章节", chapters[i]},
                        {"标题", QStringLiteral("%1标题%2").arg(table).arg(i + 1)},
                        {"内容", QStringLiteral("%1导学%2").arg(table).arg(i + 1)}});
    }
    void addTopics(const QStringList& topics) {
        for (const QString& t : topics)
            add(kTopics, {{"标题", t + "标题"}, {"属性", t}, {"内容", t + "的内容"}});
    }
    void addTerm(const QString& title, const QString& book) {
        add(kTerms, {{"标题", title}, {"属性", book}, {"内容", title + "的解释"}});
    }
    // Three terms of two books and one outside the six, in this file order.
    void standardTerms() {
        addTerm("秦朝的建立", "中国古代史");
        addTerm("秦朝", "中国古代史");
        addTerm("虎门销烟", "中国近代史");
        addTerm("纪传体", "其他");
    }
    void open() {
        w = ui::showWindowAs<Frmbbwy>(QStringLiteral("Frmbbwy"));
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void chooseBook(int k) { click(get(QStringLiteral("Option2(%1)").arg(k))); }
    void typeKeyword(const QString& keyword) {
        auto* t = get<QLineEdit>("Text1");
        t->setText(keyword); // as typed after the click that empties the box
    }
    // Registers a stand-in under `name` unless this build has that window.
    static void standIn(const QString& name) {
        if (ui::isRegistered(name))
            return;
        ui::registerWindow(name, [name] {
            auto* s = new QWidget;
            s->setObjectName(name);
            return s;
        });
    }
    void captionsFit(const char* state);
    void checkPlace(const QString& name, int left, int designWidth, int margin);

private slots:
    void initTestCase() { registerAllWindows(); }
    void init() {
        ReadingOn = 0;
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        DataFailure failure;
        held = Database::open(dataFile(schema::kMainFile), &failure);
        QVERIFY2(held, qPrintable(failure.text));
        auto s = std::make_unique<doubles::RecordingSound>();
        sound = s.get();
        services().sound = std::move(s);
        auto d = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = d.get();
        setDialogs(std::move(d));
        auto wp = std::make_unique<doubles::RecordingWordProcessor>();
        word = wp.get();
        services().word = std::move(wp);
        engine = std::make_shared<doubles::RecordingSpeech>();
        engine->voices = {{"sit/cmn", "Chinese (Mandarin) [cmn]", {"cmn", "zh"}}};
        services().speech = engine;
    }
    void cleanup() {
        delete w.data();
        for (const char* name : {"frmuseradd", "frmcaozuo", "Frmtjiamci"})
            delete ui::openWindow(QLatin1String(name));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        held.reset();
        folder.reset();
    }

    void opensOnTheGlossaryWithEveryTerm() {
        standardTerms();
        addTopics({"中国古代政治发展史"});
        open();
        QCOMPARE(w->windowTitle(),
                 QString("步步为营      －稳扎稳打、循序渐进、突破疑难、把握重点－"));
        QCOMPARE(w->size(), QSize(ui::px(8130 - 120), ui::px(6600 - 480)));
        QCOMPARE(tabs()->count(), 3);
        QCOMPARE(tabs()->tabText(0), QString("【课程同步导学】"));
        QCOMPARE(tabs()->tabText(1), QString("【专题过关学习】"));
        QCOMPARE(tabs()->tabText(2), QString("【名词概念阐释】"));
        QCOMPARE(tabs()->currentIndex(), 2);
        QVERIFY(get<QRadioButton>("Option3(0)")->isChecked());
        QCOMPARE(items(list("DBLstmci")),
                 (QStringList{"秦朝的建立", "秦朝", "虎门销烟", "纪传体"}));
        QCOMPARE(label("Lblmci"), QString("秦朝的建立"));
        QCOMPARE(label("Label11"), QString("中国古代史"));
        QCOMPARE(box("RichTextBoxmci(0)")->toPlainText(), QString("秦朝的建立的解释"));
        QVERIFY(box("RichTextBoxmci(0)")->isReadOnly());
        QCOMPARE(w->statusText(2), QString("正在浏览:名词概念阐释"));
        // The counts come with the first tab change.
        QCOMPARE(label("Label5(2)"), QString());
        QCOMPARE(label("Label5(3)"), QString());
        auto* keyword = get<QLineEdit>("Text1");
        QCOMPARE(keyword->text(), QString("输入查找关键字"));
        QCOMPARE(keyword->toolTip(), QString("输入查找关键字"));
        QCOMPARE(keyword->palette().color(QPalette::Text), QColor(Qt::red));
        // The course tab waits for a book.
        QVERIFY(!get("DBLstmulu")->isEnabled());
        QVERIFY(!get("Label13")->isEnabled());
        QVERIFY(!get("Label4")->isEnabled());
        QVERIFY(!shown("Lblyinc(0)") && !shown("Lblyinc(1)"));
        QCOMPARE(label("Label2"), QString("背景音乐√"));
        QCOMPARE(get("Label2")->toolTip(), QString("点击播放"));
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(voice()->Rate(), 3);
        QVERIFY(ui::isRegistered("Frmbbwy"));
    }

    void countsOnTabChange() {
        standardTerms();
        addTopics({"甲", "乙", "丙"});
        open();
        tabs()->setCurrentIndex(1);
        QCOMPARE(label("Label5(3)"), QString("总计:3类"));
        QCOMPARE(w->statusText(2), QString("正在进行:专题过关学习"));
        tabs()->setCurrentIndex(2);
        QCOMPARE(label("Label5(2)"), QString("总计:4条"));
        QCOMPARE(w->statusText(2), QString("正在学习:历史名词概念"));
        QCOMPARE(DirectConnection::instance().storedCount(), qint16(4));
        tabs()->setCurrentIndex(0);
        QCOMPARE(w->statusText(2), QString("正在进行:课程同步导学"));
        // A delete does not change the count until the tab changes again.
        tabs()->setCurrentIndex(1);
        click(get("Command2(2)"));
        QCOMPARE(label("Label5(3)"), QString("总计:3类"));
        tabs()->setCurrentIndex(0);
        tabs()->setCurrentIndex(1);
        QCOMPARE(label("Label5(3)"), QString("总计:2类"));
    }

    void unreadableCountShowsAQuestionMark() {
        addTopics({"甲"});
        folder->exec(schema::kMainFile, "DROP TABLE 名词");
        open();
        QCOMPARE(dialogs->boxes.size(), 1); // told once, naming the file
        QVERIFY(dialogs->boxes[0].text.startsWith("^_^ "));
        QVERIFY(dialogs->boxes[0].text.contains("yzdata.db"));
        tabs()->setCurrentIndex(1);
        tabs()->setCurrentIndex(2);
        QCOMPARE(label("Label5(2)"), QString("总计:?"));
        QCOMPARE(label("Label5(3)"), QString("总计:1类"));
        QCOMPARE(list("DBLstmci")->count(), 0);
    }

    void bookChoice_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QColor>("listColour");
        const QColor face = ui::buttonFace(), green(208, 238, 102);
        QTest::newRow("0") << 0 << "中国古代史" << face;
        QTest::newRow("1") << 1 << "中国近现代史上册" << face;
        QTest::newRow("2") << 2 << "中国近现代史下册" << face;
        QTest::newRow("3") << 3 << "世界近现代史上册" << green;
        QTest::newRow("4") << 4 << "世界近现代史下册" << green;
    }
    void bookChoice() {
        QFETCH(int, k);
        QFETCH(QString, book);
        QFETCH(QColor, listColour);
        for (const QString& t : schema::courseGuideTables())
            addChapters(t, {t + "第一章", t + "第二章"});
        open();
        tabs()->setCurrentIndex(0);
        chooseBook(k);
        auto* chapters = list("DBLstmulu");
        QVERIFY(chapters->isEnabled());
        QCOMPARE(items(chapters), (QStringList{book + "第一章", book + "第二章"}));
        QCOMPARE(chapters->palette().color(QPalette::Base), listColour);
        QCOMPARE(box("RichTextBox1")->toPlainText(), book + "导学1");
        QCOMPARE(label("Lablmulu"), book + "标题1");
        QVERIFY(box("RichTextBox1")->isEnabled());
        QVERIFY(box("RichTextBox1")->isReadOnly());
        QCOMPARE(box("RichTextBox1")->palette().color(QPalette::Base), ui::inactiveCaptionText());
        QCOMPARE(label("Label3"), "《" + book + "》");
        QVERIFY(get("Label13")->isEnabled() && get("Label4")->isEnabled());
        QVERIFY(shown("Lblyinc(0)") && !shown("Lblyinc(1)"));
        QCOMPARE(w->statusText(2), "正在进行:" + book + " 课程导学");
        for (int i = 0; i < 5; ++i)
            QCOMPARE(
                get(QStringLiteral("Option2(%1)").arg(i))->palette().color(QPalette::WindowText),
                i == k ? QColor(Qt::blue) : QColor(Qt::black));
    }

    void worldBookThenChineseBookRestoresTheListColour() {
        open();
        tabs()->setCurrentIndex(0);
        chooseBook(3);
        QCOMPARE(list("DBLstmulu")->palette().color(QPalette::Base), QColor(208, 238, 102));
        chooseBook(2);
        QCOMPARE(list("DBLstmulu")->palette().color(QPalette::Base), ui::buttonFace());
    }

    // Picking a chapter whose name occurs twice shows the picked record.
    // Before a text book is chosen, 导出↑ and 语音朗读¤ are drawn disabled:
    // greyed as the system greys them, not in their green and blue. A book
    // choice gives them their colours back.
    void courseLabelsLookDisabledBeforeABook() {
        addChapters("中国古代史", {"第一章"});
        open();
        tabs()->setCurrentIndex(0);
        for (const char* l : {"Label4", "Label13"}) {
            QWidget* label = get(l);
            QVERIFY2(!label->isEnabled(), l);
            const test::DisabledLook look = test::disabledLook(label);
            QVERIFY2(look.looksDisabled(),
                     qPrintable(QStringLiteral("%1: %2 pixels in the enabled colour, %3 greyed")
                                    .arg(l)
                                    .arg(look.enabledColourPixels)
                                    .arg(look.disabledColourPixels)));
        }
        chooseBook(0);
        for (const char* l : {"Label4", "Label13"}) {
            QWidget* label = get(l);
            QVERIFY(label->isEnabled());
            QVERIFY2(test::pixelsNear(label->grab().toImage(),
                                      label->palette().color(QPalette::WindowText)) > 0,
                     l);
        }
        test::saveShot(w, "bbwy-course-book-chosen");
    }

    void chapterPickByBookmark() {
        add("中国古代史", {{"章节", "第一章"}, {"标题", "甲"}, {"内容", "第一个第一章"}});
        add("中国古代史", {{"章节", "第二章"}, {"标题", "乙"}, {"内容", "第二章"}});
        add("中国古代史", {{"章节", "第一章"}, {"标题", "丙"}, {"内容", "第二个第一章"}});
        open();
        tabs()->setCurrentIndex(0);
        chooseBook(0);
        auto* chapters = list("DBLstmulu");
        QCOMPARE(items(chapters), (QStringList{"第一章", "第二章", "第一章"}));
        clickItem(chapters, 2);
        QCOMPARE(box("RichTextBox1")->toPlainText(), QString("第二个第一章"));
        QCOMPARE(label("Lablmulu"), QString("丙"));
        QCOMPARE(chapters->toolTip(), QString("正在浏览：第一章"));
        clickItem(chapters, 0);
        QCOMPARE(box("RichTextBox1")->toPlainText(), QString("第一个第一章"));
    }

    // Every way of moving in a list picks what it lands on: the arrow keys,
    // and a press on one entry released on another. The title, the text, the
    // tooltip and the status follow, and so do 编辑, 删除, 导出 and 朗读.
    void everyMoveInAListPicks_data() {
        QTest::addColumn<QString>("listName");
        QTest::addColumn<QString>("how");
        for (const char* l : {"DBLstmulu", "DBList1", "DBLstmci"}) {
            QTest::addRow("%s, down arrow", l) << l << "down";
            QTest::addRow("%s, press on the first, release on the second", l) << l << "drag";
        }
    }
    void everyMoveInAListPicks() {
        QFETCH(QString, listName);
        QFETCH(QString, how);
        addChapters("中国古代史", {"第一章", "第二章", "第三章"});
        addTopics({"甲", "乙", "丙"});
        standardTerms();
        open();
        tabs()->setCurrentIndex(0);
        chooseBook(0);
        const int tab = listName == "DBLstmulu" ? 0 : listName == "DBList1" ? 1 : 2;
        tabs()->setCurrentIndex(tab);
        const QString statusBefore = w->statusText(2);
        QListWidget* l = list(listName);
        QCOMPARE(l->currentRow(), 0);
        l->setFocus();
        if (how == "drag") {
            const QPoint from = l->visualItemRect(l->item(0)).center();
            const QPoint to = l->visualItemRect(l->item(1)).center();
            QTest::mousePress(l->viewport(), Qt::LeftButton, {}, from);
            QTest::mouseMove(l->viewport(), to);
            QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, to);
        } else {
            QTest::keyClick(l, Qt::Key_Down);
        }
        QCOMPARE(l->currentRow(), 1);
        QCOMPARE(l->toolTip(), "正在浏览：" + l->item(1)->text());

        if (tab == 0) {
            QCOMPARE(label("Lablmulu"), QString("中国古代史标题2"));
            QCOMPARE(box("RichTextBox1")->toPlainText(), QString("中国古代史导学2"));
            QCOMPARE(w->statusText(2), statusBefore); // a chapter pick leaves the status
            click(get("Label13"));
            QCOMPARE(voice()->queuedTexts(), QStringList{"中国古代史导学2"});
            click(get("Label4"));
        } else if (tab == 1) {
            QCOMPARE(label("Label5(0)"), QString("乙"));
            QCOMPARE(box("RichTextBox2")->toPlainText(), QString("乙的内容"));
            QCOMPARE(w->statusText(2), QString("正在学习:乙"));
            click(get("ldu"));
            QCOMPARE(voice()->queuedTexts(), QStringList{"乙的内容"});
            click(get("ldu"));
            click(get("Command2(5)"));
            // 编辑 edits, and 删除 deletes, the topic the list has moved to.
            click(get("Command2(0)"));
            box("RichTextBox2")->moveCursor(QTextCursor::End);
            typeText(box("RichTextBox2"), "，改");
            l->setFocus();
            QTest::keyClick(l, Qt::Key_Down);
            QCOMPARE(stored(kTopics, "内容"),
                     (QStringList{"甲的内容", "乙的内容，改", "丙的内容"}));
            QCOMPARE(label("Label5(0)"), QString("丙"));
            dialogs->answers = {MsgResult::Yes};
            click(get("Command2(2)"));
            QCOMPARE(stored(kTopics, "属性"), (QStringList{"甲", "乙"}));
        } else {
            QCOMPARE(label("Lblmci"), QString("秦朝"));
            QCOMPARE(label("Label11"), QString("中国古代史"));
            QCOMPARE(box("RichTextBoxmci(0)")->toPlainText(), QString("秦朝的解释"));
            QCOMPARE(w->statusText(2), QString("正在浏览:秦朝"));
        }
        if (tab != 2) {
            QCOMPARE(word->opened.size(), 1);
            const QByteArray doc =
                test::zipEntry(word->opened[0], "word/document.xml").value_or(QByteArray());
            QVERIFY(
                doc.contains(tab == 0 ? QByteArray("中国古代史导学2") : QByteArray("乙的内容")));
            QFile::remove(word->opened[0]);
        }
    }

    void directoryHideAndShow();
    void bookChoiceWithTheDirectoryHidden_data();
    void bookChoiceWithTheDirectoryHidden();

    void courseReadToggleAndItsStopPoint() {
        addChapters("中国古代史", {"第一章", "第二章"});
        open();
        tabs()->setCurrentIndex(0);
        chooseBook(0);
        auto* toggle = get<QLabel>("Label13");
        QCOMPARE(toggle->text(), QString("语音朗读¤"));
        QCOMPARE(toggle->palette().color(QPalette::Window), kToggleIdle);
        click(toggle);
        QCOMPARE(toggle->text(), QString("停止朗读●"));
        QCOMPARE(toggle->toolTip(), QString("停止朗读"));
        QCOMPARE(ReadingOn, qint16(1));
        QCOMPARE(voice()->queuedTexts(), QStringList{"中国古代史导学1"});
        // A chapter pick ends reading and resets the toggle; its tooltip stays.
        clickItem(list("DBLstmulu"), 1);
        QCOMPARE(ReadingOn, qint16(0));
        QCOMPARE(voice()->calls.last(),
                 (doubles::RecordingSpeech::Call{QString(), SVSFPurgeBeforeSpeak}));
        QCOMPARE(toggle->text(), QString("语音朗读¤"));
        QCOMPARE(toggle->palette().color(QPalette::Window), kToggleIdle);
        QCOMPARE(toggle->toolTip(), QString("停止朗读"));
        QCoreApplication::processEvents(); // the end of the cut text reads nothing again
        QVERIFY(voice()->queuedTexts().isEmpty());
    }

    void topicReadToggleAndItsStopPoint() {
        addChapters("中国古代史", {"第一章"});
        addTopics({"甲", "乙"});
        open();
        tabs()->setCurrentIndex(0);
        chooseBook(0);
        tabs()->setCurrentIndex(1);
        auto* ldu = get<QPushButton>("ldu");
        QCOMPARE(ldu->palette().color(QPalette::Button), kToggleIdle);
        click(ldu);
        QCOMPARE(ldu->text(), QString("停止"));
        QCOMPARE(voice()->queuedTexts(), QStringList{"甲的内容"});
        // Every end queues the topic, then the guide.
        voice()->finishCurrent();
        QCOMPARE(voice()->queuedTexts(), (QStringList{"甲的内容", "中国古代史导学1"}));
        // A topic pick stops the voice but leaves reading on and the toggle as it is.
        clickItem(list("DBList1"), 1);
        QVERIFY(voice()->queuedTexts().isEmpty());
        QCOMPARE(ReadingOn, qint16(1));
        QCOMPARE(ldu->text(), QString("停止"));
        QCoreApplication::processEvents(); // the end of the cut text: the new topic follows
        QCOMPARE(voice()->queuedTexts(), (QStringList{"乙的内容", "中国古代史导学1"}));
        click(ldu);
        QCOMPARE(ReadingOn, qint16(0));
        QCOMPARE(ldu->text(), QString("朗读"));
        QCOMPARE(ldu->palette().color(QPalette::Button), kToggleIdle);
    }

    void topicEditIsWrittenWhenTheTopicIsLeft() {
        addTopics({"甲", "乙"});
        open();
        tabs()->setCurrentIndex(1);
        auto* text = box("RichTextBox2");
        auto* edit = get("Command2(0)");
        auto* save = get("Command2(1)");
        QCOMPARE(seenAt(edit), QString("Command2(0)"));
        QVERIFY(text->isReadOnly());
        click(edit);
        QCOMPARE(seenAt(edit), QString("Command2(1)"));
        QVERIFY(!shown("Command2(0)"));
        QVERIFY(!text->isReadOnly());
        QCOMPARE(text->palette().color(QPalette::Base), ui::titleBarText());
        text->moveCursor(QTextCursor::End);
        typeText(text, "，增补一句");
        click(save);
        QCOMPARE(seenAt(edit), QString("Command2(0)"));
        QVERIFY(!shown("Command2(1)"));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->palette().color(QPalette::Base), ui::inactiveCaptionText());
        QCOMPARE(stored(kTopics, "内容"),
                 (QStringList{"甲的内容", "乙的内容"})); // 保存 writes nothing
        clickItem(list("DBList1"), 1);
        QCOMPARE(stored(kTopics, "内容"), (QStringList{"甲的内容，增补一句", "乙的内容"}));
        QCOMPARE(text->toPlainText(), QString("乙的内容"));
        QCOMPARE(list("DBList1")->toolTip(), QString("正在浏览：乙"));
        QCOMPARE(w->statusText(2), QString("正在学习:乙"));
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // A topic picked while the text is unlocked: 编辑 is the one button at
    // the place, the text locked, and what was typed is written.
    void topicPickInEditModeShowsEdit() {
        addTopics({"甲", "乙"});
        open();
        tabs()->setCurrentIndex(1);
        click(get("Command2(0)"));
        box("RichTextBox2")->moveCursor(QTextCursor::End);
        typeText(box("RichTextBox2"), "改");
        clickItem(list("DBList1"), 1);
        QCOMPARE(seenAt(get("Command2(0)")), QString("Command2(0)"));
        QVERIFY(shown("Command2(0)") && !shown("Command2(1)"));
        QVERIFY(box("RichTextBox2")->isReadOnly());
        QCOMPARE(stored(kTopics, "内容").first(), QString("甲的内容改"));
    }

    void topicEditIsWrittenWhenTheWindowCloses() {
        addTopics({"甲"});
        open();
        tabs()->setCurrentIndex(1);
        click(get("Command2(0)"));
        box("RichTextBox2")->moveCursor(QTextCursor::End);
        typeText(box("RichTextBox2"), "又一句");
        click(get("Command2(3)")); // 关闭, still in edit mode
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(stored(kTopics, "内容"), QStringList{"甲的内容又一句"});
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("answer"); // MsgResult
        QTest::addColumn<QStringList>("left");
        QTest::newRow("No keeps it") << 2 << int(MsgResult::No) << QStringList{"甲", "乙", "丙"};
        QTest::newRow("Yes on the last, then the first is current")
            << 2 << int(MsgResult::Yes) << QStringList{"甲", "乙"};
        QTest::newRow("Yes on the first") << 0 << int(MsgResult::Yes) << QStringList{"乙", "丙"};
    }
    void deleteAsksFirst() {
        QFETCH(int, at);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        addTopics({"甲", "乙", "丙"});
        open();
        tabs()->setCurrentIndex(1);
        clickItem(list("DBList1"), at);
        dialogs->answers = {MsgResult(answer)};
        click(get("Command2(2)"));
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].text, QString("删除后不可恢复,你确定要删除该专题吗？"));
        QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Question);
        QCOMPARE(dialogs->boxes[0].title, QString("砚舟提示"));
        QCOMPARE(items(list("DBList1")), left);
        QCOMPARE(stored(kTopics, "属性"), left);
        const QString current =
            answer == int(MsgResult::No) ? QStringList{"甲", "乙", "丙"}[at] : left.first();
        QCOMPARE(label("Label5(0)"), current);
        QCOMPARE(box("RichTextBox2")->toPlainText(), current + "的内容");
        QCOMPARE(list("DBList1")->currentItem()->text(), current);
    }

    void deleteWithoutTopics() {
        open();
        tabs()->setCurrentIndex(1);
        click(get("Command2(2)"));
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("^_^ "));
        QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::Ok);
        click(get("Command2(0)"));
        click(get("Command2(1)"));
        click(get("ldu"));
        click(get("Command2(5)"));
        QCOMPARE(label("Label5(0)"), QString());
    }

    void topicListFold();

    void termFilter_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("全部教科书")
            << 0 << "全部教科书" << QStringList{"秦朝的建立", "秦朝", "虎门销烟", "纪传体"};
        QTest::newRow("中国古代史") << 1 << "中国古代史" << QStringList{"秦朝的建立", "秦朝"};
        QTest::newRow("中国近代史") << 2 << "中国近代史" << QStringList{"虎门销烟"};
        QTest::newRow("历史科综合: none") << 6 << "历史科综合" << QStringList{};
    }
    void termFilter() {
        QFETCH(int, k);
        QFETCH(QString, caption);
        QFETCH(QStringList, terms);
        standardTerms();
        open();
        click(get("Option3(1)")); // from another category first
        auto* option = get<QRadioButton>(QStringLiteral("Option3(%1)").arg(k));
        QCOMPARE(option->text(), caption);
        QCOMPARE(option->toolTip(), "【" + caption + "】");
        click(option);
        QVERIFY(option->isChecked());
        QCOMPARE(items(list("DBLstmci")), terms);
        QCOMPARE(label("Lblmci"), terms.value(0));
        QCOMPARE(w->statusText(2), "正在浏览:【" + caption + "】类名词概念");
        QCOMPARE(w->findChild<DataConnection*>("Data3")->recordSource(),
                 k == 0 ? QString("select * from 名词 ")
                        : "select * from 名词 where 属性='" + caption + "'");
    }

    void termPick() {
        standardTerms();
        open();
        clickItem(list("DBLstmci"), 2);
        QCOMPARE(label("Lblmci"), QString("虎门销烟"));
        QCOMPARE(label("Label11"), QString("中国近代史"));
        QCOMPARE(box("RichTextBoxmci(0)")->toPlainText(), QString("虎门销烟的解释"));
        QVERIFY(box("RichTextBoxmci(0)")->isReadOnly());
        QCOMPARE(list("DBLstmci")->toolTip(), QString("正在浏览：虎门销烟"));
        QCOMPARE(w->statusText(2), QString("正在浏览:虎门销烟"));
    }

    void search_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("message"); // empty: found, no message
        QTest::addColumn<QString>("shown");
        const QString none = "对不起,没有你所查找的名词或概念！";
        QTest::newRow("whole title") << 0 << "秦朝"
                                     << ""
                                     << "秦朝";
        QTest::newRow("trimmed") << 0 << "   秦朝  "
                                 << ""
                                 << "秦朝";
        QTest::newRow("part of a title") << 0 << "秦" << none << "纪传体";
        QTest::newRow("wildcard") << 0 << "*销烟"
                                  << ""
                                  << "虎门销烟";
        QTest::newRow("outside the filter") << 2 << "秦朝" << none << "虎门销烟";
        QTest::newRow("quote") << 0 << "秦'朝" << none << "纪传体";
        QTest::newRow("empty") << 0 << ""
                               << "^_^ 请您输入关键字！"
                               << "纪传体";
    }
    void search() {
        QFETCH(int, category);
        QFETCH(QString, keyword);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        standardTerms();
        open();
        click(get(QStringLiteral("Option3(%1)").arg(category)));
        auto* terms = list("DBLstmci");
        clickItem(terms, terms->count() - 1); // the last term is current
        typeKeyword(keyword);
        click(get("Label8"));
        if (message.isEmpty()) {
            QVERIFY(dialogs->boxes.isEmpty());
        } else {
            QCOMPARE(dialogs->boxes.size(), 1);
            QCOMPARE(dialogs->boxes[0].text, message);
            QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
            QCOMPARE(dialogs->boxes[0].title, QString("砚舟书斋"));
        }
        QCOMPARE(label("Lblmci"), shown);
        QCOMPARE(box("RichTextBoxmci(0)")->toPlainText(), shown + "的解释");
        QCOMPARE(terms->currentItem()->text(), shown);
    }

    void keywordBox() {
        standardTerms();
        open();
        auto* keyword = get<QLineEdit>("Text1");
        // Not clicked into: its own text is the keyword.
        click(get("Label8"));
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].text, QString("对不起,没有你所查找的名词或概念！"));
        click(keyword);
        QCOMPARE(keyword->text(), QString());
        typeText(keyword, "秦朝");
        click(get("Label8"));
        QCOMPARE(label("Lblmci"), QString("秦朝"));
        QCOMPARE(dialogs->boxes.size(), 1);
        // Every click empties it again.
        click(keyword);
        QCOMPARE(keyword->text(), QString());
        // At most 20 characters; a character outside the BMP counts once.
        const QString wide = QString::fromUcs4(U"𠀀");
        keyword->insert(QString(19, u'秦') + wide + wide + "汉");
        QCOMPARE(keyword->text(), QString(19, u'秦') + wide);
    }

    void openers_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("target");
        QTest::newRow("添加↓") << "0"
                               << "Label6"
                               << "frmuseradd";
        QTest::newRow("添加 (topic)") << "1"
                                      << "Command2(4)"
                                      << "frmcaozuo";
        QTest::newRow("添 加 (term)") << "2"
                                      << "Label10"
                                      << "Frmtjiamci";
    }
    void openers() {
        QFETCH(QString, tab);
        QFETCH(QString, opener);
        QFETCH(QString, target);
        open();
        tabs()->setCurrentIndex(tab.toInt());
        if (!ui::isRegistered(target)) {
            // Only in a build without that window: nothing to open, so the
            // window stays open.
            click(get(opener));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(w && w->isVisible());
            standIn(target);
        }
        click(get(opener));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!ui::openWindow("Frmbbwy"));
        QWidget* shownWindow = ui::openWindow(target);
        QVERIFY(shownWindow);
        QVERIFY(shownWindow->isVisible());
    }

    // The topic editor is shown before this window closes; what was typed
    // into the topic is in the file by the time the editor reads it.
    void topicEditIsWrittenBeforeTheTopicEditorOpens() {
        addTopics({"甲"});
        standIn("frmcaozuo");
        open();
        tabs()->setCurrentIndex(1);
        click(get("Command2(0)"));
        box("RichTextBox2")->moveCursor(QTextCursor::End);
        typeText(box("RichTextBox2"), "新");
        QStringList storedWhenShown;
        struct ShowWatch : QObject {
            std::function<void()> onShow;
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Show && o->objectName() == "frmcaozuo")
                    onShow();
                return false;
            }
        } watch;
        watch.onShow = [&] { storedWhenShown = stored(kTopics, "内容"); };
        qApp->installEventFilter(&watch);
        click(get("Command2(4)"));
        qApp->removeEventFilter(&watch);
        QCOMPARE(storedWhenShown, QStringList{"甲的内容新"});
    }

    void launcherOpensIt() {
        open();
        QCOMPARE(ui::showWindow("Frmbbwy"), w.data()); // shown again, not made twice
        QCOMPARE(w->objectName(), QString("Frmbbwy"));
    }

    void musicPlaysOnAfterClosing() {
        open();
        auto* music = get<QLabel>("Label2");
        click(music);
        QCOMPARE(music->text(), QString("背景音乐×"));
        QCOMPARE(music->toolTip(), QString("点击关闭"));
        click(music);
        QCOMPARE(music->text(), QString("背景音乐√"));
        QCOMPARE(music->toolTip(), QString("点击播放"));
        click(music);
        click(get("Label7"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QCOMPARE(sound->commands(), (QStringList{soundCommand("play ", "sound\\8.mid"),
                                                 soundCommand("STOP ", "sound\\8.mid"),
                                                 soundCommand("play ", "sound\\8.mid")}));
    }

    void exportsAndTheWordReference_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("exporter");
        QTest::addColumn<QString>("text");
        QTest::newRow("导出↑: the guide") << 0 << "Label4"
                                          << "中国古代史导学1";
        QTest::newRow("导出: the topic") << 1 << "Command2(5)"
                                         << "甲的内容";
    }
    void exportsAndTheWordReference() {
        QFETCH(int, tab);
        QFETCH(QString, exporter);
        QFETCH(QString, text);
        addChapters("中国古代史", {"第一章"});
        addTopics({"甲"});
        open();
        tabs()->setCurrentIndex(0);
        chooseBook(0);
        tabs()->setCurrentIndex(tab);
        click(get(exporter));
        QCOMPARE(word->opened.size(), 1);
        QVERIFY(WordApp);
        QFile doc(word->opened[0]);
        QVERIFY2(test::zipEntry(doc.fileName(), "word/document.xml")
                     .value_or(QByteArray())
                     .contains(text.toUtf8()),
                 qPrintable(doc.fileName()));
        w->close(); // the window lets go of the program's Word reference
        QVERIFY(!WordApp);
        QVERIFY(doc.remove());
    }

    // Closing while reading does not stop the speech: the voice speaks out
    // what it has queued, and nothing is read again.
    void closingDoesNotStopReading() {
        addTopics({"甲"});
        open();
        tabs()->setCurrentIndex(1);
        click(get("ldu"));
        std::weak_ptr<doubles::RecordingSpeech> v = engine->created.last();
        engine->created.clear();
        const auto calls = v.lock()->calls;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!v.expired());
        QCOMPARE(v.lock()->calls, calls); // no purge
        QCOMPARE(ReadingOn, qint16(1));
        v.lock()->finishCurrent();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(v.expired());
    }

    void hoverLooks() {
        open();
        tabs()->setCurrentIndex(0);
        auto* page = tabs()->widget(0);
        auto* music = get<QLabel>("Label2");
        mouseOver(music);
        QVERIFY(get("Shape1")->isVisible());
        QCOMPARE(music->palette().color(QPalette::WindowText), ui::menuText());
        for (const auto& [label, shape] :
             std::initializer_list<std::pair<const char*, const char*>>{{"Label6", "Shape3"},
                                                                        {"Label7", "Shape2"}}) {
            mouseOver(get(label));
            QVERIFY2(get(shape)->isVisible(), shape);
        }
        mouseOverBackground(page);
        for (const char* shape : {"Shape1", "Shape2", "Shape3", "Shape6", "Shape7"})
            QVERIFY2(!get(shape)->isVisible(), shape);
        QCOMPARE(music->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        // Label13 waits disabled for a book: green is its enabled colour.
        QCOMPARE(get("Label13")->palette().color(QPalette::Active, QPalette::WindowText),
                 QColor(0, 128, 0));

        tabs()->setCurrentIndex(2);
        auto* search = get<ui::ShapeControl>("Shape4");
        QVERIFY(search->isVisible());
        mouseOver(get("Label8"));
        QCOMPARE(search->fillColor(), QColor(192, 255, 255));
        mouseOver(get("Label10"));
        QCOMPARE(get<ui::ShapeControl>("Shape5")->fillColor(), QColor(192, 255, 255));
        // Over the frame that holds them nothing changes; over the bare page all is undone.
        mouseOverBackground(get("Frame2(3)"));
        QCOMPARE(search->fillColor(), QColor(192, 255, 255));
        mouseOverBackground(tabs()->widget(2));
        QCOMPARE(search->fillColor(), ui::windowBackground());
        QCOMPARE(get<ui::ShapeControl>("Shape5")->fillColor(), ui::windowBackground());
        QVERIFY(search->isVisible() && get("Shape5")->isVisible());
    }

    void captionsFitInEveryState() {
        for (const QString& t : schema::courseGuideTables())
            addChapters(t, {"第一章"});
        open();
        captionsFit("opening");
        tabs()->setCurrentIndex(1);
        captionsFit("topic tab");
        click(get("Command2(0)"));
        click(get("ldu"));
        captionsFit("editing and reading a topic");
        click(get("Lblzhuan"));
        captionsFit("topic list hidden");
        tabs()->setCurrentIndex(0);
        chooseBook(1);
        click(get("Label13"));
        click(get("Label2"));
        captionsFit("reading a guide, music on");
        get<QLabel>("Label3")->setText("《中国近现代史上册》"); // the longest book
        get<QLabel>("Label5(2)")->setText("总计:32767条");
        get<QLabel>("Label5(3)")->setText("总计:32767类");
        click(get("Lblyinc(0)"));
        captionsFit("directory hidden, largest counts");
    }

    void longAndSupplementaryTexts() {
        QString longText;
        const QString piece = QString::fromUcs4(U"秦汉𠀋隋唐\n");
        while (longText.size() < 100000)
            longText += piece;
        add(kTopics, {{"属性", QString::fromUcs4(U"𠀍专题")}, {"内容", longText}});
        addTerm(QString::fromUcs4(U"𠀀名词"), "中国古代史");
        open();
        typeKeyword(QString::fromUcs4(U"?名词"));
        click(get("Label8"));
        QCOMPARE(label("Lblmci"), QString::fromUcs4(U"𠀀名词"));
        tabs()->setCurrentIndex(1);
        QCOMPARE(box("RichTextBox2")->toPlainText(), longText);
        QCOMPARE(label("Label5(0)"), QString::fromUcs4(U"𠀍专题"));
        click(get("ldu"));
        QCOMPARE(voice()->calls.last().text, longText);
        click(get("Command2(0)"));
        box("RichTextBox2")->moveCursor(QTextCursor::End);
        typeText(box("RichTextBox2"), "末");
        w->close();
        QCOMPARE(stored(kTopics, "内容"), QStringList{longText + "末"});
    }

    // The file refuses to change: the user is told what failed, and nothing
    // of what was typed or shown is lost.
    void refusedDeleteAndSave() {
        addTopics({"甲", "乙"});
        folder->exec(
            schema::kMainFile,
            "CREATE TRIGGER noDelete BEFORE DELETE ON 专题 BEGIN SELECT RAISE(ABORT, '只读'); "
            "END; CREATE TRIGGER noUpdate BEFORE UPDATE ON 专题 BEGIN SELECT RAISE(ABORT, "
            "'只读'); END");
        open();
        tabs()->setCurrentIndex(1);
        click(get("Command2(2)"));
        QCOMPARE(dialogs->boxes.size(), 2); // the question, then what failed
        QVERIFY(dialogs->boxes[1].text.startsWith("^_^ "));
        QVERIFY2(dialogs->boxes[1].text.contains("删除"), qPrintable(dialogs->boxes[1].text));
        QCOMPARE(items(list("DBList1")), (QStringList{"甲", "乙"}));
        QCOMPARE(label("Label5(0)"), QString("甲"));

        click(get("Command2(0)"));
        box("RichTextBox2")->moveCursor(QTextCursor::End);
        typeText(box("RichTextBox2"), "改");
        clickItem(list("DBList1"), 1);
        QCOMPARE(dialogs->boxes.size(), 3);
        QVERIFY2(dialogs->boxes[2].text.contains("保存"), qPrintable(dialogs->boxes[2].text));
        // Still on the edited topic, still editable, with what was typed.
        QCOMPARE(label("Label5(0)"), QString("甲"));
        QCOMPARE(list("DBList1")->currentRow(), 0);
        QCOMPARE(box("RichTextBox2")->toPlainText(), QString("甲的内容改"));
        QVERIFY(!box("RichTextBox2")->isReadOnly());
    }

    void unreadableDataFile_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray("这不是数据库文件").repeated(300);
    }
    void unreadableDataFile() {
        QFETCH(QByteArray, content);
        held.reset();
        const QString path = folder->file("data/yzdata.db");
        QVERIFY(QFile::remove(path));
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        open();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("^_^ "));
        QVERIFY(dialogs->boxes[0].text.contains("yzdata.db"));
        tabs()->setCurrentIndex(1);
        QCOMPARE(label("Label5(3)"), QString("总计:?"));
        tabs()->setCurrentIndex(0);
        chooseBook(2);
        QCOMPARE(list("DBLstmulu")->count(), 0);
        tabs()->setCurrentIndex(2);
        QCOMPARE(label("Label5(2)"), QString("总计:?"));
        typeKeyword("秦朝");
        click(get("Label8"));
        QCOMPARE(dialogs->boxes.last().text, QString("对不起,没有你所查找的名词或概念！"));
        // Nothing is created or changed.
        QCOMPARE(QFile::exists(path), !content.isEmpty());
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void noChineseVoiceWarns() {
        engine->voices = {{"gmw/en", "English [en]", {"en"}}};
        open();
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].text, kNoChineseVoiceMessage);
    }
};

// Hiding the course directory widens the guide; showing it brings the list
// back. The wide frames are drawn wider than the page: they end inside it, so
// that the guide's scroll bar is always there to see.
void TestFrmbbwy::directoryHideAndShow() {
    addChapters("中国古代史", {"第一章"});
    open();
    tabs()->setCurrentIndex(0);
    chooseBook(0);
    checkPlace("Frame1(1)", 2430, 5625, 30);
    checkPlace("RichTextBox1", 90, 5430, 90);
    const int shownWidth = get("RichTextBox1")->width();

    click(get("Lblyinc(0)"));
    for (const char* c : {"Label1", "DBLstmulu", "Label7", "Label6", "Image1"})
        QVERIFY2(!shown(c), c);
    QVERIFY(shown("Lblyinc(1)") && !shown("Lblyinc(0)"));
    QCOMPARE(seenAt(get("Lblyinc(1)")), QString("Lblyinc(1)"));
    QCOMPARE(label("Lblyinc(0)"), QString(">>>"));
    QCOMPARE(get("Lblyinc(0)")->toolTip(), QString("隐藏课程目录"));
    checkPlace("Frame1(1)", 75, 8000, 30);
    checkPlace("RichTextBox1", 90, 7798, 90);
    QVERIFY(get("RichTextBox1")->width() > shownWidth + ui::px(2000));

    click(get("Lblyinc(1)"));
    for (const char* c : {"Label1", "DBLstmulu", "Label7", "Label6", "Image1"})
        QVERIFY2(shown(c), c);
    QVERIFY(shown("Lblyinc(0)") && !shown("Lblyinc(1)"));
    QCOMPARE(seenAt(get("Lblyinc(0)")), QString("Lblyinc(0)"));
    QCOMPARE(label("Lblyinc(0)"), QString("<<<"));
    QCOMPARE(get("Lblyinc(1)")->toolTip(), QString("显示课程目录"));
    checkPlace("Frame1(1)", 2430, 5625, 30);
    checkPlace("RichTextBox1", 90, 5430, 90);
    QCOMPARE(get("RichTextBox1")->width(), shownWidth);
}

// A book choice always shows Lblyinc(0); only 中国古代史 decides the
// chapter list, by that label's caption, which is ">>>" while hidden.
void TestFrmbbwy::bookChoiceWithTheDirectoryHidden_data() {
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("hideFirst");
    QTest::addColumn<bool>("listShown");
    QTest::newRow("中国古代史, hidden: stays hidden") << 0 << true << false;
    QTest::newRow("中国近现代史下册, hidden: left hidden") << 2 << true << false;
    QTest::newRow("中国古代史, shown") << 0 << false << true;
    QTest::newRow("世界近现代史上册, shown") << 3 << false << true;
}
void TestFrmbbwy::bookChoiceWithTheDirectoryHidden() {
    QFETCH(int, k);
    QFETCH(bool, hideFirst);
    QFETCH(bool, listShown);
    open();
    tabs()->setCurrentIndex(0);
    chooseBook(1);
    if (hideFirst)
        click(get("Lblyinc(0)"));
    chooseBook(k);
    QCOMPARE(shown("DBLstmulu"), listShown);
    QVERIFY(shown("Lblyinc(0)") && !shown("Lblyinc(1)"));
    QCOMPARE(label("Lblyinc(0)"), hideFirst ? QString(">>>") : QString("<<<"));
    QCOMPARE(seenAt(get("Lblyinc(0)")), QString("Lblyinc(0)"));
    if (hideFirst) {
        // The label that reads ">>>" hides (again); the show label then brings all back.
        click(get("Lblyinc(0)"));
        QVERIFY(!shown("DBLstmulu"));
        click(get("Lblyinc(1)"));
        QVERIFY(shown("DBLstmulu"));
        checkPlace("Frame1(1)", 2430, 5625, 30);
    }
}

void TestFrmbbwy::topicListFold() {
    addTopics({"甲"});
    open();
    tabs()->setCurrentIndex(1);
    auto* fold = get<QLabel>("Lblzhuan");
    QCOMPARE(fold->text(), QString("<<<"));
    QCOMPARE(fold->toolTip(), QString("隐藏专题列表"));
    checkPlace("Frame2(1)", 2460, 5606, 30);
    checkPlace("RichTextBox2", 75, 5430, 75);
    const int shownWidth = get("RichTextBox2")->width();
    click(fold);
    QCOMPARE(fold->text(), QString(">>>"));
    QCOMPARE(fold->toolTip(), QString("显示专题列表"));
    QVERIFY(!shown("Frame2(0)"));
    checkPlace("Frame2(1)", 35, 8200, 30);
    checkPlace("RichTextBox2", 75, 8000, 75);
    QVERIFY(get("RichTextBox2")->width() > shownWidth + ui::px(2000));
    click(fold);
    QCOMPARE(fold->text(), QString("<<<"));
    QVERIFY(shown("Frame2(0)"));
    checkPlace("Frame2(1)", 2460, 5606, 30);
    QCOMPARE(get("RichTextBox2")->width(), shownWidth);
    // A caption of neither kind does nothing.
    fold->setText("<<");
    click(fold);
    QVERIFY(shown("Frame2(0)"));
}

// The control stands at its design left and is as wide as its design, or ends
// `margin` twips inside its container where the design would reach past it;
// its whole rectangle, scroll bar included, lies inside the window.
void TestFrmbbwy::checkPlace(const QString& name, int left, int designWidth, int margin) {
    QWidget* c = get(name);
    QVERIFY(c);
    QWidget* parent = c->parentWidget();
    QCOMPARE(c->x(), ui::px(left));
    const int room = parent->width() - ui::px(margin) - ui::px(left);
    QCOMPARE(c->width(), std::min(ui::px(designWidth), room));
    const QRect inWindow(c->mapTo(w, QPoint(0, 0)), c->size());
    QVERIFY2(parent->rect().contains(c->geometry()), qPrintable(name));
    QVERIFY2(w->rect().contains(inWindow), qPrintable(name));
    if (auto* text = qobject_cast<QTextEdit*>(c)) {
        QScrollBar* bar = text->verticalScrollBar();
        const QRect barInWindow(bar->mapTo(w, QPoint(0, 0)), bar->size());
        QVERIFY2(w->rect().contains(barInWindow) || !bar->isVisible(), qPrintable(name));
    }
}

// Every caption fits its control in this state.
void TestFrmbbwy::captionsFit(const char* state) {
    QCoreApplication::processEvents();
    const QStringList misfits = test::captionMisfits(w);
    QVERIFY2(misfits.isEmpty(), qPrintable(QStringLiteral("%1:\n%2").arg(
                                    QString::fromUtf8(state), misfits.join(QLatin1Char('\n')))));
}

QTEST_MAIN(TestFrmbbwy)
#include "tst_frmbbwy.moc"
