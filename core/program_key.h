// What a program is specialised for, declared once per plug-in as a list
// macro PW_KEY_<GROUP>(X) of X(Name, uName, domain) entries. From the list
// come the field enumeration, the packed 64-bit form (widths computed from
// the domains), the preamble and describe(). In GLSL each field is one
// switch, the snake-case name (BlurSamples -> BLUR_SAMPLES): a specialised
// program's preamble defines it as the field's value, the generic program's
// as its int uniform uName, which the build declares from the same list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/enum_list.h"

namespace pw {

enum class KeyDomainKind : uint8_t { Flag, Choice, Count, Set };

// The values a field takes: Flag 0/1, one enumerator of a Choice, 0..values-1
// of a Count, any subset (one bit per enumerator) of a Set.
struct KeyDomain {
    KeyDomainKind kind;
    uint32_t values;           // Choice and Set: enumerators; Count: largest + 1; Flag: 2
    const char* const* names;  // Choice and Set: what describe() prints
};

constexpr KeyDomain flagDomain() {
    return {KeyDomainKind::Flag, 2, nullptr};
}
constexpr KeyDomain countDomain(uint32_t largest) {
    return {KeyDomainKind::Count, largest + 1, nullptr};
}
template <class E>
constexpr KeyDomain choiceDomain() {
    return {KeyDomainKind::Choice, static_cast<uint32_t>(enumCount<E>()), enumLabels<E>().data()};
}
template <class E>
constexpr KeyDomain setDomain() {
    return {KeyDomainKind::Set, static_cast<uint32_t>(enumCount<E>()), enumNames<E>().data()};
}

constexpr uint32_t keyFieldBits(const KeyDomain& d) {
    if (d.kind == KeyDomainKind::Set) return d.values;
    uint32_t bits = 0;
    while ((uint64_t{1} << bits) < d.values) ++bits;
    return bits;
}

struct KeyField {
    const char* name;     // "BlurSamples": the GLSL switch BLUR_SAMPLES
    const char* uniform;  // "uBlurN"
    KeyDomain domain;
};

// Specialised next to a field enumeration: static constexpr std::array<KeyField, n> kList.
template <class F>
struct KeyFields;

// The generic program's key: no packed key has every bit set.
constexpr uint64_t kGenericProgramKey = ~uint64_t{0};

namespace keydetail {
std::string preamble(const KeyField* fields, size_t count, uint64_t packed);
std::string describe(const char* what, const KeyField* fields, size_t count, uint64_t packed);
uint32_t unpackField(const KeyField* fields, size_t field, uint64_t packed);
uint64_t pack(const KeyField* fields, const uint32_t* values, size_t count);
void lookupUniforms(const KeyField* fields, size_t count, uint32_t program, int32_t* locations);
void uploadUniforms(const int32_t* locations, const uint32_t* values, size_t count);
}  // namespace keydetail

// A key over the field enumeration F, whose KeyFields<F> names the fields in order.
template <class F>
class ProgramKey {
public:
    static constexpr size_t kFields = static_cast<size_t>(F::Count);
    static constexpr const auto& fields() { return KeyFields<F>::kList; }

    static constexpr uint32_t totalBits() {
        uint32_t bits = 0;
        for (const KeyField& f : fields()) bits += keyFieldBits(f.domain);
        return bits;
    }
    static_assert(totalBits() < 64, "a packed key fits 64 bits with the generic key to spare");

    ProgramKey() = default;
    static ProgramKey unpack(uint64_t packed) {
        ProgramKey k;
        for (size_t i = 0; i < kFields; ++i) k.values_[i] = keydetail::unpackField(fields().data(), i, packed);
        return k;
    }

    // A value outside the field's domain is stored as 0.
    void set(F f, uint32_t v) {
        const KeyDomain& d = fields()[static_cast<size_t>(f)].domain;
        const bool fits = d.kind == KeyDomainKind::Set ? v < (uint64_t{1} << d.values) : v < d.values;
        values_[static_cast<size_t>(f)] = fits ? v : 0;
    }
    template <class E>
    void set(F f, E e) {
        set(f, static_cast<uint32_t>(toInt(e)));
    }
    uint32_t get(F f) const { return values_[static_cast<size_t>(f)]; }

    uint64_t packed() const { return keydetail::pack(fields().data(), values_.data(), kFields); }
    friend bool operator==(const ProgramKey& a, const ProgramKey& b) { return a.values_ == b.values_; }
    friend bool operator!=(const ProgramKey& a, const ProgramKey& b) { return !(a == b); }

    // The #define lines of the program for `packed` (kGenericProgramKey: the uniforms).
    static std::string preamble(uint64_t packed) { return keydetail::preamble(fields().data(), kFields, packed); }
    static std::string describe(const char* what, uint64_t packed) {
        return keydetail::describe(what, fields().data(), kFields, packed);
    }

    // The field uniforms' locations in `program` (all -1 in a specialised one).
    using Locations = std::array<int32_t, kFields>;
    static Locations lookupUniforms(uint32_t program) {
        Locations l{};
        keydetail::lookupUniforms(fields().data(), kFields, program, l.data());
        return l;
    }
    // Sends the fields to the current program, as the generic program reads them.
    void upload(const Locations& l) const { keydetail::uploadUniforms(l.data(), values_.data(), kFields); }

private:
    std::array<uint32_t, kFields> values_{};
};

}  // namespace pw

#define PW_KEY_ENUMERATOR(name, uniform, domain) name,
#define PW_KEY_FIELD(name, uniform, domain) pw::KeyField{#name, #uniform, domain},
// In namespace pw: the field enumeration Type over the list macro LIST.
#define PW_DEFINE_KEY(Type, LIST)                                                                            \
    enum class Type : int32_t { LIST(PW_KEY_ENUMERATOR) Count };                                             \
    template <>                                                                                              \
    struct KeyFields<Type> {                                                                                 \
        static constexpr std::array<KeyField, static_cast<size_t>(Type::Count)> kList{{LIST(PW_KEY_FIELD)}}; \
    };
