// A program's uniforms written once, as a list macro of X(glslType, uName,
// arraySize) entries named PW_UNIFORMS_<GROUP>: the build declares them in
// GLSL from the same list, and C++ makes a struct of their locations from it.
// Numbers both sides use are lists of X(Name, value) named PW_CONSTANTS_<GROUP>:
// kName in C++, NAME in GLSL.
#pragma once

#include <cstdint>

// A struct field per uniform holding its location, -1 until looked up.
#define PW_UNIFORM_LOCATION_FIELD(type, name, size) int32_t name = -1;
// Looks one location up into `locations` from `program`.
#define PW_UNIFORM_LOOKUP(type, name, size) locations.name = glGetUniformLocation(program, #name);
// The uniform's name as a constant, for tables that refer to it.
#define PW_UNIFORM_NAME(type, name, size) inline constexpr const char* name = #name;
// An integer constant shared with the shaders, in C++.
#define PW_CONSTANT(name, value) inline constexpr int32_t k##name = value;
