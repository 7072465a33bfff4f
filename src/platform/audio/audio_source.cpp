/*
 * Turns a scene object's sound settings into voices on the audio backend and keeps those voices in
 * step with the settings. Playing goes through attach, which joins the AudioSystem, and then
 * start, which resolves a clip name to a handle and asks the backend for a voice. Setters push new
 * values to the live voices or leave them to sync, which AudioSystem runs once a frame. A voice
 * that ends by itself is noticed only in sync, so main_ and one_shots_ may hold ids of ended
 * voices until then.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <utility>

#include "platform/audio/audio_system.h"
#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/described_field.h"

namespace engine {

ENGINE_REGISTER(AudioSource);

void AudioSource::describe(Fields& f) {
    Component::describe(f);
    // Through a setter, so that sync knows when the clip may have changed.
    described_field<std::string>(f, "clip", [&] { return clip_; }, [&](const std::string& v) { set_clip_name(v); });
    f.field("loop", loop_);
    f.field("volume", volume_);
    f.field("pitch", pitch_);
    f.field("mute", mute_);
    f.field("play_on_awake", play_on_awake_);
    f.field("spatial", spatial_);
    f.field("min_distance", min_distance_);
    f.field("max_distance", max_distance_);
    f.method("Play", &AudioSource::play);
    f.method("Stop", &AudioSource::stop);
    f.method("Pause", &AudioSource::pause);
    f.method("UnPause", &AudioSource::unpause);
    f.method("PlayOneShot", &AudioSource::play_one_shot_named);
}

// ---- lifecycle ----

bool AudioSource::attach() {
    if (system_) return true;
    // Another component's awake may play this source before its own on_enable.
    if (!is_active_and_enabled()) return false;
    system_ = &world().system<AudioSystem>();
    system_->add(*this);
    return true;
}

void AudioSource::on_enable() {
    attach();
    // A main voice started from another component's awake is left alone; a second play would
    // restart it and trace the sound twice.
    if (play_on_awake_ && main_ == kNoVoice) play();
}

void AudioSource::on_disable() {
    // Has to come before system_ is cleared: without a system, stop returns early and the voices
    // would play on.
    stop();
    if (AudioSystem* s = world().find_system<AudioSystem>()) s->remove(*this);
    system_ = nullptr;
}

// ---- playing ----

void AudioSource::warn_once(const std::string& problem) {
    // One flag covers all problems, so after "no clip to play" a later "not active" goes unlogged.
    if (warned_) return;
    warned_ = true;
    Log::warning("AudioSource on '" + game_object().path() + "': " + problem);
}

VoiceParams AudioSource::params(float volume_scale, bool looping) const {
    VoiceParams p;
    p.volume = volume_ * volume_scale;
    p.pitch = pitch_;
    p.loop = looping;
    p.spatial = spatial_;
    // A spatial source needs system_ set here, which callers ensure. The position stays zero for a
    // backend that ignores it, sparing the transform lookup.
    if (spatial_ && system_->backend().hears_positions()) p.position = transform().position();
    p.muted = mute_;
    p.paused = paused_;
    p.min_distance = min_distance_;
    p.max_distance = max_distance_;
    return p;
}

VoiceId AudioSource::start(const std::string& name, float volume_scale, bool looping) {
    if (name.empty()) {
        warn_once("no clip to play");
        return kNoVoice;
    }
    // A name that cannot be found still gets a handle, because the clip library substitutes a
    // short silence; such a play is traced like any other.
    const int handle = system_->clip_handle(name, *this);
    const VoiceId voice = system_->backend().play(handle, params(volume_scale, looping));
    if (voice != kNoVoice) world().emit("sound", game_object().path() + ": " + name);
    return voice;
}

void AudioSource::play() {
    if (!attach()) {
        warn_once("play ignored, the source is not active");
        return;
    }
    if (main_ != kNoVoice) system_->backend().stop(main_);
    // Cleared before start, because params copies it and the new voice would otherwise begin held.
    // One-shots that were held resume when a later sync pushes the cleared flag.
    paused_ = false;
    // Recorded so that sync can tell a new clip from a rewrite of the same name. clip_written_ may
    // still be set here; sync then finds the names equal and does not restart.
    main_clip_ = clip_;
    main_ = start(clip_, 1, loop_);
}

void AudioSource::play_one_shot(std::string_view clip, float volume_scale) {
    if (!attach()) {
        warn_once("play ignored, the source is not active");
        return;
    }
    const std::string name = clip.empty() ? clip_ : std::string(clip);
    // One-shots do not loop. One started on a paused source is held too, since params passes
    // paused_ on.
    const VoiceId voice = start(name, volume_scale, false);
    if (voice != kNoVoice) one_shots_.push_back({voice, volume_scale});
}

void AudioSource::stop() {
    paused_ = false;
    if (!system_) return;
    AudioBackend& backend = system_->backend();
    if (main_ != kNoVoice) backend.stop(main_);
    main_ = kNoVoice;
    for (const OneShot& s : one_shots_) backend.stop(s.voice);
    one_shots_.clear();
}

void AudioSource::pause() {
    // With no voices the flag stays off, so a one-shot started later is not held by a pause that
    // had nothing to pause.
    if (main_ == kNoVoice && one_shots_.empty()) return;
    paused_ = true;
    push_params();
}

void AudioSource::unpause() {
    if (!paused_) return;
    paused_ = false;
    push_params();
}

bool AudioSource::is_playing() const {
    // The backend counts held voices as playing, so a paused source has to be ruled out here.
    if (!system_ || paused_) return false;
    const AudioBackend& backend = system_->backend();
    if (main_ != kNoVoice && backend.is_playing(main_)) return true;
    return std::any_of(one_shots_.begin(), one_shots_.end(),
                       [&](const OneShot& s) { return backend.is_playing(s.voice); });
}

float AudioSource::time() const {
    return system_ && main_ != kNoVoice ? system_->backend().voice_time(main_) : 0.0f;
}

// ---- settings that reach the playing voices ----

void AudioSource::set_clip(std::string clip) {
    // Leaves the restart to sync instead of calling play, so setting the same name does not
    // disturb the voice and a paused source stays paused.
    set_clip_name(std::move(clip));
    sync();
}

void AudioSource::set_volume(float volume) {
    volume_ = volume;
    // sync rebuilds the parameters from the fields later in the frame, so a push now would only be
    // repeated.
    if (system_ && system_->syncs_later()) return;
    push_params();
}

void AudioSource::set_pitch(float pitch) {
    pitch_ = pitch;
    if (system_ && system_->syncs_later()) return;
    push_params();
}

void AudioSource::set_loop(bool loop) {
    loop_ = loop;
    push_params();
}

void AudioSource::set_mute(bool mute) {
    mute_ = mute;
    push_params();
}

void AudioSource::set_spatial(bool on) {
    spatial_ = on;
    push_params();
}

void AudioSource::push_params() {
    if (!system_ || (main_ == kNoVoice && one_shots_.empty())) return;  // no voice to tell
    AudioBackend& backend = system_->backend();
    const VoiceParams p = params(1, loop_);
    if (main_ != kNoVoice) backend.update_voice(main_, p);
    push_one_shots(backend, p);
}

// Takes p by value, as it is altered for each voice. Volume is worked out from volume_ each time
// so that scales do not build up: with volume_ 0.5 and scales 0.5 and 0.8 the voices get 0.25 and
// 0.4, not 0.25 and 0.2.
void AudioSource::push_one_shots(AudioBackend& backend, VoiceParams p) {
    p.loop = false;
    for (const OneShot& s : one_shots_) {
        p.volume = volume_ * s.volume_scale;
        backend.update_voice(s.voice, p);
    }
}

void AudioSource::sync() {
    if (!system_) return;
    AudioBackend& backend = system_->backend();
    std::erase_if(one_shots_, [&](const OneShot& s) { return !backend.is_playing(s.voice); });
    // The exchange clears the flag even when the names match, so later frames skip the string
    // comparison. Without a main voice it is not reached and the flag waits.
    if (main_ != kNoVoice && std::exchange(clip_written_, false) && clip_ != main_clip_) {
        if (backend.is_playing(main_)) {
            // play clears paused_, so the pause is remembered and put back on the new voice.
            const bool was_paused = paused_;
            play();
            if (was_paused) pause();
            return;
        }
        main_ = kNoVoice;  // ended: nothing to restart
    }
    if (main_ == kNoVoice && one_shots_.empty()) return;
    const VoiceParams p = params(1, loop_);
    // One call finds out whether the voice still plays and brings it up to date.
    if (main_ != kNoVoice && !backend.update_playing_voice(main_, p)) main_ = kNoVoice;
    push_one_shots(backend, p);
}

}  // namespace engine
