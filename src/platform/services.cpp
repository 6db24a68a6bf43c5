#include "services.h"
#include "audiolibrary.h"

#include <random>

namespace yz {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class SystemRandom final : public Random {
public:
    void randomize() override {
        engine_.seed(std::random_device{}() ^ quint32(QDateTime::currentMSecsSinceEpoch()));
    }
    double rnd() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    std::mt19937 engine_{std::random_device{}()};
};

// Used until the GUI installs the desktop's shell, screen and word processor,
// and by core tests that need none of them.
class SilentShell final : public Shell {
public:
    bool open(const QString&, int) override { return false; }
};

class SilentScreen final : public Screen {
public:
    QSize sizePx() const override { return {1024, 768}; }
    QPoint cursorPx() const override { return {-1, -1}; }
};

class SilentWordProcessor final : public WordProcessor {
public:
    bool openDocument(const QString&) override { return false; }
};

// What the real back-end answers when no audio device opens.
class SilentSound final : public SoundCommands {
public:
    void mciExecute(const QString&) override {}
    QString mciSendString(const QString&) override { return {}; }
};

} // namespace

std::unique_ptr<SoundCommands> makeSoundCommands() {
    if (auto make =
            reinterpret_cast<YzMakeSoundCommands>(audio::resolveBackEnd(audio::kMakeSoundCommands)))
        if (SoundCommands* real = make())
            return std::unique_ptr<SoundCommands>(real);
    return std::make_unique<SilentSound>();
}

Services& services() {
    static Services instance;
    return instance;
}

template <typename T, typename Make> static T& ensure(std::unique_ptr<T>& slot, Make make) {
    if (!slot)
        slot = make();
    return *slot;
}

SoundCommands& sound() {
    return ensure(services().sound, makeSoundCommands);
}
Shell& shell() {
    return ensure(services().shell, [] { return std::make_unique<SilentShell>(); });
}
Clock& clock() {
    return ensure(services().clock, [] { return std::make_unique<SystemClock>(); });
}
Random& random() {
    return ensure(services().random, [] { return std::make_unique<SystemRandom>(); });
}
Screen& screen() {
    return ensure(services().screen, [] { return std::make_unique<SilentScreen>(); });
}
WordProcessor& wordProcessor() {
    return ensure(services().word, [] { return std::make_unique<SilentWordProcessor>(); });
}

} // namespace yz
