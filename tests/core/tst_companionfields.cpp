// A question's explanation through the question's own connection: the
// companion table 选择题解析 read with each record, written with it in one
// transaction, removed when emptied, made when a file without it first gets
// an explanation, deleted with its question (and kept in the deleted-records
// log, so that a restore brings it back), and written at the end of the
// program like any other pending edit.

#include "store/database.h"
#include "store/dataconnection.h"
#include "store/liveconnections.h"
#include "store/paths.h"
#include "store/safekeeping.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QtTest>

using namespace yz;
using yz::test::TestFolder;

namespace {

const QString kQ = schema::kQuestionsFile;
const QString kChoice = schema::kChoiceTable;
const QString kEx = schema::kExplanationField;
const QString kExTable = schema::kExplanationTable;

struct Errors {
    explicit Errors(DataConnection& c) {
        QObject::connect(&c, &DataConnection::error, &guard,
                         [this](DataError code, const QString& text) {
                             codes << code;
                             texts << text;
                         });
    }
    QObject guard;
    QList<DataError> codes;
    QStringList texts;
};

} // namespace

class TestCompanionFields : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;

    QString path() const { return folder->file("data/" + kQ); }
    std::shared_ptr<Database> db() const {
        DataFailure failure;
        return Database::open(path(), &failure);
    }
    qint64 question(const QString& content, const QString& answer = "A") {
        return folder->insert(
            kQ, kChoice,
            {{"内容", content}, {"答案", answer}, {"难度", "一般"}, {"属性", "中国古代史"}});
    }
    void explain(qint64 number, const QString& text) {
        folder->insert(kQ, kExTable, {{"序号", number}, {kEx, text}});
    }
    // The explanation rows as the file holds them: 序号 → text.
    QMap<qint64, QString> stored() const {
        QMap<qint64, QString> out;
        auto h = db();
        if (!h || !h->hasTable(kExTable))
            return out;
        Statement st(*h, QStringLiteral("SELECT 序号, 解析 FROM 选择题解析"));
        while (st.step())
            out.insert(st.int64(0), st.value(1).toString());
        return out;
    }
    int questionCount() const {
        auto h = db();
        Statement st(*h, QStringLiteral("SELECT count(*) FROM 选择题"));
        return st.step() ? int(st.int64(0)) : -1;
    }
    void open(DataConnection& c, bool companions = true) {
        c.setDatabaseName(path());
        c.setRecordSource(kChoice);
        c.setCompanionFields(companions);
        QVERIFY(c.refresh());
    }
    // Called while no connection holds the file: the shared handle, which
    // remembers the tables it found, is made afresh by the next opening.
    void dropExplanationTable() { folder->exec(kQ, QStringLiteral("DROP TABLE 选择题解析")); }

private slots:
    void init() { folder = std::make_unique<TestFolder>(TestFolder::EmptyTables); }
    void cleanup() { folder.reset(); }

    void offUnlessAsked() {
        question("题一");
        DataConnection c;
        open(c, false);
        QVERIFY(!c.hasField(kEx));
        QCOMPARE(c.fieldNames(), (QStringList{"序号", "内容", "答案", "难度", "属性"}));
        DataConnection d;
        open(d);
        QVERIFY(d.hasField(kEx));
        QVERIFY(d.isCompanionField(kEx));
        QVERIFY(!d.isCompanionField("内容"));
        // Only the multiple-choice table has a companion.
        d.setRecordSource("材料题");
        QVERIFY(d.refresh());
        QVERIFY(!d.hasField(kEx));
    }

    // Each record shows its own explanation, whatever the order of reading.
    void readWithEachRecord_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("table in stored order") << kChoice;
        QTest::newRow("query, reversed") << "select * from 选择题 order by 序号 DESC";
    }
    void readWithEachRecord() {
        QFETCH(QString, source);
        const qint64 a = question("题一"), b = question("题二"), c3 = question("题三");
        explain(a, "选A。一的解析");
        explain(c3, "选A。三的解析");
        Q_UNUSED(b);
        DataConnection c;
        c.setDatabaseName(path());
        c.setRecordSource(source);
        c.setCompanionFields(true);
        QVERIFY(c.refresh());
        QMap<QString, QString> seen;
        for (c.moveFirst(); !c.eof(); c.moveNext())
            seen.insert(c.value("内容").toString(), c.value(kEx).toString());
        QCOMPARE(seen,
                 (QMap<QString, QString>{
                     {"题一", "选A。一的解析"}, {"题二", QString()}, {"题三", "选A。三的解析"}}));
    }

    void editedAndWrittenWithTheQuestion() {
        const qint64 a = question("题一");
        const qint64 b = question("题二");
        explain(b, "选A。旧的解析");
        DataConnection c;
        open(c);
        // Only the explanation: a new row, written as the record is left.
        QVERIFY(c.setValue(kEx, "选A。新写的解析"));
        QVERIFY(c.isDirty());
        QCOMPARE(c.pendingEdit().fields, QStringList{kEx});
        c.moveNext();
        QCOMPARE(stored().value(a), QString("选A。新写的解析"));
        // The question and its explanation changed together.
        QVERIFY(c.setValue("答案", "B"));
        QVERIFY(c.setValue(kEx, "选B。改过的解析"));
        QVERIFY(c.updateRecord());
        QCOMPARE(stored().value(b), QString("选B。改过的解析"));
        QCOMPARE(c.value(kEx).toString(), QString("选B。改过的解析"));
        // Emptied (blanks only): the row goes.
        QVERIFY(c.setValue(kEx, "  \n　"));
        c.movePrevious();
        QVERIFY(!stored().contains(b));
        QCOMPARE(stored().size(), 1);
        // Read back afresh.
        DataConnection d;
        open(d);
        QCOMPARE(d.value(kEx).toString(), QString("选A。新写的解析"));
    }

    // Typed into and erased again: no change, on a stored question without an
    // explanation as on a blank form.
    void typedAndErasedIsNoChange() {
        question("题一");
        DataConnection c;
        open(c);
        QVERIFY(c.setValue(kEx, "选"));
        QVERIFY(c.isDirty());
        QVERIFY(c.setValue(kEx, ""));
        QVERIFY(!c.isDirty());
        c.addNew();
        QVERIFY(c.setValue(kEx, "选A"));
        QVERIFY(c.setValue(kEx, ""));
        QVERIFY(!c.isDirty());
        c.moveFirst();
        QCOMPARE(questionCount(), 1);
        QVERIFY(stored().isEmpty());
    }

    void aNewQuestionWithItsExplanation() {
        question("题一");
        DataConnection c;
        open(c);
        c.addNew();
        QVERIFY(c.setValue("内容", "新题"));
        QVERIFY(c.setValue("答案", "C"));
        QVERIFY(c.setValue(kEx, "选C。新题的解析"));
        c.addNew();
        const qint64 key = *c.lastModified();
        QCOMPARE(stored(), (QMap<qint64, QString>{{key, "选C。新题的解析"}}));
        c.moveLast();
        QCOMPARE(c.value("内容").toString(), QString("新题"));
        QCOMPARE(c.value(kEx).toString(), QString("选C。新题的解析"));
    }

    // The question and its explanation are one write: when the explanation is
    // refused, the question is not written either, and both stay typed.
    void oneWriteOrNone_data() {
        QTest::addColumn<bool>("adding");
        QTest::newRow("new question") << true;
        QTest::newRow("stored question") << false;
    }
    void oneWriteOrNone() {
        QFETCH(bool, adding);
        question("原题");
        folder->exec(kQ, "CREATE TRIGGER refuse BEFORE INSERT ON 选择题解析 "
                         "BEGIN SELECT RAISE(ABORT, '解析被拒绝'); END");
        DataConnection c;
        Errors errors(c);
        open(c);
        if (adding)
            c.addNew();
        QVERIFY(c.setValue("内容", "改写的题"));
        QVERIFY(c.setValue(kEx, "选A。写不进去的解析"));
        QVERIFY(!c.updateRecord());
        QCOMPARE(errors.codes.size(), 1);
        QVERIFY2(errors.texts[0].startsWith(adding ? "保存失败，新记录没有添加"
                                                   : "保存失败，所做的修改没有保存"),
                 qPrintable(errors.texts[0]));
        QCOMPARE(questionCount(), 1);
        auto h = db();
        Statement st(*h, "SELECT 内容 FROM 选择题");
        QVERIFY(st.step());
        QCOMPARE(st.value(0).toString(), QString("原题"));
        st.reset();
        QVERIFY(c.isDirty());
        QCOMPARE(c.value(kEx).toString(), QString("选A。写不进去的解析"));
        // Once the file takes it, both are written.
        folder->exec(kQ, "DROP TRIGGER refuse");
        QVERIFY(c.updateRecord());
        QCOMPARE(questionCount(), adding ? 2 : 1);
        QCOMPARE(stored().values(), QStringList{"选A。写不进去的解析"});
    }

    // Another window changed the explanation since it was shown: never
    // overwritten in silence.
    void aConflictOnTheExplanation() {
        const qint64 a = question("题一");
        explain(a, "选A。原来的");
        DataConnection mine, theirs;
        Errors errors(mine);
        open(mine);
        open(theirs);
        QVERIFY(theirs.setValue(kEx, "选A。别处改的"));
        QVERIFY(theirs.updateRecord());
        QVERIFY(mine.setValue(kEx, "选A。这里改的"));
        QVERIFY(!mine.updateRecord());
        QCOMPARE(errors.codes, QList<DataError>{DataError::ChangedElsewhere});
        QCOMPARE(stored().value(a), QString("选A。别处改的"));
    }

    // An older file has no explanation table: it is made by the first
    // explanation written, not by an empty one.
    void aFileWithoutTheTable() {
        const qint64 a = question("题一");
        question("题二");
        dropExplanationTable();
        DataConnection c;
        Errors errors(c);
        open(c);
        QVERIFY(c.hasField(kEx));
        QVERIFY(c.value(kEx).toString().isEmpty());
        QVERIFY(c.setValue("内容", "题一改"));
        QVERIFY(c.setValue(kEx, "选"));
        QVERIFY(c.setValue(kEx, " "));
        c.moveNext();
        QVERIFY(!db()->hasTable(kExTable));
        c.movePrevious();
        QVERIFY(c.setValue(kEx, "选A。第一条解析"));
        c.moveNext();
        QVERIFY(errors.codes.isEmpty());
        QCOMPARE(stored(), (QMap<qint64, QString>{{a, "选A。第一条解析"}}));
        // The connection reads the new table from now on.
        c.movePrevious();
        QCOMPARE(c.value(kEx).toString(), QString("选A。第一条解析"));
    }

    // A table of another shape is the file's own business: not offered, not
    // written, not deleted from.
    void aTableOfAnotherShapeIsLeftAlone() {
        const qint64 a = question("题一");
        dropExplanationTable();
        folder->exec(kQ, "CREATE TABLE 选择题解析 (题号 INTEGER, 说明 TEXT)");
        folder->exec(kQ, QStringLiteral("INSERT INTO 选择题解析 VALUES (%1, '别的')").arg(a));
        DataConnection c;
        open(c);
        QVERIFY(!c.hasField(kEx));
        c.deleteRecord();
        QCOMPARE(questionCount(), 0);
        auto h = db();
        Statement st(*h, "SELECT count(*) FROM 选择题解析");
        QVERIFY(st.step());
        QCOMPARE(st.int64(0), qint64(1));
    }

    // Deleting a question deletes its explanation, and the deleted-records log
    // keeps it: a restore brings both back, under the question's new 序号.
    void deletedWithItsQuestionAndRestoredWithIt_data() {
        QTest::addColumn<bool>("companions");
        QTest::newRow("editor's connection") << true;
        QTest::newRow("connection without companion fields") << false;
    }
    void deletedWithItsQuestionAndRestoredWithIt() {
        QFETCH(bool, companions);
        const qint64 a = question("题一");
        const qint64 b = question("题二");
        explain(a, "选A。一的解析\t带制表符");
        explain(b, "选A。二的解析");
        DataConnection c;
        open(c, companions);
        QVERIFY(c.deleteRecord());
        QCOMPARE(stored(), (QMap<qint64, QString>{{b, "选A。二的解析"}}));
        const auto log = safekeeping::readDeletedLog(safekeeping::deletedLogPath(path()));
        QCOMPARE(log.size(), size_t(1));
        QCOMPARE(log[0].value(kEx).toString(), QString("选A。一的解析\t带制表符"));
        QCOMPARE(log[0].value("内容").toString(), QString("题一"));
        // Restored into a file that lost the table meanwhile: made again.
        c.close();
        dropExplanationTable();
        QString error;
        const qint64 back =
            safekeeping::restoreRecord(safekeeping::deletedLogPath(path()), log[0], &error);
        QVERIFY2(back > b, qPrintable(error));
        QCOMPARE(stored(), (QMap<qint64, QString>{{back, "选A。一的解析\t带制表符"}}));
    }

    // The question stays when its explanation cannot be deleted.
    void aRefusedDeleteKeepsBoth() {
        const qint64 a = question("题一");
        explain(a, "选A。留下");
        folder->exec(kQ, "CREATE TRIGGER keep BEFORE DELETE ON 选择题解析 "
                         "BEGIN SELECT RAISE(ABORT, '不许删'); END");
        DataConnection c;
        Errors errors(c);
        open(c);
        QVERIFY(!c.deleteRecord());
        QCOMPARE(errors.codes, QList<DataError>{DataError::ValueRefused});
        QVERIFY(c.hasCurrent());
        QCOMPARE(questionCount(), 1);
        QCOMPARE(stored().value(a), QString("选A。留下"));
    }

    // The end of the program writes a pending explanation like any field.
    void writtenAtTheEnd() {
        const qint64 a = question("题一");
        auto* c = new DataConnection;
        open(*c);
        QVERIFY(c->setValue(kEx, "选A。结束前写的"));
        QVERIFY(flushAllPendingEdits().isEmpty());
        QCOMPARE(stored().value(a), QString("选A。结束前写的"));
        QVERIFY(!c->isDirty());
        delete c;
    }

    // Find and list work on the explanation as on the question's own fields.
    void findAndListByExplanation() {
        question("题一");
        const qint64 b = question("题二");
        explain(b, "选A。商鞅变法");
        DataConnection c;
        open(c);
        QVERIFY(c.findFirst("解析 like '*商鞅*'"));
        QCOMPARE(c.value("内容").toString(), QString("题二"));
        const auto items = c.rowItems(kEx);
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[1].text, QString("选A。商鞅变法"));
    }
};

QTEST_APPLESS_MAIN(TestCompanionFields)
#include "tst_companionfields.moc"
