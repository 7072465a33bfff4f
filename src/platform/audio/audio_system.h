#pragma once
// The sound of one world: the backend every AudioSource plays through, the
// clips they share and the listener that hears them. Created on first use by
// world().system<AudioSystem>().
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/clip_library.h"
#include "platform/core/system.h"

namespace engine {

class AudioListener;
class AudioSource;
class Component;
class Content;

class AudioSystem final : public System {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // Whether systems made from now on open the sound device (else they run
    // silent). The executable sets it before any world exists; off by default,
    // as headless runs and tests want.
    static void set_use_device(bool on);
    static bool use_device();

    // After animation, so voices start from where animated objects ended up.
    int order() const override { return 100; }
    // Steps voices by real frame time: sounds carry on while the game clock is frozen.
    void frame_update(float dt) override;
    void begin_frame() override { sync_ahead_ = true; }
    // True from the start of a frame until its sources are brought up to
    // date: a volume or pitch set meanwhile reaches the voices then, once.
    bool syncs_later() const { return sync_ahead_; }
    // Sound holds its place while the game is in the background.
    void application_paused(bool paused) override;

    AudioBackend& backend() { return *backend_; }
    // The backend handle of a clip by its scene name (a generated clip or a
    // .wav path under the game's content folder). `user` is named in the one
    // warning about a clip that cannot be found.
    int clip_handle(const std::string& name, const Component& user);

    // The listener heard through: the one enabled last. Null when none is.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    // Called by the components as they come and go.
    void add(AudioSource& source);
    void remove(AudioSource& source);
    void add(AudioListener& listener);
    void remove(AudioListener& listener);

private:
    void follow_content();
    void place_listener();

    std::unique_ptr<AudioBackend> backend_;
    ClipLibrary clips_;
    const Content* clips_content_ = nullptr;  // the content the clip folder came from
    bool clips_ready_ = false;
    bool sync_ahead_ = false;
    std::unordered_map<std::string, int> handles_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // in the order they were enabled
};

}  // namespace engine
