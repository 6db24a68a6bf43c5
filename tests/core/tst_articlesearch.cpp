// The article search's core: modes per collection, criterion and status
// texts, the order of the input checks, the look after each step, and a table
// of searches run on a small fixture of both collections.
//
// The fixture (tests/fixtures/search/) is written by hand in the format of the
// delivered material under content/ and loaded into empty files here; its
// records say in their text which search each one is there for.

#include "reading/articlesearch.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace yz;

namespace {

const QString kArticles = QStringLiteral("砚舟");
const QString kClassics = QStringLiteral("古典名篇");

} // namespace

Q_DECLARE_METATYPE(SearchCollection)
Q_DECLARE_METATYPE(SearchMode)
Q_DECLARE_METATYPE(SearchInputFault)

class TestArticleSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestFolder> folder;
    std::unique_ptr<DataConnection> articles;
    std::unique_ptr<DataConnection> classics;

    DataConnection& connection(SearchCollection c) {
        return c == SearchCollection::Articles ? *articles : *classics;
    }

private slots:
    void initTestCase() {
        folder = std::make_unique<test::TestFolder>(test::TestFolder::EmptyTables);
        QCOMPARE(folder->insertFixture(schema::kMainFile, kArticles, "search/砚舟.txt"), 8);
        QCOMPARE(folder->insertFixture(schema::kClassicsFile, kClassics, "search/古典名篇.txt"), 3);
        articles = std::make_unique<DataConnection>();
        articles->setDatabaseName(dataFile(schema::kMainFile));
        articles->setRecordSource(kArticles);
        QVERIFY(articles->refresh());
        classics = std::make_unique<DataConnection>();
        classics->setDatabaseName(dataFile(schema::kClassicsFile));
        classics->setRecordSource(kClassics);
        QVERIFY(classics->refresh());
    }
    void cleanupTestCase() {
        articles.reset();
        classics.reset();
        folder.reset();
    }

    void modesPerCollection() {
        for (int i = 0; i < kSearchModeCount; ++i)
            QVERIFY(offersMode(SearchCollection::Articles, SearchMode(i)));
        QVERIFY(offersMode(SearchCollection::Classics, SearchMode::Title));
        QVERIFY(!offersMode(SearchCollection::Classics, SearchMode::Number));
        QVERIFY(offersMode(SearchCollection::Classics, SearchMode::Content));
        QVERIFY(!offersMode(SearchCollection::Classics, SearchMode::Author));
        QCOMPARE(modeCaption(SearchMode::Title), QString("按文章标题"));
        QCOMPARE(modeCaption(SearchMode::Number), QString("按文章序号"));
        QCOMPARE(modeCaption(SearchMode::Content), QString("按文章内容"));
        QCOMPARE(modeCaption(SearchMode::Author), QString("按文章作者"));
        QCOMPARE(modeEcho(SearchMode::Content), QString("你选择的查找方式是: 按文章内容"));
        QCOMPARE(keywordEcho(" 秦 "), QString("输入的关键字是: 秦 "));
    }

    void texts_data() {
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("criterion");
        QTest::addColumn<QString>("status");
        QTest::newRow("title") << SearchMode::Title << "秦"
                               << "标题 like '秦'"
                               << "查找标题为《秦 》的文章";
        QTest::newRow("number") << SearchMode::Number << "3"
                                << "序号 like '3'"
                                << "查找序号为《3》的文章";
        QTest::newRow("content: between any-runs") << SearchMode::Content << "秦"
                                                   << "内容 like '*秦*'"
                                                   << "查找内容含《秦》的文章";
        QTest::newRow("author") << SearchMode::Author << "林子舟"
                                << "作者 like '林子舟'"
                                << "查找作者为《林子舟》的文章";
        QTest::newRow("blanks: searched trimmed, shown as typed") << SearchMode::Title << "  秦 "
                                                                  << "标题 like '秦'"
                                                                  << "查找标题为《  秦  》的文章";
        QTest::newRow("full-width blanks of Chinese input")
            << SearchMode::Author << "\u3000林子舟\u3000"
            << "作者 like '林子舟'"
            << "查找作者为《\u3000林子舟\u3000》的文章";
        QTest::newRow("blank inside stays") << SearchMode::Title << " 秦 汉 "
                                            << "标题 like '秦 汉'"
                                            << "查找标题为《 秦 汉  》的文章";
        QTest::newRow("apostrophe is text") << SearchMode::Title << "It's"
                                            << "标题 like 'It's'"
                                            << "查找标题为《It's 》的文章";
        QTest::newRow("wildcards kept") << SearchMode::Content << "秦*汉"
                                        << "内容 like '*秦*汉*'"
                                        << "查找内容含《秦*汉》的文章";
    }
    void texts() {
        QFETCH(SearchMode, mode);
        QFETCH(QString, typed);
        QFETCH(QString, criterion);
        QFETCH(QString, status);
        QCOMPARE(findCriterion(mode, typed), criterion);
        QCOMPARE(searchStatus(mode, typed), status);
    }

    void inputChecks_data() {
        QTest::addColumn<int>("collection"); // -1: none chosen
        QTest::addColumn<int>("mode");       // -1: none chosen
        QTest::addColumn<QString>("typed");
        QTest::addColumn<SearchInputFault>("fault");
        QTest::addColumn<QString>("message");
        const QString noCollection = "^_^ 请你首先选择查询板块！";
        const QString noMode = "^_^ 请你选择查询方式！";
        const QString noKeyword = "^_^ 请你输入查询内容！";
        QTest::newRow("nothing at all: the collection first")
            << -1 << -1 << "" << SearchInputFault::NoCollection << noCollection;
        QTest::newRow("mode and keyword but no collection")
            << -1 << 0 << "秦" << SearchInputFault::NoCollection << noCollection;
        QTest::newRow("collection, no mode, no keyword: the mode next")
            << 0 << -1 << "" << SearchInputFault::NoMode << noMode;
        QTest::newRow("number kept from before under 历史典籍纵览")
            << 1 << 1 << "3" << SearchInputFault::NoMode << noMode;
        QTest::newRow("author kept from before under 历史典籍纵览")
            << 1 << 3 << "司马迁" << SearchInputFault::NoMode << noMode;
        QTest::newRow("empty keyword") << 0 << 2 << "" << SearchInputFault::NoKeyword << noKeyword;
        QTest::newRow("blanks only")
            << 1 << 0 << "  \u3000 " << SearchInputFault::NoKeyword << noKeyword;
        QTest::newRow("all there") << 1 << 2 << "秦" << SearchInputFault::None << QString();
        QTest::newRow("all four modes under 古今中外纵横")
            << 0 << 3 << "x" << SearchInputFault::None << QString();
    }
    void inputChecks() {
        QFETCH(int, collection);
        QFETCH(int, mode);
        QFETCH(QString, typed);
        QFETCH(SearchInputFault, fault);
        QFETCH(QString, message);
        SearchInput input;
        if (collection >= 0)
            input.collection = SearchCollection(collection);
        if (mode >= 0)
            input.mode = SearchMode(mode);
        input.typed = typed;
        QCOMPARE(checkSearchInput(input), fault);
        QCOMPARE(inputFaultMessage(fault), message);
    }

    void looks() {
        const SearchLook load = searchLook(SearchStep::Load);
        QCOMPARE(load.size, std::optional<FormSize>(FormSize{8220, 2400}));
        QCOMPARE(load.result, std::optional<bool>(false));
        QCOMPARE(load.echo, std::optional<bool>(false));

        const SearchLook mode = searchLook(SearchStep::ModeChosen);
        QCOMPARE(mode.size, std::optional<FormSize>(FormSize{8200, 7080}));
        QCOMPARE(mode.echo, std::optional<bool>(true));
        QVERIFY(!mode.result); // a result shown before stays
        QVERIFY(!mode.resetInputs);

        const SearchLook found = searchLook(SearchStep::Found);
        QVERIFY(!found.size); // stays expanded
        QCOMPARE(found.result, std::optional<bool>(true));
        QVERIFY(!found.resetInputs && !found.idleStatus);

        // The failed search: compact again, a little taller, nothing chosen or
        // typed, the focus in the keyword box, the status of the search kept.
        const SearchLook failed = searchLook(SearchStep::NotFound);
        QCOMPARE(failed.size, std::optional<FormSize>(FormSize{8200, 2600}));
        QCOMPARE(failed.result, std::optional<bool>(false));
        QCOMPARE(failed.echo, std::optional<bool>(false));
        QVERIFY(failed.resetInputs);
        QVERIFY(failed.focusKeyword);
        QVERIFY(!failed.idleStatus);

        const SearchLook cleared = searchLook(SearchStep::Cleared);
        QCOMPARE(cleared.size, std::optional<FormSize>(FormSize{8200, 2400}));
        QCOMPARE(cleared.result, std::optional<bool>(false));
        QCOMPARE(cleared.echo, std::optional<bool>(false));
        QVERIFY(cleared.resetInputs);
        QVERIFY(cleared.idleStatus);
        QVERIFY(!cleared.focusKeyword);
    }

    // Each row searches from a connection standing on its last record, so a
    // search that finds nothing is seen to leave the record where it was.
    void searches_data() {
        QTest::addColumn<SearchCollection>("collection");
        QTest::addColumn<SearchMode>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // the title made current; empty: none

        const auto A = SearchCollection::Articles;
        const auto C = SearchCollection::Classics;
        const auto title = SearchMode::Title, number = SearchMode::Number,
                   content = SearchMode::Content, author = SearchMode::Author;

        QTest::newRow("A title: the whole title only") << A << title << "秦"
                                                       << "秦";
        QTest::newRow("A title: blanks around") << A << title << "  秦  "
                                                << "秦";
        QTest::newRow("A title: part of a title finds nothing") << A << title << "统一"
                                                                << "";
        QTest::newRow("A title: * any run, first in order") << A << title << "*秦*"
                                                            << "秦汉时期的统一";
        QTest::newRow("A title: ? one character") << A << title << "秦?"
                                                  << "秦朝";
        QTest::newRow("A title: ? one non-BMP character") << A << title << "?字考"
                                                          << "𠀀字考";
        QTest::newRow("A title: non-BMP") << A << title << "𠀀字考"
                                          << "𠀀字考";
        QTest::newRow("A title: apostrophe") << A << title << "It's 史话"
                                             << "It's 史话";
        QTest::newRow("A title: double quote") << A << title << "“大一统”与\"郡县\""
                                               << "“大一统”与\"郡县\"";
        QTest::newRow("A title: Latin letters regardless of case") << A << title << "it's 史话"
                                                                   << "It's 史话";
        QTest::newRow("A title: SQL in the keyword is text") << A << title << "x' or '1'='1"
                                                             << "";
        QTest::newRow("A number") << A << number << "3"
                                  << "秦朝";
        QTest::newRow("A number: blanks around") << A << number << " 2 "
                                                 << "秦汉时期的统一";
        QTest::newRow("A number: whole number only") << A << number << "0"
                                                     << "";
        QTest::newRow("A number: wildcard") << A << number << "1*"
                                            << "长城万里话古今";
        QTest::newRow("A number: not a number") << A << number << "秦"
                                                << "";
        QTest::newRow("A content: anywhere") << A << content << "郡县制"
                                             << "秦汉时期的统一";
        QTest::newRow("A content: first in order") << A << content << "秦"
                                                   << "长城万里话古今";
        QTest::newRow("A content: blanks around") << A << content << " 蒙恬 "
                                                  << "长城万里话古今";
        QTest::newRow("A content: * inside") << A << content << "焚书*坑儒"
                                             << "秦朝";
        QTest::newRow("A content: ? inside") << A << content << "𠀀?书"
                                             << "𠀀字考";
        QTest::newRow("A content: apostrophe") << A << content << "Qin's"
                                               << "It's 史话";
        QTest::newRow("A content: nowhere") << A << content << "三国演义"
                                            << "";
        QTest::newRow("A author: whole field") << A << author << "林子舟"
                                               << "长城万里话古今";
        QTest::newRow("A author: part finds nothing") << A << author << "林"
                                                      << "";
        QTest::newRow("A author: wildcard") << A << author << "*编辑部"
                                            << "秦汉时期的统一";
        QTest::newRow("C title") << C << title << "史记·陈涉世家"
                                 << "史记·陈涉世家";
        QTest::newRow("C title: blanks around") << C << title << " 过秦论 "
                                                << "过秦论";
        QTest::newRow("C title: * any run") << C << title << "史记*"
                                            << "史记·陈涉世家";
        QTest::newRow("C title: part finds nothing") << C << title << "史记"
                                                     << "";
        QTest::newRow("C content") << C << content << "仁义不施"
                                   << "过秦论";
        QTest::newRow("C content: first in order") << C << content << "秦"
                                                   << "史记·陈涉世家";
        QTest::newRow("C content: nowhere") << C << content << "郡县制"
                                            << "";
    }
    void searches() {
        QFETCH(SearchCollection, collection);
        QFETCH(SearchMode, mode);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        DataConnection& data = connection(collection);
        data.moveLast();
        const QString before = data.value("标题").toString();
        const FindOutcome hit = findArticle(data, mode, typed);
        QCOMPARE(hit, found.isEmpty() ? FindOutcome::NotFound : FindOutcome::Found);
        QCOMPARE(data.noMatch(), found.isEmpty());
        QCOMPARE(data.value("标题").toString(), found.isEmpty() ? before : found);
    }

    // A collection that cannot be read is a failure, told apart from no
    // match: its file missing at opening, or its table gone by the search.
    // A file that is back by the next search is opened again and searched.
    void aCollectionThatCannotBeReadFails() {
        const QString path = dataFile(schema::kClassicsFile);
        QVERIFY(QFile::rename(path, path + ".away"));
        DataConnection missing;
        missing.setDatabaseName(path);
        missing.setRecordSource(kClassics);
        QVERIFY(!missing.refresh());
        QSignalSpy errors(&missing, &DataConnection::error);
        QCOMPARE(findArticle(missing, SearchMode::Title, "过秦论"), FindOutcome::Failed);
        QCOMPARE(errors.count(), 1);
        QVERIFY(QFile::rename(path + ".away", path));
        QCOMPARE(findArticle(missing, SearchMode::Title, "过秦论"), FindOutcome::Found);
        QCOMPARE(missing.value("标题").toString(), QString("过秦论"));

        // A criterion the connection refuses: 古典名篇 has no 序号.
        QSignalSpy refused(classics.get(), &DataConnection::error);
        QCOMPARE(findArticle(*classics, SearchMode::Number, "1"), FindOutcome::Failed);
        QCOMPARE(refused.count(), 1);
        QCOMPARE(findArticle(*classics, SearchMode::Title, "过秦"), FindOutcome::NotFound);
        QCOMPARE(refused.count(), 1);
    }

    // A 100,000-character article is searched through to its end.
    void longArticle() {
        QString text(100000, QChar(u'史'));
        text += QStringLiteral("末尾的关键字");
        test::TestFolder local(test::TestFolder::EmptyTables);
        QVERIFY(local.insert(schema::kMainFile, kArticles, {{"标题", "短"}, {"内容", "短文"}}) > 0);
        QVERIFY(local.insert(schema::kMainFile, kArticles, {{"标题", "长"}, {"内容", text}}) > 0);
        DataConnection longOne;
        longOne.setDatabaseName(dataFile(schema::kMainFile));
        longOne.setRecordSource(kArticles);
        QVERIFY(longOne.refresh());
        QCOMPARE(findArticle(longOne, SearchMode::Content, "末尾的关键字"), FindOutcome::Found);
        QCOMPARE(longOne.value("标题").toString(), QString("长"));
    }
};

QTEST_APPLESS_MAIN(TestArticleSearch)
#include "tst_articlesearch.moc"
