// An enumeration written once, as a list macro of X(Name, "Label", columns...)
// entries: PW_DEFINE_ENUM turns it into an enum class with a trailing Count
// and the labels in order; the build turns the same list into GLSL constants
// (PREFIX_NAME, PREFIX_COUNT) for the shaders. A list macro is named
// PW_ENUM_<PREFIX>; its labels are what hosts save, so never reorder them.
// The columns after the label, if any, are the enumerator's fixed facts:
// PW_DEFINE_ENUM_TRAITS gathers them into a struct per enumerator, read with
// traits(e), so a fact sits beside the enumerator it belongs to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pw {

template <class E>
struct EnumInfo;

template <class E>
constexpr int32_t enumCount() {
    return static_cast<int32_t>(E::Count);
}

template <class E>
constexpr const auto& enumLabels() {
    return EnumInfo<E>::labels;
}

// The enumerators' own names ("ComboSplit"), in order.
template <class E>
constexpr const auto& enumNames() {
    return EnumInfo<E>::names;
}

template <class E>
constexpr int32_t toInt(E e) {
    return static_cast<int32_t>(e);
}

// The columns of an enumeration's list, one row per enumerator.
template <class E>
struct EnumTraits;

// The facts of an enumerator. A value outside the list reads as the last
// enumerator, as the shaders read any other value.
template <class E>
constexpr const auto& traits(E e) {
    const int32_t i = toInt(e);
    return EnumTraits<E>::rows[static_cast<std::size_t>(i >= 0 && i < enumCount<E>() ? i : enumCount<E>() - 1)];
}

}  // namespace pw

#define PW_ENUM_ENUMERATOR(name, ...) name,
#define PW_ENUM_FIRST(first, ...) first
#define PW_ENUM_LABEL(name, ...) PW_ENUM_FIRST(__VA_ARGS__, ),
#define PW_ENUM_NAME(name, ...) #name,
#define PW_ENUM_COLUMNS(name, label, ...) {__VA_ARGS__},
// In namespace pw.
#define PW_DEFINE_ENUM(Type, LIST)                                                      \
    enum class Type : int32_t { LIST(PW_ENUM_ENUMERATOR) Count };                       \
    template <>                                                                         \
    struct EnumInfo<Type> {                                                             \
        using Strings = std::array<const char*, static_cast<std::size_t>(Type::Count)>; \
        static constexpr Strings labels{LIST(PW_ENUM_LABEL)};                           \
        static constexpr Strings names{LIST(PW_ENUM_NAME)};                             \
    };
// In namespace pw, after PW_DEFINE_ENUM: Traits is an aggregate whose members
// are the list's columns in order.
#define PW_DEFINE_ENUM_TRAITS(Type, Traits, LIST)                                                                 \
    template <>                                                                                                   \
    struct EnumTraits<Type> {                                                                                     \
        static constexpr std::array<Traits, static_cast<std::size_t>(Type::Count)> rows{{LIST(PW_ENUM_COLUMNS)}}; \
    };
