// Compiled by row_order_check.cmake, once as it is and once with
// PW_SWAP_ROWS: a constant table whose rows are out of order must not build.
#include "core/param_table.h"

namespace {

enum class Row : int32_t { First, Second, End };

#ifdef PW_SWAP_ROWS
constexpr Row kFirst = Row::Second, kSecond = Row::First;
#else
constexpr Row kFirst = Row::First, kSecond = Row::Second;
#endif

constexpr pw::ParamTable<Row> kTable(pw::ParamTable<Row>::Rows{{
    {kFirst, pw::floatParam("First", 0.0f, "Group", pw::kDisplayDecimal)},
    {kSecond, pw::floatParam("Second", 0.0f, "Group", pw::kDisplayDecimal)},
}});
static_assert(kTable.hostCount() == 2);

}  // namespace
