// The full-text search's core: folding and the keys of the pair index, a
// table of words with the hits they must find in every kind of material, a
// table of hostile inputs that are searched as plain text, records written
// through a data connection, and an index that is deleted or left behind by
// another program.
//
// The records are made here, one or two per table; each says in its text
// which rows of the tables below it is there for.

#include "search/searchservice.h"
#include "search/textfold.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace yz;
using namespace yz::search;

namespace {

const QString kLearning = QStringLiteral("学法考经");

struct Result {
    bool finished = false;
    std::vector<Hit> hits;
    QStringList titles() const {
        QStringList t;
        for (const Hit& h : hits)
            t << h.title;
        t.sort();
        return t;
    }
};

// Runs one search to its end, as the window would.
Result runSearch(SearchService& service, const QString& typed) {
    Result r;
    QSignalSpy found(&service, &SearchService::hitsFound);
    QSignalSpy done(&service, &SearchService::searchFinished);
    const int number = service.search(typed);
    for (int wait = 0; wait < 200; ++wait) {
        for (const auto& args : done)
            if (args.at(0).toInt() == number)
                r.finished = args.at(1).toBool();
        if (r.finished)
            break;
        done.wait(100);
    }
    for (const auto& args : found)
        if (args.at(0).toInt() == number)
            for (const Hit& h : args.at(1).value<std::vector<Hit>>())
                r.hits.push_back(h);
    return r;
}

} // namespace

class TestFullTextSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestFolder> folder;
    std::unique_ptr<SearchService> service;

    QString indexPath() const {
        return folder->file(QStringLiteral("data/") + SearchService::indexFileName());
    }

private slots:
    void initTestCase() {
        folder = std::make_unique<test::TestFolder>(test::TestFolder::EmptyTables);
        using namespace schema;
        const auto q = [](const char16_t* s) { return QString::fromUtf16(s); };
        const qint64 choice = folder->insert(
            kQuestionsFile, q(u"选择题"),
            {{q(u"内容"), q(u"洋务运动的口号是（ ）A.自强 B.求富 C.中体西用 D.师夷长技")},
             {q(u"答案"), q(u"C")},
             {q(u"难度"), q(u"一般")},
             {q(u"属性"), q(u"中国近现代史")}});
        // The companion table of explanations, which older files lack.
        folder->exec(
            kQuestionsFile,
            q(u"CREATE TABLE IF NOT EXISTS 选择题解析(序号 INTEGER PRIMARY KEY, 解析 TEXT)"));
        folder->exec(
            kQuestionsFile,
            q(u"INSERT INTO 选择题解析 VALUES (%1, '李鸿章创办江南制造总局')").arg(choice));
        folder->insert(kQuestionsFile, q(u"材料题"),
                       {{q(u"内容"), q(u"阅读材料：1919年巴黎和会上中国外交失败。")},
                        {q(u"答案"), q(u"五四运动爆发")},
                        {q(u"难度"), q(u"一般")},
                        {q(u"属性"), q(u"中国近现代史")}});
        folder->insert(kQuestionsFile, q(u"问答题"),
                       {{q(u"内容"), q(u"简述商鞅变法的内容。")},
                        {q(u"答案"), q(u"废井田，开阡陌。")},
                        {q(u"难度"), q(u"较难")},
                        {q(u"属性"), q(u"中国古代史")}});
        folder->insert(kMainFile, q(u"名词"),
                       {{q(u"标题"), q(u"洋务运动")},
                        {q(u"属性"), q(u"中国近代史")},
                        {q(u"内容"), q(u"十九世纪六十年代到九十年代，以自强求富为口号。")}});
        folder->insert(kMainFile, q(u"中国古代史"),
                       {{q(u"章节"), q(u"第三章 战国")},
                        {q(u"标题"), q(u"变法运动")},
                        {q(u"内容"), q(u"商鞅在秦国推行变法。")}});
        folder->insert(kMainFile, q(u"专题"),
                       {{q(u"标题"), q(u"皇帝制度")},
                        {q(u"属性"), q(u"中国古代政治发展史")},
                        {q(u"内容"), q(u"秦朝建立皇帝制度。")}});
        folder->insert(kMainFile, q(u"砚舟"),
                       {{q(u"标题"), q(u"凡尔赛和约的签订")},
                        {q(u"作者"), q(u"史可")},
                        {q(u"来源"), q(u"历史杂志")},
                        {q(u"更新"), q(u"2005-1-1")},
                        {q(u"内容"), q(u"1919年6月28日，和约在凡尔赛宫签订。")}});
        folder->insert(kClassicsFile, q(u"古典名篇"),
                       {{q(u"标题"), q(u"史记·商君列传")},
                        {q(u"作者"), q(u"司马迁")},
                        {q(u"内容"), q(u"商君者，卫之诸庶孽公子也。")}});
        folder->insert(
            kMainFile, q(u"名言佳句"),
            {{q(u"类别"), q(u"爱国篇")}, {q(u"内容"), q(u"天下兴亡，匹夫有责。——顾炎武")}});
        folder->insert(
            kMainFile, kLearning,
            {{q(u"标题"), q(u"怎样记年代")},
             {q(u"内容"), q(u"把1919年与五四运动连起来记。Word 记忆法：\"引号\"、50%、*、?、"
                            u"'撇号'、snake_case、[方括号]、😀 与 𠀀 也照原样查。")}});
        service = std::make_unique<SearchService>(QDir(folder->path()).filePath("data"),
                                                  databasePassword());
    }
    void cleanupTestCase() {
        service.reset();
        folder.reset();
    }

    void folding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("full-width digits") << QStringLiteral("１９１９") << QStringLiteral("1919");
        QTest::newRow("full-width capitals")
            << QStringLiteral("ＷＯＲＤ") << QStringLiteral("word");
        QTest::newRow("ideographic space")
            << QStringLiteral("洋务　运动") << QStringLiteral("洋务 运动");
        QTest::newRow("full-width comma, other punctuation stays")
            << QStringLiteral("，。“”") << QStringLiteral(",。“”");
        QTest::newRow("outside the basic plane") << QStringLiteral("𠀀😀") << QStringLiteral("𠀀😀");
    }
    void folding() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(fold(text), folded);
        QCOMPARE(fold(text).size(), text.size()); // positions carry over
    }

    void words() {
        QCOMPARE(queryWords(QStringLiteral("  洋务　１９１９ 洋务 ")),
                 QStringList({QStringLiteral("洋务"), QStringLiteral("1919")}));
        QVERIFY(queryWords(QStringLiteral(" 　 ")).isEmpty());
        // A character outside the basic plane is one character: one pair with its neighbour.
        QCOMPARE(wordKeys(QStringLiteral("a𠀀")).size(), size_t(1));
        QCOMPARE(wordKeys(QStringLiteral("𠀀")).size(), size_t(1));
        QVERIFY(keysAreExact(QStringLiteral("a𠀀")));
        QVERIFY(keysAreExact(QStringLiteral("秦")));
        QVERIFY(!keysAreExact(QStringLiteral("凡尔赛")));
        // A text carries the keys of every word of one or two characters it
        // contains, at its start and its end and beside a blank, and no pair
        // across a blank.
        const auto carries = [](const QString& text, const QString& word) {
            const std::vector<qint64> keys = pairKeys(text);
            for (qint64 k : wordKeys(word))
                if (!std::binary_search(keys.begin(), keys.end(), k))
                    return false;
            return true;
        };
        const QString text = QStringLiteral("秦朝 a𠀀");
        for (const char16_t* word : {u"秦", u"朝", u"a", u"𠀀", u"秦朝", u"a𠀀"})
            QVERIFY2(carries(text, QString::fromUtf16(word)), qPrintable(QString::fromUtf16(word)));
        QVERIFY(!carries(text, QStringLiteral("朝a")));
        QVERIFY(!carries(text, QStringLiteral("汉")));
        // Each character's own key and the pair's are three keys, not fewer.
        QCOMPARE(pairKeys(QStringLiteral("ab")).size(), size_t(3));
    }

    void finds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("titles");
        const QString choice = QStringLiteral("选择题 第1题");
        const QString material = QStringLiteral("材料题 第1题");
        const QString essay = QStringLiteral("问答题 第1题");
        const QString term = QStringLiteral("洋务运动");
        const QString guide = QStringLiteral("《中国古代史》第三章 战国");
        const QString topic = QStringLiteral("中国古代政治发展史：皇帝制度");
        const QString article = QStringLiteral("凡尔赛和约的签订");
        const QString classic = QStringLiteral("史记·商君列传");
        const QString quotation = QStringLiteral("爱国篇");
        const QString method = QStringLiteral("怎样记年代");
        QTest::newRow("part of a word") << QStringLiteral("洋务") << QStringList{choice, term};
        QTest::newRow("question and guide") << QStringLiteral("商鞅") << QStringList{guide, essay};
        QTest::newRow("classic by a part of its title")
            << QStringLiteral("商君") << QStringList{classic};
        QTest::newRow("digits") << QStringLiteral("1919") << QStringList{material, article, method};
        QTest::newRow("full-width digits")
            << QStringLiteral("１９１９") << QStringList{material, article, method};
        QTest::newRow("two words, both must match")
            << QStringLiteral("五四 1919") << QStringList{material, method};
        QTest::newRow("two words, full-width blank")
            << QStringLiteral("五四　１９１９") << QStringList{material, method};
        QTest::newRow("explanation of a question")
            << QStringLiteral("江南制造") << QStringList{choice};
        QTest::newRow("reference answer") << QStringLiteral("阡陌") << QStringList{essay};
        QTest::newRow("source of a quotation")
            << QStringLiteral("顾炎武") << QStringList{quotation};
        QTest::newRow("author of an article") << QStringLiteral("史可") << QStringList{article};
        QTest::newRow("one character") << QStringLiteral("秦") << QStringList{guide, topic};
        QTest::newRow("Latin letters, any case") << QStringLiteral("wORD") << QStringList{method};
        QTest::newRow("full-width Latin letters")
            << QStringLiteral("ＷＯＲＤ") << QStringList{method};
        QTest::newRow("no such word") << QStringLiteral("不存在的词") << QStringList{};
        QTest::newRow("a word of another record") << QStringLiteral("洋务 凡尔赛") << QStringList{};
    }
    void finds() {
        QFETCH(QString, typed);
        QFETCH(QStringList, titles);
        const Result r = runSearch(*service, typed);
        QVERIFY(r.finished);
        titles.sort();
        QCOMPARE(r.titles(), titles);
        for (const Hit& h : r.hits) {
            QVERIFY2(!h.marks.empty(), qPrintable(h.title));
            // Each mark covers one of the words as typed, folded.
            for (const auto& [start, length] : h.marks)
                QVERIFY(queryWords(typed).contains(fold(h.snippet.mid(start, length))));
        }
    }

    void kinds() {
        const Result r = runSearch(*service, QStringLiteral("1919"));
        QSet<Kind> kinds;
        for (const Hit& h : r.hits)
            kinds << h.kind;
        QCOMPARE(kinds, QSet<Kind>({Kind::Question, Kind::Article, Kind::StudyMethod}));
    }

    void hostileInputs_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hits");
        QTest::newRow("double quotes") << QStringLiteral("\"引号\"") << 1;
        QTest::newRow("apostrophes") << QStringLiteral("'撇号'") << 1;
        QTest::newRow("percent") << QStringLiteral("50%") << 1;
        QTest::newRow("asterisk") << QStringLiteral("*") << 1;
        QTest::newRow("question mark") << QStringLiteral("?") << 1;
        QTest::newRow("underscore") << QStringLiteral("_") << 1;
        QTest::newRow("square brackets") << QStringLiteral("[方括号]") << 1;
        QTest::newRow("emoji") << QStringLiteral("😀") << 1;
        QTest::newRow("outside the basic plane") << QStringLiteral("𠀀") << 1;
        QTest::newRow("SQL") << QStringLiteral("'; DROP TABLE doc; --") << 0;
        QTest::newRow("SQL comment and quote") << QStringLiteral("洋务' OR '1'='1") << 0;
        QTest::newRow("full-text OR") << QStringLiteral("洋务 OR 商鞅") << 0;
        QTest::newRow("full-text NEAR and star") << QStringLiteral("洋务 NEAR/3 商*") << 0;
        QTest::newRow("full-text column filter") << QStringLiteral("body:洋务") << 0;
        QTest::newRow("1,000 characters") << QString(1000, QChar(u'洋')) << 0;
        QTest::newRow("1,000 blanks and a word")
            << QString(1000, ' ') + QStringLiteral("顾炎武") << 1;
    }
    void hostileInputs() {
        QFETCH(QString, typed);
        QFETCH(int, hits);
        const Result r = runSearch(*service, typed);
        QVERIFY(r.finished);
        QCOMPARE(int(r.hits.size()), hits);
        // The index is still whole afterwards.
        QCOMPARE(runSearch(*service, QStringLiteral("洋务")).hits.size(), size_t(2));
    }

    // Records written through a data connection, as the editors write them.
    void writtenRecordsFollow() {
        DataConnection terms;
        terms.setDatabaseName(dataFile(schema::kMainFile));
        terms.setRecordSource(QStringLiteral("名词"));
        QVERIFY(terms.refresh());
        QVERIFY(runSearch(*service, QStringLiteral("戊戌变法")).hits.empty());
        // Each write updates its record in the index; none builds it anew.
        QSignalSpy indexing(service.get(), &SearchService::indexing);

        terms.addNew();
        terms.setValue(QStringLiteral("标题"), QStringLiteral("戊戌变法"));
        terms.setValue(QStringLiteral("内容"), QStringLiteral("百日维新。"));
        QVERIFY(terms.updateRecord());
        const qint64 key = *terms.lastModified();
        Result r = runSearch(*service, QStringLiteral("百日维新"));
        QCOMPARE(r.titles(), QStringList{QStringLiteral("戊戌变法")});
        QCOMPARE(r.hits.front().key, key);

        terms.setValue(QStringLiteral("内容"), QStringLiteral("又称维新变法。"));
        QVERIFY(terms.updateRecord());
        QVERIFY(runSearch(*service, QStringLiteral("百日维新")).hits.empty());
        QCOMPARE(runSearch(*service, QStringLiteral("维新变法")).titles(),
                 QStringList{QStringLiteral("戊戌变法")});

        QVERIFY(terms.setBookmark(key));
        QVERIFY(terms.deleteRecord());
        QVERIFY(runSearch(*service, QStringLiteral("维新变法")).hits.empty());
        QVERIFY(runSearch(*service, QStringLiteral("戊戌")).hits.empty());
        // The other term is untouched.
        QCOMPARE(runSearch(*service, QStringLiteral("洋务运动")).hits.size(), size_t(2));
        QVERIFY(indexing.isEmpty());
    }

    void deletedIndexIsRebuilt() {
        QVERIFY(!runSearch(*service, QStringLiteral("顾炎武")).hits.empty());
        QVERIFY(QFile::exists(indexPath()));
        QVERIFY(QFile::remove(indexPath()));
        QSignalSpy indexing(service.get(), &SearchService::indexing);
        QCOMPARE(runSearch(*service, QStringLiteral("顾炎武")).titles(),
                 QStringList{QStringLiteral("爱国篇")});
        QVERIFY(!indexing.isEmpty());
        QVERIFY(QFile::exists(indexPath()));
    }

    void damagedIndexIsRebuilt() {
        service.reset();
        QFile f(indexPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(3000, 'x'));
        f.close();
        service = std::make_unique<SearchService>(QDir(folder->path()).filePath("data"),
                                                  databasePassword());
        QCOMPARE(runSearch(*service, QStringLiteral("顾炎武")).titles(),
                 QStringList{QStringLiteral("爱国篇")});
    }

    // Another program changes a material file: the index notices by the file.
    void materialEditedElsewhere() {
        QVERIFY(runSearch(*service, QStringLiteral("张骞")).hits.empty());
        QThread::msleep(20); // the file's time must move on
        folder->insert(schema::kMainFile, QStringLiteral("名词"),
                       {{QStringLiteral("标题"), QStringLiteral("张骞通西域")},
                        {QStringLiteral("内容"), QStringLiteral("丝绸之路。")}});
        QCOMPARE(runSearch(*service, QStringLiteral("张骞")).titles(),
                 QStringList{QStringLiteral("张骞通西域")});
        folder->exec(schema::kMainFile,
                     QStringLiteral("DELETE FROM 名词 WHERE 标题 = '张骞通西域'"));
        QVERIFY(runSearch(*service, QStringLiteral("张骞")).hits.empty());
    }

    // A search that a newer one replaces stops, and none of its hits follow
    // the newer one's end.
    void newerSearchReplacesOlder() {
        QSignalSpy done(service.get(), &SearchService::searchFinished);
        const int first = service->search(QStringLiteral("1919"));
        const Result second = runSearch(*service, QStringLiteral("顾炎武"));
        QVERIFY(second.finished);
        QCOMPARE(second.titles(), QStringList{QStringLiteral("爱国篇")});
        for (const auto& args : done)
            if (args.at(0).toInt() == first)
                QVERIFY(!args.at(1).toBool());
    }

    // An index written in many parts finds what one written whole finds.
    void manyParts() {
        QTemporaryDir dir;
        SearchIndex parted(QDir(folder->path()).filePath("data"), dir.filePath("parted.db"),
                           databasePassword());
        parted.setPortionBytes(1); // a part for every record
        QVERIFY(parted.rebuild());
        for (const char16_t* typed :
             {u"洋务", u"1919", u"秦", u"五四 1919", u"商君", u"顾炎武", u"😀", u"不存在"}) {
            const QString t = QString::fromUtf16(typed);
            QStringList titles;
            parted.search(queryWords(t), [&](std::vector<Hit>&& hits, const Counts&) {
                for (const Hit& h : hits)
                    titles << h.title;
                return true;
            });
            titles.sort();
            QCOMPARE(titles, runSearch(*service, t).titles());
        }
    }

    // Beyond the hits listed per kind a search only counts, whether the keys
    // decide (a word of two characters) or the text must (three); the first
    // hits come in a small batch of their own, before the rest is read.
    void countsBeyondTheListed_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("two characters") << QStringLiteral("丝绸");
        QTest::newRow("three characters") << QStringLiteral("丝绸之");
        QTest::newRow("two words") << QStringLiteral("之路 丝绸");
    }
    void countsBeyondTheListed() {
        const int many = kListedPerKind + 25;
        static bool made = false;
        if (!made) {
            folder->exec(schema::kMainFile,
                         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                        "FROM n WHERE i < %1) INSERT INTO 名词(标题, 内容) "
                                        "SELECT '丝路' || i, '丝绸之路，第' || i || '段。' FROM n")
                             .arg(many));
            // A record with every key of 丝绸之 but not the word itself.
            folder->insert(schema::kMainFile, QStringLiteral("名词"),
                           {{QStringLiteral("标题"), QStringLiteral("绸缎")},
                            {QStringLiteral("内容"), QStringLiteral("丝绸，绸之")}});
            made = true;
        }
        QFETCH(QString, typed);
        const Result r = runSearch(*service, typed);
        QVERIFY(r.finished);
        QCOMPARE(int(r.hits.size()), kListedPerKind);

        QSignalSpy found(service.get(), &SearchService::hitsFound);
        const Result again = runSearch(*service, typed);
        QVERIFY(again.finished);
        QVERIFY(found.size() >= 2);
        const auto first = found.front().at(1).value<std::vector<Hit>>();
        QVERIFY(!first.empty() && first.size() < size_t(kListedPerKind));
        const auto counts = found.back().at(2).value<Counts>();
        QCOMPARE(counts[size_t(Kind::Term)], typed == QStringLiteral("丝绸") ? many + 1 : many);
    }
};

QTEST_GUILESS_MAIN(TestFullTextSearch)
#include "tst_fulltextsearch.moc"
