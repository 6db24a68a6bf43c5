// The data builder on fixture folders made here: faults in a content file are
// named with the file, the line and the field, in words; a failed build leaves
// every output file as it was.

#include "databuilder.h"

#include "store/database.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace yz;

namespace {

// A small, correct content folder: a few records in a table of each file.
const QList<std::pair<QString, QByteArray>> kGood{
    {"yzdata/砚舟.txt", "# "
                        "文章\n====\n标题：秦\n作者：司马迁\n【内容】\n秦始皇统一六国。\n===="
                        "\n标题：汉\n【内容】\n汉承秦制。\n"},
    {"yzdata/专题.txt", "====\n标题：专题一\n属性：中国古代政治发展史\n【内容】\n正文\n"},
    {"yzdata1/古典名篇.txt", "====\n标题：出师表\n作者：诸葛亮\n【内容】\n先帝创业未半\n"},
    {"yzdata2/选择题.txt", "====\n难度：一般\n属性：中国古代史\n答案：B\n【内容】\n题一\n===="
                           "\n序号：10\n难度：中等\n属性：中国古代史\n答案：A\n【内容】\n题二\n===="
                           "\n难度：较难\n属性：中国古代史\n答案：C\n【内容】\n题三\n"},
};

// Every table needs a source with a record: those kGood leaves out get one
// made of their first text field.
QList<std::pair<QString, QByteArray>> goodContent() {
    QList<std::pair<QString, QByteArray>> all = kGood;
    for (const schema::Table& t : schema::tables()) {
        const QString relative =
            QFileInfo(t.file).completeBaseName() + '/' + t.name + QStringLiteral(".txt");
        if (std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.first == relative; }))
            continue;
        for (const schema::Field& f : t.fields)
            if (f.kind != schema::FieldKind::Number) {
                all.append({relative,
                            QStringLiteral("====\n%1：%2的第一条\n").arg(f.name, t.name).toUtf8()});
                break;
            }
    }
    return all;
}

QByteArray digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestDataBuilder : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestFolder> folder; // the settings file, and so the password
    std::unique_ptr<QTemporaryDir> work;

    QString content() const { return work->filePath("content"); }
    QString out() const { return work->filePath("out"); }

    void writeContent(const QString& relative, const QByteArray& bytes) {
        const QString path = QDir(content()).filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    build::Result build() { return build::buildMaterial(content(), databasePassword(), out()); }

    QStringList column(const QString& file, const QString& sql) {
        DataFailure f;
        auto db =
            Database::openWithPassword(QDir(out()).filePath(file), databasePassword(), false, &f);
        if (!db)
            return {f.text};
        QStringList values;
        Statement st(*db, sql);
        while (st.step())
            values << st.value(0).toString();
        return values;
    }

private slots:
    void init() {
        folder = std::make_unique<test::TestFolder>(test::TestFolder::EmptyTables);
        work = std::make_unique<QTemporaryDir>();
        for (const auto& [relative, bytes] : goodContent())
            writeContent(relative, bytes);
    }
    void cleanup() {
        work.reset();
        folder.reset();
    }

    void buildsAllThreeFiles() {
        const build::Result r = build();
        QVERIFY2(r.ok, qPrintable(r.errors.join('\n')));
        QVERIFY(r.errors.isEmpty());
        QCOMPARE(column(schema::kMainFile, "SELECT 标题 FROM 砚舟 ORDER BY rowid"),
                 (QStringList{"秦", "汉"}));
        QCOMPARE(column(schema::kClassicsFile, "SELECT 作者 FROM 古典名篇"), QStringList{"诸葛亮"});
        // 序号 as given, the others numbered on from the record before them.
        QCOMPARE(column(schema::kQuestionsFile, "SELECT 序号 || 内容 FROM 选择题 ORDER BY rowid"),
                 (QStringList{"1题一", "10题二", "11题三"}));
        // Every table of the three files is built from its source.
        for (const schema::Table& t : schema::tables())
            QVERIFY2(r.messages.filter(QStringLiteral("%1 %2: ").arg(t.file, t.name)).size() == 1,
                     qPrintable(t.name));
        QVERIFY(QDir(out()).entryList({"*.building"}, QDir::Files).isEmpty());
    }

    // Inputs that would build tables without records, or records the file
    // cannot number: each is a fault that names its file (and line, where
    // there is one), and the built files stay exactly as they were.
    void badInputsAreFaultsAndChangeNoOutput_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("where"); // relative to the work folder
        QTest::addColumn<QStringList>("words");
        QTest::newRow("wrong content folder") << "wrong folder"
                                              << "no-content:" << QStringList{"no such folder"};
        QTest::newRow("a file's folder missing")
            << "no folder"
            << "content/yzdata2:" << QStringList{"no such folder", "yzdata2.db"};
        QTest::newRow("table source missing")
            << "missing"
            << "content/yzdata/名言佳句.txt:" << QStringList{"no such file", "its source"};
        QTest::newRow("table source empty")
            << "empty"
            << "content/yzdata/名言佳句.txt:1:" << QStringList{"no record"};
        QTest::newRow("table source of comments only")
            << "comments"
            << "content/yzdata/名言佳句.txt:1:" << QStringList{"no record"};
        QTest::newRow("lines ending in CR alone")
            << "cr"
            << "content/yzdata/名言佳句.txt:1:7:" << QStringList{"carriage return", "LF"};
        QTest::newRow("a record numbered after 序号：2147483647")
            << "past the largest number"
            << "content/yzdata2/选择题.txt:7:"
            << QStringList{"record of line 7", "2147483648", "past the largest 序号 2147483647"};
    }
    void badInputsAreFaultsAndChangeNoOutput() {
        QFETCH(QString, what);
        QFETCH(QString, where);
        QFETCH(QStringList, words);
        QVERIFY(build().ok);
        const QStringList files{schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile};
        QList<QByteArray> before;
        for (const QString& f : files)
            before << digest(QDir(out()).filePath(f));

        const QString contentDir =
            what == "wrong folder" ? work->filePath("no-content") : content();
        const QString quotations = QDir(content()).filePath("yzdata/名言佳句.txt");
        if (what == "no folder")
            QVERIFY(QDir(content()).rename("yzdata2", "elsewhere"));
        else if (what == "missing")
            QVERIFY(QFile::remove(quotations));
        else if (what == "empty")
            writeContent("yzdata/名言佳句.txt", "");
        else if (what == "comments")
            writeContent("yzdata/名言佳句.txt", "# 名言佳句\n# 还没有记录\n\n");
        else if (what == "cr")
            writeContent("yzdata/名言佳句.txt",
                         "# 名言佳句\r====\r类别：励志篇\r【内容】\r天行健\r");
        else if (what == "past the largest number")
            writeContent(
                "yzdata2/选择题.txt",
                "====\n序号：5\n答案：A\n====\n序号：2147483647\n答案：B\n====\n答案：C\n");

        const build::Result r = build::buildMaterial(contentDir, databasePassword(), out());
        QVERIFY(!r.ok);
        QCOMPARE(r.errors.size(), 1);
        const QString e = r.errors.first();
        QVERIFY2(e.startsWith(work->filePath(where)), qPrintable(e));
        for (const QString& w : words)
            QVERIFY2(e.contains(w), qPrintable(e + "  lacks  " + w));
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(digest(QDir(out()).filePath(files[i])) == before[i], qPrintable(files[i]));
        QCOMPARE(QDir(out()).entryList(QDir::Files).size(), 3);
    }

    // Each row is one faulty content file; the message must carry the file,
    // the line and, where there is one, the field, and say what is wrong.
    void namesEachFault_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where"); // "file:line:" or "file:line:column:"
        QTest::addColumn<QStringList>("words");
        QTest::newRow("unknown field")
            << "yzdata/砚舟.txt" << QByteArray("====\n标题：秦\n出处：史记\n")
            << "砚舟.txt:3:" << QStringList{"unknown field 出处", "record of line 1", "标题, 作者"};
        QTest::newRow("the hidden key is no field")
            << "yzdata/专题.txt" << QByteArray("====\n_键：5\n标题：一\n")
            << "专题.txt:2:" << QStringList{"unknown field _键"};
        QTest::newRow("over-long author")
            << "yzdata/砚舟.txt"
            << "====\n标题：秦\n\n====\n标题：汉\n作者：" + QString(31, QChar(0x5F20)).toUtf8() +
                   "\n"
            << "砚舟.txt:6:"
            << QStringList{"作者", "record of line 4", "31 characters", "limit is 30"};
        QTest::newRow("over-long title in a block")
            << "yzdata/砚舟.txt"
            << "====\n【标题】\n" + QByteArray(256, 'a') + "\n"
            << "砚舟.txt:2:" << QStringList{"标题", "256 characters", "limit is 255"};
        QTest::newRow("序号 not a number")
            << "yzdata2/选择题.txt" << QByteArray("====\n序号：三\n难度：一般\n")
            << "选择题.txt:2:" << QStringList{"序号 '三'", "not a whole number"};
        QTest::newRow("序号 zero")
            << "yzdata2/选择题.txt" << QByteArray("====\n序号：0\n")
            << "选择题.txt:2:" << QStringList{"序号 '0'", "not a whole number"};
        QTest::newRow("序号 past the engine's range")
            << "yzdata2/选择题.txt" << QByteArray("====\n序号：2147483648\n")
            << "选择题.txt:2:" << QStringList{"序号 '2147483648'"};
        QTest::newRow("序号 repeated")
            << "yzdata2/材料题.txt"
            << QByteArray("====\n序号：4\n【内容】\n一\n====\n序号：4\n【内容】\n二\n")
            << "材料题.txt:6:"
            << QStringList{"序号 4", "record of line 5", "already", "record of line 1"};
        QTest::newRow("empty record")
            << "yzdata/名词.txt" << QByteArray("====\n标题：分封制\n====\n\n====\n标题：郡县制\n")
            << "名词.txt:3:" << QStringList{"empty record"};
        QTest::newRow("empty last record")
            << "yzdata/名词.txt" << QByteArray("====\n标题：分封制\n====\n")
            << "名词.txt:3:" << QStringList{"empty record"};
        // `printf '标题：秦汉' | iconv -t GBK`
        QTest::newRow("GBK") << "yzdata1/古典名篇.txt"
                             << QByteArray("====\n\xB1\xEA\xCC\xE2\xA3\xBA\xC7\xD8\xBA\xBA\n")
                             << "古典名篇.txt:2:1:" << QStringList{"GBK"};
        QTest::newRow("invalid UTF-8")
            << "yzdata1/古典名篇.txt" << QByteArray("====\n【内容】\n一二三\xE4\xB8\n")
            << "古典名篇.txt:3:4:" << QStringList{"not UTF-8", "0xE4"};
        QTest::newRow("NUL byte") << "yzdata/学法考经.txt" << QByteArray("====\n标题：a\0b\n", 18)
                                  << "学法考经.txt:2:5:" << QStringList{"NUL"};
        QTest::newRow("format fault") << "yzdata/学法考经.txt" << QByteArray("====\n只是一行字\n")
                                      << "学法考经.txt:2:" << QStringList{"expected 字段：值"};
    }
    void namesEachFault() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        QFETCH(QStringList, words);
        writeContent(file, bytes);
        const build::Result r = build();
        QVERIFY(!r.ok);
        QCOMPARE(r.errors.size(), 1);
        const QString& e = r.errors.first();
        QVERIFY2(e.startsWith(QDir(content()).filePath(file.section('/', 0, 0)) + "/" + where),
                 qPrintable(e));
        for (const QString& w : words)
            QVERIFY2(e.contains(w), qPrintable(e + "  lacks  " + w));
    }

    void listsEveryFaultOfARun() {
        writeContent("yzdata/砚舟.txt",
                     "====\n出处：一\n====\n作者：" + QString(40, QChar(0x5F20)).toUtf8() + "\n");
        writeContent("yzdata2/问答题.txt", "====\n\xC7\xD8\n"); // 秦 in GBK
        const build::Result r = build();
        QVERIFY(!r.ok);
        QCOMPARE(r.errors.size(), 3);
        QVERIFY(r.errors[0].contains("砚舟.txt:2:"));
        QVERIFY(r.errors[1].contains("砚舟.txt:4:"));
        QVERIFY(r.errors[2].contains("问答题.txt:2:1:"));
    }

    // A fault in any of the three files, including the last one built, leaves
    // all three outputs exactly as they were and no half-built file behind.
    void aFailedBuildChangesNoOutput_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("fault in yzdata.db") << "yzdata/名言佳句.txt";
        QTest::newRow("fault in yzdata2.db, built last") << "yzdata2/问答题.txt";
    }
    void aFailedBuildChangesNoOutput() {
        QFETCH(QString, file);
        QVERIFY(build().ok);
        const QStringList files{schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile};
        QList<QByteArray> before;
        for (const QString& f : files)
            before << digest(QDir(out()).filePath(f));
        // Changed content everywhere, and a fault in one file.
        writeContent("yzdata/砚舟.txt", "====\n标题：新的\n");
        writeContent("yzdata1/古典名篇.txt", "====\n标题：新的\n");
        writeContent("yzdata2/选择题.txt", "====\n内容：新的\n");
        writeContent(file, "====\n标题：有\n====\n");
        QVERIFY(!build().ok);
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(digest(QDir(out()).filePath(files[i])) == before[i], qPrintable(files[i]));
        QCOMPARE(QDir(out()).entryList(QDir::Files).size(), 3);
        QCOMPARE(column(schema::kMainFile, "SELECT 标题 FROM 砚舟 ORDER BY rowid"),
                 (QStringList{"秦", "汉"}));
    }

    // The tool itself: the faults on its error output and exit code 1.
    void theToolFailsWithTheFaults() {
        writeContent("yzdata/砚舟.txt", "====\n标题：秦\n出处：史记\n");
        QProcess tool;
        tool.start(YZ_BUILD_TOOL, {content(), folder->path(), out()});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        const QString errors = QString::fromUtf8(tool.readAllStandardError());
        QVERIFY2(errors.contains("砚舟.txt:3: unknown field 出处"), qPrintable(errors));
        QVERIFY(!QFile::exists(QDir(out()).filePath(schema::kMainFile)));
    }

    // An explanation is written as a block of its question's record and stored
    // in the companion table under the question's 序号; a question without one
    // has no row there, and the question table itself holds no explanation.
    void explanationsGoWithTheirQuestions() {
        writeContent("yzdata2/选择题.txt",
                     "====\n难度：一般\n属性：中国古代史\n答案：B\n【内容】\n题一\n【解析】\n选B。一\n"
                     "====\n序号：10\n难度：中等\n属性：中国古代史\n答案：A\n【内容】\n题二\n"
                     "====\n难度：较难\n属性：中国古代史\n答案：C\n【解析】\n选C。三\n【内容】\n题三\n");
        const build::Result r = build();
        QVERIFY2(r.ok, qPrintable(r.errors.join('\n')));
        QCOMPARE(column(schema::kQuestionsFile,
                        "SELECT 序号 || ':' || 解析 FROM 选择题解析 ORDER BY 序号"),
                 (QStringList{"1:选B。一", "11:选C。三"}));
        QCOMPARE(column(schema::kQuestionsFile, "SELECT 序号 || 内容 FROM 选择题 ORDER BY 序号"),
                 (QStringList{"1题一", "10题二", "11题三"}));
        QVERIFY(r.messages.contains("yzdata2.db 选择题解析: 2 records"));
        // A field that belongs to no table, nor to a companion, is still a fault.
        writeContent("yzdata2/材料题.txt", "====\n难度：一般\n属性：中国古代史\n【解析】\n甲\n");
        QVERIFY(!build().ok);
    }
};

QTEST_GUILESS_MAIN(TestDataBuilder)
#include "tst_databuilder.moc"
