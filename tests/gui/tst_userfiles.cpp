// The two layouts of the program and an installed program's per-user copies:
// which folder each file is taken from, the first start's copies, a student's
// file never overwritten, and every bad state with its message, nothing
// deleted. An installed tree is built in a temporary folder from the build's
// delivered files; HOME points at another, so the per-user folders are
// throw-away too.

#include "app/userfilenotice.h"
#include "platform/dialogs_double.h"
#include "readonly.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/schema.h"
#include "store/userfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace yz;

namespace {

const QStringList kMaterial{schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every file under a folder with a hash of its bytes.
QMap<QString, QByteArray> treeOf(const QString& folder) {
    QMap<QString, QByteArray> tree;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        tree.insert(QDir(folder).relativeFilePath(path),
                    QCryptographicHash::hash(bytesOf(path), QCryptographicHash::Sha256));
    }
    return tree;
}

} // namespace

class TestUserFiles : public QObject {
    Q_OBJECT

    QTemporaryDir prefix_; // an installed tree: bin/, share/yanzhou/
    std::unique_ptr<QTemporaryDir> home_;
    QByteArray realHome_;

    QString share(const QString& relative = {}) const {
        return QDir(prefix_.filePath(QStringLiteral("share/yanzhou"))).filePath(relative);
    }
    QString userData(const QString& name = {}) const {
        return QDir(home_->filePath(QStringLiteral(".qttest/share/yanzhou"))).filePath(name);
    }
    QString userConfig(const QString& name = {}) const {
        return QDir(home_->filePath(QStringLiteral(".qttest/config/yanzhou"))).filePath(name);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void layoutIsChosenByTheExecutablesFolder_data();
    void layoutIsChosenByTheExecutablesFolder();
    void relativeNamesLandWhereTheLayoutKeepsThem_data();
    void relativeNamesLandWhereTheLayoutKeepsThem();
    void firstStartCopiesEveryDeliveredFile();
    void aStudentsFileIsNeverOverwritten();
    void materialFolderUnusable_data();
    void materialFolderUnusable();
    void settingsFolderUnusable();
    void deliveredFileMissing();
    void invalidCopy_data();
    void invalidCopy();
    void wrongPasswordOffersNoRestore();
    void restoreNeverReplacesAKeptFile();
};

void TestUserFiles::initTestCase() {
    realHome_ = qgetenv("HOME");
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDir().mkpath(prefix_.filePath(QStringLiteral("bin"))));
    QVERIFY(QDir().mkpath(share(QStringLiteral("data"))));
    for (const QString& f : kMaterial + QStringList{QStringLiteral("tipofday.dat")})
        QVERIFY(QFile::copy(QStringLiteral(YZ_GENERATED_DIR "/data/") + f, share("data/" + f)));
    QVERIFY(QFile::copy(QStringLiteral(YZ_SOURCE_DIR "/dist/yanzhou.ini"), share("yanzhou.ini")));
    QVERIFY(QDir().mkpath(share(QStringLiteral("sound"))));
}

void TestUserFiles::init() {
    home_ = std::make_unique<QTemporaryDir>();
    qputenv("HOME", QFile::encodeName(home_->path()));
    setProgramFolder({});
    setExecutableFolder(prefix_.filePath(QStringLiteral("bin")));
}

void TestUserFiles::cleanup() {
    setExecutableFolder({});
    useMaterialFolderForSession({});
    useDeliveredSettings(false);
    home_.reset();
}

void TestUserFiles::cleanupTestCase() {
    qputenv("HOME", realHome_);
}

void TestUserFiles::layoutIsChosenByTheExecutablesFolder_data() {
    QTest::addColumn<bool>("withData");
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<bool>("runFolder");
    QTest::newRow("data and settings: run folder") << true << true << true;
    QTest::newRow("data only: installed") << true << false << false;
    QTest::newRow("settings only: installed") << false << true << false;
    QTest::newRow("neither: installed") << false << false << false;
}

void TestUserFiles::layoutIsChosenByTheExecutablesFolder() {
    QFETCH(bool, withData);
    QFETCH(bool, withSettings);
    QFETCH(bool, runFolder);
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    if (withData)
        QVERIFY(QDir(bin).mkdir(QStringLiteral("data")));
    if (withSettings)
        QVERIFY(writeFile(QDir(bin).filePath(QStringLiteral("yanzhou.ini")), "[data]\n"));
    setExecutableFolder(bin);

    const QString sep = QDir::separator();
    if (runFolder) {
        QCOMPARE(programFolder(), QDir::toNativeSeparators(bin));
        QCOMPARE(materialFolder(), QDir::toNativeSeparators(bin + "/data"));
        QCOMPARE(settingsFile(), QDir::toNativeSeparators(bin + "/yanzhou.ini"));
        QVERIFY(userCopies().isEmpty());
    } else {
        QCOMPARE(programFolder(), QDir::toNativeSeparators(root.filePath("share/yanzhou")));
        QCOMPARE(materialFolder(), QDir::toNativeSeparators(userData()));
        QCOMPARE(settingsFile(), QDir::toNativeSeparators(userConfig("yanzhou.ini")));
        QCOMPARE(userCopies().size(), 5);
        for (const UserCopy& c : userCopies())
            QVERIFY2(c.delivered.startsWith(programFolder() + sep), qPrintable(c.delivered));
    }
    // Files other modules keep beside the material go to the writable folder
    // in both layouts.
    QCOMPARE(dataFile(QStringLiteral("yzrecord.db")), materialFolder() + sep + "yzrecord.db");
}

void TestUserFiles::relativeNamesLandWhereTheLayoutKeepsThem_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("folder"); // "material", "program" or "settings"
    QTest::addColumn<QString>("rest");
    QTest::newRow("material file") << "data\\yzdata.db"
                                   << "material"
                                   << "yzdata.db";
    QTest::newRow("tips, as the tips window spells it") << "data\\TIPOFDAY.DAT"
                                                        << "material"
                                                        << "TIPOFDAY.DAT";
    QTest::newRow("the data folder itself") << "data"
                                            << "material"
                                            << "";
    QTest::newRow("forward slash, other case") << "Data/x.db"
                                               << "material"
                                               << "x.db";
    QTest::newRow("sound file") << "sound\\1.MID"
                                << "program"
                                << "sound/1.MID";
    QTest::newRow("readme") << "readme.txt"
                            << "program"
                            << "readme.txt";
    QTest::newRow("a name that merely starts like data") << "database.txt"
                                                         << "program"
                                                         << "database.txt";
    QTest::newRow("settings file") << "yanzhou.ini"
                                   << "settings"
                                   << "";
}

void TestUserFiles::relativeNamesLandWhereTheLayoutKeepsThem() {
    QFETCH(QString, relative);
    QFETCH(QString, folder);
    QFETCH(QString, rest);
    QString expected = folder == "material"  ? materialFolder()
                       : folder == "program" ? programFolder()
                                             : settingsFile();
    if (!rest.isEmpty())
        expected += QDir::separator() + QDir::toNativeSeparators(rest);
    QCOMPARE(programPath(relative), expected);
}

void TestUserFiles::firstStartCopiesEveryDeliveredFile() {
    const auto installed = treeOf(prefix_.path());
    QVERIFY(!QFileInfo::exists(userData()));
    const QList<UserFileProblem> problems = prepareUserFiles();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).message));
    for (const QString& f : kMaterial + QStringList{QStringLiteral("tipofday.dat")})
        QCOMPARE(bytesOf(userData(f)), bytesOf(share("data/" + f)));
    QCOMPARE(bytesOf(userConfig("yanzhou.ini")), bytesOf(share("yanzhou.ini")));
    QVERIFY(QFileInfo(userData(schema::kMainFile)).isWritable());
    // Only the student's folders hold anything new: no probe file left behind.
    QCOMPARE(QDir(userData()).entryList(QDir::Files | QDir::Hidden).size(), 4);
    QVERIFY(checkUserMaterial().isEmpty());
    QCOMPARE(treeOf(prefix_.path()), installed);
}

void TestUserFiles::aStudentsFileIsNeverOverwritten() {
    QVERIFY(prepareUserFiles().isEmpty());
    // A record added, the tips file changed, the settings file edited.
    {
        DataFailure failure;
        auto db = Database::open(dataFile(schema::kMainFile), &failure);
        QVERIFY2(db, qPrintable(failure.text));
        QVERIFY2(
            db->exec(QStringLiteral("INSERT INTO 学法考经 (标题, 内容) VALUES ('我的', '笔记')"),
                     &failure),
            qPrintable(failure.text));
    }
    QVERIFY(writeFile(userData("tipofday.dat"), "my own tip\r\n"));
    const QByteArray ini = bytesOf(userConfig("yanzhou.ini")) + "\n; mine\n";
    QVERIFY(writeFile(userConfig("yanzhou.ini"), ini));
    const QByteArray main = bytesOf(userData(schema::kMainFile));
    // One material file lost: only that one comes back.
    QVERIFY(QFile::remove(userData(schema::kQuestionsFile)));

    QVERIFY(prepareUserFiles().isEmpty());
    QCOMPARE(bytesOf(userData(schema::kMainFile)), main);
    QCOMPARE(bytesOf(userData("tipofday.dat")), QByteArray("my own tip\r\n"));
    QCOMPARE(bytesOf(userConfig("yanzhou.ini")), ini);
    QCOMPARE(bytesOf(userData(schema::kQuestionsFile)), bytesOf(share("data/yzdata2.db")));
    QVERIFY(bytesOf(share("data/yzdata.db")) != main);
}

void TestUserFiles::materialFolderUnusable_data() {
    QTest::addColumn<bool>("blockedByFile");
    QTest::newRow("a file where the folder belongs") << true;
    QTest::newRow("a folder that cannot be written") << false;
}

void TestUserFiles::materialFolderUnusable() {
    QFETCH(bool, blockedByFile);
    std::unique_ptr<test::ReadOnly> locked;
    if (blockedByFile) {
        QVERIFY(writeFile(userData(), "not a folder"));
    } else {
        QVERIFY(QDir().mkpath(userData()));
        locked = std::make_unique<test::ReadOnly>(userData());
        if (!locked->active())
            QSKIP("the folder cannot be made read-only here");
    }
    const QList<UserFileProblem> problems = prepareUserFiles();
    QCOMPARE(problems.size(), 1);
    const UserFileProblem& p = problems.first();
    QCOMPARE(p.kind, UserFileProblem::FolderUnusable);
    QVERIFY2(p.message.contains(QDir::toNativeSeparators(userData())), qPrintable(p.message));
    QVERIFY2(p.message.contains(blockedByFile ? "同名的文件占住了这个位置" : "没有写入的权限"),
             qPrintable(p.message));
    QVERIFY(p.message.contains("修改不会保留"));
    // The session goes on with a temporary copy of the delivered material,
    // and the settings in their own folder as usual.
    QVERIFY(!materialFolder().startsWith(home_->path()));
    QCOMPARE(bytesOf(dataFile(schema::kMainFile)), bytesOf(share("data/yzdata.db")));
    QVERIFY(QFileInfo::exists(userConfig("yanzhou.ini")));
    QVERIFY(checkUserMaterial().isEmpty());
    locked.reset();
    if (blockedByFile)
        QCOMPARE(bytesOf(userData()), QByteArray("not a folder"));
    else
        QVERIFY(QDir(userData()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestUserFiles::settingsFolderUnusable() {
    QVERIFY(QDir().mkpath(QFileInfo(userConfig()).path()));
    QVERIFY(writeFile(userConfig(), "in the way"));
    const QList<UserFileProblem> problems = prepareUserFiles();
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().kind, UserFileProblem::FolderUnusable);
    QVERIFY(problems.first().message.contains(QDir::toNativeSeparators(userConfig())));
    QVERIFY(problems.first().message.contains("安装时附带的设置"));
    QCOMPARE(settingsFile(), QDir::toNativeSeparators(share("yanzhou.ini")));
    QVERIFY(!databasePassword().isEmpty());
    QVERIFY(QFileInfo::exists(userData(schema::kMainFile))); // the material is the student's own
    QCOMPARE(bytesOf(userConfig()), QByteArray("in the way"));
}

void TestUserFiles::deliveredFileMissing() {
    const QString moved = prefix_.filePath(QStringLiteral("yzdata1.db.aside"));
    QVERIFY(QFile::rename(share("data/yzdata1.db"), moved));
    const QList<UserFileProblem> problems = prepareUserFiles();
    QVERIFY(QFile::rename(moved, share("data/yzdata1.db")));
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().kind, UserFileProblem::DeliveredMissing);
    QVERIFY2(problems.first().message.contains(QDir::toNativeSeparators(share("data/yzdata1.db"))),
             qPrintable(problems.first().message));
    // Everything else is there; the missing one comes at the next start.
    QVERIFY(QFileInfo::exists(userData(schema::kMainFile)));
    QVERIFY(!QFileInfo::exists(userData(schema::kClassicsFile)));
    QVERIFY(prepareUserFiles().isEmpty());
    QVERIFY(QFileInfo::exists(userData(schema::kClassicsFile)));
}

void TestUserFiles::invalidCopy_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("badBytes"); // empty: a keyed file without the tables
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("cause");
    QTest::newRow("text saved over it, put back")
        << schema::kMainFile << QByteArray("一篇笔记\n").repeated(200) << true << "";
    QTest::newRow("cut to nothing, left as it is")
        << schema::kQuestionsFile << QByteArray("x") << false << "";
    QTest::newRow("the right password, no tables")
        << schema::kClassicsFile << QByteArray() << true << "文件中没有表 古典名篇";
}

void TestUserFiles::invalidCopy() {
    QFETCH(QString, file);
    QFETCH(QByteArray, badBytes);
    QFETCH(bool, agree);
    QFETCH(QString, cause);
    QVERIFY(prepareUserFiles().isEmpty());
    const QString copy = userData(file);
    QVERIFY(QFile::remove(copy));
    if (badBytes.isEmpty()) {
        DataFailure failure;
        auto made = Database::openWithPassword(copy, databasePassword(), true, &failure);
        QVERIFY2(made, qPrintable(failure.text));
        QVERIFY(made->exec(QStringLiteral("CREATE TABLE 其他 (x)")));
        made.reset();
        badBytes = bytesOf(copy);
    } else {
        QVERIFY(writeFile(copy, badBytes));
    }

    const QList<UserFileProblem> problems = checkUserMaterial();
    QCOMPARE(problems.size(), 1);
    const UserFileProblem& p = problems.first();
    QCOMPARE(p.kind, UserFileProblem::InvalidMaterial);
    QVERIFY2(p.message.contains(QDir::toNativeSeparators(copy)), qPrintable(p.message));
    QVERIFY(p.message.contains(QFileInfo(p.keptAs).fileName()));
    QVERIFY(QFileInfo(p.keptAs).fileName().startsWith(file + ".bad-"));
    QCOMPARE(QFileInfo(p.keptAs).path(), QFileInfo(copy).path());
    if (!cause.isEmpty())
        QVERIFY2(p.message.contains(cause), qPrintable(p.message));

    auto answers = std::make_unique<doubles::ScriptedDialogs>();
    auto* dialogsDouble = answers.get();
    dialogsDouble->answers = {agree ? MsgResult::Yes : MsgResult::No};
    setDialogs(std::move(answers));
    showUserFileProblems(problems);
    QCOMPARE(dialogsDouble->boxes.size(), 1);
    QCOMPARE(dialogsDouble->boxes.first().buttons, MsgButtons::YesNo);
    QCOMPARE(dialogsDouble->boxes.first().text, p.message);
    setDialogs(std::make_unique<doubles::ScriptedDialogs>());

    if (agree) {
        QCOMPARE(bytesOf(p.keptAs), badBytes); // kept, byte for byte
        QCOMPARE(bytesOf(copy), bytesOf(share("data/" + file)));
        QVERIFY(checkUserMaterial().isEmpty());
    } else {
        QCOMPARE(bytesOf(copy), badBytes);
        QVERIFY(!QFileInfo::exists(p.keptAs));
    }
}

void TestUserFiles::wrongPasswordOffersNoRestore() {
    QVERIFY(prepareUserFiles().isEmpty());
    QByteArray ini = bytesOf(userConfig("yanzhou.ini"));
    ini.replace("Pwd=", "Pwd=wrong");
    QVERIFY(writeFile(userConfig("yanzhou.ini"), ini));
    const QList<UserFileProblem> problems = checkUserMaterial();
    QCOMPARE(problems.size(), 3);
    for (const UserFileProblem& p : problems) {
        QCOMPARE(p.kind, UserFileProblem::DeliveredInvalid);
        QVERIFY(p.message.contains(QDir::toNativeSeparators(userConfig("yanzhou.ini"))));
    }
    auto answers = std::make_unique<doubles::ScriptedDialogs>();
    auto* dialogsDouble = answers.get();
    setDialogs(std::move(answers));
    const auto before = treeOf(userData());
    showUserFileProblems(problems);
    QCOMPARE(dialogsDouble->boxes.size(), 3);
    QCOMPARE(dialogsDouble->boxes.first().buttons, MsgButtons::Ok);
    QCOMPARE(treeOf(userData()), before);
    setDialogs(std::make_unique<doubles::ScriptedDialogs>());
}

void TestUserFiles::restoreNeverReplacesAKeptFile() {
    QVERIFY(prepareUserFiles().isEmpty());
    QVERIFY(writeFile(userData(schema::kMainFile), "bad"));
    const QList<UserFileProblem> problems = checkUserMaterial();
    QCOMPARE(problems.size(), 1);
    // The kept name is taken between the question and the answer.
    QVERIFY(writeFile(problems.first().keptAs, "an earlier bad copy"));
    QCOMPARE(restoreDeliveredFile(problems.first()), QString());
    QCOMPARE(bytesOf(problems.first().keptAs), QByteArray("an earlier bad copy"));
    const QStringList kept = QDir(userData()).entryList({schema::kMainFile + ".bad-*"});
    QCOMPARE(kept.size(), 2);
    QVERIFY(kept.contains(QFileInfo(problems.first().keptAs).fileName()));
    for (const QString& k : kept)
        if (k != QFileInfo(problems.first().keptAs).fileName())
            QCOMPARE(bytesOf(userData(k)), QByteArray("bad"));
    QCOMPARE(bytesOf(userData(schema::kMainFile)), bytesOf(share("data/yzdata.db")));
}

QTEST_GUILESS_MAIN(TestUserFiles)
#include "tst_userfiles.moc"
