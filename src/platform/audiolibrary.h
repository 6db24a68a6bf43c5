#pragma once
// The real sound and speech back-ends live in a library of their own, yz_audio,
// beside the program. It pulls in SDL_mixer, FluidSynth, the sound servers'
// clients and espeak-ng, well over half of all the libraries the program would
// otherwise load before its first window; it is loaded on the first sound
// command or the first use of the speech engine instead.
//
// The library exports one C function per service. Each returns a new object
// that the caller owns (deleted through its virtual destructor), or null.

#include <QtGlobal>

namespace yz {
class SoundCommands;
class Speech;
} // namespace yz

extern "C" {
using YzMakeSoundCommands = yz::SoundCommands* (*)();
using YzMakeSpeech = yz::Speech* (*)();
}

namespace yz::audio {

inline constexpr char kLibraryName[] = "yz_audio";
inline constexpr char kMakeSoundCommands[] = "yz_audio_make_sound_commands";
inline constexpr char kMakeSpeech[] = "yz_audio_make_speech";

// The function of that name in the library, loaded on the first call from the
// program's own folder, else through the program's run path (the private library
// folder of an installed program), else from the system's search path. Null when
// the library or the function is not there; the library is then not tried again.
QFunctionPointer resolveBackEnd(const char* function);

} // namespace yz::audio
