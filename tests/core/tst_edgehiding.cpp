// Edge hiding of the launcher: one tick as a function of screen, cursor and window.
#include "app/edgehiding.h"

#include "platform/doubles.h"
#include "platform/services.h"

#include <QtTest>

using yz::EdgeMove;
using yz::LauncherPlace;

Q_DECLARE_METATYPE(std::optional<EdgeMove>)

namespace {
// The launcher at 96 dpi: 2040 × 7080 twips, 136 × 472 pixels.
LauncherPlace at(int xPx, int yPx, bool minimised = false) {
    LauncherPlace p;
    p.windowPx = QRect(xPx, yPx, 136, 472);
    p.leftTw = xPx * 15;
    p.topTw = yPx * 15;
    p.widthTw = 2040;
    p.heightTw = 7080;
    p.minimised = minimised;
    return p;
}
std::optional<EdgeMove> none() { return std::nullopt; }
EdgeMove left(int tw, bool front = false) { return {tw, std::nullopt, front}; }
EdgeMove top(int tw, bool front = false) { return {std::nullopt, tw, front}; }
} // namespace

class TestEdgeHiding : public QObject {
    Q_OBJECT
private slots:
    void step_data();
    void step();
    void tickReadsThePlatformScreen();
};

void TestEdgeHiding::step_data() {
    QTest::addColumn<LauncherPlace>("place");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<std::optional<EdgeMove>>("expected");

    // Screen 1024 × 768 pixels = 15360 twips wide.
    const QPoint away(600, 600);
    QTest::newRow("middle, cursor away") << at(300, 200) << away << none();
    QTest::newRow("middle, cursor inside") << at(300, 200) << QPoint(350, 300) << none();
    QTest::newRow("top within 4 px tucks up") << at(300, 4) << away << std::optional(top(90 - 7080));
    QTest::newRow("top 5 px stays") << at(300, 5) << away << none();
    QTest::newRow("left within 4 px tucks left") << at(4, 200) << away << std::optional(left(90 - 2040));
    QTest::newRow("left 5 px stays") << at(5, 200) << away << none();
    QTest::newRow("top corner: top wins") << at(0, 0) << away << std::optional(top(90 - 7080));
    // Right edge in twips: Left + Width ≥ 15360 − 4 tucks; 887 px ends 15 twips short.
    QTest::newRow("right edge reached tucks right") << at(888, 200) << away << std::optional(left(15360 - 90));
    QTest::newRow("right 1 px short stays") << at(887, 200) << away << none();
    QTest::newRow("bottom edge is never used") << at(300, 296) << away << none();
    QTest::newRow("below the bottom edge too") << at(300, 700) << away << none();
    QTest::newRow("minimised at the top stays") << at(300, 0, true) << away << none();
    QTest::newRow("minimised tucked, cursor inside stays") << at(300, -466, true) << QPoint(350, 3) << none();

    // Tucked away, the cursor comes into the strip.
    QTest::newRow("tucked up comes back") << at(300, -466) << QPoint(350, 3) << std::optional(top(-10, true));
    QTest::newRow("tucked left comes back") << at(-130, 200) << QPoint(3, 300) << std::optional(left(-10, true));
    QTest::newRow("tucked right comes back")
        << at(1018, 200) << QPoint(1020, 300) << std::optional(left(15360 - 2040 + 10, true));
    QTest::newRow("tucked up and left: top first")
        << at(-130, -466) << QPoint(3, 3) << std::optional(top(-10, true));
    // Strict inside test: a cursor on the border pixel is outside, the tuck holds.
    QTest::newRow("cursor on left border pixel") << at(300, -466) << QPoint(300, 3) << std::optional(top(90 - 7080));
    QTest::newRow("cursor on top border pixel") << at(300, 100) << QPoint(350, 100) << none();
    QTest::newRow("cursor on last column") << at(300, -466) << QPoint(435, 3) << std::optional(top(-10, true));
    QTest::newRow("cursor one past the right") << at(300, -466) << QPoint(436, 3) << std::optional(top(90 - 7080));
    QTest::newRow("cursor on bottom pixel row") << at(300, -466) << QPoint(350, 6) << std::optional(top(90 - 7080));
}

void TestEdgeHiding::step() {
    QFETCH(LauncherPlace, place);
    QFETCH(QPoint, cursor);
    QFETCH(std::optional<EdgeMove>, expected);
    const auto got = yz::edgeHidingStep(QSize(1024, 768), cursor, place, 15);
    QCOMPARE(got.has_value(), expected.has_value());
    if (got) {
        QCOMPARE(got->leftTw, expected->leftTw);
        QCOMPARE(got->topTw, expected->topTw);
        QCOMPARE(got->bringToFront, expected->bringToFront);
    }
}

void TestEdgeHiding::tickReadsThePlatformScreen() {
    auto screen = std::make_unique<yz::doubles::FakeScreen>();
    auto* s = screen.get();
    yz::services().screen = std::move(screen);
    s->size = QSize(1920, 1080);
    s->cursor = QPoint(900, 900);
    // At the right edge of a 1920-pixel screen: 28800 twips.
    const auto tucked = yz::edgeHidingTick(at(1784, 300));
    QVERIFY(tucked);
    QCOMPARE(tucked->leftTw, std::optional(28800 - 90));
    s->cursor = QPoint(1915, 400);
    const auto back = yz::edgeHidingTick(at(1914, 300));
    QVERIFY(back);
    QCOMPARE(back->leftTw, std::optional(28800 - 2040 + 10));
    QVERIFY(back->bringToFront);
}

QTEST_APPLESS_MAIN(TestEdgeHiding)
#include "tst_edgehiding.moc"
