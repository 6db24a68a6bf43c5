// The editors' decisions without a window: the input checks, the navigator
// caption, and the editing steps on a real connection (blank form, add,
// clear, delete, a write or delete the file refuses).

#include "editors/editorsession.h"

#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QtTest>

using namespace yz;
using namespace yz::editors;
using yz::test::TestFolder;

namespace {

const QString kTopics = QStringLiteral("专题");

int stored(const TestFolder& folder, const QString& table) {
    DataFailure failure;
    auto db = Database::open(folder.file("data/" + schema::kMainFile), &failure);
    if (!db)
        return -1;
    Statement st(*db, QStringLiteral("SELECT count(*) FROM ") + quoteIdentifier(table));
    return st.step() ? int(st.int64(0)) : -1;
}

QStringList titles(const TestFolder& folder) {
    DataFailure failure;
    auto db = Database::open(folder.file("data/" + schema::kMainFile), &failure);
    QStringList out;
    if (!db)
        return out;
    Statement st(*db, QStringLiteral("SELECT 标题 FROM 专题 ORDER BY rowid"));
    while (st.step())
        out << st.value(0).toString();
    return out;
}

} // namespace

class TestEditorSession : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> folder;
    std::unique_ptr<DataConnection> data;
    QStringList errors;

    void addTopics(const QStringList& titles) {
        for (const QString& t : titles)
            QVERIFY(folder->insert(
                        schema::kMainFile, kTopics,
                        {{"标题", t}, {"属性", "中国古代政治发展史"}, {"内容", t + "的内容"}}) > 0);
    }
    void open() {
        data = std::make_unique<DataConnection>();
        QObject::connect(data.get(), &DataConnection::error,
                         [this](DataError, const QString& text) { errors << text; });
        data->setDatabaseName(dataFile(schema::kMainFile));
        data->setRecordSource(kTopics);
        QVERIFY(data->refresh());
    }
    void fillIn(const QString& title) {
        data->setValue("标题", title);
        data->setValue("属性", "自拟专题");
        data->setValue("内容", title + "的内容");
    }

private slots:
    void init() {
        folder = std::make_unique<TestFolder>(TestFolder::EmptyTables);
        errors.clear();
    }
    void cleanup() {
        data.reset();
        folder.reset();
    }

    void incompleteInput_data() {
        QTest::addColumn<QStringList>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("all filled in") << QStringList{} << QString();
        QTest::newRow("title of the first check") << QStringList{"标题"} << "缺标题或内容";
        QTest::newRow("content of the first check") << QStringList{"内容"} << "缺标题或内容";
        QTest::newRow("only the second check's field") << QStringList{"属性"} << "缺属性";
        QTest::newRow("both checks fail: the first wins")
            << QStringList{"属性", "内容"} << "缺标题或内容";
    }
    void incompleteInput() {
        QFETCH(QStringList, empty);
        QFETCH(QString, message);
        const std::vector<FieldCheck> checks{{{"标题", "内容"}, "缺标题或内容"},
                                             {{"属性"}, "缺属性"}};
        const auto got = editors::incompleteInput(checks, [&](const QString& f) {
            return empty.contains(f) ? QString() : QStringLiteral("有");
        });
        QCOMPARE(got.value_or(QString()), message);
    }

    void incompleteInputTakesBlanksAsTyped() {
        // A blank is something typed: only an empty field is missing.
        const auto got = editors::incompleteInput(
            {{{"标题"}, "缺"}}, [](const QString&) { return QStringLiteral(" "); });
        QVERIFY(!got);
    }

    void positionCaption() {
        QCOMPARE(editors::positionCaption(-1), QString("记录：0"));
        QCOMPARE(editors::positionCaption(0), QString("记录：1"));
        QCOMPARE(editors::positionCaption(32766), QString("记录：32767"));
    }

    void questionMessages() {
        const auto& t = questionTypes();
        QCOMPARE(int(t.size()), 3);
        QCOMPARE(t[0].incompleteMessage, QString(" ^_^ 输入不完整，请注意检查！"));
        QCOMPARE(t[1].incompleteMessage, QString("^_^ 输入不完整，请注意检查！"));
        QCOMPARE(t[2].incompleteMessage, QString("^_^ 输入不完整，请注意检查！"));
        for (const auto& type : t)
            QVERIFY(schema::findTable(schema::kQuestionsFile, type.caption));
    }

    void explanationLetters_data() {
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("warned");
        QTest::newRow("names the answer") << "选A。因为……" << "A" << "A" << false;
        QTest::newRow("names another") << "选C。因为……" << "A" << "C" << true;
        QTest::newRow("full width, blank, lower case") << "  选 ｄ。" << "D" << "D" << false;
        QTest::newRow("full width, another") << "选Ｂ" << "D" << "B" << true;
        QTest::newRow("names none") << "秦统一六国……" << "A" << "" << false;
        QTest::newRow("选择 is no letter") << "选择A的理由……" << "B" << "" << false;
        QTest::newRow("a letter past D") << "选E。" << "A" << "" << false;
        QTest::newRow("an answer that is no letter") << "选B。" << " a" << "B" << false;
        QTest::newRow("empty") << "" << "A" << "" << false;
    }
    void explanationLetters() {
        QFETCH(QString, explanation);
        QFETCH(QString, answer);
        QFETCH(QString, letter);
        QFETCH(bool, warned);
        QCOMPARE(editors::explainedLetter(explanation), letter);
        const auto warning = editors::explanationMismatch(explanation, answer);
        QCOMPARE(warning.has_value(), warned);
        if (warned)
            QCOMPARE(*warning, QStringLiteral("^_^ 解析写的是“选%1”，参考答案却是“%2”，请注意检查！")
                                   .arg(letter, answer));
    }

    void emptyTableGivesABlankForm() {
        open();
        EditorSession s(*data);
        QVERIFY(!s.showsStoredRecord());
        s.blankFormIfNone();
        QVERIFY(s.showsBlankForm());
        fillIn("新专题");
        QVERIFY(s.writePending());
        QCOMPARE(titles(*folder), QStringList{"新专题"});
    }

    void clearKeepsAStoredRecordAsItWas() {
        addTopics({"甲", "乙"});
        open();
        EditorSession s(*data);
        QVERIFY(s.startBlankForm());
        QVERIFY(s.showsBlankForm());
        QCOMPARE(stored(*folder, kTopics), 2);
        QVERIFY(!data->isDirty());
    }

    void clearWritesAnEditedRecord() {
        addTopics({"甲"});
        open();
        EditorSession s(*data);
        data->setValue("标题", "甲（改）");
        QVERIFY(s.startBlankForm());
        QCOMPARE(titles(*folder), QStringList{"甲（改）"});
    }

    void addStoresEachFilledForm() {
        open();
        EditorSession s(*data);
        s.blankFormIfNone();
        for (const char* t : {"一", "二", "三"}) {
            fillIn(t);
            QVERIFY(s.startBlankForm());
            QVERIFY(s.showsBlankForm());
        }
        QCOMPARE(titles(*folder), (QStringList{"一", "二", "三"}));
        QVERIFY(errors.isEmpty());
    }

    void refusedWriteKeepsTheForm() {
        open();
        EditorSession s(*data);
        s.blankFormIfNone();
        folder->exec(schema::kMainFile, "CREATE TRIGGER refuse BEFORE INSERT ON 专题 BEGIN SELECT "
                                        "RAISE(ABORT, 'disk full'); END");
        fillIn("不可丢失");
        QVERIFY(!s.startBlankForm());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains("disk full"), qPrintable(errors[0]));
        // Still the filled-in blank form, with what was typed.
        QVERIFY(s.showsBlankForm());
        QCOMPARE(data->value("标题").toString(), QString("不可丢失"));
        QVERIFY(!s.writePending());
        QCOMPARE(stored(*folder, kTopics), 0);

        folder->exec(schema::kMainFile, "DROP TRIGGER refuse");
        QVERIFY(s.startBlankForm());
        QCOMPARE(titles(*folder), QStringList{"不可丢失"});
    }

    void deleteMovesToTheNext_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("shownAfter"); // empty: a blank form
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << 0 << "乙" << QStringList{"乙", "丙"};
        QTest::newRow("middle") << 1 << "丙" << QStringList{"甲", "丙"};
        QTest::newRow("last: a blank form") << 2 << "" << QStringList{"甲", "乙"};
    }
    void deleteMovesToTheNext() {
        QFETCH(int, at);
        QFETCH(QString, shownAfter);
        QFETCH(QStringList, left);
        addTopics({"甲", "乙", "丙"});
        open();
        EditorSession s(*data);
        for (int i = 0; i < at; ++i)
            data->moveNext();
        QCOMPARE(s.deleteAndMoveNext(), EditorSession::Deleted::Done);
        QCOMPARE(titles(*folder), left);
        QCOMPARE(s.showsBlankForm(), shownAfter.isEmpty());
        QCOMPARE(data->value("标题").toString(), shownAfter);
    }

    void deleteWithoutAStoredRecordDoesNothing() {
        addTopics({"甲"});
        open();
        EditorSession s(*data);
        QCOMPARE(s.deleteAndMoveNext(), EditorSession::Deleted::Done);
        // Now a blank form: nothing to delete, again and again.
        QVERIFY(s.showsBlankForm());
        fillIn("正在填写");
        QCOMPARE(s.deleteAndMoveNext(), EditorSession::Deleted::Nothing);
        QCOMPARE(data->value("标题").toString(), QString("正在填写"));
        QVERIFY(errors.isEmpty());
    }

    void refusedDeleteKeepsTheRecord() {
        addTopics({"甲", "乙"});
        open();
        folder->exec(schema::kMainFile, "CREATE TRIGGER keep BEFORE DELETE ON 专题 BEGIN SELECT "
                                        "RAISE(ABORT, 'read-only'); END");
        EditorSession s(*data);
        QCOMPARE(s.deleteAndMoveNext(), EditorSession::Deleted::Refused);
        QVERIFY(s.showsStoredRecord());
        QCOMPARE(data->value("标题").toString(), QString("甲"));
        QCOMPARE(stored(*folder, kTopics), 2);
        QCOMPARE(errors.size(), 1);
    }

    void missingFileNeverStartsAForm() {
        QVERIFY(QFile::remove(folder->file("data/" + schema::kMainFile)));
        data = std::make_unique<DataConnection>();
        data->setDatabaseName(dataFile(schema::kMainFile));
        data->setRecordSource(kTopics);
        QVERIFY(!data->refresh());
        EditorSession s(*data);
        s.blankFormIfNone();
        QVERIFY(!s.showsBlankForm());
        QVERIFY(!s.startBlankForm());
        QCOMPARE(s.deleteAndMoveNext(), EditorSession::Deleted::Nothing);
        QVERIFY(!QFile::exists(folder->file("data/" + schema::kMainFile)));
    }
};

QTEST_APPLESS_MAIN(TestEditorSession)
#include "tst_editorsession.moc"
