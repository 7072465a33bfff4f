/*
 * Plays voices on a fixed pool of OpenAL sources. load_clip() turns samples into buffers known by
 * their index, play() moves a source from free_sources_ into voices_, and stop(), update() or a
 * forced release moves it back. Two separate pauses act on a voice: its own, kept in held, and
 * paused_ for all of them; it runs only when neither is set. waiting marks a voice that has not
 * been started yet, which its OpenAL state alone cannot tell from one that has ended.
 */
#include "platform/audio/openal_backend.h"
#include "platform/syslibs/system_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/log.h"

namespace engine {
namespace {

constexpr int kSourcePool = 32;              // voices heard at once; OpenAL Soft mixes up to 256
constexpr float kRolloff = 1.0f;             // 1 = inverse distance, higher fades faster

// The game is left-handed (z forward) and OpenAL right-handed (-z forward).
void to_al(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Flipping z serves positions and directions alike: (1, 2, 3) becomes (1, 2, -3).
    out[2] = -v.z;
}

std::string hex(ALenum e) {
    char buf[16];
    // Eight hex digits with the prefix and terminator take 11 bytes, so the buffer holds any
    // 32-bit code.
    std::snprintf(buf, sizeof buf, "0x%04x", static_cast<unsigned>(e));
    return buf;
}

void silent_alsa_error(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void OpenAlBackend::quiet_library_logs() {
    static bool done = false;
    if (done) return;
    done = true;
    // A user who asks for OpenAL's log is debugging sound: keep every library's.
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // read when OpenAL first opens a device
    // OpenAL loads ALSA on its own; loading it first hands it a silent error
    // handler that OpenAL's use then shares. It stays loaded for that reason.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    // Quieting ALSA is optional; without the library there is nothing to silence.
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&silent_alsa_error);
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::open() {
    quiet_library_logs();  // before OpenAL loads and reads its settings
    if (std::string why; !openal_library_available(why)) {
        Log::info("sound: " + why);
        return nullptr;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // A context may exist and still fail to become current. It is destroyed before the device is
    // closed, since OpenAL does not close a device that still has contexts.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

OpenAlBackend::OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // Clears any earlier error, so the first check in the loop judges only its own alGenSources.
    alGetError();
    // A device may offer fewer sources than asked for; use what it gives.
    for (int i = 0; i < kSourcePool; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break;
        sources_.push_back(s);
    }
    free_sources_ = sources_;
    const ALCchar* device_name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    Log::info("audio: OpenAL on '" + std::string(device_name ? device_name : "?") + "', " +
              std::to_string(sources_.size()) + " voices");
}

OpenAlBackend::~OpenAlBackend() {
    // The order matters: OpenAL will not delete a buffer that a source still uses, so sources are
    // detached and deleted first. The context goes after both, because the al calls need a current
    // one, and the device goes last.
    for (ALuint s : sources_) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
    }
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (const Clip& c : clips_) alDeleteBuffers(1, &c.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenAlBackend::check_errors(const char* doing) {
    // Reading the error also clears it, so it is read even after the one warning; left standing,
    // it would be blamed on a later call.
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR || warned_error_) return;
    warned_error_ = true;  // one line: a broken call tends to repeat every frame
    Log::warning(std::string("audio: OpenAL error ") + hex(e) + " while " + doing);
}

int OpenAlBackend::load_clip(const SoundClip& clip) {
    if (clip.sample_rate <= 0) {
        Log::warning("sound '" + clip.name + "': bad sample rate " + std::to_string(clip.sample_rate));
        return kNoClip;
    }
    const uint64_t fingerprint = clip_fingerprint(clip);
    for (size_t i = 0; i < clips_.size(); ++i) {
        // Name and fingerprint must both match to reuse a buffer. A different sound under an old
        // name gets its own entry, and voices on the old buffer play on.
        if (clips_[i].name == clip.name && clips_[i].fingerprint == fingerprint) return static_cast<int>(i);
    }
    // An error left by an earlier call would otherwise look like a refusal of these samples.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // An empty buffer is not playable everywhere; one silent sample is.
    static const int16_t kSilence = 0;
    const int16_t* data = clip.samples.empty() ? &kSilence : clip.samples.data();
    const size_t count = std::max<size_t>(clip.samples.size(), 1);
    // The size is in bytes: 4410 samples of 16 bits make 8820.
    alBufferData(buffer, AL_FORMAT_MONO16, data, static_cast<ALsizei>(count * sizeof(int16_t)), clip.sample_rate);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        Log::warning("sound '" + clip.name + "': OpenAL refused the samples (error " + hex(e) + ")");
        alDeleteBuffers(1, &buffer);
        return kNoClip;
    }
    // Entries stay until the backend is destroyed, so an index remains good as a handle.
    clips_.push_back({clip.name, fingerprint, buffer});
    return static_cast<int>(clips_.size() - 1);
}

ALint OpenAlBackend::state(ALuint source) const {
    // If the query fails the preset value stands, and the voice counts as ended.
    ALint st = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &st);
    return st;
}

bool OpenAlBackend::take_source(ALuint& source, const std::string& clip_name) {
    if (!free_sources_.empty()) {
        source = free_sources_.back();
        free_sources_.pop_back();
        return true;
    }
    // Full: cut short the oldest one-shot; loops are long-lived sounds
    // (engines, music) whose sudden loss would be noticed.
    auto oldest = voices_.end();
    // voices_ has no order, so the whole map is searched for the lowest start count among voices
    // that do not loop. With a loop started at 4 and one-shots at 5 and 9, the one at 5 goes.
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (!it->second.loop && (oldest == voices_.end() || it->second.started < oldest->second.started)) oldest = it;
    }
    if (oldest == voices_.end()) {
        if (!warned_full_) {
            Log::warning("audio: all " + std::to_string(sources_.size()) + " voices are loops; '" + clip_name +
                         "' not played");
            warned_full_ = true;
        }
        return false;
    }
    // release() puts the freed source at the back of free_sources_, so the next line has one to
    // take. The old voice's id is then unknown, and its AudioSource drops it at its next sync().
    release(oldest);
    source = free_sources_.back();
    free_sources_.pop_back();
    return true;
}

// The iterator is no longer valid afterwards, so callers must not use it again.
void OpenAlBackend::release(std::unordered_map<VoiceId, Voice>::iterator it) {
    const ALuint s = it->second.source;
    // OpenAL refuses to change the buffer of a playing or paused source, so it is stopped before
    // the buffer is detached.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    free_sources_.push_back(s);
    voices_.erase(it);
}

void OpenAlBackend::apply(ALuint source, const VoiceParams& p) const {
    // Muting sets the gain to zero and leaves the voice running, so unmuting brings it back
    // further along in the clip.
    alSourcef(source, AL_GAIN, p.muted ? 0.0f : clamp_volume(p.volume));
    alSourcef(source, AL_PITCH, clamp_pitch(p.pitch));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    ALfloat pos[3] = {0, 0, 0};
    if (p.spatial) to_al(p.position, pos);
    // A non-spatial voice sits on the listener, so it is never attenuated or panned.
    alSourcei(source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(source, AL_POSITION, pos);
    // Keeps the near distance above zero and the far one no smaller: a minimum of 5 with a maximum
    // of 2 gives 5 and 5.
    const float near = std::max(p.min_distance, 0.01f);
    alSourcef(source, AL_REFERENCE_DISTANCE, near);
    alSourcef(source, AL_MAX_DISTANCE, std::max(p.max_distance, near));
    // At a rolloff of 1 the gain is the near distance over the actual one: with 5 and 120 metres,
    // 10 metres away gives 0.5, and from 120 on it stays near 0.04.
    alSourcef(source, AL_ROLLOFF_FACTOR, p.spatial ? kRolloff : 0.0f);
}

VoiceId OpenAlBackend::play(int clip, const VoiceParams& params) {
    if (clip < 0 || clip >= static_cast<int>(clips_.size())) {
        if (warned_clips_.insert(clip).second) Log::warning("play: no clip with handle " + std::to_string(clip));
        return kNoVoice;
    }
    const Clip& c = clips_[static_cast<size_t>(clip)];
    ALuint source = 0;
    if (!take_source(source, c.name)) return kNoVoice;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(c.buffer));
    // Settings go on before the source starts, so its first moment already has the right volume,
    // pitch and place.
    apply(source, params);
    // Either pause keeps the new voice from starting. It is recorded as waiting so that update()
    // does not collect it, and hold() or pause_all() starts it later.
    const bool start_now = !paused_ && !params.paused;
    if (start_now) alSourcePlay(source);
    check_errors("starting a voice");
    const VoiceId id = next_voice_++;
    // When the counter comes round, kNoVoice is skipped, since callers would take that id for a
    // failed play.
    if (next_voice_ == kNoVoice) next_voice_ = 1;
    voices_[id] = Voice{source, params.loop, play_count_++, !start_now, params.paused};
    return id;
}

void OpenAlBackend::stop(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) release(it);
}

void OpenAlBackend::update_voice(VoiceId voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    // An owner may still hold the id of a voice that has ended or was cut short; such calls do
    // nothing.
    if (it == voices_.end()) return;
    it->second.loop = params.loop;
    apply(it->second.source, params);
    hold(it->second, params.paused);
    check_errors("updating a voice");
}

void OpenAlBackend::hold(Voice& v, bool held) {
    // AudioSource sends its settings every frame, so this usually ends here.
    if (v.held == held) return;
    v.held = held;
    if (held) {
        // A voice already paused by pause_all(), or still waiting, needs no call: setting held is
        // enough to keep it from resuming.
        if (state(v.source) == AL_PLAYING) alSourcePause(v.source);
        return;
    }
    if (paused_) return;  // pause_all(false) starts it
    // A voice that has ended is neither waiting nor paused, so lifting the hold does not play it
    // again.
    if (v.waiting || state(v.source) == AL_PAUSED) {
        alSourcePlay(v.source);
        v.waiting = false;
    }
}

bool OpenAlBackend::is_playing(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    // Waiting and paused voices count as playing; otherwise AudioSource::sync() would forget them
    // before they could resume.
    if (it->second.waiting) return true;
    const ALint st = state(it->second.source);
    return st == AL_PLAYING || st == AL_PAUSED;
}

float OpenAlBackend::voice_time(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    ALfloat seconds = 0;
    // The offset is the place within the buffer, so for a looping voice it starts again from 0 on
    // each round.
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlBackend::set_listener(Vec3 position, Quat rotation, bool enabled) {
    ALfloat pos[3];
    to_al(position, pos);
    // OpenAL wants the forward direction followed by up. Without rotation, forward (0, 0, 1) is
    // sent as (0, 0, -1) and up stays (0, 1, 0).
    ALfloat orientation[6];
    to_al(rotation * Vec3(0, 0, 1), orientation);
    to_al(rotation * Vec3(0, 1, 0), orientation + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
    // Listener gain scales all voices, including those that are not spatial. At zero they go
    // unheard but keep advancing.
    alListenerf(AL_GAIN, enabled ? 1.0f : 0.0f);
    check_errors("moving the listener");
}

void OpenAlBackend::update(float) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        const Voice& v = it->second;
        // A waiting voice may sit on a reused source that still reads as stopped, so it is left
        // out of the sweep.
        if (!v.waiting && state(v.source) == AL_STOPPED) {
            const ALuint s = v.source;
            alSourcei(s, AL_BUFFER, 0);
            free_sources_.push_back(s);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    check_errors("updating voices");
}

void OpenAlBackend::pause_all(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Resuming passes over held voices: one paused by its own AudioSource before the game went to
    // the background is still paused afterwards, until hold() lets it go. Voices created during
    // the pause are waiting and start here.
    for (auto& [id, v] : voices_) {
        if (paused) {
            if (state(v.source) == AL_PLAYING) alSourcePause(v.source);
        } else if (!v.held && (v.waiting || state(v.source) == AL_PAUSED)) {
            alSourcePlay(v.source);
            v.waiting = false;
        }
    }
    check_errors(paused ? "pausing" : "resuming");
}

}  // namespace engine
