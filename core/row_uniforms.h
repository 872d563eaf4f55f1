// The float uniforms a table's rows feed (ParamDef::uniform): their locations
// in one program, looked up once when it is built, and the upload of every
// such row's mapped value in a frame.
#pragma once

#include <array>
#include <cstdint>

#include "core/param_table.h"
#include "core/plugin.h"

namespace pw {

// -1 for a null name or a uniform the program does not use.
int32_t uniformLocation(uint32_t program, const char* name);
// Sets a float uniform of the current program; nothing at location -1.
void setFloatUniform(int32_t location, float value);

template <class E>
class RowUniforms {
public:
    void lookup(const ParamTable<E>& table, uint32_t program) {
        for (size_t i = 0; i < ParamTable<E>::kRows; ++i)
            locations_[i] = uniformLocation(program, table.rows()[i].uniform);
    }

    // `table` is the plug-in's own, declared from host index 0; the program is current.
    void upload(const PWPlugin& plugin, const ParamTable<E>& table) const {
        for (size_t i = 0; i < ParamTable<E>::kRows; ++i) {
            const ParamDef& row = table.rows()[i];
            if (row.uniform == nullptr) continue;
            const float v = plugin.value(table.offset(static_cast<E>(i)));
            setFloatUniform(locations_[i], row.mapped(v));
        }
    }

private:
    std::array<int32_t, ParamTable<E>::kRows> locations_{};
};

}  // namespace pw
