#pragma once
// A sound on a scene object: one main voice (play, stop, pause) and any number
// of overlapping one-shots. Changes to clip, pitch, volume, loop and mute reach
// the playing voice at once. Every sound started is written to the trace as
// "sound" "<object path>: <clip>".
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/component.h"
#include "platform/core/probes.h"

namespace engine {

class AudioSystem;

class AudioSource final : public Component, public SoundPlayer {
    ENGINE_COMPONENT(AudioSource)
public:
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    // Starts the clip from its beginning on the main voice (restarting it).
    void play();
    // Stops the main voice and every one-shot.
    void stop();
    // An extra voice that overlaps the others; an empty name plays this source's clip.
    void play_one_shot(std::string_view clip = {}, float volume_scale = 1);
    void pause();
    void unpause();
    // Some voice of the source (main or one-shot) is playing and the source is not paused.
    bool is_playing() const;
    float time() const;  // seconds into the main voice's clip, 0 when not playing
    bool sound_playing() const override { return is_playing(); }

    const std::string& clip() const { return clip_; }
    void set_clip(std::string clip);  // a playing main voice restarts with the new clip
    float volume() const { return volume_; }
    void set_volume(float volume);
    float pitch() const { return pitch_; }
    void set_pitch(float pitch);
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    bool mute() const { return mute_; }
    void set_mute(bool mute);
    bool play_on_awake() const { return play_on_awake_; }
    void set_play_on_awake(bool on) { play_on_awake_ = on; }
    bool spatial() const { return spatial_; }
    void set_spatial(bool on);

    // Once a frame, from AudioSystem: the voices follow the object and the
    // fields (which scene data and scenarios may have written directly).
    void sync();

private:
    struct OneShot {
        VoiceId voice;
        float volume_scale;
    };
    // Joins the audio system; false while the source is not active and enabled.
    bool attach();
    VoiceParams params(float volume_scale, bool looping) const;
    VoiceId start(const std::string& name, float volume_scale, bool looping);
    void push_params();
    void push_one_shots(AudioBackend& backend, VoiceParams p);
    void play_one_shot_named(std::string clip) { play_one_shot(clip); }
    void warn_once(const std::string& problem);

    std::string clip_;           // generated clip name or .wav path under the content folder
    // clip_ was written since the main voice started or sync last looked
    // (until then it is the main voice's clip: no need to compare them).
    bool clip_written_ = false;
    void set_clip_name(std::string clip) {
        clip_ = std::move(clip);
        clip_written_ = true;
    }
    bool loop_ = false;
    float volume_ = 1;           // 0 .. 1
    float pitch_ = 1;            // playback rate, kMinPitch .. kMaxPitch
    bool mute_ = false;
    bool play_on_awake_ = true;  // starts each time the source is enabled
    bool spatial_ = false;       // fades with distance from the listener, else heard as-is
    float min_distance_ = 5;     // metres heard at full volume
    float max_distance_ = 120;   // metres beyond which it gets no quieter

    AudioSystem* system_ = nullptr;  // set while enabled
    VoiceId main_ = kNoVoice;
    std::string main_clip_;  // what the main voice plays, to notice a new clip
    bool paused_ = false;
    std::vector<OneShot> one_shots_;
    bool warned_ = false;
};

}  // namespace engine
