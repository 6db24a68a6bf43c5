#pragma once
// The one audio output of the program: SDL's audio device with SDL_mixer on it,
// shared by the sound commands and the speech back-end. Everything here runs on
// the user-interface thread.
//
// A user of the output plays a Mix_Chunk on a channel it reserved with
// reserveChannel(), so that the sound commands and speech never cut each other
// off; the mixer's single music stream belongs to the sound commands.

namespace yz::audio {

// Opens the audio device and the mixer on first call (MIDI through FluidSynth
// with the General MIDI SoundFont of the system). True while the mixer is open.
// A failed open is remembered: later calls answer false at once and do not try
// the device again until closeMixer().
bool ensureMixer();

// A mixer channel of the caller's own, never handed to another caller nor picked
// by SDL for "any free channel"; -1 when the mixer is not open. Channels stay
// reserved until closeMixer().
int reserveChannel();

// The output format the mixer runs at; false when it is not open.
bool mixerFormat(int* frequency, int* channels);

// Closes the mixer and the audio device and forgets a failed open, so that the
// next ensureMixer() opens afresh (with the SDL_AUDIODRIVER then in force).
// Chunks and music loaded before must be freed by their owners first.
void closeMixer();

// Called by closeMixer() before the device goes; owners of chunks and music
// free them here. Returns an id for removeCloseListener().
int addCloseListener(void (*listener)(void* context), void* context);
void removeCloseListener(int id);

} // namespace yz::audio
