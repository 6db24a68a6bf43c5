// What happens to an edit the data connection holds: typing with no record to
// hold it, a new record typed into and emptied again, an empty table that
// keeps a new record under every move, a record another connection changed
// meanwhile, a connection destroyed with an edit, and what the end of the
// program cannot write.

#include "store/database.h"
#include "store/dataconnection.h"
#include "store/liveconnections.h"
#include "store/paths.h"
#include "store/recoveryfile.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace yz;
using yz::test::TestFolder;

namespace {

const QString kMain = schema::kMainFile;

QStringList stored(const QString& table, const QString& field) {
    DataConnection c;
    c.setDatabaseName(dataFile(kMain));
    c.setRecordSource(table);
    c.refresh();
    QStringList out;
    for (c.moveFirst(); !c.eof(); c.moveNext())
        out << (c.value(field).isNull() ? QStringLiteral("<null>") : c.value(field).toString());
    return out;
}

// Another program holds the file in a write transaction: every write fails.
struct Locked {
    explicit Locked(const QString& path) {
        DataFailure failure;
        db = Database::openWithPassword(path, databasePassword(), true, &failure);
        locked = db && db->exec(QStringLiteral("BEGIN IMMEDIATE"), &failure);
    }
    ~Locked() {
        if (locked)
            db->exec(QStringLiteral("ROLLBACK"));
    }
    std::shared_ptr<Database> db;
    bool locked = false;
};

} // namespace

class TestEditedRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;

    DataConnection* open(const QString& table) {
        auto* c = new DataConnection(this);
        c->setDatabaseName(dataFile(kMain));
        c->setRecordSource(table);
        c->refresh();
        return c;
    }

private slots:
    void init() { folder = std::make_unique<TestFolder>(TestFolder::EmptyTables); }
    void cleanup() {
        qDeleteAll(findChildren<DataConnection*>());
        folder.reset();
    }

    void anEditWithoutARecordIsReportedNotDropped() {
        DataConnection* c = open("专题");
        QList<DataError> errors;
        connect(c, &DataConnection::error, this, [&](DataError code) { errors << code; });
        QVERIFY(!c->hasCurrent());
        QVERIFY(!c->setValue("标题", "无处安放"));
        QVERIFY(!c->setValue("标题", "无处安放二"));
        // Said once, with its own code; an empty value loses nothing.
        QCOMPARE(errors, QList<DataError>{DataError::NoCurrentRecord});
        QVERIFY(!c->setValue("内容", QString()));
        QCOMPARE(errors.size(), 1);
    }

    void anEmptyTableKeepsANewRecordUnderEveryMove_data() {
        QTest::addColumn<QString>("move");
        for (const char* m : {"first", "previous", "next", "last"})
            QTest::newRow(m) << QString(m);
    }
    void anEmptyTableKeepsANewRecordUnderEveryMove() {
        QFETCH(QString, move);
        DataConnection* c = new DataConnection(this);
        c->setAddNewWhenEmpty(true);
        c->setDatabaseName(dataFile(kMain));
        c->setRecordSource("专题");
        c->refresh();
        QVERIFY(c->isAdding());
        const auto step = [&] {
            if (move == "first")
                c->moveFirst();
            else if (move == "previous")
                c->movePrevious();
            else if (move == "next")
                c->moveNext();
            else
                c->moveLast();
        };
        step();
        QVERIFY(c->isAdding());
        QVERIFY(c->setValue("标题", "新的"));
        c->close();
        QCOMPARE(stored("专题", "标题"), QStringList{"新的"});
    }

    void aNewRecordEmptiedAgainIsNoChange() {
        DataConnection* c = open("专题");
        c->addNew();
        c->setValue("标题", "秦");
        c->setValue("内容", "x");
        QVERIFY(c->isDirty());
        c->setValue("标题", "");
        c->setValue("内容", "");
        QVERIFY(!c->isDirty());
        c->close();
        QCOMPARE(stored("专题", "标题"), QStringList());
    }

    void aRecordChangedElsewhereIsNeverOverwrittenInSilence_data() {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("stillEdited");
        QTest::newRow("nobody asks: refused") << int(DataConnection::Keep::Neither) << "他改" << true << true;
        QTest::newRow("keep mine") << int(DataConnection::Keep::Mine) << "我改" << false << false;
        QTest::newRow("keep stored") << int(DataConnection::Keep::Stored) << "他改" << false << false;
        QTest::newRow("back to the form") << int(DataConnection::Keep::Back) << "他改" << false << true;
    }
    void aRecordChangedElsewhereIsNeverOverwrittenInSilence() {
        QFETCH(int, keep);
        QFETCH(QString, title);
        QFETCH(bool, error);
        QFETCH(bool, stillEdited);
        folder->insert(kMain, "专题", {{"标题", "原题"}, {"内容", "原文"}});
        DataConnection* mine = open("专题");
        DataConnection* other = open("专题");
        other->setValue("标题", "他改");
        other->updateRecord();
        QList<DataConnection::Conflict> asked;
        if (keep != int(DataConnection::Keep::Neither))
            connect(mine, &DataConnection::conflict, this,
                    [&](const DataConnection::Conflict& c, DataConnection::Keep& k) {
                        asked << c;
                        k = DataConnection::Keep(keep);
                    });
        int errors = 0;
        connect(mine, &DataConnection::error, this, [&] { ++errors; });
        mine->setValue("标题", "我改");
        const bool written = mine->updateRecord();
        QCOMPARE(stored("专题", "标题"), QStringList{title});
        QCOMPARE(errors, error ? 1 : 0);
        QCOMPARE(written, !stillEdited);
        QCOMPARE(mine->isDirty(), stillEdited);
        if (!asked.isEmpty()) {
            QCOMPARE(asked[0].fields, QStringList{"标题"});
            QCOMPARE(asked[0].shown.value(0).toString(), QString("原题"));
            QCOMPARE(asked[0].mine.value(0).toString(), QString("我改"));
            QCOMPARE(asked[0].stored.value(0).toString(), QString("他改"));
        }
        if (keep == int(DataConnection::Keep::Stored))
            QCOMPARE(mine->value("标题").toString(), QString("他改"));
        mine->cancelUpdate();
    }

    void anEditOfAnotherFieldIsNoConflict() {
        folder->insert(kMain, "专题", {{"标题", "原题"}, {"内容", "原文"}});
        DataConnection* mine = open("专题");
        DataConnection* other = open("专题");
        other->setValue("内容", "他写");
        other->updateRecord();
        int conflicts = 0;
        connect(mine, &DataConnection::conflict, this, [&] { ++conflicts; });
        mine->setValue("标题", "我改");
        QVERIFY(mine->updateRecord());
        QCOMPARE(conflicts, 0);
        QCOMPARE(stored("专题", "标题"), QStringList{"我改"});
        QCOMPARE(stored("专题", "内容"), QStringList{"他写"});
    }

    void aListSeesWhatAnotherConnectionAddedAfterARefresh() {
        folder->insert(kMain, "专题", {{"标题", "甲"}, {"属性", "甲类"}});
        DataConnection* list = open("专题");
        DataConnection* adder = open("专题");
        adder->addNew();
        adder->setValue("属性", "乙类");
        adder->updateRecord();
        list->refresh();
        QStringList texts;
        for (const auto& item : list->rowItems("属性"))
            texts << item.text;
        QCOMPARE(texts, (QStringList{"甲类", "乙类"}));
    }

    void aConnectionBeingDestroyedNeverSignals() {
        folder->insert(kMain, "专题", {{"标题", "原题"}});
        auto* c = open("专题");
        c->setValue("标题", "改");
        int signals_ = 0;
        QObject watcher;
        for (auto s : {&DataConnection::reposition, &DataConnection::refreshed})
            connect(c, s, &watcher, [&] { ++signals_; });
        connect(c, &DataConnection::error, &watcher, [&] { ++signals_; });
        {
            Locked lock(dataFile(kMain));
            QVERIFY(lock.locked);
            delete c; // the write is refused, and nobody hears of it
        }
        QCOMPARE(signals_, 0);
        QCOMPARE(stored("专题", "标题"), QStringList{"原题"});
    }

    void theEndWritesWhatItCannotSaveToARecoveryFile() {
        folder->insert(kMain, "专题", {{"标题", "原题"}, {"内容", "原文"}});
        DataConnection* editing = open("专题");
        editing->setValue("内容", "结束前改的内容");
        DataConnection* adding = open("专题");
        adding->addNew();
        adding->setValue("标题", "新题");
        QList<DataConnection::PendingEdit> unsaved;
        {
            Locked lock(dataFile(kMain));
            QVERIFY(lock.locked);
            QCOMPARE(flushAllPendingEdits(&unsaved).size(), 2);
        }
        QCOMPARE(unsaved.size(), 2);
        // Handed over, not kept: nothing is tried again as the windows go.
        QVERIFY(!editing->isDirty() && !adding->isDirty());
        QCOMPARE(unsaved[0].describe(), QString("《专题》第 1 条记录的 内容"));
        QCOMPARE(unsaved[1].describe(), QString("《专题》新记录的 标题"));

        QTemporaryDir home;
        const QString path = writeRecoveryFile(unsaved, home.path());
        QVERIFY(!path.isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QString& part : {QString("表：专题"), QString("记录：第 1 条"), QString("【内容】"),
                                    QString("结束前改的内容"), QString("记录：新记录"),
                                    QString("【标题】"), QString("新题"),
                                    QDir::toNativeSeparators(dataFile(kMain))})
            QVERIFY2(text.contains(part), qPrintable(part));
        QCOMPARE(stored("专题", "内容"), QStringList{"原文"});
    }
};

QTEST_GUILESS_MAIN(TestEditedRecords)
#include "tst_editedrecords.moc"
