// The sound-command parser on any command text, with a set of names that
// "exist" taken from the input too (the longest known run of words wins for
// an unquoted name). Besides what the sanitizers catch (a float-to-integer
// conversion out of range among them), an accepted command must have a verb
// and a device, and every position must be one the interpreter can hold.

#include "platform/mcicommand.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QSet>
#include <QString>

#include <cstdlib>

namespace {

bool sound(const std::optional<yz::mci::Position>& p) {
    return !p || p->kind != yz::mci::Position::Millis || (p->ms >= 0 && p->ms <= 4294967295LL);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    QSet<QString> known;
    const int names = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < names; ++i)
        known.insert(QString::fromUtf8(in.ConsumeRandomLengthString(40)));
    const QString text = QString::fromUtf8(in.ConsumeRemainingBytesAsString());

    for (const auto& c : {yz::mci::parse(text), yz::mci::parse(text, [&](const QString& n) {
                              return known.contains(n);
                          })}) {
        if (c.valid() && (c.verb == yz::mci::Verb::Unknown || c.device.isEmpty()))
            std::abort();
        if (!sound(c.from) || !sound(c.to))
            std::abort();
    }
    // The device type of any name and type word.
    const QString type = yz::mci::deviceType(text, text.left(12));
    if (!type.isEmpty() && type != QLatin1String("waveaudio") && type != QLatin1String("sequencer"))
        std::abort();
    return 0;
}
