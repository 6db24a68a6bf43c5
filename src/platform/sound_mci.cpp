// The sound commands played for real: wave files on mixer channels, MIDI files on
// the mixer's music stream (FluidSynth with the system's General MIDI SoundFont).
//
// Devices. "play FILE" opens the file by itself (an automatic device, known by
// the resolved file); "open FILE alias A" opens a named one. Each wave device has
// a channel of its own, so a second "play" of a sound that is still sounding never
// adds an echo; there is one music stream, so a MIDI that starts stops the one
// that played before it.
//
// Times are milliseconds. Positions are kept by a clock per device, since
// neither the mixer's chunks nor the synthesiser report where they are.

#include "audiolibrary.h"
#include "audiooutput.h"
#include "mcicommand.h"
#include "services.h"
#include "smf.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>
#include <type_traits>

namespace yz {
namespace {

class MixerSound final : public SoundCommands {
public:
    MixerSound() { listener_ = audio::addCloseListener(&MixerSound::onMixerClosing, this); }
    ~MixerSound() override {
        audio::removeCloseListener(listener_);
        releaseAll();
    }

    void mciExecute(const QString& command) override { run(command); }
    QString mciSendString(const QString& command) override { return run(command); }

private:
    enum class Mode { Stopped, Playing, Paused };

    struct Device {
        QString name; // the alias, or the resolved file of an automatic device
        QString path;
        bool midi = false;
        bool automatic = false;
        Mix_Chunk* chunk = nullptr; // shared from the cache, not owned
        Mix_Chunk* view = nullptr;  // owned: part of `chunk` when playing from/to a position
        Mix_Music* music = nullptr; // shared from the cache
        int channel = -1;
        qint64 lengthMs = 0;

        Mode mode = Mode::Stopped;
        qint64 offsetMs = 0; // position when the clock was started or stopped
        qint64 endMs = 0;    // where the current play ends ("to"), else the length
        bool looping = false;
        QElapsedTimer clock;
    };

    static void onMixerClosing(void* self) { static_cast<MixerSound*>(self)->releaseAll(); }

    QString run(const QString& text) {
        const mci::Command c = mci::parse(text, [this](const QString& name) {
            return aliases_.contains(name.toLower()) || QFileInfo(resolve(name)).isFile();
        });
        if (!c.valid())
            return {};
        // Only a play or an open needs the device: a stop, close or status before
        // any of them (the close steps of windows whose music never played) finds
        // nothing to act on, and should not open audio at all.
        if (!ready_ && c.verb != mci::Verb::Play && c.verb != mci::Verb::Open)
            return {};
        if (!audio::ensureMixer())
            return {};
        if (!ready_) {
            ready_ = true;
            bytesPerSecond_ = 0;
            int frequency = 0, channels = 0;
            if (audio::mixerFormat(&frequency, &channels)) {
                frameBytes_ = channels * 2; // 16-bit samples
                bytesPerSecond_ = qint64(frameBytes_) * frequency;
            }
        }
        switch (c.verb) {
        case mci::Verb::Open:
            open(c);
            return {};
        case mci::Verb::Close:
            close(c.device);
            return {};
        case mci::Verb::Status:
            return status(c);
        default:
            break;
        }
        Device* d = find(c.device);
        if (!d && c.verb == mci::Verb::Play)
            d = openFile(c.device, {}, {}, true);
        if (!d)
            return {};
        switch (c.verb) {
        case mci::Verb::Play:
            play(*d, c);
            break;
        case mci::Verb::Pause:
            pause(*d);
            break;
        case mci::Verb::Resume:
            if (refresh(*d) == Mode::Paused)
                play(*d, c);
            break;
        case mci::Verb::Stop:
            stop(*d);
            break;
        case mci::Verb::Seek:
            stop(*d);
            d->offsetMs = c.to->kind == mci::Position::End     ? d->lengthMs
                          : c.to->kind == mci::Position::Start ? 0
                                                               : qMin(c.to->ms, d->lengthMs);
            break;
        default:
            break;
        }
        return {};
    }

    // --------------------------------------------------------------- devices

    Device* find(const QString& name) {
        if (auto it = aliases_.find(name.toLower()); it != aliases_.end())
            return it->get();
        if (auto it = automatic_.find(resolve(name)); it != automatic_.end())
            return it->get();
        return nullptr;
    }

    // The hover sound comes with every mouse move, so the file found for a name
    // is remembered while it is there.
    QString resolve(const QString& name) {
        if (QDir::isRelativePath(QString(name).replace(u'\\', u'/')))
            return mci::resolvePath(name); // depends on the current folder
        if (auto it = resolved_.constFind(name);
            it != resolved_.constEnd() && QFileInfo::exists(*it))
            return *it;
        const QString path = mci::resolvePath(name);
        if (QFileInfo::exists(path)) {
            if (resolved_.size() > 256)
                resolved_.clear();
            resolved_.insert(name, path);
        }
        return path;
    }

    void open(const mci::Command& c) {
        const QString alias = c.alias.isEmpty() ? c.device : c.alias;
        if (aliases_.contains(alias.toLower()))
            return; // the alias is taken; the platform refuses such an open as well
        openFile(c.device, c.type, alias, false);
    }

    Device* openFile(const QString& name, const QString& type, const QString& alias,
                     bool automatic) {
        const QString path = resolve(name);
        const QString kind = mci::deviceType(path, type);
        if (kind.isEmpty() || !QFileInfo(path).isFile())
            return nullptr;
        auto d = std::make_unique<Device>();
        d->path = path;
        d->name = automatic ? path : alias;
        d->automatic = automatic;
        d->midi = kind == u"sequencer";
        if (d->midi) {
            d->music = music(path);
            if (!d->music)
                return nullptr;
            QFile f(path);
            d->lengthMs = f.open(QIODevice::ReadOnly) ? smf::read(f.readAll()).lengthMs : 0;
        } else {
            d->chunk = chunk(path);
            if (!d->chunk)
                return nullptr;
            d->lengthMs = bytesPerSecond_ > 0 ? qint64(d->chunk->alen) * 1000 / bytesPerSecond_ : 0;
        }
        Device* raw = d.get();
        if (automatic)
            automatic_.insert(path, std::shared_ptr<Device>(std::move(d)));
        else
            aliases_.insert(alias.toLower(), std::shared_ptr<Device>(std::move(d)));
        return raw;
    }

    void close(const QString& name) {
        if (name.compare(u"all", Qt::CaseInsensitive) == 0) {
            for (auto* map : {&aliases_, &automatic_}) {
                for (const auto& d : std::as_const(*map)) {
                    stop(*d);
                    freeChannel(*d);
                }
                map->clear();
            }
            return;
        }
        Device* d = find(name);
        if (!d)
            return;
        stop(*d);
        freeChannel(*d);
        if (d->automatic)
            automatic_.remove(d->path);
        else
            aliases_.remove(d->name.toLower());
    }

    void freeChannel(Device& d) {
        if (d.channel >= 0)
            freeChannels_.append(d.channel);
        d.channel = -1;
    }

    // The loaded files are kept for the life of the mixer: loading a MIDI starts
    // a synthesiser and reads the SoundFont (about 0.1 s), which should happen
    // once per tune, not at every switch of the background music.
    Mix_Music* music(const QString& path) {
        if (auto it = musicCache_.constFind(path); it != musicCache_.constEnd())
            return *it;
        Mix_Music* m = Mix_LoadMUS(QFile::encodeName(path).constData());
        if (m)
            musicCache_.insert(path, m);
        return m;
    }
    Mix_Chunk* chunk(const QString& path) {
        if (auto it = chunkCache_.constFind(path); it != chunkCache_.constEnd())
            return *it;
        Mix_Chunk* c = Mix_LoadWAV(QFile::encodeName(path).constData());
        if (c)
            chunkCache_.insert(path, c);
        return c;
    }

    // --------------------------------------------------------------- playing

    qint64 position(const Device& d) const {
        if (d.mode != Mode::Playing)
            return d.offsetMs;
        qint64 p = d.offsetMs + d.clock.elapsed();
        if (d.looping && d.lengthMs > 0)
            return p % d.lengthMs;
        return qMin(p, d.endMs);
    }

    // Brings the mode up to date with what the mixer is doing: a play that ran
    // out, or music that another MIDI took over.
    Mode refresh(Device& d) {
        if (d.mode != Mode::Playing)
            return d.mode;
        bool sounding = d.midi ? musicOwner_ == &d && Mix_PlayingMusic()
                               : d.channel >= 0 && Mix_Playing(d.channel) && chunkOnChannel(d);
        if (!sounding) {
            d.offsetMs = d.midi && musicOwner_ != &d ? position(d) : d.endMs;
            d.mode = Mode::Stopped;
        }
        return d.mode;
    }

    bool chunkOnChannel(const Device& d) const {
        Mix_Chunk* on = Mix_GetChunk(d.channel);
        return on == d.chunk || (d.view && on == d.view);
    }

    void play(Device& d, const mci::Command& c) {
        const Mode mode = refresh(d);
        if (mode == Mode::Playing && !c.from)
            return; // already sounding: it plays on, as the platform's devices do
        if (mode == Mode::Paused && !c.from && !c.to) {
            resume(d);
        } else {
            qint64 from = c.from ? qMin(c.from->ms, d.lengthMs) : d.offsetMs;
            // A stopped automatic device, or one that played to its end, starts over.
            if (!c.from && (d.automatic || from >= d.lengthMs))
                from = 0;
            qint64 to = c.to ? qBound(from, c.to->ms, d.lengthMs) : d.lengthMs;
            start(d, from, to, c.repeat);
        }
        if (c.wait && !c.repeat)
            waitFor(d);
    }

    void start(Device& d, qint64 from, qint64 to, bool loop) {
        halt(d);
        d.looping = loop;
        d.offsetMs = from;
        d.endMs = to;
        bool ok = false;
        if (d.midi) {
            if (musicOwner_ && musicOwner_ != &d) {
                Device* previous = musicOwner_;
                previous->offsetMs = position(*previous);
                previous->mode = Mode::Stopped;
            }
            musicOwner_ = &d;
            ok = Mix_PlayMusic(d.music, loop ? -1 : 0) == 0;
            if (ok && from > 0 && Mix_SetMusicPosition(double(from) / 1000.0) != 0)
                d.offsetMs = 0; // the synthesiser cannot seek: it plays from the start
        } else {
            if (d.channel < 0)
                d.channel =
                    freeChannels_.isEmpty() ? audio::reserveChannel() : freeChannels_.takeLast();
            if (d.channel < 0)
                return;
            Mix_Chunk* what = d.chunk;
            if (from > 0 || to < d.lengthMs) {
                auto bytes = [this](qint64 ms) {
                    qint64 frames = ms * bytesPerSecond_ / 1000 / frameBytes_;
                    return Uint32(frames * frameBytes_);
                };
                const Uint32 begin = qMin(bytes(from), d.chunk->alen);
                const Uint32 end = qMin(bytes(to), d.chunk->alen);
                d.view = Mix_QuickLoad_RAW(d.chunk->abuf + begin, end > begin ? end - begin : 0);
                if (d.view)
                    d.view->volume = d.chunk->volume;
                what = d.view ? d.view : d.chunk;
            }
            ok = Mix_PlayChannel(d.channel, what, loop ? -1 : 0) >= 0;
        }
        if (ok) {
            d.mode = Mode::Playing;
            d.clock.start();
        }
    }

    void resume(Device& d) {
        if (d.midi) {
            if (musicOwner_ == &d)
                Mix_ResumeMusic();
        } else if (d.channel >= 0) {
            Mix_Resume(d.channel);
        }
        d.mode = Mode::Playing;
        d.clock.start();
    }

    void pause(Device& d) {
        if (refresh(d) != Mode::Playing)
            return;
        d.offsetMs = position(d);
        if (d.midi)
            Mix_PauseMusic();
        else
            Mix_Pause(d.channel);
        d.mode = Mode::Paused;
    }

    void stop(Device& d) {
        if (refresh(d) != Mode::Stopped)
            d.offsetMs = position(d);
        halt(d);
        d.mode = Mode::Stopped;
        if (d.automatic)
            d.offsetMs = 0;
    }

    // Silences the device's own output and drops its partial view.
    void halt(Device& d) {
        if (d.midi) {
            if (musicOwner_ == &d) {
                Mix_HaltMusic();
                musicOwner_ = nullptr;
            }
        } else if (d.channel >= 0 && chunkOnChannel(d)) {
            Mix_HaltChannel(d.channel);
        }
        if (d.view) {
            Mix_FreeChunk(d.view); // frees the header only: the samples belong to `chunk`
            d.view = nullptr;
        }
    }

    // "play ... wait": returns when the play has run out, at the latest a little
    // after its length, so a device that never reports its end cannot hang the caller.
    void waitFor(Device& d) {
        QElapsedTimer guard;
        guard.start();
        const qint64 limit = d.endMs - d.offsetMs + 500;
        while (refresh(d) == Mode::Playing && guard.elapsed() < limit)
            SDL_Delay(10);
    }

    QString status(const mci::Command& c) {
        Device* d = find(c.device);
        if (!d)
            return {};
        switch (c.item) {
        case mci::StatusItem::Length:
            return QString::number(d->lengthMs);
        case mci::StatusItem::Position:
            refresh(*d);
            return QString::number(position(*d));
        case mci::StatusItem::Mode:
            switch (refresh(*d)) {
            case Mode::Playing:
                return QStringLiteral("playing");
            case Mode::Paused:
                return QStringLiteral("paused");
            case Mode::Stopped:
                return QStringLiteral("stopped");
            }
            return {};
        case mci::StatusItem::Ready:
            return QStringLiteral("true");
        default:
            return {};
        }
    }

    void releaseAll() {
        for (auto* map : {&aliases_, &automatic_}) {
            for (const auto& d : std::as_const(*map))
                halt(*d);
            map->clear();
        }
        musicOwner_ = nullptr;
        freeChannels_.clear();
        if (audio::mixerFormat(nullptr, nullptr)) {
            for (Mix_Music* m : std::as_const(musicCache_))
                Mix_FreeMusic(m);
            for (Mix_Chunk* c : std::as_const(chunkCache_))
                Mix_FreeChunk(c);
        }
        musicCache_.clear();
        chunkCache_.clear();
        ready_ = false;
    }

    // Aliases are matched without regard to case and keyed lower-cased; an
    // automatic device is keyed by its resolved file, whose case is the file's own.
    QHash<QString, std::shared_ptr<Device>> aliases_;
    QHash<QString, std::shared_ptr<Device>> automatic_;
    QHash<QString, Mix_Music*> musicCache_;
    QHash<QString, Mix_Chunk*> chunkCache_;
    QHash<QString, QString> resolved_; // command name -> existing file
    QList<int> freeChannels_;
    Device* musicOwner_ = nullptr;
    int frameBytes_ = 4;
    qint64 bytesPerSecond_ = 0; // of mixer output, which is what a loaded chunk holds
    bool ready_ = false;
    int listener_ = 0;
};

} // namespace
} // namespace yz

extern "C" Q_DECL_EXPORT yz::SoundCommands* yz_audio_make_sound_commands() {
    return new yz::MixerSound;
}
static_assert(std::is_same_v<decltype(&yz_audio_make_sound_commands), YzMakeSoundCommands>);
