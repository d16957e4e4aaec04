// The count of allocations kept by counting_new.h, for the other files of the same program.
#pragma once

namespace kw::testing {
inline thread_local long allocations = 0;
}  // namespace kw::testing
