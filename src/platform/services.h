#pragma once
// Platform services that the core logic and the windows are written against.
// One small interface per service; the real back-ends are chosen in one place
// (services.cpp) and tests replace any of them with a double.

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace yz {

// The MCI-style command-string interpreter that plays every sound and tune.
class SoundCommands {
public:
    virtual ~SoundCommands() = default;
    // Fire and forget; the result is never examined by the program.
    virtual void mciExecute(const QString& command) = 0;
    // Same commands, with a reply text (the self-test's answer sounds use this form).
    virtual QString mciSendString(const QString& command) = 0;
};

// The shell's "open" action on a web page, mail link or document.
class Shell {
public:
    virtual ~Shell() = default;
    // showState as the shell knows it: 0 hidden, 1 normal, 3 maximised.
    virtual bool open(const QString& target, int showState) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The program's random generator: seed once, then numbers in [0, 1).
class Random {
public:
    virtual ~Random() = default;
    virtual void randomize() = 0;
    virtual double rnd() = 0;
};

// Screen size and cursor position, both in pixels of the primary screen.
class Screen {
public:
    virtual ~Screen() = default;
    virtual QSize sizePx() const = 0;
    virtual QPoint cursorPx() const = 0;
    // Twips per pixel: 15 at 96 dpi.
    virtual int twipsPerPixel() const { return 15; }
};

// The word processor that opens exported documents.
class WordProcessor {
public:
    virtual ~WordProcessor() = default;
    // Opens a new document window on the file; false when no handler is there.
    virtual bool openDocument(const QString& path) = 0;
};

class Speech;

struct Services {
    std::unique_ptr<SoundCommands> sound;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Random> random;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<WordProcessor> word;
    std::shared_ptr<Speech> speech;
};

// The program-wide services. Missing members are filled with the real back-ends
// on first use; a back-end that finds no device is silent, never null.
Services& services();

SoundCommands& sound();
Shell& shell();
Clock& clock();
Random& random();
Screen& screen();
WordProcessor& wordProcessor();

// The real sound back-end (sound_mci.cpp, in the audio library loaded on the
// first call); silent when the library is missing or no audio device opens.
std::unique_ptr<SoundCommands> makeSoundCommands();

} // namespace yz
