// Under --check-content, the animation files a component will read when it
// wakes are read now, so a broken clip is an error of the scene that uses it.
#include <filesystem>

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/content.h"
#include "platform/core/content_rules.h"

namespace engine {
namespace {

// The file's text, or false after one error on `field` saying why.
bool read_for_check(const std::string& file, const char* field, ContentProblems& problems, std::string& path,
                    std::string& text) {
    const std::filesystem::path p(file);
    const Content* content = problems.content();
    path = (content && p.is_relative() ? content->dir() / p : p).string();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        problems.error(field, path + ": is a folder, not a file");
        return false;
    }
    if (!read_text_file(path, text)) {
        problems.error(field, path + ": cannot read the file");
        return false;
    }
    return true;
}

void check_clips(const std::vector<std::string>& files, ContentProblems& problems) {
    for (const std::string& file : files) {
        std::string path, text, error;
        if (read_for_check(file, "clip_files", problems, path, text) && !AnimationClip::parse(text, &error, path))
            problems.error("clip_files", error);
    }
}

void check_animation(Animation& a, ContentProblems& problems) {
    if (problems.checking_content()) check_clips(a.clip_files, problems);
}

void check_animator(Animator& a, ContentProblems& problems) {
    if (!problems.checking_content()) return;
    std::string path, text, error;
    if (!a.controller.empty() && read_for_check(a.controller, "controller", problems, path, text) &&
        !AnimatorController::parse(text, &error, path))
        problems.error("controller", error);
    check_clips(a.clip_files, problems);
}

}  // namespace

ENGINE_CONTENT_RULE(Animation, check_animation);
ENGINE_CONTENT_RULE(Animator, check_animator);

}  // namespace engine
