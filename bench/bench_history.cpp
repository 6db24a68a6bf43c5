// The score history window with 10,000 recorded tests (200,000 answers):
// time from creating the window to its first paint, against the same window
// over an empty record in the same run, and against the self-test window
// with the delivered material. Prints the times and the ratios (goal: the
// full history, opened from the self-test window as the program opens it,
// within 1.5x the self-test window).
//
//   bench_history [runs]

#include "platform/dialogs_double.h"
#include "platform/doubles.h"
#include "platform/services.h"
#include "selftest/frmchengji.h"
#include "selftest/frmlian.h"
#include "selftest/studyrecord.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/schema.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace yz;

namespace {

std::unique_ptr<QTemporaryDir> makeFolder() {
    auto dir = std::make_unique<QTemporaryDir>();
    QDir(dir->path()).mkpath(QStringLiteral("data"));
    QFile::copy(QStringLiteral(YZ_SOURCE_DIR "/dist/yanzhou.ini"), dir->filePath("yanzhou.ini"));
    QFile::copy(QStringLiteral(YZ_GENERATED_DIR "/data/") + schema::kQuestionsFile,
                dir->filePath(QStringLiteral("data/") + schema::kQuestionsFile));
    return dir;
}

// 10,000 finished tests over about a year and a half, 20 answers each.
void fillRecord(int tests) {
    selftest::StudyRecord record(dataFile(selftest::kRecordFile));
    DataFailure failure;
    auto db = Database::open(dataFile(selftest::kRecordFile), &failure);
    db->exec(QStringLiteral("BEGIN"));
    db->exec(
        QStringLiteral(
            "INSERT INTO 测试 (开始, 限时, 教材, 难度, 出题, 作答, 答对, 得分, 等级, 评语, 结束) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT strftime('%Y-%m-%dT%H:%M:%S', '2025-01-01', '+' || i || ' hours'), "
            "60 + (i % 5) * 30, "
            "CASE i % 4 WHEN 0 THEN '全部教科书' WHEN 1 THEN '中国古代史' "
            "WHEN 2 THEN '中国近现代史' ELSE '世界近现代史' END, "
            "CASE i % 3 WHEN 0 THEN '一般' WHEN 1 THEN '中等' ELSE '较难' END, "
            "'顺序出题', 20, i % 21, (i % 21) * 5, 1 + i % 4, '你总共得了分！', "
            "strftime('%Y-%m-%dT%H:%M:%S', '2025-01-01', '+' || i || ' hours') FROM n")
            .arg(tests));
    db->exec(QStringLiteral(
        "INSERT INTO 作答 (测试, 序号, 指纹, 属性, 难度, 选择, 答案, 正确, 用时, 时间) "
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 20 * (SELECT "
        "count(*) FROM 测试) - 1) "
        "SELECT 1 + i / 20, 1 + (i * 7) % 380, 'f', "
        "CASE i % 3 WHEN 0 THEN '中国古代史' WHEN 1 THEN '中国近现代史' ELSE '世界近现代史' END, "
        "'一般', 'A', 'B', (i % 3 = 0), 4.5, '2025-01-01T00:00:00' FROM n"));
    db->exec(QStringLiteral("COMMIT"));
}

template <class W> double openMs() {
    QElapsedTimer t;
    t.start();
    auto* w = new W;
    w->show();
    QApplication::processEvents();
    w->grab();
    const double ms = t.nsecsElapsed() / 1e6;
    w->close();
    delete w;
    QApplication::processEvents();
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    services().sound = std::make_unique<doubles::RecordingSound>();
    setDialogs(std::make_unique<doubles::ScriptedDialogs>());
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    auto folder = makeFolder();
    setProgramFolder(folder->path());
    std::vector<double> selftest, empty, full;
    selftest::StudyRecord(dataFile(selftest::kRecordFile)); // an empty record
    for (int i = 0; i <= runs; ++i) {
        const double s = openMs<selftest::Frmlian>();
        const double e = openMs<selftest::Frmchengji>();
        if (i) { // the first opening warms caches and fonts
            selftest.push_back(s);
            empty.push_back(e);
        }
    }
    fillRecord(10000);
    {
        selftest::StudyRecord check(dataFile(selftest::kRecordFile));
        std::printf("recorded tests: %zu\n", check.finishedTests().size());
    }
    for (int i = 0; i <= runs; ++i) {
        const double f = openMs<selftest::Frmchengji>();
        if (i)
            full.push_back(f);
    }
    // As the program opens it: from the self-test window, which holds the
    // record open (and checked) already.
    std::vector<double> selftestFull, fromSelftest;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto* lian = new selftest::Frmlian;
        lian->show();
        QApplication::processEvents();
        const double l = t.nsecsElapsed() / 1e6;
        const double f = openMs<selftest::Frmchengji>();
        delete lian;
        QApplication::processEvents();
        if (i) {
            selftestFull.push_back(l);
            fromSelftest.push_back(f);
        }
    }
    const double s = median(selftest), e = median(empty), f = median(full);
    const double sf = median(selftestFull), h = median(fromSelftest);
    std::printf("self-test window (delivered material):    %8.1f ms\n", s);
    std::printf("self-test window, 10,000 tests recorded:  %8.1f ms\n", sf);
    std::printf("history window, empty record:             %8.1f ms\n", e);
    std::printf("history window, 10,000 tests, alone:      %8.1f ms\n", f);
    std::printf("history window, 10,000 tests, opened from the self-test window: %8.1f ms\n", h);
    std::printf("ratio full / empty history:               %8.2f\n", f / e);
    std::printf("ratio full history (alone) / self-test window: %8.2f\n", f / s);
    std::printf("ratio full history (from the self-test window) / self-test window: %8.2f "
                "(goal <= 1.5)\n",
                h / s);
    return 0;
}
