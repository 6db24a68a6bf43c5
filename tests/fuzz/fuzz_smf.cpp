// The MIDI reader on any bytes (a file in sound\ that is damaged or no MIDI
// file at all). Besides what the sanitizers catch (a read past the end, an
// overflow in the tick and tempo arithmetic), what it reports must be a file
// it could play: format 0 to 2, counts and length never negative.

#include "platform/smf.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A buffer of its own size, so that a read past the end is caught.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const yz::smf::Info info = yz::smf::read(bytes);
    if (info.tracks < 0 || info.noteOns < 0 || info.lengthMs < 0)
        std::abort();
    if (info.valid && (info.format < 0 || info.format > 2 || !bytes.startsWith("MThd")))
        std::abort();
    return 0;
}
