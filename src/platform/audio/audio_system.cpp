/*
 * Owns the backend of one world, gives sources their clip handles and steps all voices once a
 * frame. A clip name passes through the clip library and the backend once, after which its handle
 * is remembered until the content changes. In a frame, frame_update places the listener, syncs the
 * sources and only then advances the voices, so they move on with current settings. Sources and
 * listeners are held as plain pointers and must be removed before they are destroyed.
 */
#include "platform/audio/audio_system.h"

#include <cstdlib>

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/content.h"
#include "platform/core/data_folders.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// Read when an AudioSystem is constructed; a later change does not touch systems that already
// exist.
bool g_use_device = false;

}  // namespace

void AudioSystem::set_use_device(bool on) { g_use_device = on; }
bool AudioSystem::use_device() { return g_use_device; }

AudioSystem::AudioSystem(World& world) : System(world), backend_(make_audio_backend(g_use_device)) {
    sources_.reserve(64);
    listeners_.reserve(4);
}

AudioSystem::~AudioSystem() = default;

namespace {
// $XDG_CACHE_HOME/snowplow/sounds, or ~/.cache/snowplow/sounds; "" without either.
std::string sound_cache_folder() {
    const std::filesystem::path cache = DataFolders::from_environment().cache();
    return cache.empty() ? std::string() : (cache / "sounds").string();
}
}  // namespace

void AudioSystem::follow_content() {
    const Content* content = world().scenes().content();
    // The separate flag is needed because null content is a valid state: it equals the initial
    // clips_content_, and the first call would skip the setup.
    if (clips_ready_ && content == clips_content_) return;
    clips_ready_ = true;
    clips_content_ = content;
    // A new library starts with default settings, so the calls below must follow it.
    clips_ = ClipLibrary(content ? content->dir().string() : std::string());
    clips_.set_timing_only(std::string_view(backend_->name()) == "silent");
    clips_.set_disk_cache(sound_cache_folder());
    if (const std::filesystem::path share = installed_share_dir(); !share.empty())
        clips_.set_shipped_folder((share / "sounds").string());
    // The same name may mean another file under the new content folder.
    handles_.clear();
}

int AudioSystem::clip_handle(const std::string& name, const Component& user) {
    follow_content();
    if (auto it = handles_.find(name); it != handles_.end()) return it->second;
    const std::string who = std::string(user.class_name()) + " on '" + user.game_object().path() + "'";
    const int handle = backend_->load_clip(clips_.get(name, who));
    // kNoClip is remembered as well, so a clip the backend refused is not loaded again on each
    // play.
    handles_.emplace(name, handle);
    return handle;
}

void AudioSystem::add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::remove(AudioSource& source) { std::erase(sources_, &source); }

void AudioSystem::add(AudioListener& listener) {
    // Removing first moves a listener that is already known to the back, the place listener()
    // reads.
    remove(listener);
    listeners_.push_back(&listener);
}

void AudioSystem::remove(AudioListener& listener) { std::erase(listeners_, &listener); }

void AudioSystem::place_listener() {
    const AudioListener* l = listener();
    // The backend still has to learn that a listener is enabled, but a fixed pose saves reading
    // the transform.
    if (l && !backend_->hears_positions()) {
        backend_->set_listener(Vec3(0), Quat(1, 0, 0, 0), true);
    } else if (l) {
        const Transform& t = l->transform();
        backend_->set_listener(t.position(), t.rotation(), true);
    } else {
        backend_->set_listener(Vec3(0), Quat(1, 0, 0, 0), false);
    }
}

void AudioSystem::application_paused(bool paused) { backend_->pause_all(paused); }

void AudioSystem::frame_update(float) {
    // Cleared first, so a volume set after its source has synced is pushed directly and does not
    // wait a frame.
    sync_ahead_ = false;
    place_listener();
    // Indexing with a fresh size check copes with the vector growing during a sync, where
    // iterators could become invalid.
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->sync();
    backend_->update(world().time().unscaled_delta_time);
}

}  // namespace engine
