// Controls bound to a data connection: they show the current record, hand
// edits to the connection, and a bound list picks records by bookmark.

#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/bound.h"

#include <QtTest>

using namespace yz;

class TestBound : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestFolder> folder;
    std::unique_ptr<DataConnection> c;

private slots:
    void init() {
        folder = std::make_unique<test::TestFolder>(test::TestFolder::EmptyTables);
        folder->insert(schema::kMainFile, "名言佳句", {{"类别", "爱情篇"}, {"内容", "<b>关关雎鸠</b>"}});
        folder->insert(schema::kMainFile, "名言佳句", {{"类别", "励志篇"}, {"内容", "天行健"}});
        folder->insert(schema::kMainFile, "名言佳句", {{"类别", "爱情篇"}, {"内容", "𠀋 蒹葭苍苍"}});
        c = std::make_unique<DataConnection>();
        c->setDatabaseName(dataFile(schema::kMainFile));
        c->setRecordSource("名言佳句");
        QVERIFY(c->refresh());
    }
    void cleanup() {
        c.reset();
        folder.reset();
    }

    void richTextShowsStoredTextPlainly() {
        ui::BoundRichText view(c.get(), "内容");
        QCOMPARE(view.toPlainText(), QString("<b>关关雎鸠</b>"));
        c->moveLast();
        QCOMPARE(view.toPlainText(), QString("𠀋 蒹葭苍苍"));
        QVERIFY(!c->isDirty()); // showing a record is no edit
    }

    void editsAreWrittenWhenTheRecordIsLeft() {
        ui::BoundLineEdit category(c.get(), "类别");
        ui::BoundTextEdit text(c.get(), "内容");
        category.setFocus();
        category.selectAll();
        // Typed Chinese arrives as key events that carry their text.
        QTest::sendKeyEvent(QTest::Press, &category, Qt::Key_unknown, QString("读书篇"), Qt::NoModifier);
        text.setPlainText("书山有路勤为径");
        c->moveNext();
        QCOMPARE(category.text(), QString("励志篇"));
        c->moveFirst();
        QCOMPARE(category.text(), QString("读书篇"));
        QCOMPARE(text.text(), QString("书山有路勤为径"));
    }

    void comboBoxStoresWhatIsTyped() {
        ui::BoundComboBox box(c.get(), "类别");
        box.addItems({"爱情篇", "励志篇"});
        QCOMPARE(box.currentText(), QString("爱情篇"));
        box.setEditText("惜时篇");
        c->moveNext();
        c->movePrevious();
        QCOMPARE(box.currentText(), QString("惜时篇"));
    }

    void listPicksTheRecordNotTheFirstEqualText() {
        ui::BoundList list(c.get(), "类别");
        ui::BoundLabel shown(c.get(), "内容");
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(0)->text(), list.item(2)->text());
        QSignalSpy picks(&list, &ui::BoundList::picked);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect third = list.visualItemRect(list.item(2));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(picks.count(), 1);
        QCOMPARE(shown.text(), QString("𠀋 蒹葭苍苍"));
        QCOMPARE(c->absolutePosition(), 2);
        c->moveFirst(); // the list follows the connection
        QCOMPARE(list.currentRow(), 0);
        c->refresh();
        QCOMPARE(list.count(), 3);
    }

    // Every way the user changes the current item picks its record, once: a
    // click, the arrow keys, a press on one item released on another; a
    // click on the item already current picks it again.
    void listPicksOnEveryMoveOnce() {
        ui::BoundList list(c.get(), "类别");
        ui::BoundLabel shown(c.get(), "内容");
        QSignalSpy picks(&list, &ui::BoundList::picked);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const auto centre = [&](int row) { return list.visualItemRect(list.item(row)).center(); };

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(1));
        QCOMPARE(picks.count(), 1);
        QCOMPARE(c->absolutePosition(), 1);

        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(picks.count(), 2);
        QCOMPARE(c->absolutePosition(), 2);
        QCOMPARE(shown.text(), QString("𠀋 蒹葭苍苍"));
        QTest::keyClick(&list, Qt::Key_Home);
        QCOMPARE(picks.count(), 3);
        QCOMPARE(c->absolutePosition(), 0);

        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, centre(1));
        QTest::mouseMove(list.viewport(), centre(2));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, centre(2));
        QCOMPARE(c->absolutePosition(), 2);
        QCOMPARE(picks.last().at(1).toString(), QString("爱情篇"));
        const int afterDrag = int(picks.count());

        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre(2));
        QCOMPARE(picks.count(), afterDrag + 1);
        QCOMPARE(c->absolutePosition(), 2);
        // The connection moving by itself is no pick.
        c->moveFirst();
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(picks.count(), afterDrag + 1);
    }

    // The file refuses the edits of the record being left: the connection
    // stays on it, and so does the list, without reporting a pick.
    void listStaysOnARecordThatCannotBeLeft() {
        folder->exec(schema::kMainFile, "CREATE TRIGGER refuse BEFORE UPDATE ON 名言佳句 "
                                        "BEGIN SELECT RAISE(ABORT, '只读'); END");
        ui::BoundList list(c.get(), "类别");
        QSignalSpy picks(&list, &ui::BoundList::picked);
        QSignalSpy errors(c.get(), &DataConnection::error);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        c->setValue("内容", "改过的");
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(1)).center());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(picks.count(), 0);
        QCOMPARE(c->absolutePosition(), 0);
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(c->value("内容").toString(), QString("改过的")); // nothing lost
    }
};

QTEST_MAIN(TestBound)
#include "tst_bound.moc"
