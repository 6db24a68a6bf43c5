// The quotation browser Frmgymj and the study-method browser Frmxfkj, one
// window class over two descriptions, driven through their controls by name:
// layout at rest, picks by bookmark among equal list texts, the count, saving
// by leaving the record, the pane that only the edit mode opens to typing, the
// reading options and side panes with the places they move to, the clock and
// its message, read-aloud, export, print, closing, the launcher's openers and
// bad material.
//
// With YZ_SHOTS_DIR set, the states looked at are also saved there as PNGs.

#include "browsers/browser.h"
#include "browsers/browsertexts.h"

#include "app/frmbegin.h"
#include "app/windowlist.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/speech_double.h"
#include "reading/exporttoword.h"
#include "reading/readaloud.h"
#include "reading/textpane.h"
#include "store/database.h"
#include "store/dataconnection.h"
#include "store/directconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "captionfit.h"
#include "testfolder.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/patterns.h"
#include "ui/twips.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace yz;
using yz::browsers::BrowserDescription;
using yz::browsers::CollectionBrowser;
using yz::test::click;
using yz::test::TestFolder;

namespace {

const QColor kOrange(0xFF, 0xC0, 0x80);
const QColor kCyan(0xC0, 0xFF, 0xFF);

const BrowserDescription& describe(const QString& name) {
    return name == "Frmgymj" ? browsers::quotationBrowser() : browsers::studyMethodBrowser();
}

// The item whose text the list shows for record i of the fixture.
QString itemText(int i) {
    return QStringLiteral("第%1篇").arg(i);
}
QString bodyText(int i) {
    return QStringLiteral("正文%1：学而时习之，不亦说乎？").arg(i);
}

QRect tw(int left, int top, int width, int height) {
    return ui::twipsRect(left, top, width, height);
}

// Typing, one key per character (a character outside the BMP is one key).
void type(QWidget* target, const QString& text) {
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(target, &release);
    }
}

} // namespace

class TestBrowsers : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestFolder> folder;
    doubles::ScriptedDialogs* dialogs = nullptr;
    doubles::RecordingWordProcessor* word = nullptr;
    doubles::FixedClock* clock = nullptr;
    std::shared_ptr<doubles::RecordingSpeech> engine;
    QPointer<CollectionBrowser> w;
    QString which; // the window under test

    const BrowserDescription& d() const { return describe(which); }
    template <class T = QWidget> T* get(const QString& name) const {
        return test::control<T>(w, name);
    }
    QTextEdit* pane() const { return get<QTextEdit>("RichTextBox1"); }
    QListWidget* list() const { return get<QListWidget>("DBList1"); }
    QPushButton* button(const QString& name) const { return get<QPushButton>(name); }
    QString label(const QString& name) const {
        auto* l = get<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    // The background the pane shows, taken from its bottom right corner,
    // where the short fixture texts leave it bare.
    QColor shownBackground() const {
        QWidget* v = pane()->viewport();
        return v->grab().toImage().pixelColor(v->width() - 4, v->height() - 4);
    }
    DataConnection* data() const { return w->findChild<DataConnection*>("Data1"); }
    doubles::RecordingSpeech* voice() const {
        return engine->created.isEmpty() ? nullptr : engine->created.last().get();
    }
    // The list field of the window's table: 类别 or 标题.
    qint64 addRecord(const QString& listed, const QString& body) {
        return folder->insert(schema::kMainFile, d().table,
                              {{d().listField, listed}, {"内容", body}});
    }
    void addRecords(int n) {
        for (int i = 1; i <= n; ++i)
            QVERIFY(addRecord(itemText(i), bodyText(i)) > 0);
    }
    // 内容 of a record as the file holds it.
    QString stored(qint64 rowid) const {
        DataFailure failure;
        auto db = Database::open(folder->file("data/" + schema::kMainFile), &failure);
        if (!db)
            return QStringLiteral("<unreadable: %1>").arg(failure.text);
        Statement st(
            *db,
            QStringLiteral("SELECT 内容 FROM %1 WHERE rowid=?").arg(quoteIdentifier(d().table)));
        st.bind(1, rowid);
        return st.step() ? st.value(0).toString() : QStringLiteral("<no record>");
    }
    void open() {
        w = new CollectionBrowser(d());
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void pick(int row) {
        QListWidget* l = list();
        QVERIFY(l && row < l->count());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualItemRect(l->item(row)).center());
    }
    void pressOptions(Qt::MouseButton b) {
        QPushButton* c = button("Cmdliu");
        QTest::mousePress(c, b, {}, c->rect().center());
        QTest::mouseRelease(c, b, {}, c->rect().center());
    }
    // What the user reaches at the centre of a control: the control itself
    // (or a part of it), not something lying over it.
    bool onTop(QWidget* c) const {
        QWidget* top = w->childAt(c->mapTo(w.data(), c->rect().center()));
        return top && (top == c || c->isAncestorOf(top));
    }
    // The same at a point of the control.
    bool onTopAt(QWidget* c, QPoint local) const {
        QWidget* top = w->childAt(c->mapTo(w.data(), local));
        return top && (top == c || c->isAncestorOf(top));
    }
    QStringList optionButtons() const {
        QStringList out;
        for (const auto& o : d().options)
            out << QStringLiteral("Command1(%1)").arg(o.index);
        return out << "ldu";
    }
    void shot(const QString& state) {
        const QString dir = qEnvironmentVariable("YZ_SHOTS_DIR");
        if (dir.isEmpty() || !w)
            return;
        QDir().mkpath(dir);
        QVERIFY(w->grab().save(QDir(dir).filePath(which + "_" + state + ".png")));
    }
    // Every caption fits its control, and the vertical motto its column.
    void captionsFit() {
        const QStringList misfits = test::captionMisfits(w);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
        auto* column = get<ui::ColumnText>("Label4");
        QVERIFY(column->pitch() * column->characters().size() <= column->height() + 0.5);
        QVERIFY(column->glyphPixelSize() <= column->width());
    }

private slots:
    void initTestCase() {
        installFontSubstitutions();
        registerAllWindows();
    }
    void init() {
        ReadingOn = 0;
        WordApp.reset();
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        services().sound = std::make_unique<doubles::RecordingSound>();
        auto c =
            std::make_unique<doubles::FixedClock>(QDateTime(QDate(2026, 1, 5), QTime(9, 5, 3)));
        clock = c.get();
        services().clock = std::move(c);
        auto dl = std::make_unique<doubles::ScriptedDialogs>();
        dialogs = dl.get();
        setDialogs(std::move(dl));
        auto wp = std::make_unique<doubles::RecordingWordProcessor>();
        word = wp.get();
        services().word = std::move(wp);
        engine = std::make_shared<doubles::RecordingSpeech>();
        engine->voices = {{"sit/cmn", "Chinese (Mandarin) [cmn]", {"cmn", "zh"}}};
        services().speech = engine;
    }
    void cleanup() {
        delete w.data();
        folder.reset();
    }

    // The motto ends inside the window whatever width the font gives it: a
    // motto wider than the design's (as another font or a larger font size
    // makes it) moves left, the navigator makes way, and nothing covers the
    // label before the navigator. Judged by the shared caption check.
    void mottoEndsInsideTheWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extra"); // added to the motto to widen it
        for (const char* n : {"Frmgymj", "Frmxfkj"}) {
            QTest::addRow("%s, as designed", n) << n << "";
            QTest::addRow("%s, two characters wider", n) << n << "！！";
        }
    }
    void mottoEndsInsideTheWindow() {
        QFETCH(QString, name);
        QFETCH(QString, extra);
        which = name;
        addRecords(2);
        BrowserDescription wider = d();
        wider.mottoText += extra;
        w = new CollectionBrowser(wider);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* motto = get<QLabel>("Label2(0)");
        QCOMPARE(motto->text(), wider.mottoText);
        const QRect inWindow(motto->mapTo(w.data(), QPoint(0, 0)), motto->size());
        QVERIFY2(inWindow.right() < w->width(),
                 qPrintable(QStringLiteral("motto ends at %1, window %2")
                                .arg(inWindow.right())
                                .arg(w->width())));
        const QStringList misfits = test::captionMisfits(w);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
        const QRect navigator = get("Data1")->geometry();
        QVERIFY(!inWindow.intersects(navigator));
        if (auto* category = w->findChild<QLabel*>("Label2(1)"))
            QVERIFY(!category->geometry().intersects(navigator));
        // The motto shows whole, over whatever it reaches.
        QVERIFY(onTopAt(motto, QPoint(2, motto->height() / 2)));
        QVERIFY(onTopAt(motto, QPoint(motto->width() - 3, motto->height() / 2)));
        if (extra.isEmpty())
            QCOMPARE(navigator, tw(d().navigator.left, d().navigator.top, d().navigator.width,
                                   d().navigator.height));
        shot("motto_" + QString(extra.isEmpty() ? "designed" : "wider"));
    }

    void atRest_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Frmgymj") << "Frmgymj";
        QTest::newRow("Frmxfkj") << "Frmxfkj";
    }
    void atRest() {
        QFETCH(QString, name);
        which = name;
        addRecords(3);
        open();
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), d().caption);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->minimumSize(), w->maximumSize());

        // The first record, read-only on its reading background.
        QCOMPARE(pane()->toPlainText(), bodyText(1));
        QVERIFY(pane()->isReadOnly());
        QCOMPARE(shownBackground(), ui::inactiveCaptionText());
        QCOMPARE(pane()->toolTip(), QString());
        QCOMPARE(list()->count(), 3);
        QCOMPARE(list()->toolTip(), QString("分门别类"));
        QCOMPARE(label("Label1(0)"), QString()); // the count comes with the first pick
        if (name == "Frmgymj") {
            QCOMPARE(label("Label2(1)"), QString("爱情篇")); // whatever the first record is
            QVERIFY(!w->findChild<QWidget*>("Label1(2)"));
            QCOMPARE(label("Label2(0)"), QString("百川东到海,何时复西归？少壮不努力,老大徒伤悲."));
            QCOMPARE(button("Command1(5)")->text(), QString("导出"));
            QCOMPARE(get<QGroupBox>("Frame1")->title(), QString());
        } else {
            QCOMPARE(label("Label1(2)"), itemText(1)); // the title is bound, before any pick
            QVERIFY(!w->findChild<QWidget*>("Label2(1)"));
            QVERIFY(!w->findChild<QWidget*>("Command1(5)"));
            QCOMPARE(label("Label2(0)"),
                     QString("勤奋可以弥补聪明的不足，但聪明无法弥补懒惰的缺陷。"));
            QCOMPARE(get<QGroupBox>("Frame1")->title(), QString("学习方法概要 应试经验纵览"));
            QVERIFY(get("Frame1")->styleSheet().contains("::title") &&
                    get("Frame1")->styleSheet().contains("#0000ff"));
            // The caption's blue is the caption's only.
            for (const char* c : {"Label1(0)", "RichTextBox1", "DBList1"}) {
                QVERIFY2(get(c)->palette().color(QPalette::WindowText) != QColor(0, 0, 255), c);
                QVERIFY2(get(c)->palette().color(QPalette::Text) != QColor(0, 0, 255), c);
            }
        }
        // The motto shows whole: its start is not under the navigator, and
        // its end is drawn over the frame's edge and the right pane's
        // picture, not under them.
        auto* motto = get<QLabel>("Label2(0)");
        QVERIFY(onTopAt(motto, QPoint(2, motto->height() / 2)));
        QVERIFY(!motto->geometry().intersects(get("Data1")->geometry()));
        QVERIFY(onTopAt(motto, QPoint(motto->width() - 8, motto->height() - 3)));
        QCOMPARE(get<ui::ColumnText>("Label4")->text(),
                 QString("祝你一帆风顺、心想事成、学习进步、顺利夺魁！"));
        QCOMPARE(get(d().rightPicture)->toolTip(), QString("耕耘的汗水和收获的果实成正比！"));
        QCOMPARE(label("Lblzuo"), QString("<<<"));
        QCOMPARE(get("Lblzuo")->toolTip(), QString("隐藏左右栏"));

        // Places: the frame, pane, list and navigator where the design has them,
        // 阅读选项 and 关闭窗口 where loading moves them.
        QCOMPARE(get("Frame1")->geometry(),
                 tw(d().frame.left, d().frame.top, d().frame.width, d().frame.height));
        QCOMPARE(pane()->geometry(),
                 tw(d().pane.left, d().pane.top, d().pane.width, d().pane.height));
        QCOMPARE(list()->geometry(),
                 tw(d().list.left, d().list.top, d().list.width, d().list.height));
        QCOMPARE(get("Data1")->geometry(), tw(d().navigator.left, d().navigator.top,
                                              d().navigator.width, d().navigator.height));
        const auto at = [](const browsers::Place& p) {
            return tw(p.left, p.top, p.width, p.height);
        };
        QCOMPARE(button("Cmdliu")->geometry(), at(d().optionsRestored));
        QCOMPARE(button("Command1(1)")->geometry(), at(d().closeRestored));
        QCOMPARE(button("Cmdliu")->text(), QString("阅读选项"));
        QCOMPARE(button("Cmdliu")->toolTip(), QString("左键显示 右键还原"));
        QCOMPARE(button("Command1(1)")->text(), QString("关闭窗口"));
        QCOMPARE(button("Command1(1)")->toolTip(), QString("结束浏览"));
        QCOMPARE(button("Cmdliu")->palette().color(QPalette::Button), kCyan);
        for (const QString& b : optionButtons()) {
            QVERIFY2(!get(b)->isVisible(), qPrintable(b));
            QCOMPARE(get(b)->palette().color(QPalette::Button), kOrange);
        }
        QCOMPARE(button("ldu")->text(), d().readIdle);
        // The status bar covers neither the pane's text nor the buttons.
        QVERIFY(onTop(button("Command1(1)")));
        QVERIFY(onTop(button("Cmdliu")));
        auto* bar = get<QStatusBar>("StatusBar1");
        QVERIFY(bar->geometry().top() >= button("Command1(1)")->mapTo(w.data(), QPoint(0, 0)).y() +
                                             button("Command1(1)")->height());
        for (int i = 0; i < int(d().statusPanels.size()); ++i)
            QCOMPARE(w->statusText(i + 1), d().statusPanels[size_t(i)]);
        QCOMPARE(w->statusText(2), name == "Frmgymj"
                                       ? QString("名言佳句妙语华词贤文美章狂辞野话大集合大欣赏")
                                       : QString("学习方法概要 应试经验纵览"));
        QVERIFY(dialogs->boxes.isEmpty());
        captionsFit();
        w->Timer1_Timer(); // as the clock does within 100 ms
        shot("1_at_rest");
    }

    // Picking makes exactly the picked record current, also among equal texts.
    void pickByBookmark_data() { atRest_data(); }
    void pickByBookmark() {
        QFETCH(QString, name);
        which = name;
        QVERIFY(addRecord("爱情篇", "甲") > 0);
        QVERIFY(addRecord("励志篇", "乙") > 0);
        QVERIFY(addRecord("爱情篇", "丙") > 0);
        QVERIFY(addRecord("爱情篇", "丁") > 0);
        open();
        QCOMPARE(list()->count(), 4);
        pick(2);
        QCOMPARE(pane()->toPlainText(), QString("丙"));
        QCOMPARE(list()->toolTip(), QString("正在浏览：爱情篇"));
        QCOMPARE(label("Label1(0)"), QString("总类别：4"));
        QCOMPARE(DirectConnection::instance().storedCount(), qint16(4));
        QCOMPARE(w->statusText(2), d().statusPrefix + "爱情篇");
        if (name == "Frmgymj")
            QCOMPARE(label("Label2(1)"), QString("爱情篇"));
        else
            QCOMPARE(label("Label1(2)"), QString("爱情篇"));
        w->Timer1_Timer();
        shot("5_picked");
        pick(3);
        QCOMPARE(pane()->toPlainText(), QString("丁"));
        pick(1);
        QCOMPARE(pane()->toPlainText(), QString("乙"));
        QCOMPARE(list()->toolTip(), QString("正在浏览：励志篇"));
        // The navigator moves the same record; the list follows it.
        click(get("Data1")->findChild<QWidget*>("next"));
        QCOMPARE(pane()->toPlainText(), QString("丙"));
        QCOMPARE(list()->currentRow(), 2);

        // A click below the last item picks nothing and changes nothing.
        const QString tip = list()->toolTip();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          QPoint(5, list()->viewport()->height() - 3));
        QCOMPARE(pane()->toPlainText(), QString("丙"));
        QCOMPARE(list()->toolTip(), tip);
        captionsFit();
    }

    void countFollowsTheTable() {
        which = "Frmgymj";
        addRecords(12);
        open();
        pick(0);
        QCOMPARE(label("Label1(0)"), QString("总类别：12"));
        // A record added elsewhere counts at the next pick.
        QVERIFY(addRecord("新篇", "新") > 0);
        pick(5);
        QCOMPARE(label("Label1(0)"), QString("总类别：13"));
        // Centred: the count grows about its design place, inside the frame.
        auto* count = get<QLabel>("Label1(0)");
        QVERIFY(qAbs(count->x() + count->width() / 2 - ui::px(6785)) <= 1);
        QVERIFY(count->geometry().right() < get("Frame1")->width());
    }

    // 修改 opens the pane; what is typed is written when the record is left
    // (another pick) or the window closes, and 保存 locks it again.
    void editThenPickAnotherSaves_data() { atRest_data(); }
    void editThenPickAnotherSaves() {
        QFETCH(QString, name);
        which = name;
        const qint64 first = addRecord(itemText(1), bodyText(1));
        const qint64 second = addRecord(itemText(2), bodyText(2));
        open();
        pressOptions(Qt::LeftButton);
        QPushButton* edit = button("Command1(0)");
        QCOMPARE(edit->text(), kEditCaption);
        QCOMPARE(edit->toolTip(), QString("修改编辑"));
        click(edit);
        QCOMPARE(edit->text(), kSaveCaption);
        QCOMPARE(edit->toolTip(), kSaveCaption);
        QVERIFY(!pane()->isReadOnly());
        QCOMPARE(shownBackground(), ui::windowBackground());
        if (name == "Frmxfkj")
            QCOMPARE(pane()->toolTip(), QString("可直接在此修改编辑！"));
        shot("4_editing");

        pane()->moveCursor(QTextCursor::End);
        type(pane(), "温故知新𠀀'%");
        QCOMPARE(stored(first), bodyText(1)); // nothing written before the record is left
        pick(1);
        QCOMPARE(stored(first), bodyText(1) + "温故知新𠀀'%");
        QCOMPARE(pane()->toPlainText(), bodyText(2));
        pick(0);
        QCOMPARE(pane()->toPlainText(), bodyText(1) + "温故知新𠀀'%");

        // Still editing: the close writes the pending edit too.
        QVERIFY(!pane()->isReadOnly());
        pick(1);
        pane()->moveCursor(QTextCursor::End);
        type(pane(), "！");
        click(edit);
        QCOMPARE(edit->text(), kEditCaption);
        QCOMPARE(edit->toolTip(), kEditCaption);
        QVERIFY(pane()->isReadOnly());
        QCOMPARE(shownBackground(), d().lockedBackground);
        QCOMPARE(paneBackground(pane()),
                 name == "Frmgymj" ? QColor(0xFF, 0xEE, 0xC0) : ui::inactiveCaptionText());
        if (name == "Frmxfkj")
            QCOMPARE(pane()->toolTip(), QString("学习方法概要 应试经验纵览！"));
        else
            QCOMPARE(pane()->toolTip(), QString());
        w->close();
        QTRY_VERIFY(!w);
        QCOMPARE(stored(second), bodyText(2) + "！");
    }

    // The decided mend: whatever the font, background, print and restore
    // actions do, the pane takes no typing unless the edit button reads 保存,
    // so a stray key cannot replace the whole (selected) text.
    void noTypingUnlessEditing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("wholeTextSelected");
        for (const char* n : {"Frmgymj", "Frmxfkj"}) {
            QTest::newRow(qPrintable(QString(n) + ": font cancelled"))
                << n << "font cancelled" << true;
            QTest::newRow(qPrintable(QString(n) + ": font chosen")) << n << "font chosen" << true;
            QTest::newRow(qPrintable(QString(n) + ": background cancelled"))
                << n << "background cancelled" << false;
            QTest::newRow(qPrintable(QString(n) + ": background chosen"))
                << n << "background chosen" << false;
            QTest::newRow(qPrintable(QString(n) + ": print completed"))
                << n << "print completed" << false;
            QTest::newRow(qPrintable(QString(n) + ": print cancelled"))
                << n << "print cancelled" << false;
            QTest::newRow(qPrintable(QString(n) + ": restore")) << n << "restore" << true;
            QTest::newRow(qPrintable(QString(n) + ": edit, then save"))
                << n << "edit and save" << false;
        }
    }
    void noTypingUnlessEditing() {
        QFETCH(QString, name);
        QFETCH(QString, action);
        QFETCH(bool, wholeTextSelected);
        which = name;
        const qint64 first = addRecord(itemText(1), bodyText(1));
        addRecord(itemText(2), bodyText(2));
        open();
        pressOptions(Qt::LeftButton);
        QTemporaryDir out;
        if (action == "font chosen")
            dialogs->font = FontChoice{QFont(QStringLiteral("楷体_GB2312"), 14), Qt::darkRed};
        if (action == "background chosen")
            dialogs->color = QColor(255, 255, 200);
        if (action == "print completed")
            dialogs->printToFile = out.filePath("print.pdf");
        if (action.startsWith("font"))
            click(button("Command1(2)"));
        else if (action.startsWith("background"))
            click(button("Command1(3)"));
        else if (action.startsWith("print"))
            click(button("Command1(4)"));
        else if (action == "restore")
            pressOptions(Qt::RightButton);
        else {
            click(button("Command1(0)"));
            click(button("Command1(0)"));
        }
        QCOMPARE(button("Command1(0)")->text(), kEditCaption);
        QVERIFY(pane()->isReadOnly());
        if (wholeTextSelected)
            QCOMPARE(pane()->textCursor().selectedText(), pane()->toPlainText());

        // A stray key, with the focus in the pane.
        pane()->setFocus();
        type(pane(), "x字");
        QTest::keyClick(pane(), Qt::Key_Delete);
        QCOMPARE(pane()->toPlainText(), bodyText(1));
        QVERIFY(!data()->isDirty());
        pick(1);
        pick(0);
        QCOMPARE(stored(first), bodyText(1));
        w->close();
        QTRY_VERIFY(!w);
        QCOMPARE(stored(first), bodyText(1));
    }

    // While editing, the actions that ended with the pane open still do.
    void editingSurvivesCancelAndPrint_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("button");
        for (const char* n : {"Frmgymj", "Frmxfkj"}) {
            QTest::newRow(qPrintable(QString(n) + ": font cancelled")) << n << "Command1(2)";
            QTest::newRow(qPrintable(QString(n) + ": background cancelled")) << n << "Command1(3)";
            QTest::newRow(qPrintable(QString(n) + ": print cancelled")) << n << "Command1(4)";
        }
    }
    void editingSurvivesCancelAndPrint() {
        QFETCH(QString, name);
        QFETCH(QString, button);
        which = name;
        const qint64 first = addRecord(itemText(1), bodyText(1));
        addRecord(itemText(2), bodyText(2));
        open();
        pressOptions(Qt::LeftButton);
        click(this->button("Command1(0)"));
        click(this->button(button));
        QVERIFY(!pane()->isReadOnly());
        pane()->moveCursor(QTextCursor::End);
        type(pane(), "改");
        pick(1);
        QCOMPARE(stored(first), bodyText(1) + "改");
    }

    void fontBackgroundAndRestoreLooks_data() { atRest_data(); }
    void fontBackgroundAndRestoreLooks() {
        QFETCH(QString, name);
        which = name;
        addRecords(2);
        open();
        pressOptions(Qt::LeftButton);
        QFont chosen(QStringLiteral("楷体_GB2312"), 16);
        chosen.setItalic(true);
        chosen.setStrikeOut(true);
        const QColor green(0, 96, 0);
        dialogs->font = FontChoice{chosen, green};
        click(button("Command1(2)"));
        QCOMPARE(dialogs->fontAsked, 1);
        // The dialog opened on the text's own look.
        QCOMPARE(dialogs->fontOpenedOn.font.family(), QStringLiteral("宋体"));
        QCOMPARE(dialogs->fontOpenedOn.font.pointSizeF(), 9.0);
        QCOMPARE(dialogs->fontOpenedOn.color, pane()->palette().color(QPalette::Text));
        QTextCharFormat f = pane()->textCursor().charFormat();
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{"楷体_GB2312"});
        QCOMPARE(f.fontPointSize(), 16.0);
        QVERIFY(f.fontItalic());
        QVERIFY(f.fontStrikeOut());
        QVERIFY(!f.fontUnderline());
        QCOMPARE(f.foreground().color(), green);
        // Opened again, on the look just chosen. Cancel: the look stays, the
        // whole text is selected.
        dialogs->font.reset();
        click(button("Command1(2)"));
        QCOMPARE(dialogs->fontOpenedOn.font.family(), QStringLiteral("楷体_GB2312"));
        QCOMPARE(dialogs->fontOpenedOn.font.pointSizeF(), 16.0);
        QVERIFY(dialogs->fontOpenedOn.font.italic() && dialogs->fontOpenedOn.font.strikeOut());
        QCOMPARE(dialogs->fontOpenedOn.color, green);
        QCOMPARE(pane()->textCursor().charFormat().fontPointSize(), 16.0);
        QCOMPARE(pane()->textCursor().charFormat().foreground().color(), green);

        dialogs->color = QColor(200, 255, 200);
        click(button("Command1(3)"));
        QCOMPARE(shownBackground(), QColor(200, 255, 200));
        dialogs->color.reset();
        click(button("Command1(3)"));
        QCOMPARE(paneBackground(pane()), QColor(200, 255, 200));
        QVERIFY(!data()->isDirty()); // a look is no change of the stored text

        // Reading on, then the restore: size 9 in the button-text colour on the
        // reading background; the name stays, the caption and the reading too.
        click(button("ldu"));
        QCOMPARE(ReadingOn, qint16(1));
        const int calls = voice()->calls.size();
        click(button("Command1(0)"));
        pressOptions(Qt::RightButton);
        f = pane()->textCursor().charFormat();
        QCOMPARE(pane()->textCursor().selectedText(), pane()->toPlainText());
        QCOMPARE(f.fontPointSize(), 9.0);
        QCOMPARE(f.foreground().color(), ui::buttonText());
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{"楷体_GB2312"});
        QCOMPARE(shownBackground(), ui::inactiveCaptionText());
        QCOMPARE(button("Command1(0)")->text(), kSaveCaption);
        QVERIFY(pane()->isReadOnly());
        QCOMPARE(ReadingOn, qint16(1));
        QCOMPARE(voice()->calls.size(), calls);
        QCOMPARE(button("ldu")->text(), d().readActive);
    }

    // 阅读选项 by mouse button: the option buttons and where 阅读选项 and
    // 关闭窗口 go.
    void readingOptions_data() { atRest_data(); }
    void readingOptions() {
        QFETCH(QString, name);
        which = name;
        addRecords(2);
        open();
        const auto at = [](const browsers::Place& p) {
            return tw(p.left, p.top, p.width, p.height);
        };
        for (int round = 0; round < 2; ++round) {
            pressOptions(Qt::LeftButton);
            for (const QString& b : optionButtons()) {
                QVERIFY2(get(b)->isVisible(), qPrintable(b));
                QVERIFY2(onTop(get(b)), qPrintable(b));
            }
            QCOMPARE(button("Cmdliu")->geometry(), at(d().optionsExpanded));
            QCOMPARE(button("Command1(1)")->geometry(), at(d().closeExpanded));
            QCOMPARE(button("Cmdliu")->toolTip(), QString("右键还原"));
            QVERIFY(onTop(button("Command1(1)")));
            captionsFit();
            if (round == 0)
                shot("2_options");

            pressOptions(Qt::MiddleButton); // nothing
            QVERIFY(button("ldu")->isVisible());

            pressOptions(Qt::RightButton);
            for (const QString& b : optionButtons())
                QVERIFY2(!get(b)->isVisible(), qPrintable(b));
            QCOMPARE(button("Cmdliu")->geometry(), at(d().optionsRestored));
            QCOMPARE(button("Command1(1)")->geometry(), at(d().closeRestored));
            QCOMPARE(button("Cmdliu")->toolTip(), QString("左键显示 右键还原"));
        }
        if (name == "Frmgymj") {
            QCOMPARE(button("Cmdliu")->geometry(), tw(6900, 5000, 1100, 375));
            QCOMPARE(button("Command1(1)")->geometry(), tw(6900, 5576, 1100, 375));
        } else {
            QCOMPARE(button("Cmdliu")->geometry(), tw(6278, 4825, 1100, 375));
            QCOMPARE(button("Command1(1)")->geometry(), tw(6278, 5400, 1100, 360));
        }
    }

    // <<< and >>> twice; the second browser's frame comes back at 585 and its
    // pane 6135 wide, not at their design places.
    void sidePanesTwice_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withOptions");
        QTest::newRow("Frmgymj") << "Frmgymj" << false;
        QTest::newRow("Frmgymj, options shown") << "Frmgymj" << true;
        QTest::newRow("Frmxfkj") << "Frmxfkj" << false;
        QTest::newRow("Frmxfkj, options shown") << "Frmxfkj" << true;
    }
    void sidePanesTwice() {
        QFETCH(QString, name);
        QFETCH(bool, withOptions);
        which = name;
        addRecords(2);
        open();
        if (withOptions)
            pressOptions(Qt::LeftButton);
        QStringList sidePanes{"Image3",  d().rightPicture, "Label4",
                              "DBList1", "Cmdliu",         "Command1(1)"};
        sidePanes << d().alsoHiddenWithSidePanes;
        auto* lblzuo = get<QLabel>("Lblzuo");
        QWidget* frame = get("Frame1");
        const int frameTop = frame->y();
        const int paneTop = pane()->y();
        for (int round = 0; round < 2; ++round) {
            click(lblzuo);
            QCOMPARE(lblzuo->text(), QString(">>>"));
            QCOMPARE(lblzuo->toolTip(), QString("显示左右栏"));
            for (const QString& c : sidePanes)
                QVERIFY2(!get(c)->isVisible(), qPrintable(c));
            QCOMPARE(frame->geometry(), QRect(ui::px(35), frameTop, ui::px(8066), frame->height()));
            QCOMPARE(pane()->width(), ui::px(7885));
            QCOMPARE(pane()->y(), paneTop);
            for (const QString& b : optionButtons()) {
                QCOMPARE(get(b)->isVisible(), withOptions);
                if (withOptions) // over the widened frame, still reachable
                    QVERIFY2(onTop(get(b)), qPrintable(b));
            }
            QVERIFY(lblzuo->isVisible());
            if (round == 0)
                shot(withOptions ? "3_sidepanes_hidden_options" : "3_sidepanes_hidden");

            click(lblzuo);
            QCOMPARE(lblzuo->text(), QString("<<<"));
            QCOMPARE(lblzuo->toolTip(), QString("隐藏左右栏"));
            for (const QString& c : sidePanes)
                QVERIFY2(get(c)->isVisible(), qPrintable(c));
            QCOMPARE(frame->geometry(),
                     QRect(ui::px(585), frameTop, ui::px(7500), frame->height()));
            QCOMPARE(pane()->geometry(),
                     QRect(ui::px(90), paneTop, ui::px(6135), pane()->height()));
            for (const QString& b : optionButtons())
                QCOMPARE(get(b)->isVisible(), withOptions);
        }
        if (name == "Frmxfkj") {
            // The quirk: 585 and 6135 are 39 and 409 pixels, the design 40 and 405.
            QVERIFY(frame->x() != ui::px(600));
            QVERIFY(pane()->width() != ui::px(6075));
        }
    }

    void clockAndMessages_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clockText");
        QTest::addColumn<QStringList>("clickable");
        QTest::addColumn<QString>("message");
        QTest::newRow("Frmgymj") << "Frmgymj"
                                 << "9:05:03" << QStringList{"Label1(0)", "Label1(1)"}
                                 << "今天有收获吧！现在时间：2026/1/5 9:05:03";
        QTest::newRow("Frmxfkj") << "Frmxfkj"
                                 << "点击<<<隐藏或显示左右栏方便阅读 9:05:03"
                                 << QStringList{"Label1(0)", "Label1(1)", "Label1(2)"}
                                 << "努力拼搏吧！现在时间：2026/1/5 9:05:03";
    }
    void clockAndMessages() {
        QFETCH(QString, name);
        QFETCH(QString, clockText);
        QFETCH(QStringList, clickable);
        QFETCH(QString, message);
        which = name;
        addRecords(2);
        open();
        pick(0);
        QCOMPARE(get<QTimer>("Timer1")->interval(), 100);
        QVERIFY(get<QTimer>("Timer1")->isActive());
        w->Timer1_Timer();
        QCOMPARE(label("Label1(1)"), clockText);
        clock->time = QDateTime(QDate(2026, 1, 5), QTime(23, 59, 59));
        w->Timer1_Timer();
        QVERIFY(label("Label1(1)").endsWith("23:59:59"));
        captionsFit();
        clock->time = QDateTime(QDate(2026, 1, 5), QTime(9, 5, 3));
        for (const QString& l : clickable) {
            dialogs->boxes.clear();
            click(get(l));
            QCOMPARE(dialogs->boxes.size(), 1);
            QCOMPARE(dialogs->boxes[0].text, message);
            QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::Ok);
            QCOMPARE(dialogs->boxes[0].title, QString("砚舟书斋"));
        }
        // The real timer drives the clock as well.
        clock->time = QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0));
        QTRY_VERIFY(label("Label1(1)").endsWith("10:00:00"));
    }

    void readAloud_data() { atRest_data(); }
    void readAloud() {
        QFETCH(QString, name);
        which = name;
        addRecords(2);
        open();
        QCOMPARE(voice()->Rate(), 3);
        pressOptions(Qt::LeftButton);
        QPushButton* ldu = button("ldu");
        QCOMPARE(ldu->toolTip(), QString("语音朗读"));
        click(ldu);
        QCOMPARE(voice()->calls.last(),
                 (doubles::RecordingSpeech::Call{bodyText(1), SVSFlagsAsync}));
        QCOMPARE(ldu->text(), d().readActive);
        QCOMPARE(ldu->toolTip(), QString("停止朗读"));
        QCOMPARE(ReadingOn, qint16(1));
        // A pick stops the voice but leaves reading on: the new text follows.
        pick(1);
        QCOMPARE(voice()->calls.last().flags, int(SVSFPurgeBeforeSpeak));
        QCOMPARE(ReadingOn, qint16(1));
        QCOMPARE(ldu->text(), d().readActive);
        QCoreApplication::processEvents();
        QCOMPARE(voice()->queuedTexts(), QStringList{bodyText(2)});
        click(ldu);
        QCOMPARE(ReadingOn, qint16(0));
        QCOMPARE(ldu->text(), d().readIdle);
        QCOMPARE(ldu->palette().color(QPalette::Button), kOrange);
    }

    // 关闭窗口: the message, then reading ends, then the window closes.
    void closeButton_data() { atRest_data(); }
    void closeButton() {
        QFETCH(QString, name);
        which = name;
        addRecords(1);
        WordApp = std::make_shared<WordApplication>();
        open();
        pressOptions(Qt::LeftButton);
        click(button("ldu"));
        const auto speaking = voice();
        click(button("Command1(1)"));
        QCOMPARE(dialogs->boxes.size(), 1);
        QCOMPARE(dialogs->boxes[0].text, QString("^_^ 积少成多勤学习 温故知新创新高！"));
        QCOMPARE(dialogs->boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(dialogs->boxes[0].title, QString("砚舟书斋"));
        QCOMPARE(ReadingOn, qint16(0));
        QCOMPARE(speaking->calls.last(),
                 (doubles::RecordingSpeech::Call{QString(), SVSFPurgeBeforeSpeak}));
        QTRY_VERIFY(!w);
        // Only the quotation browser exports, and only it lets go of the word processor.
        QCOMPARE(bool(WordApp), name == "Frmxfkj");
    }

    void image3Closes_data() { atRest_data(); }
    void image3Closes() {
        QFETCH(QString, name);
        which = name;
        addRecords(1);
        open();
        pressOptions(Qt::LeftButton);
        click(button("ldu"));
        const int calls = voice()->calls.size();
        click(get("Image3"));
        QTRY_VERIFY(!w);
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(ReadingOn, qint16(1)); // reading is not stopped
        QCOMPARE(engine->created.last()->calls.size(), calls);
        ReadingOn = 0;
    }

    void exportToWord() {
        which = "Frmgymj";
        addRecord("爱情篇", "关关雎鸠，在河之洲。𠀀");
        open();
        pressOptions(Qt::LeftButton);
        click(button("Command1(5)"));
        QCOMPARE(word->opened.size(), 1);
        QVERIFY(WordApp);
        QVERIFY(word->opened[0].endsWith(".docx"));
        QFile::remove(word->opened[0]);
    }

    void printsThePane_data() { atRest_data(); }
    void printsThePane() {
        QFETCH(QString, name);
        which = name;
        addRecords(1);
        open();
        pressOptions(Qt::LeftButton);
        QTemporaryDir out;
        dialogs->printToFile = out.filePath("pane.pdf");
        click(button("Command1(4)"));
        QCOMPARE(dialogs->printAskedWithSelection, QList<bool>{true}); // nothing selected
        QVERIFY(QFileInfo(dialogs->printToFile).size() > 0);
    }

    void openedByNameFromTheLauncher_data() {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("name");
        QTest::newRow("Image10") << "Image10"
                                 << "Frmgymj";
        QTest::newRow("Image11") << "Image11"
                                 << "Frmxfkj";
    }
    void openedByNameFromTheLauncher() {
        QFETCH(QString, image);
        QFETCH(QString, name);
        which = name;
        addRecords(2);
        frmbegin launcher;
        launcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        auto* opener = launcher.findChild<ui::ClickLabel*>(image);
        QVERIFY(opener);
        QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
        w = ui::openWindowAs<CollectionBrowser>(name);
        QVERIFY(w);
        QCOMPARE(&w->description(), &d());
        QCOMPARE(pane()->toPlainText(), bodyText(1));
        // Shown again, the one instance comes to the front.
        QTest::mouseClick(opener, Qt::LeftButton, {}, opener->rect().center());
        QCOMPARE(ui::openWindow(name), w.data());
        w->close();
        QTRY_VERIFY(!ui::openWindow(name));
    }

    void emptyTable_data() { atRest_data(); }
    void emptyTable() {
        QFETCH(QString, name);
        which = name;
        open();
        QCOMPARE(list()->count(), 0);
        QCOMPARE(pane()->toPlainText(), QString());
        pressOptions(Qt::LeftButton);
        click(button("Command1(0)"));
        type(pane(), "无处可存");
        click(button("Command1(0)"));
        dialogs->font = FontChoice{QFont(QStringLiteral("黑体"), 12), Qt::black};
        click(button("Command1(2)"));
        pressOptions(Qt::RightButton);
        click(get("Lblzuo"));
        click(get("Lblzuo"));
        w->Timer1_Timer();
        // With no record to hold it, the typing cannot be kept: said once,
        // as an edit not saved, never dropped in silence.
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY2(dialogs->boxes[0].text.startsWith("^_^ 所做的修改没能保存。"),
                 qPrintable(dialogs->boxes[0].text));
        w->close();
        QTRY_VERIFY(!w);
    }

    void badDataFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("damage");
        for (const char* n : {"Frmgymj", "Frmxfkj"}) {
            QTest::newRow(qPrintable(QString(n) + ": missing")) << n << "missing";
            QTest::newRow(qPrintable(QString(n) + ": not a database")) << n << "garbage";
        }
    }
    void badDataFile() {
        QFETCH(QString, name);
        QFETCH(QString, damage);
        which = name;
        const QString file = folder->file("data/yzdata.db");
        QVERIFY(QFile::remove(file));
        if (damage == "garbage") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, '\x5a'));
        }
        open();
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY(dialogs->boxes[0].text.startsWith("^_^ "));
        QVERIFY(dialogs->boxes[0].text.contains("yzdata.db"));
        QCOMPARE(list()->count(), 0);
        // The window goes on working.
        pressOptions(Qt::LeftButton);
        click(button("ldu"));
        QCOMPARE(button("ldu")->text(), d().readActive);
        click(get("Lblzuo"));
        QCOMPARE(label("Lblzuo"), QString(">>>"));
        QCOMPARE(QFile::exists(file), damage == "garbage"); // nothing is created
        if (damage == "garbage") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray(4096, '\x5a')); // nor changed
        }
    }

    void longTextsAndOddNames_data() { atRest_data(); }
    void longTextsAndOddNames() {
        QFETCH(QString, name);
        which = name;
        QString longText;
        const QString piece = QString::fromUcs4(U"少壮不努力𠀀老大徒伤悲\n");
        while (longText.size() < 100000)
            longText += piece;
        const QString odd = QString::fromUcs4(U"𠀀'%*?\"篇");
        QVERIFY(addRecord(odd, longText) > 0);
        QVERIFY(addRecord("短篇", "短") > 0);
        open();
        QCOMPARE(pane()->toPlainText(), longText);
        pick(1);
        pick(0);
        QCOMPARE(pane()->toPlainText(), longText);
        QCOMPARE(list()->item(0)->text(), odd);
        QCOMPARE(list()->toolTip(), "正在浏览：" + odd);
        QCOMPARE(w->statusText(2), d().statusPrefix + odd);
        QCOMPARE(label(name == "Frmgymj" ? "Label2(1)" : "Label1(2)"), odd);
        QCOMPARE(label("Label1(0)"), QString("总类别：2"));
        pressOptions(Qt::LeftButton);
        click(button("ldu"));
        QCOMPARE(voice()->calls.last().text, longText);
        pressOptions(Qt::RightButton);
        QCOMPARE(pane()->textCursor().selectedText().size(), longText.size());
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // The material as delivered (whatever it holds): every record listed, the
    // count agrees with the list, and every caption fits after each pick.
    void deliveredMaterial_data() { atRest_data(); }
    void deliveredMaterial() {
        QFETCH(QString, name);
        which = name;
        folder.reset(); // its end forgets the program folder
        folder = std::make_unique<TestFolder>(TestFolder::Delivered);
        open();
        QVERIFY(list()->count() > 0);
        QVERIFY(!pane()->toPlainText().isEmpty());
        for (int row = 0; row < list()->count(); ++row) {
            pick(row);
            QCOMPARE(list()->toolTip(), "正在浏览：" + list()->item(row)->text());
            QCOMPARE(w->statusText(2), d().statusPrefix + list()->item(row)->text());
            QCOMPARE(label("Label1(0)"), QString("总类别：%1").arg(list()->count()));
            captionsFit();
        }
        pick(0);
        w->Timer1_Timer();
        shot("6_delivered");
        QVERIFY(dialogs->boxes.isEmpty());
    }

    // A long study-method title reaches the clock; the title stays on top.
    void longTitleStaysReadable() {
        which = "Frmxfkj";
        QVERIFY(addRecord("材料题怎样从材料里找答案", "正文") > 0);
        open();
        w->Timer1_Timer();
        auto* title = get<QLabel>("Label1(2)");
        auto* clockLabel = get<QLabel>("Label1(1)");
        QVERIFY(title->geometry().intersects(clockLabel->geometry()));
        QVERIFY(onTop(title));
        QVERIFY(title->autoFillBackground());
        captionsFit();
    }
};

QTEST_MAIN(TestBrowsers)
#include "tst_browsers.moc"
