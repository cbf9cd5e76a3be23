// The faces of font_files.h from fontconfig, which knows every font the desktop has.
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "platform/font_files.h"

namespace tk {

namespace {

// fontconfig answers every name with some face; `mustMatch` keeps only an answer of that family.
bool FindFace(const std::string& pattern, const std::string& mustMatch, FaceFile& out) {
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return false;
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    if (!match) return false;

    bool familyFits = mustMatch.empty();
    std::string firstFamily;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        const char* family = reinterpret_cast<const char*>(value);
        if (i == 0) firstFamily = family;
        if (!familyFits && strcasecmp(family, mustMatch.c_str()) == 0) {
            familyFits = true;
            firstFamily = family;
        }
    }
    FcChar8* file = nullptr;
    const bool found = familyFits && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        out.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &out.index) != FcResultMatch) out.index = 0;
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch) weight = FC_WEIGHT_REGULAR;
        out.heavy = weight >= FC_WEIGHT_BOLD;
        out.family = firstFamily;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

// The family asked for; else the heavy sans faces that setup installs, by name; else whatever
// fontconfig offers for the family, so that text still shows on a bare machine.
bool FindFaceOrFallback(const std::string& family, FaceFile& out) {
    static const struct {
        const char* pattern;
        const char* family;
    } kFallbacks[] = {
        {"Lato Black", "Lato Black"},
        {"Lato Heavy", "Lato Heavy"},
        {"DejaVu Sans:weight=bold", "DejaVu Sans"},
    };
    // A family name may hold ':' or '-', which the pattern syntax would read as more fields.
    std::string escaped;
    for (char c : family) {
        if (c == ':' || c == '-' || c == ',' || c == '\\') escaped += '\\';
        escaped += c;
    }
    if (FindFace(escaped, family, out)) return true;
    for (const auto& fallback : kFallbacks)
        if (FindFace(fallback.pattern, fallback.family, out)) return true;
    return FindFace(escaped, "", out);
}

}  // namespace tk
