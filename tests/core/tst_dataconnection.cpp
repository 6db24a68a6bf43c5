// The data connection over the encrypted material files: navigation, query
// texts, saving, add and delete, bookmarks, find criteria and the faults a
// window must survive.

#include "readonly.h"
#include "store/database.h"
#include "store/dataconnection.h"
#include "store/directconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cstdio>

using namespace yz;
using yz::test::ReadOnly;
using yz::test::TestFolder;

namespace {

// Short names for the questions file and the main file from the schema; most cases here open one
// of the two.
const QString kQ = schema::kQuestionsFile;
const QString kMain = schema::kMainFile;

// Records every error signal of one connection in order, so codes[i] and texts[i] belong to the
// same report and a case can check both how many reports came and what they said.
struct Errors {
    explicit Errors(DataConnection& c) {
        // The lambda's context object is guard, so the connection drops the handler when this
        // Errors goes out of scope and it never writes into a destroyed object.
        QObject::connect(&c, &DataConnection::error, &guard, [this](DataError code, const QString& text) {
            codes << code;
            texts << text;
        });
    }
    QObject guard;
    QList<DataError> codes;
    QStringList texts;
};

// The first text field of a table: every table has one.
QString textField(const schema::Table& t) {
    // Fields are scanned in declared order and the first non-Number one wins, so each table always
    // yields the same field; an empty name comes back only if every field is a Number.
    for (const schema::Field& f : t.fields)
        if (f.kind != schema::FieldKind::Number)
            return f.name;
    return {};
}

// Reads one field from every record, from the first to the end. It leaves the connection at the
// end with position -1, and since moving off a changed record writes it, a walk also saves any
// pending edit.
QStringList walk(DataConnection& c, const QString& field) {
    QStringList out;
    for (c.moveFirst(); !c.eof(); c.moveNext())
        out << c.value(field).toString();
    return out;
}

} // namespace

// Each case gets a fresh folder from init, and every connection parented to the test object is
// deleted in cleanup, so no connection or file state crosses from one case to the next.
class TestDataConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;

    // Five articles; titles chosen for the find cases.
    void fillArticles() {
        // 秦 alone and inside longer titles, a Latin title, a percent sign and an apostrophe give
        // the find cases their exact, partial, case-insensitive, literal and quoted matches. The
        // authors come out as 作者0 to 作者4.
        const QStringList titles{"秦汉之际", "秦", "Qin Dynasty", "50% 的人", "It's 秦"};
        const QStringList bodies{"楚汉相争", "秦始皇统一六国", "the first empire", "百分之五十", "引号'测试"};
        for (int i = 0; i < titles.size(); ++i)
            folder->insert(kMain, "砚舟", {{"标题", titles[i]}, {"作者", "作者" + QString::number(i)},
                                           {"内容", bodies[i]}});
    }

    // Six 选择题 rows whose difficulty and category suit the query texts. 难度='一般' keeps 题1, 题3, 题4
    // and 题6; adding 属性='中国古代史' keeps 题1 and 题4; 中国近现代史 with 较难 keeps only 题5; 世界近现代史 with 较难
    // keeps none.
    void fillQuestions() {
        // 选择题 in stored order: numbers 1..6
        const QList<QStringList> rows{{"一般", "中国古代史"}, {"中等", "中国古代史"}, {"一般", "世界近现代史"},
                                      {"一般", "中国古代史"}, {"较难", "中国近现代史"}, {"一般", "中国近现代史"}};
        // Pre-increment numbers the contents 题1 to 题6 in insertion order, so each content names
        // its stored position.
        int n = 0;
        for (const auto& r : rows)
            folder->insert(kQ, "选择题", {{"内容", QString("题%1").arg(++n)}, {"答案", "A"}, {"难度", r[0]}, {"属性", r[1]}});
    }

    // Opens a connection as a child of the test object and ignores what refresh returns. The
    // failure cases build their connection by hand, so they can check that result and catch the
    // first error.
    DataConnection* open(const QString& file, const QString& source) {
        auto* c = new DataConnection(this);
        c->setDatabaseName(dataFile(file));
        c->setRecordSource(source);
        c->refresh();
        return c;
    }

private slots:
    // Tables start empty, so each case holds only the rows it inserts. The empty-table and
    // classics-count cases rely on nothing else being there.
    void init() { folder = std::make_unique<TestFolder>(TestFolder::EmptyTables); }
    void cleanup() {
        // Connections go before the folder that holds their files. One already deleted by a case
        // is no longer a child, so it is not deleted twice.
        qDeleteAll(findChildren<DataConnection*>());
        folder.reset();
    }

    // After refresh the first record is current at position 0. Past the last record eof holds with
    // position -1 and null values, and further moveNext calls stay there. movePrevious from the
    // end returns to the last record. movePrevious before the first gives bof but not eof, and
    // from there moveNext comes back to position 0.
    void navigatesInFileOrderWithBothEnds() {
        fillArticles();
        DataConnection* c = open(kMain, "砚舟");
        QCOMPARE(c->recordCount(), 5);
        QCOMPARE(c->absolutePosition(), 0);
        QCOMPARE(walk(*c, "标题"), (QStringList{"秦汉之际", "秦", "Qin Dynasty", "50% 的人", "It's 秦"}));
        QVERIFY(c->eof());
        QCOMPARE(c->absolutePosition(), -1);
        QVERIFY(c->value("标题").isNull());
        c->moveLast();
        QCOMPARE(c->absolutePosition(), 4);
        c->moveNext();
        c->moveNext(); // stays at the end
        QVERIFY(c->eof());
        c->movePrevious();
        QCOMPARE(c->value("标题").toString(), QString("It's 秦"));
        c->moveFirst();
        c->movePrevious();
        QVERIFY(c->bof() && !c->eof());
        c->moveNext();
        QCOMPARE(c->absolutePosition(), 0);
    }

    // 问答题 is empty, so eof and bof are true at once. Every move, the delete and the bookmark query
    // are quiet no-ops that raise no error. Only setValue, which would lose the typing, reports
    // NoCurrentRecord.
    void emptyTableHasNoCurrentRecord() {
        DataConnection* c = open(kQ, "问答题");
        Errors errors(*c);
        QVERIFY(c->eof() && c->bof());
        QCOMPARE(c->absolutePosition(), -1);
        c->moveNext();
        c->movePrevious();
        c->moveLast();
        c->deleteRecord();
        QVERIFY(!c->bookmark());
        QVERIFY(errors.codes.isEmpty());
        // An edit with no record to hold it is said, never dropped in silence.
        QVERIFY(!c->setValue("内容", "x"));
        QCOMPARE(errors.codes, QList<DataError>{DataError::NoCurrentRecord});
        // The direct count reads the file itself, so a row written by the refused edit would show
        // here as a count above zero.
        QVERIFY(DirectConnection::instance().count(dataFile(kQ), "问答题"));
        QCOMPARE(DirectConnection::instance().storedCount(), qint16(0));
    }

    // Query texts as the program stores them: no blank before order by, a capital And, a doubled
    // blank. Each must run unchanged and give the contents listed in 序号 order. The Rnd row matches
    // no record, so its order is never seen.
    void runsQueryTextsAsGiven_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("contents");
        QTest::newRow("no blank before order by") << "select * from 选择题 where 难度='一般'order by 序号 ASC"
                                                  << QStringList{"题1", "题3", "题4", "题6"};
        QTest::newRow("capital And, category first")
            << "select * from 选择题 where 难度='一般' And 属性='中国古代史'order by 序号 ASC" << QStringList{"题1", "题4"};
        QTest::newRow("doubled blank before 属性")
            << "select * from 选择题 where 属性='中国近现代史'  and 难度='较难' order by 序号 ASC" << QStringList{"题5"};
        QTest::newRow("nothing matches") << "select * from 选择题 where 属性='世界近现代史' and 难度='较难' order by Rnd(序号)"
                                         << QStringList{};
    }
    // The text is the record source itself, not a table name. Walking 内容 shows both which rows the
    // where clause kept and the order it gave them.
    void runsQueryTextsAsGiven() {
        QFETCH(QString, source);
        QFETCH(QStringList, contents);
        fillQuestions();
        DataConnection* c = open(kQ, source);
        QCOMPARE(walk(*c, "内容"), contents);
    }

    // Forty rows all match the where clause and are ordered by Rnd(序号). Two reads in a row must
    // differ in order yet hold the same forty contents, which the sorted copies compare.
    void rndOrderShufflesOnEveryRefresh() {
        for (int i = 0; i < 40; ++i)
            folder->insert(kQ, "材料题", {{"内容", QString::number(i)}, {"难度", "中等"}, {"属性", "中国古代史"}});
        DataConnection* c = open(kQ, "select * from 材料题 where 难度='中等' and 属性='中国古代史'order by Rnd(序号)");
        const QStringList first = walk(*c, "内容");
        c->refresh();
        const QStringList second = walk(*c, "内容");
        QCOMPARE(first.size(), 40);
        QVERIFY(first != second); // 1 in 40! of failing by chance
        QStringList sorted = first;
        sorted.sort();
        QStringList again = second;
        again.sort();
        QCOMPARE(sorted, again);
    }

    // A term with the category 其他 shows under the plain source. No textbook filter from
    // schema::termTextbooks lists it, so it is reached only through the unfiltered list.
    void termFilterKeepsOtherTextbooksUnderAll() {
        folder->insert(kMain, "名词", {{"标题", "分封制"}, {"属性", "中国古代史"}});
        folder->insert(kMain, "名词", {{"标题", "自定义"}, {"属性", "其他"}});
        // The trailing blank stays in the source, as a window would pass it.
        DataConnection* c = open(kMain, "select * from 名词 ");
        QCOMPARE(walk(*c, "标题"), (QStringList{"分封制", "自定义"}));
        for (const QString& book : schema::termTextbooks()) {
            c->setRecordSource("select * from 名词 where 属性='" + book + "'");
            c->refresh();
            QVERIFY(!walk(*c, "标题").contains("自定义"));
        }
    }

    // Setting 作者0 on the first record, which already holds it, is no change, so leaving that
    // record writes nothing. Editing 内容 on the second record and leaving it writes exactly once,
    // and lastModified then bookmarks that record.
    void writesEditsOnlyWhenLeavingAChangedRecord() {
        fillArticles();
        // Each UPDATE on 砚舟 adds a row to writes, and SQLite runs the trigger once per updated
        // row, so the rows in writes count the saved records.
        folder->exec(kMain, "CREATE TABLE writes(n); CREATE TRIGGER w AFTER UPDATE ON 砚舟 BEGIN INSERT INTO writes VALUES (1); END;");
        DataConnection* c = open(kMain, "砚舟");
        // A second window filtered on 作者0; before any save it holds only 秦汉之际.
        DataConnection* other = open(kMain, "select * from 砚舟 where 作者='作者0'");
        c->setValue("作者", "作者0"); // the stored value again: no change
        c->moveNext();
        c->setValue("内容", "秦始皇统一六国，建立秦朝。");
        QCOMPARE(c->value("内容").toString(), QString("秦始皇统一六国，建立秦朝。"));
        QVERIFY(c->isDirty());
        c->moveNext(); // leaving writes
        // The count's own result is ignored. A storedCount of 1 means one update reached the file
        // and none came from the unchanged first record.
        DirectConnection::instance().count(dataFile(kMain), "writes");
        QCOMPARE(DirectConnection::instance().storedCount(), qint16(1));
        c->moveFirst();
        c->moveNext();
        QCOMPARE(c->value("内容").toString(), QString("秦始皇统一六国，建立秦朝。"));
        QCOMPARE(*c->lastModified(), *c->bookmark());

        // Closing the connection writes as well; the other window sees it after its refresh.
        c->setValue("作者", "作者0");
        // The current record is the second one, 秦, and only close writes its new 作者. The filtered
        // window then finds 秦 after 秦汉之际.
        c->close();
        other->refresh();
        QCOMPARE(walk(*other, "标题"), (QStringList{"秦汉之际", "秦"}));
    }

    // The validate handler answers every move with save = false. The edit to the first title is
    // dropped when moveLast leaves the record, and moving back shows the stored title. The first
    // action reported is that moveLast.
    void validateCanDiscardEdits() {
        fillArticles();
        DataConnection* c = open(kMain, "砚舟");
        QList<DataConnection::Action> actions;
        QObject guard; // the handler goes with this test
        connect(c, &DataConnection::validate, &guard, [&](DataConnection::Action a, bool& save) {
            actions << a;
            save = false;
        });
        c->setValue("标题", "不保存");
        c->moveLast();
        c->moveFirst();
        QCOMPARE(c->value("标题").toString(), QString("秦汉之际"));
        QCOMPARE(actions.first(), DataConnection::Action::MoveLast);
    }

    // The spy sees one reposition for moveNext and one for addNew. The new record counts as
    // current, not as the end, and its values are null. Leaving it saves it at the end of the
    // list, where the file gives it 序号 7 and the count grows to 7. A second addNew left without
    // any setValue saves nothing, as the direct count of 7 confirms.
    void addNewWritesWhenLeftAndAppendsAtTheEnd() {
        fillQuestions();
        DataConnection* c = open(kQ, "选择题");
        QSignalSpy repositions(c, &DataConnection::reposition);
        c->moveNext();
        c->addNew();
        QVERIFY(c->isAdding() && !c->eof());
        QVERIFY(c->value("内容").isNull());
        QCOMPARE(repositions.count(), 2);
        c->setValue("内容", "新题");
        c->setValue("答案", "B");
        c->moveNext(); // leaves the new record: written, then the end
        QVERIFY(c->eof());
        c->movePrevious();
        QCOMPARE(c->value("内容").toString(), QString("新题"));
        QCOMPARE(c->value("序号").toLongLong(), 7); // numbered by the file
        QCOMPARE(*c->lastModified(), *c->bookmark());
        QCOMPARE(c->recordCount(), 7);

        // A new record left untouched is not written.
        c->addNew();
        c->moveFirst();
        QCOMPARE(c->recordCount(), 7);
        QVERIFY(DirectConnection::instance().count(dataFile(kQ), "选择题"));
        QCOMPARE(DirectConnection::instance().storedCount(), qint16(7));
    }

    // The spy starts after moving to 秦, so the delete alone emits one reposition. A deleted record
    // leaves no current one, with position -1 and null values, and moveNext goes to the record
    // that followed it. Deleting the last record, It's 秦, and moving on reaches the end; moveLast
    // then finds 50% 的人, and a fresh connection reads the three records left in the file.
    void deleteThenMoveNextShowsTheFollowingRecord() {
        fillArticles();
        DataConnection* c = open(kMain, "砚舟");
        c->moveNext();
        QSignalSpy repositions(c, &DataConnection::reposition);
        c->deleteRecord();
        QCOMPARE(repositions.count(), 1);
        QVERIFY(c->value("标题").isNull());
        QCOMPARE(c->absolutePosition(), -1);
        c->moveNext();
        QCOMPARE(c->value("标题").toString(), QString("Qin Dynasty"));
        c->moveLast();
        c->deleteRecord();
        // Cleared, so that only the reposition from moving off the deleted last record is counted.
        repositions.clear();
        c->moveNext(); // moving on from the deleted last record reaches the end
        QCOMPARE(repositions.count(), 1);
        QVERIFY(c->eof());
        c->moveLast();
        QCOMPARE(c->value("标题").toString(), QString("50% 的人"));
        QCOMPARE(c->recordCount(), 3);
        DataConnection* fresh = open(kMain, "砚舟");
        QCOMPARE(walk(*fresh, "标题"), (QStringList{"秦汉之际", "Qin Dynasty", "50% 的人"}));
    }

    // A bookmark taken on the last record brings the connection back to It's 秦 from the first. A
    // bookmark no record holds returns false and leaves the position where it was, still 4.
    void bookmarksReturnToTheSameRecord() {
        fillArticles();
        DataConnection* c = open(kMain, "砚舟");
        c->moveLast();
        const Bookmark b = *c->bookmark();
        c->moveFirst();
        QVERIFY(c->setBookmark(b));
        QCOMPARE(c->value("标题").toString(), QString("It's 秦"));
        QVERIFY(!c->setBookmark(999));
        QCOMPARE(c->absolutePosition(), 4);
    }

    // rowItems gives one item per record in stored order, its text taken from the named field.
    // Repeated texts such as the two 爱情篇 are kept, so items[2] and its bookmark lead to the third
    // record, 三.
    void rowItemsListEveryRecordWithItsBookmark() {
        folder->insert(kMain, "名言佳句", {{"类别", "爱情篇"}, {"内容", "一"}});
        folder->insert(kMain, "名言佳句", {{"类别", "励志篇"}, {"内容", "二"}});
        folder->insert(kMain, "名言佳句", {{"类别", "爱情篇"}, {"内容", "三"}});
        DataConnection* c = open(kMain, "名言佳句");
        const auto items = c->rowItems("类别");
        QCOMPARE(int(items.size()), 3);
        QCOMPARE(items[2].text, QString("爱情篇"));
        QVERIFY(c->setBookmark(items[2].bookmark));
        QCOMPARE(c->value("内容").toString(), QString("三"));
    }

    // Criteria use the engine's own pattern language: * stands for any run of characters and ? for
    // exactly one, while % and _ are plain text. A pattern with no wildcard must equal the whole
    // value, so '秦' finds 秦 rather than the earlier 秦汉之际. '秦?' finds nothing, because no title is
    // 秦 plus one character.
    void findFirstWithTheEnginesWildcards_data() {
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("found"); // title, or empty for no match
        QTest::newRow("title is exactly 秦") << "标题 like '秦'" << "秦";
        QTest::newRow("title contains 秦") << "标题 like '*秦*'" << "秦汉之际";
        QTest::newRow("one character") << "标题 like '秦?之际'" << "秦汉之际";
        QTest::newRow("question mark needs a character") << "标题 like '秦?'" << "";
        QTest::newRow("content contains") << "内容 like '*统一*'" << "秦";
        // With numbers kept at 1 to 5, the third article, Qin Dynasty, is the one whose 序号 reads
        // 3.
        QTest::newRow("number through its text") << "序号 like '3'" << "Qin Dynasty";
        QTest::newRow("latin letters ignore case") << "标题 like 'qin dynasty'" << "Qin Dynasty";
        QTest::newRow("percent is just text") << "标题 like '50%*'" << "50% 的人";
        QTest::newRow("percent alone matches nothing") << "标题 like '%'" << "";
        QTest::newRow("underscore is just text") << "标题 like '_'" << "";
        QTest::newRow("quote inside the keyword") << "标题 like 'It's 秦'" << "It's 秦";
        // Closing the quote early and adding or 1=1 does not widen the criterion. The whole text
        // stays one keyword, and no record matches it.
        QTest::newRow("quote cannot end the criterion") << "内容 like '*' or 1=1 or '*'" << "";
        QTest::newRow("no match") << "作者 like '司马迁'" << "";
    }
    // The search starts from the last record so that a miss is visible: findFirst returns false,
    // noMatch is set and It's 秦 stays current. A hit makes the first matching record current.
    void findFirstWithTheEnginesWildcards() {
        QFETCH(QString, criterion);
        QFETCH(QString, found);
        fillArticles();
        folder->exec(kMain, "UPDATE 砚舟 SET rowid = rowid"); // keep numbers 1..5
        DataConnection* c = open(kMain, "砚舟");
        c->moveLast();
        const bool hit = c->findFirst(criterion);
        QCOMPARE(hit, !found.isEmpty());
        QCOMPARE(c->noMatch(), found.isEmpty());
        QCOMPARE(c->value("标题").toString(), found.isEmpty() ? QString("It's 秦") : found);
    }

    // findFirst follows the connection's own order, not the file's. In DESC order the 一般 rows are
    // 题6, 题4, 题3, 题1, and the first of them in 中国古代史 is 题4, although 题1 comes first in the file.
    void findFirstFollowsTheConnectionsOrder() {
        fillQuestions();
        DataConnection* c = open(kQ, "select * from 选择题 where 难度='一般' order by 序号 DESC");
        QVERIFY(c->findFirst("属性 like '中国古代史'"));
        QCOMPARE(c->value("内容").toString(), QString("题4"));
    }

    // Connection a keeps its five rows until its own refresh, even after b saved a sixth through
    // updateRecord. Then b deletes 秦, its second record. Connection a, refreshed before that
    // delete, steps over it and shows Qin Dynasty as its second record.
    void anotherConnectionsWritesAfterRefresh() {
        fillArticles();
        DataConnection* a = open(kMain, "砚舟");
        DataConnection* b = open(kMain, "砚舟");
        b->addNew();
        b->setValue("标题", "新文章");
        QVERIFY(b->updateRecord());
        QCOMPARE(a->recordCount(), 5);
        a->refresh();
        QCOMPARE(a->recordCount(), 6);
        // A record deleted elsewhere never shows: moving onto it skips it.
        b->moveFirst();
        b->moveNext();
        b->deleteRecord();
        a->moveFirst();
        a->moveNext();
        QCOMPARE(a->value("标题").toString(), QString("Qin Dynasty"));
    }

    // Connection a edits the first title while b deletes that record. Leaving the record reports
    // RecordDeleted once. Unlike a refused value, the move still happens, so 秦 becomes current.
    void writingARecordDeletedElsewhereReportsIt() {
        fillArticles();
        DataConnection* a = open(kMain, "砚舟");
        DataConnection* b = open(kMain, "砚舟");
        Errors errors(*a);
        a->setValue("标题", "改了");
        b->deleteRecord();
        a->moveNext();
        QCOMPARE(errors.codes, QList<DataError>{DataError::RecordDeleted});
        QCOMPARE(a->value("标题").toString(), QString("秦"));
    }

    // 作者 takes at most 30 characters. A 31-character value raises ValueRefused when the record is
    // left; the move is cancelled and the typed value stays. A 30-character value saves and lets
    // the move go on. A value for 序号 is refused by setValue itself, with no move.
    void aValueTheFieldRefusesKeepsTheEdit() {
        fillArticles();
        DataConnection* c = open(kMain, "砚舟");
        Errors errors(*c);
        // Thirty-one copies of one CJK character, one more than the limit named in the message
        // checked by anOverLongValueNamesItsFieldAndLimit.
        const QString longName(31, QChar(0x5F20));
        c->setValue("作者", longName);
        c->moveNext();
        QCOMPARE(errors.codes, QList<DataError>{DataError::ValueRefused});
        QCOMPARE(c->absolutePosition(), 0); // the move was cancelled
        QCOMPARE(c->value("作者").toString(), longName);
        c->setValue("作者", QString(30, QChar(0x5F20)));
        c->moveNext();
        QCOMPARE(c->absolutePosition(), 1);
        c->setValue("序号", 99);
        QCOMPARE(errors.codes.last(), DataError::ValueRefused);
    }

    // Each row is one fault a window may meet, with the single error code it must raise.
    void faultsGiveClearErrors_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << "missing file" << int(DataError::FileMissing);
        QTest::newRow("wrong password") << "wrong password" << int(DataError::NotADatabase);
        QTest::newRow("not a database") << "not a database" << int(DataError::NotADatabase);
        QTest::newRow("no settings file") << "no settings" << int(DataError::NoPassword);
        QTest::newRow("missing table") << "missing table" << int(DataError::NoSuchTable);
        QTest::newRow("failing record source") << "bad source" << int(DataError::QueryFailed);
        QTest::newRow("missing field") << "missing field" << int(DataError::NoSuchField);
    }
    // The connection is built by hand so that Errors is attached before the first refresh. 砚舟 has
    // no rows here, so each case ends at position -1 after the moves. That includes the
    // missing-field case, whose refresh succeeds and whose findFirst names the unknown field 出处.
    void faultsGiveClearErrors() {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QString file = kMain, source = "砚舟";
        // Only the not-a-database case uses this path; it overwrites the main file with 8192 bytes
        // of text.
        const QString path = folder->file("data/" + kMain);
        if (fault == "missing file")
            file = "nothere.db";
        // A settings file whose Connect line carries the password wrong instead of the one the
        // files open with.
        if (fault == "wrong password") {
            QFile ini(folder->file("yanzhou.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[data]\nConnect=\";Pwd=wrong\"\n");
        }
        if (fault == "not a database") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        if (fault == "no settings")
            QFile::remove(folder->file("yanzhou.ini"));
        if (fault == "missing table")
            source = "select * from 不存在 where 1";
        if (fault == "bad source")
            source = "select * from 砚舟 where 难度='一般' order by";
        auto* c = new DataConnection(this);
        Errors errors(*c);
        c->setDatabaseName(dataFile(file));
        c->setRecordSource(source);
        const bool ok = c->refresh();
        if (fault == "missing field") {
            QVERIFY(ok);
            QVERIFY(!c->findFirst("出处 like '秦'"));
        } else {
            QVERIFY(!ok);
        }
        // Each fault gives exactly one report, with words in it.
        QCOMPARE(errors.codes.size(), 1);
        QCOMPARE(int(errors.codes.first()), code);
        QVERIFY(!errors.texts.first().isEmpty());
        // The settings file is named where it is looked for, which is not the
        // program's folder once the program is installed.
        if (fault == "no settings")
            QVERIFY2(errors.texts.first().contains(QDir::toNativeSeparators(settingsFile())),
                     qPrintable(errors.texts.first()));
        // The connection stays usable and harmless.
        c->moveNext();
        c->moveLast();
        QCOMPARE(c->absolutePosition(), -1);
    }

    // Keys are never handed out twice. B deletes the last record and adds one;
    // A still holds the deleted record's key. A's edit must not land on B's
    // record, and a record B added is not one of A's until A refreshes.
    void keysAreNeverReused_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        // One row per table in the schema, named by the table and carrying its file, so every
        // file's tables are covered.
        for (const schema::Table& t : schema::tables())
            QTest::newRow(qPrintable(t.name)) << t.file << t.name;
    }
    // Three rows, 一, 二 and 三, go into each table's first text field. Connection a and a select *
    // query both list exactly the schema's fields, in schema order, so the key a bookmark rests on
    // is never among the fields.
    void keysAreNeverReused() {
        QFETCH(QString, file);
        QFETCH(QString, table);
        const QString field = textField(*schema::findTable(file, table));
        for (const char* v : {"一", "二", "三"})
            folder->insert(file, table, {{field, v}});
        DataConnection* a = open(file, table);
        DataConnection* b = open(file, table);
        Errors errors(*a);
        // The fields are the stored ones, in the file's order: the key that
        // makes this safe is no field.
        QStringList stored;
        for (const schema::Field& f : schema::findTable(file, table)->fields)
            stored << f.name;
        QCOMPARE(a->fieldNames(), stored);
        DataConnection* query = open(file, "select * from " + table + " where 1=1");
        QCOMPARE(query->fieldNames(), stored);
        QCOMPARE(query->recordCount(), 3);

        a->moveLast(); // A shows 三
        const Bookmark held = *a->bookmark();
        b->moveLast();
        QVERIFY(b->deleteRecord());
        b->addNew();
        b->setValue(field, "B的新记录");
        QVERIFY(b->updateRecord());
        // B's new record gets a key above the one A still holds for 三, so the deleted key was not
        // handed to it.
        QVERIFY(*b->lastModified() > held);

        // A's edit is meant for 三, which is now gone. Leaving the record reports RecordDeleted in
        // save-failure words instead of writing to B's record.
        a->setValue(field, "A的修改");
        a->moveFirst();
        QCOMPARE(errors.codes, QList<DataError>{DataError::RecordDeleted});
        QVERIFY(errors.texts.first().contains("保存失败"));

        // Not refreshed, A moves to its last record: the last of its own that
        // still exists. Its edit there is saved, and B's record stays as it was.
        a->moveLast();
        QCOMPARE(a->value(field).toString(), QString("二"));
        a->setValue(field, "二改");
        a->moveFirst();
        // The save of 二改 adds no error, and the walk shows that a lists only its own two remaining
        // records.
        QCOMPARE(errors.codes.size(), 1);
        QCOMPARE(walk(*a, field), (QStringList{"一", "二改"}));
        // B's record is unknown to a before a refreshes: its bookmark and a find for its text both
        // fail.
        QVERIFY(!a->setBookmark(*b->lastModified()));
        QVERIFY(!a->findFirst(field + " like 'B的新记录'"));

        // The file holds a's save and b's record together, and a sees the same once it is
        // refreshed.
        DataConnection* fresh = open(file, table);
        QCOMPARE(walk(*fresh, field), (QStringList{"一", "二改", "B的新记录"}));
        a->refresh();
        QCOMPARE(walk(*a, field), (QStringList{"一", "二改", "B的新记录"}));
    }

    // Every way a record source can fail leaves a connection that acts as an
    // empty one, whatever the window does next.
    void aFailedRefreshLeavesAnEmptyConnection_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("file");
        QTest::newRow("query the engine refuses")
            << "select * from 砚舟 where 难度='一般' order by" << kMain;
        QTest::newRow("no such column") << "select * from 砚舟 where 难度='一般'" << kMain;
        QTest::newRow("no such table") << "select * from 不存在" << kMain;
        QTest::newRow("unreadable record source") << "两个 词" << kMain;
        QTest::newRow("missing file") << "砚舟"
                                      << "nothere.db";
    }
    // The connection first holds five rows, which shows that a failed refresh empties it rather
    // than keeping the old records. After the one error from refresh, every call is a quiet no-op:
    // no new error, no current record, nothing added. The direct count still finds five rows, so
    // 不该写入 never reached the file.
    void aFailedRefreshLeavesAnEmptyConnection() {
        QFETCH(QString, source);
        QFETCH(QString, file);
        fillArticles();
        DataConnection* c = open(kMain, "砚舟");
        QCOMPARE(c->recordCount(), 5);
        Errors errors(*c);
        c->setDatabaseName(dataFile(file));
        c->setRecordSource(source);
        QVERIFY(!c->refresh());
        QCOMPARE(errors.codes.size(), 1);

        c->addNew();
        c->setValue("标题", "不该写入");
        c->movePrevious();
        c->moveFirst();
        c->moveNext();
        c->moveLast();
        QVERIFY(!c->deleteRecord());
        // With nothing pending there is nothing to fail, so updateRecord reports success.
        // deleteRecord has no record to delete and reports false.
        QVERIFY(c->updateRecord());
        QVERIFY(c->eof() && c->bof() && !c->hasCurrent() && !c->isAdding());
        QCOMPARE(c->absolutePosition(), -1);
        QCOMPARE(c->recordCount(), 0);
        QVERIFY(c->value("标题").isNull());
        QVERIFY(c->rowItems("标题").empty());
        QVERIFY(!c->findFirst("标题 like '秦'"));
        QVERIFY(!c->bookmark());
        QCOMPARE(errors.codes.size(), 1);
        QVERIFY(DirectConnection::instance().count(dataFile(kMain), "砚舟"));
        QCOMPARE(DirectConnection::instance().storedCount(), qint16(5));

        // A good record source brings it back.
        c->setDatabaseName(dataFile(kMain));
        c->setRecordSource("砚舟");
        QVERIFY(c->refresh());
        QCOMPARE(c->value("标题").toString(), QString("秦汉之际"));
    }

    // A data folder or file the user cannot write: every write fails in words
    // that say which one, the record stays current and keeps what was typed,
    // and a refused delete is no delete.
    void failedWritesSayWhatFailed_data() {
        QTest::addColumn<QString>("readOnly"); // "folder" or "file"
        QTest::addColumn<QString>("write");    // "delete", "save" or "add"
        QTest::addColumn<QString>("words");
        for (const char* where : {"folder", "file"}) {
            QTest::addRow("delete, read-only %s", where) << where << "delete"
                                                         << "删除失败";
            QTest::addRow("save, read-only %s", where) << where << "save"
                                                       << "保存失败";
            QTest::addRow("add, read-only %s", where) << where << "add"
                                                      << "保存失败";
        }
    }
    // The lock holds only inside the block. A refused delete keeps 秦 current. A refused save
    // cancels the move and keeps the record dirty with the typed title. A refused add keeps the
    // new record in adding state with its title. Each first error is WriteFailed, in words that
    // name the file and say 只读.
    void failedWritesSayWhatFailed() {
        QFETCH(QString, readOnly);
        QFETCH(QString, write);
        QFETCH(QString, words);
        fillArticles();
        const QString path = dataFile(kMain);
        {
            ReadOnly locked(readOnly == "folder" ? QFileInfo(path).absolutePath() : path);
            // If the lock has no effect on this process, no write can fail, so the case is skipped
            // instead of failing.
            if (!locked.active())
                QSKIP("this process writes through read-only modes");
            DataConnection* c = open(kMain, "砚舟");
            Errors errors(*c);
            c->moveNext();
            if (write == "delete") {
                QVERIFY(!c->deleteRecord());
                QCOMPARE(c->value("标题").toString(), QString("秦"));
            } else if (write == "save") {
                c->setValue("标题", "改过的标题");
                c->moveNext();
                QCOMPARE(c->value("标题").toString(), QString("改过的标题"));
                QVERIFY(c->isDirty());
            } else {
                c->addNew();
                c->setValue("标题", "新文章");
                c->moveFirst();
                QVERIFY(c->isAdding());
                QCOMPARE(c->value("标题").toString(), QString("新文章"));
            }
            // The add case is checked through isAdding instead of a position.
            if (write != "add")
                QCOMPARE(c->absolutePosition(), 1);
            QVERIFY(!errors.codes.isEmpty());
            QCOMPARE(errors.codes.first(), DataError::WriteFailed);
            QVERIFY2(errors.texts.first().startsWith(words), qPrintable(errors.texts.first()));
            QVERIFY2(errors.texts.first().contains(QDir::toNativeSeparators(path)),
                     qPrintable(errors.texts.first()));
            QVERIFY2(errors.texts.first().contains("只读"), qPrintable(errors.texts.first()));
            // The pending edit or addition is dropped before c is deleted, so nothing is left to
            // write once the lock is gone.
            c->cancelUpdate();
            delete c;
        }
        // With the lock lifted, a fresh connection reads all five titles unchanged: no refused
        // delete, save or add reached the file.
        DataConnection* fresh = open(kMain, "砚舟");
        QCOMPARE(walk(*fresh, "标题"),
                 (QStringList{"秦汉之际", "秦", "Qin Dynasty", "50% 的人", "It's 秦"}));
    }

    // The file is deleted, renamed or replaced by another while a connection
    // holds it: a write is refused as one to a file that is gone, not as one
    // to a read-only file, and whoever opens the path next gets what is there.
    void aFileMovedWhileOpenIsReportedSo_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted") << "deleted";
        QTest::newRow("renamed") << "renamed";
        QTest::newRow("replaced by another file") << "replaced";
    }
    // The replacing file is a copy taken before the edit with 秦 deleted, so a reader tells it from
    // the original by its four titles. The write after the move is refused as WriteFailed, in
    // words about moving, deleting or replacing and never about read-only. The edit stays, and the
    // first record stays current.
    void aFileMovedWhileOpenIsReportedSo() {
        QFETCH(QString, how);
        fillArticles();
        const QString path = dataFile(kMain);
        // The file that takes its place: a copy made before the edit, less one record.
        const QString other = path + ".other";
        QVERIFY(QFile::copy(path, other));
        {
            DataFailure f;
            auto db = Database::open(other, &f);
            QVERIFY2(db, qPrintable(f.text));
            QVERIFY(db->exec("DELETE FROM 砚舟 WHERE 标题 = '秦'"));
        }
        DataConnection* c = open(kMain, "砚舟");
        Errors errors(*c);
        c->setValue("标题", "改过的标题");
        if (how == "deleted")
            QVERIFY(QFile::remove(path));
        else if (how == "renamed")
            QVERIFY(QFile::rename(path, path + ".old"));
        else
            QVERIFY(::rename(QFile::encodeName(other).constData(),
                             QFile::encodeName(path).constData()) == 0);
        c->moveNext();
        QCOMPARE(errors.codes.size(), 1);
        QCOMPARE(errors.codes.first(), DataError::WriteFailed);
        QVERIFY2(errors.texts.first().contains("移动、删除或替换"),
                 qPrintable(errors.texts.first()));
        QVERIFY2(!errors.texts.first().contains("只读"), qPrintable(errors.texts.first()));
        QVERIFY(c->isDirty()); // the typing is kept, the record stays current
        QCOMPARE(c->absolutePosition(), 0);

        // A connection opened after the change gets whatever the path now holds: the replacement's
        // four titles, or FileMissing when nothing is there.
        DataConnection* fresh = new DataConnection(this);
        fresh->setDatabaseName(path);
        fresh->setRecordSource("砚舟");
        Errors freshErrors(*fresh);
        if (how == "replaced") {
            QVERIFY(fresh->refresh());
            QCOMPARE(walk(*fresh, "标题"),
                     (QStringList{"秦汉之际", "Qin Dynasty", "50% 的人", "It's 秦"}));
        } else {
            QVERIFY(!fresh->refresh());
            QCOMPARE(freshErrors.codes, QList<DataError>{DataError::FileMissing});
        }
        // The kept edit is dropped, so no pending change is left when cleanup deletes c.
        c->cancelUpdate();
    }

    // The refused value's message opens with 保存失败 and names the field, its limit of 30 and the 31
    // characters typed.
    void anOverLongValueNamesItsFieldAndLimit() {
        fillArticles();
        DataConnection* c = open(kMain, "砚舟");
        Errors errors(*c);
        c->setValue("作者", QString(31, QChar(0x5F20)));
        c->moveNext();
        QCOMPARE(errors.codes, QList<DataError>{DataError::ValueRefused});
        QVERIFY2(errors.texts.first().startsWith("保存失败"), qPrintable(errors.texts.first()));
        QVERIFY2(errors.texts.first().contains("作者最多 30 个字"),
                 qPrintable(errors.texts.first()));
        QVERIFY2(errors.texts.first().contains("31"), qPrintable(errors.texts.first()));
    }

    // The first read of a file tells its causes apart as far as the engine
    // lets it, each in words that name the file. The broken files are made here.
    void firstReadFailuresNameTheirCause_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("words");
        QTest::newRow("wrong password")
            << "wrong password" << int(DataError::NotADatabase) << "密码错误";
        QTest::newRow("whole pages of text")
            << "pages of text" << int(DataError::NotADatabase) << "密码错误";
        QTest::newRow("a line of text")
            << "text file" << int(DataError::Damaged) << "不是本程序的数据库";
        QTest::newRow("unencrypted database")
            << "unencrypted" << int(DataError::NotADatabase) << "未加密";
        QTest::newRow("empty file") << "empty" << int(DataError::Damaged) << "文件是空的";
        QTest::newRow("cut to half") << "half" << int(DataError::Damaged) << "损坏";
        QTest::newRow("cut inside the first page")
            << "first page" << int(DataError::Damaged) << "损坏";
        QTest::newRow("last 100 bytes cut off") << "tail" << int(DataError::Damaged) << "损坏";
        QTest::newRow("unfinished write, read-only folder")
            << "journal, folder" << int(DataError::CannotWrite) << "写入没有完成";
        QTest::newRow("unfinished write, read-only file")
            << "journal, file" << int(DataError::CannotWrite) << "写入没有完成";
    }
    // The file is broken before any connection opens it, and each fault yields exactly one error
    // naming its cause and the file. When the fault is an unfinished write, lifting the lock lets
    // a second refresh undo it.
    void firstReadFailuresNameTheirCause() {
        QFETCH(QString, fault);
        QFETCH(int, code);
        QFETCH(QString, words);
        // The five articles come first. The exec below adds 300 more, whose 内容 is
        // hex(zeroblob(400)), 800 zero digits, with each pair replaced by 文. That gives 400
        // characters each and 305 rows in all.
        fillArticles();
        // 300 articles of 400 characters: many pages, so a big change spills.
        folder->exec(
            kMain, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO 砚舟 (标题, 内容) SELECT i, replace(hex(zeroblob(400)), '00', "
                   "'文') FROM n");
        const QString path = dataFile(kMain);
        // The rollback journal SQLite keeps beside a database while a write is under way; its name
        // is the file name plus -journal.
        const QString journal = path + "-journal";
        // Set only for the unfinished-write faults; whether it is set later decides if the
        // recovery check runs.
        std::unique_ptr<ReadOnly> locked;
        // Opened for writing only in the text faults; resize works on the closed file by its name.
        QFile f(path);
        if (fault == "wrong password") {
            QFile ini(folder->file("yanzhou.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[data]\nConnect=\";Pwd=wrong\"\n");
        } else if (fault == "text file") {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("这不是数据库。\n");
        } else if (fault == "pages of text") {
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        } else if (fault == "unencrypted") {
            // The header of a plain SQLite file and one empty page.
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A 16-byte array keeps the 15 letters and the terminating zero, the standard header;
            // zeros fill the rest of the page.
            f.write(QByteArray("SQLite format 3", 16) + QByteArray(4096 - 16, '\0'));
        } else if (fault == "empty") {
            QVERIFY(f.resize(0));
        } else if (fault == "half") {
            QVERIFY(f.resize(f.size() / 2));
        } else if (fault == "first page") {
            QVERIFY(f.resize(700));
        } else if (fault == "tail") {
            QVERIFY(f.resize(f.size() - 100));
        } else {
            // A write caught halfway: a big change with a tiny cache spills to
            // the file; the file and its journal are copied while it is open.
            const QString spare = folder->file("spare.db");
            QVERIFY(QFile::copy(path, spare));
            DataFailure failure;
            auto writer = Database::openWithPassword(spare, databasePassword(), true, &failure);
            QVERIFY2(writer, qPrintable(failure.text));
            QVERIFY(writer->exec("PRAGMA cache_size=2"));
            QVERIFY(writer->exec("BEGIN"));
            QVERIFY(writer->exec("UPDATE 砚舟 SET 内容 = 内容 || '改'"));
            // QFile::copy does not overwrite, so the original is removed first. The copies taken
            // mid-transaction give a main file with a half-done change and the journal that can
            // undo it.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::copy(spare, path));
            QVERIFY(QFile::copy(spare + "-journal", journal));
            // After the rollback and the close, the copies are the only record of the unfinished
            // write.
            QVERIFY(writer->exec("ROLLBACK"));
            writer.reset();
            // A non-empty journal shows that the copy really holds an unfinished write to undo.
            QVERIFY(QFileInfo(journal).size() > 0);
            // With the folder or the file read-only, the connection cannot undo the journal, and
            // the error expected is CannotWrite.
            locked = std::make_unique<ReadOnly>(
                fault.endsWith("folder") ? QFileInfo(path).absolutePath() : path);
            if (!locked->active())
                QSKIP("this process writes through read-only modes");
        }
        f.close();

        auto* c = new DataConnection(this);
        Errors errors(*c);
        c->setDatabaseName(path);
        c->setRecordSource("砚舟");
        QVERIFY(!c->refresh());
        QCOMPARE(errors.codes.size(), 1);
        QCOMPARE(int(errors.codes.first()), code);
        QVERIFY2(errors.texts.first().contains(words), qPrintable(errors.texts.first()));
        QVERIFY2(errors.texts.first().contains(QDir::toNativeSeparators(path)),
                 qPrintable(errors.texts.first()));

        if (locked) {
            // Once the file may be written, the unfinished write is undone and
            // the file reads as it was before it.
            locked.reset();
            QVERIFY(c->refresh());
            // All 305 rows are back and no 内容 ends in 改, so the half-done change was undone rather
            // than kept, and the journal is gone afterwards.
            QCOMPARE(c->recordCount(), 305);
            QVERIFY(c->findFirst("内容 like '*改'") == false);
            QVERIFY(!QFile::exists(journal));
        }
    }

    // Opening the main file twice, once by a path with an extra ./ segment, gives the same shared
    // handle; another file gets its own.
    void sharesOneKeyedHandlePerFile() {
        DataFailure f;
        auto a = Database::open(dataFile(kMain), &f);
        auto b = Database::open(folder->file("data/./" + kMain), &f);
        QVERIFY(a && a == b);
        QVERIFY(Database::open(dataFile(kQ), &f) != a);

        // A refresh keeps the connection's handle: no second key derivation.
        DataConnection* c = open(kClassicsFile(), "古典名篇");
        // The shared pointer open returns here is a temporary, so only other holders keep the
        // handle alive, and it must still be alive after the refresh.
        std::weak_ptr<Database> handle = Database::open(dataFile(kClassicsFile()), &f);
        QVERIFY(c->refresh());
        QVERIFY(!handle.expired());
    }

    // The first 16 bytes of a data file are not the plain SQLite header. Opening the questions
    // file with an empty or a wrong password fails, and the last failure is NotADatabase.
    void filesAreUnreadableWithoutThePassword() {
        QFile raw(folder->file("data/" + kMain));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.read(16).startsWith("SQLite format 3"));
        DataFailure f;
        QVERIFY(!Database::openWithPassword(folder->file("data/" + kQ), "", false, &f));
        QVERIFY(!Database::openWithPassword(folder->file("data/" + kQ), "qkt", false, &f));
        QCOMPARE(f.code, DataError::NotADatabase);
    }

    // A count through the program-folder path finds the five rows. A missing table fails with
    // NoSuchTable, read from lastFailure. A count of the empty classics table then sets the stored
    // count to zero in place of the five.
    void directCountReplacesTheStoredCount() {
        fillArticles();
        auto& direct = DirectConnection::instance();
        QVERIFY(direct.count(programFolder() + "/data/" + kMain, "砚舟"));
        QCOMPARE(direct.storedCount(), qint16(5));
        QVERIFY(!direct.count(dataFile(kMain), "没有这张表"));
        QCOMPARE(direct.lastFailure().code, DataError::NoSuchTable);
        QVERIFY(direct.count(dataFile(kClassicsFile()), "古典名篇"));
        QCOMPARE(direct.storedCount(), qint16(0));
    }

private:
    // The classics file name from the schema, used by the handle and count cases.
    static QString kClassicsFile() { return schema::kClassicsFile; }
};

// Runs the cases under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDataConnection)
#include "tst_dataconnection.moc"
