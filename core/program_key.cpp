/*
 * Packs the values of a list of fields into one 64-bit key and turns such a key into shader
 * #define lines and a readable description. pack and unpackField share one layout, the first field
 * in the lowest bits, so the same field list in the same order must go to both. The generic key
 * holds no values: preamble then defines each switch as a uniform's name, and lookupUniforms and
 * uploadUniforms supply the values at run time.
 */
#include "core/program_key.h"

#include <GL/glew.h>

#include <cctype>

namespace pw::keydetail {

namespace {

uint32_t shiftOf(const KeyField* fields, size_t field) {
    // Sums the widths of the fields before this one: with widths 1, 3 and 2, field 2 starts at bit
    // 4.
    uint32_t shift = 0;
    for (size_t i = 0; i < field; ++i) shift += keyFieldBits(fields[i].domain);
    return shift;
}

// "BlurSamples" -> "BLUR_SAMPLES", the rule the GLSL definitions follow.
std::string switchName(const char* name) {
    std::string out;
    for (const char* c = name; *c != '\0'; ++c) {
        // Only a capital after a lower-case letter or digit starts a new word, so "UVScale" stays
        // "UVSCALE" and "Tap2Mode" becomes "TAP2_MODE".
        if (c != name && std::isupper(static_cast<unsigned char>(*c)) &&
            (std::islower(static_cast<unsigned char>(c[-1])) || std::isdigit(static_cast<unsigned char>(c[-1]))))
            out += '_';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return out;
}

// "MapMode" -> "map mode".
std::string words(const char* name) {
    std::string out;
    for (const char* c = name; *c != '\0'; ++c) {
        if (c != name && std::isupper(static_cast<unsigned char>(*c))) out += ' ';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return out;
}

}  // namespace

uint32_t unpackField(const KeyField* fields, size_t field, uint64_t packed) {
    const uint32_t bits = keyFieldBits(fields[field].domain);
    // The mask drops the fields above: a width of 3 keeps the low bits with 7.
    return static_cast<uint32_t>(packed >> shiftOf(fields, field)) & ((1u << bits) - 1u);
}

uint64_t pack(const KeyField* fields, const uint32_t* values, size_t count) {
    uint64_t packed = 0;
    uint32_t shift = 0;
    for (size_t i = 0; i < count; ++i) {
        // Each value must fit its field's width, or it would spill into the next field. Values 1
        // and 5 in widths 1 and 3 pack to 1 + 10 = 11, and 11 >> 1 gives the 5 back.
        packed |= static_cast<uint64_t>(values[i]) << shift;
        shift += keyFieldBits(fields[i].domain);
    }
    return packed;
}

std::string preamble(const KeyField* fields, size_t count, uint64_t packed) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += "#define " + switchName(fields[i].name) + ' ';
        text += packed == kGenericProgramKey ? std::string(fields[i].uniform)
                                             : std::to_string(unpackField(fields, i, packed));
        text += '\n';
    }
    return text;
}

std::string describe(const char* what, const KeyField* fields, size_t count, uint64_t packed) {
    std::string text = std::string(what) + ":";
    if (packed == kGenericProgramKey) return text + " generic";
    for (size_t i = 0; i < count; ++i) {
        const KeyDomain& d = fields[i].domain;
        const uint32_t v = unpackField(fields, i, packed);
        text += i == 0 ? " " : "; ";
        text += words(fields[i].name);
        switch (d.kind) {
            case KeyDomainKind::Flag: text += v != 0 ? " on" : " off"; break;
            // The value indexes the names directly, so it must be one the domain has a name for.
            case KeyDomainKind::Choice: text += ' ' + std::string(d.names[v]); break;
            case KeyDomainKind::Count: text += ' ' + std::to_string(v); break;
            case KeyDomainKind::Set:
                // Here the value is a bit mask with one bit per member: 5 lists members 0 and 2.
                if (v == 0) text += " none";
                for (uint32_t m = 0; m < d.values; ++m)
                    if ((v >> m & 1u) != 0) text += ' ' + words(d.names[m]);
                break;
        }
    }
    return text;
}

void lookupUniforms(const KeyField* fields, size_t count, uint32_t program, int32_t* locations) {
    // GL gives -1 for a uniform the program does not use, and uploadUniforms skips those.
    for (size_t i = 0; i < count; ++i) locations[i] = glGetUniformLocation(program, fields[i].uniform);
}

// Writes to the program in use, so the one the locations came from must be bound first.
void uploadUniforms(const int32_t* locations, const uint32_t* values, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (locations[i] >= 0) glUniform1i(locations[i], static_cast<int32_t>(values[i]));
}

}  // namespace pw::keydetail
