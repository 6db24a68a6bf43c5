// The end of the program while a window holds an edit the user has not yet
// saved: from the launcher's close label and last button in this process (also
// while another program holds the material file locked, so the edit goes to
// the recovery file), and by SIGTERM and SIGINT in a real process of the
// program that has played a sound through the real audio back-end.

#include "app/frmbegin.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "editors/recordeditor.h"
#include "platform/dialogs.h"
#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/services.h"
#include "platform/soundcommand.h"
#include "platform/speech_double.h"
#include "reading/frmxue.h"
#include "store/dataconnection.h"
#include "store/paths.h"
#include "store/schema.h"
#include "testfolder.h"
#include "ui/windows.h"
#include "windowtest.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <csignal>
#include <cstdio>

using namespace yz;
using yz::test::LockedFile;
using yz::test::TestFolder;

namespace {

// Typed through an input method, as Chinese is.
const QString kEdit = QStringLiteral("（读后记：长城的修筑前后跨越两千多年。）");

// The reader's article text is unlocked by a cancelled font dialog; the user
// then types at its end. The edit is pending: the record has not been left.
void typeIntoTheArticle(QWidget* xue) {
    auto* options = xue->findChild<QPushButton*>(QStringLiteral("Cmdliu"));
    QTest::mousePress(options, Qt::LeftButton, {}, options->rect().center());
    QTest::mouseRelease(options, Qt::LeftButton, {}, options->rect().center());
    auto* font = xue->findChild<QPushButton*>(QStringLiteral("Command1(1)"));
    QTest::mouseClick(font, Qt::LeftButton, {}, font->rect().center());
    auto* box = xue->findChild<QTextEdit*>(QStringLiteral("RichTextBox1(1)"));
    box->moveCursor(QTextCursor::End);
    QInputMethodEvent typed;
    typed.setCommitString(kEdit);
    QCoreApplication::sendEvent(box, &typed);
}

// Text typed into a control through an input method, at its end.
void typeInto(QWidget* control, const QString& text) {
    QVERIFY(control);
    control->setFocus();
    if (auto* box = qobject_cast<QTextEdit*>(control))
        box->moveCursor(QTextCursor::End);
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        line->end(false);
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(control, &typed);
}

// A home folder of the test's own for as long as the object lives: the
// recovery file goes there, never into the user's.
class TemporaryHome {
public:
    TemporaryHome() : old_(qgetenv("HOME")) { qputenv("HOME", dir_.path().toLocal8Bit()); }
    ~TemporaryHome() { qputenv("HOME", old_); }
    QString path() const { return dir_.path(); }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

// Every record of a table as the file holds it: its title and text.
QStringList storedRecords(const QString& folder, const QString& file, const QString& table) {
    DataConnection c;
    c.setDatabaseName(QDir(folder).filePath(QStringLiteral("data/") + file));
    c.setRecordSource(table);
    c.refresh();
    QStringList out;
    for (c.moveFirst(); !c.eof(); c.moveNext())
        out << c.value(QStringLiteral("标题")).toString() + QStringLiteral(" | ") +
                   c.value(QStringLiteral("内容")).toString();
    c.close();
    return out;
}

// The first article's text as the file holds it.
QString storedArticle(const QString& folder) {
    DataConnection c;
    c.setDatabaseName(QDir(folder).filePath(QStringLiteral("data/") + schema::kMainFile));
    c.setRecordSource(QStringLiteral("砚舟"));
    c.refresh();
    const QString text = c.value(QStringLiteral("内容")).toString();
    c.close();
    return text;
}

void copySounds(const QString& folder) {
    QDir(folder).mkpath(QStringLiteral("sound"));
    const QDir from(QStringLiteral(YZ_GENERATED_DIR "/sound"));
    for (const QString& f : from.entryList(QDir::Files))
        QFile::copy(from.filePath(f), QDir(folder).filePath(QStringLiteral("sound/") + f));
}

// The real sound back-end, each command also written to standard error.
class EchoSound final : public SoundCommands {
public:
    explicit EchoSound(std::unique_ptr<SoundCommands> real) : real_(std::move(real)) {}
    void mciExecute(const QString& c) override {
        echo(c);
        real_->mciExecute(c);
    }
    QString mciSendString(const QString& c) override {
        echo(c);
        return real_->mciSendString(c);
    }

private:
    static void echo(const QString& c) {
        std::fprintf(stderr, "sound\t%s\n", qUtf8Printable(c));
        std::fflush(stderr);
    }
    std::unique_ptr<SoundCommands> real_;
};

// The program itself, run by this test in a process of its own: the whole
// start-up path of the program; once it runs, the reader is opened, an edit
// typed and a sound played, and "ready" printed.
int runProgramWithAnEdit(int argc, char** argv) {
    QApplication app(argc, argv);
    setProgramFolder(QString::fromLocal8Bit(argv[2]));
    services().sound = std::make_unique<EchoSound>(makeSoundCommands());
    QTimer::singleShot(0, &app, [] {
        QWidget* xue = ui::showWindow(QStringLiteral("Frmxue"));
        if (!xue || !QTest::qWaitForWindowExposed(xue)) {
            std::fputs("the reader did not open\n", stderr);
            QCoreApplication::exit(3);
            return;
        }
        typeIntoTheArticle(xue);
        playCommand(QStringLiteral("play "), kHoverSound);
        std::puts("ready");
        std::fflush(stdout);
    });
    return runProgram(app);
}

// Answers "status … mode" like a device whose farewell has already ended.
class StoppedSound final : public SoundCommands {
public:
    void mciExecute(const QString& c) override { commands << c; }
    QString mciSendString(const QString&) override { return QStringLiteral("stopped"); }
    QStringList commands;
};

} // namespace

class TestEnding : public QObject {
    Q_OBJECT
private slots:
    void launcherEndingWritesThePendingEdit_data();
    void launcherEndingWritesThePendingEdit();
    void launcherEndingKeepsARefusedEditInARecoveryFile_data();
    void launcherEndingKeepsARefusedEditInARecoveryFile();
    void signalEndsTheProgramAndKeepsTheEdit_data();
    void signalEndsTheProgramAndKeepsTheEdit();
    void deliveredProgramEndsOnSigterm();
};

void TestEnding::launcherEndingWritesThePendingEdit_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("close label ×") << "Lbl_Close";
    QTest::newRow("last button 暂卷书简") << "Image13";
}

void TestEnding::launcherEndingWritesThePendingEdit() {
    QFETCH(QString, control);
    TestFolder folder(TestFolder::Delivered);
    services().sound = std::make_unique<StoppedSound>();
    services().speech = std::make_shared<doubles::RecordingSpeech>();
    services().screen = std::make_unique<doubles::FakeScreen>();
    setDialogs(std::make_unique<doubles::ScriptedDialogs>());
    const QString before = storedArticle(folder.path());
    QVERIFY(!before.isEmpty());

    auto* launcher = new frmbegin;
    launcher->show();
    auto* xue = new reading::Frmxue;
    xue->setAttribute(Qt::WA_DeleteOnClose);
    xue->show();
    QVERIFY(QTest::qWaitForWindowExposed(xue));
    bool closed = false;
    connect(xue, &QObject::destroyed, this, [&] { closed = true; });
    typeIntoTheArticle(xue);
    QCOMPARE(storedArticle(folder.path()), before); // pending, not yet written

    QSignalSpy ends(launcher, &frmbegin::programEnds);
    auto* c = launcher->findChild<QWidget*>(control);
    QTest::mouseClick(launcher->windowHandle(), Qt::LeftButton, {},
                      c->mapTo(launcher, c->rect().center()));
    // Written at once, before the farewell is waited for; the reader was not closed.
    QCOMPARE(storedArticle(folder.path()), before + kEdit);
    QVERIFY(!xue->isVisible());
    QVERIFY(!closed);
    QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, 3000);
    delete xue;
    delete launcher;
    QCOMPARE(storedArticle(folder.path()), before + kEdit);
}

void TestEnding::launcherEndingKeepsARefusedEditInARecoveryFile_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("newRecord");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("record");
    QTest::newRow("topic editor, a stored record, close label ×")
        << "frmcaozuo" << false << "Lbl_Close"
        << "专题"
        << "内容"
        << "记录：第 1 条";
    // Incomplete (a title alone): at the end nobody is asked, nothing is lost.
    QTest::newRow("topic editor, a new record, last button 暂卷书简")
        << "frmcaozuo" << true << "Image13"
        << "专题"
        << "标题"
        << "记录：新记录";
    QTest::newRow("reader, the article, last button 暂卷书简") << "Frmxue" << false << "Image13"
                                                               << "砚舟"
                                                               << "内容"
                                                               << "记录：第 1 条";
}

void TestEnding::launcherEndingKeepsARefusedEditInARecoveryFile() {
    QFETCH(QString, window);
    QFETCH(bool, newRecord);
    QFETCH(QString, control);
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, record);
    TemporaryHome home;
    TestFolder folder(TestFolder::Delivered);
    services().sound = std::make_unique<StoppedSound>();
    auto speech = std::make_shared<doubles::RecordingSpeech>();
    speech->voices = {{"sit/cmn", "Chinese (Mandarin) [cmn]", {"cmn", "zh"}}};
    services().speech = speech;
    services().screen = std::make_unique<doubles::FakeScreen>();
    auto scripted = std::make_unique<doubles::ScriptedDialogs>();
    doubles::ScriptedDialogs* dialogs = scripted.get();
    setDialogs(std::move(scripted));
    const QStringList before = storedRecords(folder.path(), schema::kMainFile, table);
    QVERIFY(!before.isEmpty());

    auto launcher = std::make_unique<frmbegin>();
    launcher->show();
    std::unique_ptr<QWidget> w;
    if (window == "Frmxue")
        w = std::make_unique<reading::Frmxue>();
    else
        w = std::make_unique<editors::frmcaozuo>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (window == "Frmxue") {
        typeIntoTheArticle(w.get());
    } else if (newRecord) {
        test::click(test::control(w.get(), "cmdAdd")); // a blank form
        typeInto(test::control(w.get(), "Text11"), kEdit);
    } else {
        typeInto(test::control(w.get(), "RichTextBox1"), kEdit);
    }
    QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->boxes.value(0).text));

    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    QSignalSpy ends(launcher.get(), &frmbegin::programEnds);
    {
        LockedFile lock(folder.file(QStringLiteral("data/") + schema::kMainFile));
        QVERIFY(lock.locked());
        auto* c = test::control(launcher.get(), control);
        QVERIFY(c);
        QTest::mouseClick(launcher->windowHandle(), Qt::LeftButton, {},
                          c->mapTo(launcher.get(), c->rect().center()));
        // The file refused the write; every window is gone from the screen.
        QVERIFY(!w->isVisible() && !launcher->isVisible());
    }
    const QDateTime finished = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(storedRecords(folder.path(), schema::kMainFile, table), before);

    // The edit is in one new file in the home folder, named by the time.
    const QStringList found =
        QDir(home.path())
            .entryList({QStringLiteral("砚舟书斋-未保存的修改-*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(found.size(), 1);
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("^砚舟书斋-未保存的修改-(\\d{8}-\\d{6})\\.txt$"))
            .match(found[0]);
    QVERIFY2(name.hasMatch(), qPrintable(found[0]));
    const QDateTime at = QDateTime::fromString(name.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
    QVERIFY2(at >= started && at <= finished, qPrintable(found[0]));
    const QString recovery = QDir(home.path()).filePath(found[0]);
    QFile file(recovery);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& part : {QStringLiteral("表：") + table, record,
                                QStringLiteral("【") + field + QStringLiteral("】"), kEdit,
                                folder.file(QStringLiteral("data/") + schema::kMainFile)})
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral("\n---\n") + text));

    // The user is told where it is, once, and the program still ends.
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY2(dialogs->boxes[0].text.contains(QStringLiteral("没能保存")) &&
                 dialogs->boxes[0].text.contains(recovery),
             qPrintable(dialogs->boxes[0].text));
    QCOMPARE(dialogs->boxes[0].icon, MsgIcon::Exclamation);
    QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 1, frmbegin::kFarewellCapMs + 2000);

    // Handed over to the file, not kept: the windows going later write
    // nothing now that the file takes writes again, so nothing comes twice.
    w.reset();
    launcher.reset();
    QCOMPARE(storedRecords(folder.path(), schema::kMainFile, table), before);
    QCOMPARE(dialogs->boxes.size(), 1);
}

void TestEnding::signalEndsTheProgramAndKeepsTheEdit_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (logout, kill)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
}

void TestEnding::signalEndsTheProgramAndKeepsTheEdit() {
    QFETCH(int, signalNumber);
    TestFolder folder(TestFolder::Delivered);
    copySounds(folder.path());
    const QString before = storedArticle(folder.path());
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CACHE_HOME",
               runtime.filePath("cache")); // the launcher keeps its pictures there
    env.insert("YANZHOU_DIALOGS_TO_STDERR", "1");
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(), {"--program", folder.path()});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    while (!out.contains("ready") && program.waitForReadyRead(30000))
        out += program.readAllStandardOutput();
    if (!out.contains("ready"))
        QFAIL(program.readAllStandardError().constData());

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(10000));
    const qint64 took = clock.elapsed();
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    qInfo("ended %lld ms after the signal", took);
    // Promptly: no farewell is played or waited for (it lasts 2.26 s). The
    // commands sent say so; the time it took depends on the machine's load.
    QVERIFY2(said.contains(u"sound\tplay ") && said.contains(u"4.wav"), qPrintable(said));
    QVERIFY2(!said.contains(u"wbye"), qPrintable(said));
    QCOMPARE(storedArticle(folder.path()), before + kEdit);
}

void TestEnding::deliveredProgramEndsOnSigterm() {
    // The program as delivered, started bare: it catches the signal itself.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CACHE_HOME",
               runtime.filePath("cache")); // the launcher keeps its pictures there
    env.insert("YANZHOU_DIALOGS_TO_STDERR", "1");
    program.setProcessEnvironment(env);
    const QString socket = SingleInstance(QStringLiteral("yanzhou"), runtime.path()).socketPath();
    program.start(QStringLiteral(YZ_RUN_DIR "/yanzhou"), {});
    QVERIFY(program.waitForStarted());
    // The single-instance socket comes just before the launcher.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 15000);
    QTest::qWait(500);
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(5000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

int main(int argc, char** argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--program")
        return runProgramWithAnEdit(argc, argv);
    QApplication app(argc, argv);
    TestEnding test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ending.moc"
