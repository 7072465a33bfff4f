// OpenAL's functions that the sound backend calls, each looked up on its
// first call (see system_library.h).
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/syslibs/system_library.h"

namespace {
// Defines OpenAL's functions under their own names as thin wrappers that pass each call on to the
// shared library opened at run time. All of them go through this one record, which holds the file
// names to try in order up to the nullptr, the handle, whether loading was tried, and the first
// error. Call openal_library_available() first: it reports a missing library as text, while a
// wrapper called without one aborts the program.
engine::syslib::Library g_openal{{"libopenal.so.1", "libopenal.so", nullptr}, nullptr, false, {}};
}  // namespace

// The first call opens the library and later ones repeat that result, so a failure lasts until the
// program ends.
bool engine::openal_library_available(std::string& error) {
    if (syslib::load(g_openal)) return true;
    error = "cannot load OpenAL: " + g_openal.error;
    return false;
}

// The static pointer is filled once, on the first call, and C++ makes that safe across threads.
// The lookup uses the library's own handle, so it finds OpenAL's function and not this wrapper of
// the same name.
#define LAZY(entry, ret, name, params, args)                                                       \
    extern "C" ret entry name params {                                                            \
        using Fn = ret(entry*) params;                                                            \
        static const Fn fn = reinterpret_cast<Fn>(engine::syslib::symbol(g_openal, #name));       \
        return fn args;                                                                           \
    }
// The two families differ only in the calling convention macro their headers use, which must match
// in both the wrapper and the pointer type.
#define AL(ret, name, params, args) LAZY(AL_APIENTRY, ret, name, params, args)
#define ALC(ret, name, params, args) LAZY(ALC_APIENTRY, ret, name, params, args)

ALC(ALCdevice*, alcOpenDevice, (const ALCchar* devicename), (devicename))
ALC(ALCboolean, alcCloseDevice, (ALCdevice * device), (device))
ALC(ALCcontext*, alcCreateContext, (ALCdevice * device, const ALCint* attrlist), (device, attrlist))
ALC(ALCboolean, alcMakeContextCurrent, (ALCcontext * context), (context))
ALC(void, alcDestroyContext, (ALCcontext * context), (context))
ALC(const ALCchar*, alcGetString, (ALCdevice * device, ALCenum param), (device, param))
ALC(ALCenum, alcGetError, (ALCdevice * device), (device))

AL(ALenum, alGetError, (void), ())
AL(void, alDistanceModel, (ALenum model), (model))
AL(void, alListenerf, (ALenum param, ALfloat value), (param, value))
AL(void, alListenerfv, (ALenum param, const ALfloat* values), (param, values))
AL(void, alGenSources, (ALsizei n, ALuint* sources), (n, sources))
AL(void, alDeleteSources, (ALsizei n, const ALuint* sources), (n, sources))
AL(void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value))
AL(void, alSourcefv, (ALuint source, ALenum param, const ALfloat* values), (source, param, values))
AL(void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value))
AL(void, alGetSourcef, (ALuint source, ALenum param, ALfloat* value), (source, param, value))
AL(void, alGetSourcei, (ALuint source, ALenum param, ALint* value), (source, param, value))
AL(void, alSourcePlay, (ALuint source), (source))
AL(void, alSourceStop, (ALuint source), (source))
AL(void, alSourcePause, (ALuint source), (source))
AL(void, alSourceRewind, (ALuint source), (source))
AL(void, alGenBuffers, (ALsizei n, ALuint* buffers), (n, buffers))
AL(void, alDeleteBuffers, (ALsizei n, const ALuint* buffers), (n, buffers))
AL(void, alBufferData, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq),
   (buffer, format, data, size, freq))
