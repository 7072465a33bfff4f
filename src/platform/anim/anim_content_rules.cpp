// The animation files a component will read when it wakes: a name that leads
// out of the game's folder is an error of the scene that holds it, and under
// --check-content the files are read now, so a broken clip is one too.
#include <filesystem>

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/content.h"
#include "platform/core/content_rules.h"

namespace engine {
namespace {

// The file's text, or false after one error on `field` saying why. The name
// is held to the rule of prefab names first, so a file outside the game's
// folder is never opened.
bool read_for_check(const std::string& file, const char* field, const char* what, ContentProblems& problems,
                    std::string& path, std::string& text) {
    const Content* content = problems.content();
    path = (content ? content->file_path(file) : std::filesystem::path(file)).string();
    std::string why;
    if (!read_text_file(path, text, &why)) {
        problems.error(field, std::string(what) + " file '" + file + "': " + path + ": " + why);
        return false;
    }
    return true;
}

// A name that leads out of the game's folder is an error of the scene, checked
// or not: the component would refuse it when it wakes.
bool name_stays_inside(const std::string& file, const char* field, const char* what, ContentProblems& problems) {
    const std::string bad = Content::bad_resource_name(file);
    if (!bad.empty()) problems.error(field, std::string(what) + " file '" + file + "': " + bad);
    return bad.empty();
}

void check_clips(const std::vector<std::string>& files, ContentProblems& problems) {
    for (const std::string& file : files) {
        std::string path, text, error;
        if (name_stays_inside(file, "clip_files", "clip", problems) && problems.checking_content() &&
            read_for_check(file, "clip_files", "clip", problems, path, text) &&
            !AnimationClip::parse(text, &error, path))
            problems.error("clip_files", error);
    }
}

void check_animation(Animation& a, ContentProblems& problems) { check_clips(a.clip_files, problems); }

void check_animator(Animator& a, ContentProblems& problems) {
    std::string path, text, error;
    if (!a.controller.empty() && name_stays_inside(a.controller, "controller", "controller", problems) &&
        problems.checking_content() && read_for_check(a.controller, "controller", "controller", problems, path, text) &&
        !AnimatorController::parse(text, &error, path))
        problems.error("controller", error);
    check_clips(a.clip_files, problems);
}

}  // namespace

ENGINE_CONTENT_RULE(Animation, check_animation);
ENGINE_CONTENT_RULE(Animator, check_animator);

}  // namespace engine
