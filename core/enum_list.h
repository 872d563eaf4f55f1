// An enumeration written once, as a list macro of X(Name, "Label") entries:
// PW_DEFINE_ENUM turns it into an enum class with a trailing Count and the
// labels in order; the build turns the same list into GLSL constants
// (PREFIX_NAME, PREFIX_COUNT) for the shaders. A list macro is named
// PW_ENUM_<PREFIX>; its labels are what hosts save, so never reorder them.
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

}  // namespace pw

#define PW_ENUM_ENUMERATOR(name, label) name,
#define PW_ENUM_LABEL(name, label) label,
#define PW_ENUM_NAME(name, label) #name,
// In namespace pw.
#define PW_DEFINE_ENUM(Type, LIST)                                                      \
    enum class Type : int32_t { LIST(PW_ENUM_ENUMERATOR) Count };                       \
    template <>                                                                         \
    struct EnumInfo<Type> {                                                             \
        using Strings = std::array<const char*, static_cast<std::size_t>(Type::Count)>; \
        static constexpr Strings labels{LIST(PW_ENUM_LABEL)};                           \
        static constexpr Strings names{LIST(PW_ENUM_NAME)};                             \
    };
