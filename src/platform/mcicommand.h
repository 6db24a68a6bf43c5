#pragma once
// The text side of the MCI-style sound commands: splitting a command string into
// verb, device and flags, and finding the file a Windows-style name means on a
// case-sensitive file system. No audio here; sound_mci.cpp executes the result.

#include <QString>

#include <functional>
#include <optional>

namespace yz::mci {

enum class Verb { Unknown, Open, Close, Play, Pause, Resume, Stop, Seek, Status };

// Where a play or seek starts or ends: a position in milliseconds, or one of the
// two ends of the media.
struct Position {
    enum Kind { Millis, Start, End } kind = Millis;
    qint64 ms = 0;
    bool operator==(const Position&) const = default;
};

enum class StatusItem { None, Length, Position, Mode, Ready, Unknown };

struct Command {
    Verb verb = Verb::Unknown;
    // The file name or alias the command is about, quotes removed; "all" for
    // "close all" / "stop all".
    QString device;
    QString alias; // open ... alias A
    QString type;  // open ... type T (as written)
    bool wait = false;
    bool notify = false;
    bool repeat = false;
    std::optional<Position> from; // play ... from N
    std::optional<Position> to;   // play ... to N, seek ... to N|start|end
    StatusItem item = StatusItem::None;
    // The first word that fits no place of the grammar; a command with one is
    // refused, as the platform's interpreter refuses it.
    QString unexpected;

    bool valid() const {
        return verb != Verb::Unknown && !device.isEmpty() && unexpected.isEmpty();
    }
};

// Tells whether a run of words names a device the caller knows (an open alias or
// an existing file). Used only for unquoted names, where a name with blanks and
// the flags after it cannot be told apart by the words alone.
using KnownDevice = std::function<bool(const QString&)>;

// Splits a command. Verbs and flag words are matched without regard to case.
// An unquoted device name runs up to the first flag word of its verb; when
// `known` is given, the longest run of words it accepts wins instead, so that a
// folder named like a flag ("to", "wait") still works.
Command parse(const QString& text, const KnownDevice& known = {});

// The file a command's name means: backslashes are folder separators, each part
// of the path is matched without regard to case when the exact spelling is not
// there, and a relative name is taken from `baseDir` (the current folder when
// empty). Gives the cleaned-up name, existing or not, when no file matches.
QString resolvePath(const QString& name, const QString& baseDir = {});

// Whether resolvePath(name, baseDir) names an existing regular file.
bool fileExists(const QString& name, const QString& baseDir = {});

// The device kind the platform picks for a file or a "type" word: "waveaudio",
// "sequencer" or empty when neither.
QString deviceType(const QString& fileName, const QString& typeWord = {});

} // namespace yz::mci
