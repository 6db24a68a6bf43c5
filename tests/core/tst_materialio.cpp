// Material in and out: export to the content text format, import checked
// whole, written in one transaction, and refused whole on bad input.

#include "store/contentformat.h"
#include "store/database.h"
#include "store/materialio.h"
#include "store/paths.h"
#include "store/safekeeping.h"
#include "store/schema.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QtTest>

using namespace yz;
using yz::test::TestFolder;

namespace {

// Every record of a table as its fields (no key), in the file's order.
QList<QStringList> records(const QString& file, const QString& table) {
    DataFailure failure;
    auto db = Database::open(dataFile(file), &failure);
    if (!db)
        return {};
    QStringList names;
    for (const schema::Field& f : schema::findTable(file, table)->fields)
        if (f.kind != schema::FieldKind::Number)
            names << quoteIdentifier(f.name);
    QList<QStringList> out;
    Statement st(*db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                          .arg(names.join(','), quoteIdentifier(table)));
    while (st.step()) {
        QStringList r;
        for (int i = 0; i < names.size(); ++i)
            r << st.value(i).toString();
        out << r;
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray choice(int n, const QString& answer = QStringLiteral("A")) {
    return QStringLiteral("====\n难度：一般\n属性：中国古代史\n答案：%2\n【内容】\n第 %1 题的题干\n"
                          "A．甲%1\nB．乙%1\nC．丙%1\nD．丁%1\n")
        .arg(n)
        .arg(answer)
        .toUtf8();
}

} // namespace

class TestMaterialIo : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> delivered;
    std::unique_ptr<TestFolder> empty;
    QTemporaryDir out;

private slots:
    void init() { safekeeping::startNewRun(); }

    void exportThenImportIntoAnEmptyTable_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        for (const schema::Table& t : schema::tables())
            if (t.filledFrom.isEmpty()) // a companion goes with its table's records
                QTest::newRow(qPrintable(t.file + ' ' + t.name)) << t.file << t.name;
    }
    void exportThenImportIntoAnEmptyTable() {
        QFETCH(QString, file);
        QFETCH(QString, table);
        const QString target = out.filePath(table + QStringLiteral(".txt"));
        QList<QStringList> original;
        {
            TestFolder from;
            original = records(file, table);
            QVERIFY(!original.isEmpty());
            QString error;
            QVERIFY2(materialio::exportTable(dataFile(file), table, target, &error),
                     qPrintable(error));
        }
        TestFolder into(TestFolder::EmptyTables);
        QVERIFY(records(file, table).isEmpty());
        const materialio::ImportPlan plan = materialio::planImport(target);
        QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
        QVERIFY2(plan.skipped.empty(), qPrintable(plan.summary()));
        QCOMPARE(plan.table->name, table);
        QString error;
        QCOMPARE(materialio::applyImport(plan, &error), int(original.size()));
        QCOMPARE(records(file, table), original);

        // The same file again: every record is already there.
        const materialio::ImportPlan again = materialio::planImport(target);
        QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
        QCOMPARE(int(again.adds.size()), 0);
        QCOMPARE(int(again.skipped.size()), int(original.size()));
        for (const auto& s : again.skipped)
            QCOMPARE(s.reason, QStringLiteral("表中已有相同的记录"));
        QCOMPARE(materialio::applyImport(again, &error), 0);
        QCOMPARE(records(file, table), original);
    }

    void exportOfAWholeFileWritesEveryTable() {
        TestFolder from;
        QStringList written;
        QString error;
        const QString folder = out.filePath(QStringLiteral("yzdata"));
        QVERIFY2(materialio::exportFile(dataFile(schema::kMainFile), folder, &written, &error),
                 qPrintable(error));
        QStringList expected;
        for (const schema::Table& t : schema::tables())
            if (t.file == schema::kMainFile)
                expected << QDir(folder).filePath(t.name + QStringLiteral(".txt"));
        QCOMPARE(written, expected);
        for (const QString& w : written) {
            QFile f(w);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY(content::decode(bytes).error.isEmpty());
            // A renamed file still finds its table by the comment.
            QCOMPARE(
                materialio::tableOfFile(QStringLiteral("x.txt"), QString::fromUtf8(bytes))->name,
                QFileInfo(w).completeBaseName());
        }
    }

    void recordsThatBreakTheRulesAreSkippedWithTheirPlace() {
        TestFolder into(TestFolder::EmptyTables);
        const QString path = out.filePath(QStringLiteral("选择题.txt"));
        // records of ten lines: "====" at lines 1, 11, 21 and 31
        QByteArray text = choice(1) + choice(2, QStringLiteral("E"));
        text +=
            QStringLiteral("====\n难度：一般\n属性：中国古代史\n答案：\n【内容】\n第 3 题的题干\n"
                           "A．甲\nB．乙\nC．丙\nD．丁\n")
                .toUtf8();
        text += choice(1); // the same question as the first
        writeFile(path, text);
        const materialio::ImportPlan plan = materialio::planImport(path);
        QVERIFY2(plan.error.isEmpty(), qPrintable(plan.error));
        QCOMPARE(int(plan.adds.size()), 1);
        QCOMPARE(int(plan.skipped.size()), 3);
        QCOMPARE(plan.skipped[0].line, 14); // the 答案 line of the second record
        QCOMPARE(plan.skipped[0].field, QStringLiteral("答案"));
        QVERIFY2(plan.skipped[0].reason.contains(QStringLiteral("\"E\"")),
                 qPrintable(plan.skipped[0].reason));
        QCOMPARE(plan.skipped[1].line, 24);
        QCOMPARE(plan.skipped[1].reason, QStringLiteral("内容为空"));
        QCOMPARE(plan.skipped[2].line, 35); // its 【内容】 line
        QVERIFY2(plan.skipped[2].reason.contains(QStringLiteral("第 1 行")),
                 qPrintable(plan.skipped[2].reason));
        const QString summary = plan.summary();
        QVERIFY2(summary.contains(QStringLiteral("将添加 1 条记录，跳过 3 条")),
                 qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("选择题.txt 第 14 行 答案：")),
                 qPrintable(summary));
        QString error;
        QCOMPARE(materialio::applyImport(plan, &error), 1);
        QCOMPARE(records(schema::kQuestionsFile, QStringLiteral("选择题")).size(), 1);
    }

    void tooLongFieldsAreSkipped() {
        TestFolder into(TestFolder::EmptyTables);
        const QString path = out.filePath(QStringLiteral("砚舟.txt"));
        writeFile(path, QStringLiteral("====\n标题：好\n作者：%1\n来源：原创\n更新：2026-01-01\n"
                                       "【内容】\n正文\n")
                            .arg(QString(31, QChar(0x4E00)))
                            .toUtf8());
        const materialio::ImportPlan plan = materialio::planImport(path);
        QCOMPARE(int(plan.skipped.size()), 1);
        QCOMPARE(plan.skipped[0].field, QStringLiteral("作者"));
        QCOMPARE(plan.skipped[0].line, 3);
        QVERIFY2(plan.skipped[0].reason.contains(QStringLiteral("31")),
                 qPrintable(plan.skipped[0].reason));
    }

    void badInputIsRefusedWholeAndChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // a sparse file of this size instead of bytes
        QTest::addColumn<int>("line");    // named in the message; 0: none
        QTest::addColumn<QString>("cause");

        QStringEncoder gbk("GBK");
        const QByteArray inGbk = gbk.encode(QString::fromUtf8(choice(1) + choice(2)));
        QTest::newRow("GBK") << "选择题.txt" << inGbk << qint64(0) << 2 << "GBK";
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray inUtf16 = utf16.encode(QString::fromUtf8(choice(1)));
        QTest::newRow("UTF-16") << "选择题.txt" << inUtf16 << qint64(0) << 1 << "UTF-16";
        QByteArray cut = choice(1) + choice(2);
        cut.chop(20);
        QTest::newRow("truncated mid-line") << "选择题.txt" << cut << qint64(0) << 18 << "截断";
        QByteArray cutRecord = choice(1) + choice(2);
        cutRecord = cutRecord.left(cutRecord.indexOf("【内容】", choice(1).size()));
        QTest::newRow("truncated record") << "选择题.txt" << cutRecord << qint64(0) << 11 << "截断";
        QByteArray binary = choice(1);
        binary.append(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        QTest::newRow("binary") << "选择题.txt" << binary << qint64(0) << 11 << "二进制";
        QTest::newRow("100 MB") << "选择题.txt" << QByteArray() << qint64(100) * 1024 * 1024 << 0
                                << "太大";
        QByteArray many;
        for (int i = 0; i < 40000; ++i)
            many += QStringLiteral("====\n类别：类别%1\n【内容】\n内容%1\n").arg(i).toUtf8();
        // The 32,768th new record overflows the table, which already holds some.
        QTest::newRow("40,000 records") << "名言佳句.txt" << many << qint64(0) << -1 << "32767";
        QTest::newRow("not a table") << "随便.txt" << choice(1) << qint64(0) << 1 << "哪个表";
        QTest::newRow("no records")
            << "选择题.txt" << QByteArray("# 空\n") << qint64(0) << 0 << "没有记录";
    }
    void badInputIsRefusedWholeAndChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(int, line);
        QFETCH(QString, cause);
        TestFolder into;
        const QString path = out.filePath(name);
        if (size > 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
        } else {
            writeFile(path, bytes);
        }
        const schema::Table* table = materialio::tableOfFile(path, QString());
        const QString tableName = table ? table->name : QStringLiteral("选择题");
        const QString file = table ? table->file : schema::kQuestionsFile;
        const auto before = records(file, tableName);
        if (line < 0) // the record that would be one too many
            line = 1 + 4 * int(materialio::kMaxRecords - before.size());

        const materialio::ImportPlan plan = materialio::planImport(path);
        QVERIFY(!plan.error.isEmpty());
        QVERIFY2(plan.error.contains(QDir::toNativeSeparators(path)), qPrintable(plan.error));
        QVERIFY2(plan.error.contains(cause), qPrintable(plan.error));
        if (line > 0)
            QVERIFY2(plan.error.contains(QStringLiteral("第 %1 行").arg(line)),
                     qPrintable(plan.error));
        QString error;
        QCOMPARE(materialio::applyImport(plan, &error), -1);
        QCOMPARE(records(file, tableName), before);
        QVERIFY(safekeeping::listBackups(safekeeping::backupFolder(dataFile(file))).empty());
        QFile::remove(path);
    }
};

QTEST_GUILESS_MAIN(TestMaterialIo)
#include "tst_materialio.moc"
