#pragma once
// Reading just enough of a Standard MIDI File to know how long it plays: the
// sound back-end reports lengths and positions in milliseconds from it, since
// the synthesiser behind the mixer cannot tell.

#include <QByteArray>

namespace yz::smf {

struct Info {
    bool valid = false;
    int format = -1;     // 0, 1 or 2
    int tracks = 0;      // track chunks found
    int noteOns = 0;     // note-on events with a non-zero velocity
    qint64 lengthMs = 0; // up to the last event of the longest track, tempo changes applied
};

Info read(const QByteArray& file);

} // namespace yz::smf
