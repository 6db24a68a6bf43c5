#include "services.h"

namespace yz {
namespace {
class SilentSound final : public SoundCommands {
public:
    void mciExecute(const QString&) override {}
    QString mciSendString(const QString&) override { return {}; }
};
} // namespace

std::unique_ptr<SoundCommands> makeSoundCommands() { return std::make_unique<SilentSound>(); }
} // namespace yz
