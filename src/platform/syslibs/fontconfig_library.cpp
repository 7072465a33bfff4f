// fontconfig's functions that the font finder calls, each looked up on its
// first call (see system_library.h). Optional at run time: without it the
// fonts are looked for in the usual folders.
#include <fontconfig/fontconfig.h>

#include "platform/syslibs/system_library.h"

namespace {
// One object serves the availability check and the wrappers below, so a load by the check is what
// their lookups rely on. The values follow the field order of Library: file names, handle, tried,
// error. The versioned name comes first because the plain one is often installed only with
// development packages.
engine::syslib::Library g_fontconfig{{"libfontconfig.so.1", "libfontconfig.so", nullptr}, nullptr, false, {}};
}  // namespace

// Must have returned true before a wrapper below is called, since a lookup in an unloaded library
// ends the program. `error` is written only on failure.
bool engine::fontconfig_library_available(std::string& error) {
    if (syslib::load(g_fontconfig)) return true;
    error = "cannot load fontconfig: " + g_fontconfig.error;
    return false;
}

// `params` serves both the definition and the pointer type, and `args` repeats its names for the
// call. The function-local static makes the lookup happen once per wrapper, even with several
// threads. For FcPatternDestroy it looks up "FcPatternDestroy" and runs `return fn (p);`, which
// C++ allows in a void function.
#define LAZY(ret, name, params, args)                                                              \
    extern "C" ret name params {                                                                  \
        using Fn = ret (*) params;                                                                \
        static const Fn fn = reinterpret_cast<Fn>(engine::syslib::symbol(g_fontconfig, #name));   \
        return fn args;                                                                           \
    }

LAZY(FcConfig*, FcInitLoadConfigAndFonts, (void), ())
LAZY(FcPattern*, FcPatternCreate, (void), ())
LAZY(void, FcPatternDestroy, (FcPattern * p), (p))
LAZY(FcBool, FcPatternAddString, (FcPattern * p, const char* object, const FcChar8* s), (p, object, s))
LAZY(FcBool, FcPatternAddInteger, (FcPattern * p, const char* object, int i), (p, object, i))
LAZY(FcBool, FcPatternAddCharSet, (FcPattern * p, const char* object, const FcCharSet* c), (p, object, c))
LAZY(FcResult, FcPatternGetString, (const FcPattern* p, const char* object, int n, FcChar8** s), (p, object, n, s))
LAZY(FcResult, FcPatternGetCharSet, (const FcPattern* p, const char* object, int n, FcCharSet** c), (p, object, n, c))
LAZY(FcResult, FcPatternGetInteger, (const FcPattern* p, const char* object, int n, int* i), (p, object, n, i))
LAZY(FcCharSet*, FcCharSetCreate, (void), ())
LAZY(void, FcCharSetDestroy, (FcCharSet * c), (c))
LAZY(FcBool, FcCharSetAddChar, (FcCharSet * c, FcChar32 ucs4), (c, ucs4))
LAZY(FcBool, FcCharSetHasChar, (const FcCharSet* c, FcChar32 ucs4), (c, ucs4))
LAZY(FcBool, FcConfigSubstitute, (FcConfig * config, FcPattern* p, FcMatchKind kind), (config, p, kind))
LAZY(void, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
LAZY(FcPattern*, FcFontMatch, (FcConfig * config, FcPattern* p, FcResult* result), (config, p, result))
LAZY(FcFontSet*, FcFontSort, (FcConfig * config, FcPattern* p, FcBool trim, FcCharSet** csp, FcResult* result),
     (config, p, trim, csp, result))
LAZY(void, FcFontSetDestroy, (FcFontSet * s), (s))
